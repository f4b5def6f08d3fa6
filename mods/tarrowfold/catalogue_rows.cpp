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
    return rows;
}

}  // namespace tessalune::tarrowfold
