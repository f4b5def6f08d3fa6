#include "mods/tarrowfold/catalogue.h"

namespace tessalune::tarrowfold {

std::vector<CatalogueRow> catalogue_rows() {
    std::vector<CatalogueRow> rows = {
        // The first rows, kept as they have always been: worlds number their buildings by them.
        {.scm = "house_1_0", .weight = {{"velm", 1}, {"single", 2}}, .typ = "house", .yoff = 0, .inh = 4},
        {.scm = "wheat_field", .weight = {{"velm", 1}}, .typ = "field", .yoff = 0, .inh = -1},
        {.scm = "cotton_field", .weight = {{"velm", 1}}, .typ = "field", .yoff = 0, .inh = -1},
        {.scm = "lamp", .weight = {{"velm", 1. / 5}}, .typ = "lamp", .yoff = 1, .no_rotate = true},
        {.scm = "well",
         .weight = {{"velm", 1}},
         .typ = "well",
         .yoff = -5,
         .pervillage = 1,
         .no_rotate = true},
        {.scm = "fountain",
         .weight = {{"velm", 1. / 4}},
         .typ = "fountain",
         .yoff = 0,
         .pervillage = 3,
         .axis = 1},
        {.scm = "small_house_1_0",
         .weight = {{"velm", 1}, {"single", 2}},
         .typ = "house",
         .yoff = 0,
         .inh = 2},
        {.scm = "house_with_garden_1_0",
         .weight = {{"velm", 1}, {"single", 2}},
         .typ = "house",
         .yoff = 0,
         .inh = 3},
        {.scm = "tower_1_0",
         .weight = {{"velm", 1. / 7}, {"single", 1}},
         .typ = "tower",
         .yoff = 0,
         .inh = -1},
        {.scm = "forge_1_0",
         .weight = {{"velm", 1}, {"single", 1. / 3}},
         .typ = "forge",
         .yoff = 0,
         .inh = -1,
         .pervillage = 2},
        {.scm = "library_1_0",
         .weight = {{"velm", 1}},
         .typ = "library",
         .yoff = 0,
         .inh = -1,
         .pervillage = 2},
        {.scm = "inn_1_0",
         .weight = {{"velm", 1. / 2}, {"single", 1. / 3}},
         .typ = "inn",
         .yoff = 0,
         .inh = -1,
         .guests = -2,
         .pervillage = 4},
        {.scm = "pub_1_0",
         .weight = {{"velm", 1. / 3}, {"single", 1. / 3}},
         .typ = "tavern",
         .yoff = 0,
         .inh = -1,
         .pervillage = 2},
    };
    constexpr int logcabin_beds[] = {2, 2, 3, 3, 1};
    for (int number = 1; number <= 5; ++number) {
        rows.push_back({.scm = "logcabin" + std::to_string(number),
                        .weight = {{"logcabin", 1}, {"single", 1}},
                        .typ = "hut",
                        .yoff = 0,
                        .inh = logcabin_beds[number - 1],
                        .orients = {1},
                        .axis = 1});
    }
    const auto add = [&rows](CatalogueRow row) {
        if (row.orients.empty()) {
            // Drawn with the front door towards -x.
            row.orients = {0};
        }
        row.yoff = row.yoff.value_or(0);
        rows.push_back(std::move(row));
    };

    // The rest of the velm villages: stone brick under red roofs.
    add({.scm = "velm_house_large", .weight = {{"velm", 1. / 2}, {"single", 1}}, .typ = "house", .inh = 6});
    add({.scm = "velm_church", .weight = {{"velm", 1. / 2}}, .typ = "church", .inh = -1, .pervillage = 1});
    add({.scm = "velm_shop", .weight = {{"velm", 1. / 2}}, .typ = "shop", .inh = -1, .pervillage = 2});
    add({.scm = "velm_shed", .weight = {{"velm", 1. / 2}}, .typ = "shed", .avoid = "shed"});

    // The medieval villages: clay below, loam above, timber corners, straw roofs.
    for (const auto& [name, beds] : {std::pair{"medieval_house_1", 2}, std::pair{"medieval_house_2", 3},
                                     std::pair{"medieval_house_3", 4}, std::pair{"medieval_house_4", 5}}) {
        add({.scm = name, .weight = {{"medieval", 1}, {"single", 1}}, .typ = "house", .inh = beds});
    }
    add({.scm = "medieval_farm_full_1", .weight = {{"medieval", 1}}, .typ = "farm_full", .inh = 4});
    add({.scm = "medieval_farm_full_2", .weight = {{"medieval", 1}}, .typ = "farm_full", .inh = 5});
    add({.scm = "medieval_farm_tiny_1", .weight = {{"medieval", 1}}, .typ = "farm_tiny", .inh = 3});
    add({.scm = "medieval_farm_tiny_2", .weight = {{"medieval", 1}}, .typ = "farm_tiny", .inh = 3});
    add({.scm = "medieval_church",
         .weight = {{"medieval", 1. / 2}},
         .typ = "church",
         .inh = -1,
         .pervillage = 1});
    add({.scm = "medieval_tavern",
         .weight = {{"medieval", 1. / 2}},
         .typ = "tavern",
         .inh = -1,
         .pervillage = 1});
    add({.scm = "medieval_forge",
         .weight = {{"medieval", 1. / 2}},
         .typ = "forge",
         .inh = -1,
         .pervillage = 1});
    add({.scm = "medieval_mill",
         .weight = {{"medieval", 1. / 2}},
         .typ = "mill",
         .inh = -1,
         .pervillage = 1});
    add({.scm = "medieval_bakery",
         .weight = {{"medieval", 1. / 2}},
         .typ = "bakery",
         .inh = -1,
         .pervillage = 1});
    add({.scm = "medieval_shop",
         .weight = {{"medieval", 1. / 2}},
         .typ = "shop",
         .inh = -1,
         .pervillage = 2});
    add({.scm = "medieval_well",
         .weight = {{"medieval", 1. / 4}, {"single", 1. / 4}},
         .typ = "well",
         .yoff = -5,
         .pervillage = 1,
         .no_rotate = true});
    add({.scm = "medieval_village_square",
         .weight = {{"medieval", 1. / 4}},
         .typ = "village_square",
         .inh = -1,
         .pervillage = 1});
    add({.scm = "medieval_shed_1", .weight = {{"medieval", 1. / 2}}, .typ = "shed", .avoid = "shed"});
    add({.scm = "medieval_shed_2", .weight = {{"medieval", 1. / 2}}, .typ = "shed", .avoid = "shed"});
    add({.scm = "medieval_wagon", .weight = {{"medieval", 1. / 4}}, .typ = "wagon", .avoid = "wagon"});
    add({.scm = "medieval_pasture", .weight = {{"medieval", 1. / 2}, {"fields", 1}}, .typ = "pasture"});
    add({.scm = "medieval_wheat_field",
         .weight = {{"medieval", 1}, {"fields", 2}},
         .typ = "field",
         .inh = -1});
    return rows;
}

}  // namespace tessalune::tarrowfold
