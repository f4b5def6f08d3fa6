/*
 * Builds the list of buildings that the village generator can place, one row for each schematic,
 * with its type and its weight among village types and lone houses. The first rows are written out
 * whole, the log cabins are pushed in a loop with an orientation of their own, and the rest pass
 * through the local `add`, which fills in what a row leaves unset. A row's number is its place in
 * the list, so the order of the statements is part of the data: inserting, removing or moving a
 * row renumbers those behind it. A further row belongs at the end, just before the return.
 */
#include "mods/tarrowfold/catalogue.h"

namespace tessalune::tarrowfold {

// Each call builds a new list and returns it by value, so the caller owns the result and can
// change it without touching another's.
std::vector<CatalogueRow> catalogue_rows() {
    // Weights are doubles. The point in `1. / 5` forces a floating division and gives 0.2, where
    // `1 / 5` would divide integers and give 0. These rows do not pass through `add`, so each
    // states its own `yoff` and leaves `orients` unset.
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
    // Beds by cabin number less one: `logcabin3` reads index 2 and gets 3. Nothing checks the
    // index, so the array needs an entry for each turn of the loop below.
    constexpr int logcabin_beds[] = {2, 2, 3, 3, 1};
    for (int number = 1; number <= 5; ++number) {
        // With thirteen rows written out above, the cabins are the 14th to the 18th. A sixth turn
        // of this loop would move every row added after it by one.
        rows.push_back({.scm = "logcabin" + std::to_string(number),
                        .weight = {{"logcabin", 1}, {"single", 1}},
                        .typ = "hut",
                        .yoff = 0,
                        .inh = logcabin_beds[number - 1],
                        .orients = std::vector{1},
                        .axis = 1});
    }
    // Takes the row by value, so that it can complete its own copy and then move it into the list.
    // It holds `rows` by reference, which ties it to this call, and it appends in the order in
    // which the calls are written.
    const auto add = [&rows](CatalogueRow row) {
        // Only an unset list is filled, so a row can still bring an orientation of its own.
        if (!row.orients) {
            // Drawn with the front door towards -x.
            row.orients = std::vector{0};
        }
        // Keeps an offset that the row states and turns an unset one into 0: `medieval_well` stays
        // at -5, while `velm_shop` gets 0. The rows are stored with the offset settled either way.
        row.yoff = row.yoff.value_or(0);
        rows.push_back(std::move(row));
    };

    // The rest of the velm villages: stone brick under red roofs.
    add({.scm = "velm_house_large", .weight = {{"velm", 1. / 2}, {"single", 1}}, .typ = "house", .inh = 6});
    add({.scm = "velm_church", .weight = {{"velm", 1. / 2}}, .typ = "church", .inh = -1, .pervillage = 1});
    add({.scm = "velm_shop", .weight = {{"velm", 1. / 2}}, .typ = "shop", .inh = -1, .pervillage = 2});
    // Rows without `inh`, such as the sheds, wagons and pits, take whatever default `CatalogueRow`
    // gives that field.
    add({.scm = "velm_shed", .weight = {{"velm", 1. / 2}}, .typ = "shed", .avoid = "shed"});

    // The medieval villages: clay below, loam above, timber corners, straw roofs.
    for (const auto& [name, beds] : {std::pair{"medieval_house_1", 2}, std::pair{"medieval_house_2", 3},
                                     std::pair{"medieval_house_3", 4}, std::pair{"medieval_house_4", 5}}) {
        // The beds are one more than the number in the name: `medieval_house_3` has 4. The pairs
        // spell out both, so a name and its count have to be changed together.
        add({.scm = name, .weight = {{"medieval", 1}, {"single", 1}}, .typ = "house", .inh = beds});
    }
    // The type also ties a row to the price table in configuration.h, where `farm_full` costs 4
    // gold ingots and `farm_tiny` 2. A changed `typ` therefore changes the price that `plot_price`
    // finds for it.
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
    // This row and the wheat field below are the only ones with a weight for "fields", the type
    // that the outer plots of a medieval village take when `medieval_subtype` is on. Without them
    // that type would have no building here. The wheat field has twice the pasture's weight there,
    // 2 against 1.
    add({.scm = "medieval_pasture", .weight = {{"medieval", 1. / 2}, {"fields", 1}}, .typ = "pasture"});
    add({.scm = "medieval_wheat_field",
         .weight = {{"medieval", 1}, {"fields", 2}},
         .typ = "field",
         .inh = -1});

    // The pruvo towns: timber between brick corners, slate roofs, a wooden hood over every door.
    constexpr int pruvo_beds[] = {2, 3, 4, 5, 6};
    for (int number = 1; number <= 5; ++number) {
        // Held in a variable, not passed straight to `add`, because its weights may still gain an
        // entry below. The beds run from 2 for the first house to 6 for the fifth.
        CatalogueRow house{.scm = "pruvo_house_" + std::to_string(number),
                           .weight = {{"pruvo", 1}},
                           .typ = "house",
                           .inh = pruvo_beds[number - 1]};
        // Houses 1, 3 and 5, with 2, 4 and 6 beds, can stand alone as well; 2 and 4 belong to the
        // towns only.
        if (number % 2 == 1) {
            // Indexing the map adds a second key and leaves the weight of 1 for "pruvo" as it is.
            house.weight["single"] = 1. / 2;
        }
        // The move comes last, since `house` must not be read once its contents have been handed
        // over.
        add(std::move(house));
    }
    add({.scm = "pruvo_shop_1", .weight = {{"pruvo", 1. / 2}}, .typ = "shop", .inh = -1, .pervillage = 2});
    add({.scm = "pruvo_shop_2", .weight = {{"pruvo", 1. / 3}}, .typ = "shop", .inh = -1, .pervillage = 2});
    add({.scm = "pruvo_trader", .weight = {{"pruvo", 1. / 3}}, .typ = "trader", .inh = -1, .pervillage = 1});
    // Neither `school` nor the `townhall` of the next row is in the price table, so without a
    // price of the building's own `plot_price` answers with the default of 2 gold ingots.
    add({.scm = "pruvo_school", .weight = {{"pruvo", 1. / 3}}, .typ = "school", .inh = -1, .pervillage = 1});
    add({.scm = "pruvo_townhall",
         .weight = {{"pruvo", 1. / 4}},
         .typ = "townhall",
         .inh = -1,
         .pervillage = 1});
    add({.scm = "pruvo_bakery", .weight = {{"pruvo", 1. / 3}}, .typ = "bakery", .inh = -1, .pervillage = 2});
    add({.scm = "pruvo_cotton_field", .weight = {{"pruvo", 1}}, .typ = "field", .inh = -1});

    // The rest of the log cabin villages, turned like their cabins: fronts towards -z.
    add({.scm = "logcabin_shed", .weight = {{"logcabin", 1. / 2}}, .typ = "shed", .avoid = "shed"});
    add({.scm = "logcabin_field", .weight = {{"logcabin", 1. / 2}}, .typ = "field", .inh = -1});

    // Lumberjacks' camps: log walls under straw.
    for (int number = 1; number <= 3; ++number) {
        // `inh` is the number plus one, so houses 1 to 3 get 2, 3 and 4. The fourth lumberjacks'
        // house, near the end of the list, does not follow this: it has 2 and half the weight, so
        // raising the bound of this loop would give a different building and a second row of that
        // name.
        add({.scm = "lumberjack_house_" + std::to_string(number),
             .weight = {{"lumberjack", 1}},
             .typ = "lumberjack",
             .inh = number + 1});
    }
    add({.scm = "lumberjack_sawmill",
         .weight = {{"lumberjack", 1. / 2}},
         .typ = "sawmill",
         .inh = -1,
         .pervillage = 1});
    add({.scm = "lumberjack_shed", .weight = {{"lumberjack", 1. / 2}}, .typ = "shed", .avoid = "shed"});

    // Charcoal burners: wooden huts round a kiln.
    add({.scm = "charachoal_hut_1", .weight = {{"charachoal", 1}}, .typ = "hut", .inh = 1});
    add({.scm = "charachoal_hut_2", .weight = {{"charachoal", 1}}, .typ = "hut", .inh = 2});
    // The type `charachoal` has no row in the price table. The price given here takes precedence
    // in `plot_price`; without it the answer would be the default of 2 gold ingots.
    add({.scm = "charachoal_kiln",
         .weight = {{"charachoal", 1}},
         .typ = "charachoal",
         .inh = -1,
         .price = "default:copper_ingot 3"});
    add({.scm = "charachoal_shed", .weight = {{"charachoal", 1. / 2}}, .typ = "shed", .avoid = "shed"});

    // Clay traders: brick under stone, and the pits they dig.
    add({.scm = "claytrader_hut_1", .weight = {{"claytrader", 1}}, .typ = "hut", .inh = 2});
    add({.scm = "claytrader_hut_2", .weight = {{"claytrader", 1}}, .typ = "hut", .inh = 1});
    add({.scm = "claytrader_trader",
         .weight = {{"claytrader", 1. / 2}},
         .typ = "trader",
         .inh = -1,
         .pervillage = 1});
    add({.scm = "claytrader_pit_1", .weight = {{"claytrader", 1}}, .typ = "pit"});
    // Here `avoid` differs from the type, unlike the sheds and wagons, where the two are the same
    // word. The first pit sets none.
    add({.scm = "claytrader_pit_2", .weight = {{"claytrader", 1}}, .typ = "pit", .avoid = "wet pit"});

    // Travellers' tents, closed by a sleeping mat hung in the door.
    add({.scm = "tent_small", .weight = {{"tent", 1}}, .typ = "tent", .inh = 1});
    add({.scm = "tent_1", .weight = {{"tent", 1}}, .typ = "tent", .inh = 2});
    add({.scm = "tent_2", .weight = {{"tent", 1}}, .typ = "tent", .inh = 2});
    add({.scm = "tent_campfire", .weight = {{"tent", 1. / 2}}, .typ = "campfire", .pervillage = 1});
    add({.scm = "tent_wagon", .weight = {{"tent", 1. / 2}}, .typ = "wagon", .avoid = "wagon"});

    // Lone houses only, each with the type that names it and gives its materials.
    add({.scm = "chateau",
         .weight = {{"single", 1. / 2}, {"chateau", 1}},
         .typ = "chateau",
         .inh = 8,
         .guests = -2});
    // As in the other rows of this group, the second weight's key is the row's own type. No other
    // row has a weight under that key, so dropping one of these rows leaves its type without a
    // building.
    add({.scm = "trading_post", .weight = {{"single", 1. / 2}, {"trader", 1}}, .typ = "trader", .inh = -1});
    add({.scm = "sawmill", .weight = {{"single", 1. / 2}, {"sawmill", 1}}, .typ = "sawmill", .inh = -1});
    // Both farms weigh 1 among the lone houses, twice as much as the chateau, the trading post and
    // the sawmill with 1/2 each.
    add({.scm = "farm_full", .weight = {{"single", 1}, {"farm_full", 1}}, .typ = "farm_full", .inh = 5});
    add({.scm = "farm_tiny", .weight = {{"single", 1}, {"farm_tiny", 1}}, .typ = "farm_tiny", .inh = 3});

    // Empty plots, for players to build on.
    const std::map<std::string, double, std::less<>> small_plot = {
        {"velm", 1. / 8},     {"pruvo", 1. / 8},      {"medieval", 1. / 8},
        {"logcabin", 1. / 8}, {"lumberjack", 1. / 8}, {"claytrader", 1. / 8}};
    // Half of the six types above: the log cabin, lumberjack and clay trader villages get no plot
    // of 6x12. An added type must have a key here to be given one.
    const std::map<std::string, double, std::less<>> large_plot = {
        {"velm", 1. / 8}, {"pruvo", 1. / 8}, {"medieval", 1. / 8}};
    // The type carries the size because each of the four sizes has its own price row, such as 12
    // mese crystals for `empty5x5`. The weights are copied into the row, so both small plots can
    // use the same map.
    add({.scm = "empty5x5", .weight = small_plot, .typ = "empty5x5"});
    add({.scm = "empty8x8", .weight = small_plot, .typ = "empty8x8"});
    add({.scm = "empty6x12", .weight = large_plot, .typ = "empty6x12"});
    // The largest plot is offered to two types only, so its weights are written out here;
    // `large_plot` would add "velm".
    add({.scm = "empty16x16", .weight = {{"pruvo", 1. / 8}, {"medieval", 1. / 8}}, .typ = "empty16x16"});

    // A clay trader's hut a node shallower than the others, which the smallest villages' plots can hold.
    add({.scm = "claytrader_hut_3", .weight = {{"claytrader", 1. / 2}}, .typ = "hut", .inh = 1});

    // Homes as small as the smallest lumberjacks' camps and tent camps give plots for: a cabin of eight by
    // eight, and a tent three deep.
    add({.scm = "lumberjack_house_4", .weight = {{"lumberjack", 1. / 2}}, .typ = "lumberjack", .inh = 2});
    // Placed beside `tent_2`, this row would take the number of `tent_campfire` and shift
    // everything behind it.
    add({.scm = "tent_lean", .weight = {{"tent", 1. / 2}}, .typ = "tent", .inh = 1});
    return rows;
}

}  // namespace tessalune::tarrowfold
