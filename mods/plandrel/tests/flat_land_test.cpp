/*
 * Checks how a building finds its place on a map of ground heights, from listing the candidate
 * cells through the random choice of place and turn to the finished nodes in the world. The early
 * tests call the search functions on bare height lists and need no world, while the last ones go
 * through `place_schematic_on_flat_land` in a `PlandrelWorld`. Height lists hold one entry per
 * column, at index z * 16 + x, so they fit only a chunk with the sides of `minp` and `maxp`. Where
 * a place is drawn at random, the tests check properties that hold for any draw.
 */
#include "mods/plandrel/tests/fixture.h"

namespace tessalune::plandrel {
namespace {

using village_records::CellGrid;

/// A chunk 16 nodes wide.
constexpr Pos minp = {0, -16, 0};
constexpr Pos maxp = {15, 47, 15};
// Has to equal maxp.x - minp.x + 1. As `minp` has x and z 0, index % width and index / width are
// world coordinates too.
constexpr int width = 16;

std::vector<int> level(int height) {
    return std::vector<int>(width * width, height);
}

TEST(FlatLand, ListsEveryCellAtWhichAFlatAreaEnds) {
    const auto candidates = find_flat_land_get_candidates_fast(level(5), minp, maxp, 5, 3, 0, 20, false);
    ASSERT_TRUE(candidates);
    std::vector<int> along_x;
    std::vector<int> along_z;
    // A candidate is the far corner of an area, the cell with its highest x and z. Five cells
    // along x and three along z can first end at x 4, z 2, which is index 36; with the sides
    // swapped the first is x 2, z 4, index 66. The lists are compared in rising index order.
    for (int index = 0; index < width * width; ++index) {
        const int x = index % width;
        const int z = index / width;
        if (x >= 4 && z >= 2) {
            along_x.push_back(index);
        }
        if (x >= 2 && z >= 4) {
            along_z.push_back(index);
        }
    }
    EXPECT_EQ(candidates->places_x, along_x);
    EXPECT_EQ(candidates->places_z, along_z);

    // A side of 0 or of 14 in a chunk of 16 yields no result at all, which differs from a result
    // with empty lists.
    for (const auto& [sizex, sizez] : {std::pair{0, 3}, {3, 0}, {14, 3}, {3, 14}}) {
        EXPECT_FALSE(find_flat_land_get_candidates_fast(level(5), minp, maxp, sizex, sizez, 0, 20, false))
            << sizex << " by " << sizez;
    }
    // 13 is the longest side tried that still gets a result.
    EXPECT_TRUE(find_flat_land_get_candidates_fast(level(5), minp, maxp, 13, 13, 0, 20, false));
    // Heights outside the limits, or at the chunk's top, offer nothing.
    EXPECT_TRUE(
        find_flat_land_get_candidates_fast(level(5), minp, maxp, 3, 3, 6, 20, false)->places_x.empty());
    // Here 47 lies within the limits 0 to 99, so it is being equal to maxp.y that rules the cells
    // out.
    EXPECT_TRUE(
        find_flat_land_get_candidates_fast(level(47), minp, maxp, 3, 3, 0, 99, false)->places_x.empty());
}

TEST(FlatLand, UnderWaterEveryDepthIsOneLevelWhereFloatingIsAllowed) {
    std::vector<int> sea = level(5);
    for (int index = 0; index < width * width; ++index) {
        // Depths run from -1 to -5. A step along x adds 7 and a step along z adds 112, both 2
        // modulo 5, so no two neighbours are level: the first row begins -1, -3, -5, -2. Without
        // floating no area of 4 by 4 can exist.
        sea[index] = -1 - (index * 7) % 5;
    }
    EXPECT_TRUE(find_flat_land_get_candidates_fast(sea, minp, maxp, 4, 4, -20, 0, false)->places_x.empty());
    const auto floating = find_flat_land_get_candidates_fast(sea, minp, maxp, 4, 4, -20, 0, true);
    // A side of 4 can end at 16 - 4 + 1 = 13 cells in each direction, so every position that fits
    // is offered.
    EXPECT_EQ(floating->places_x.size(), 13U * 13U);
}

TEST(FlatLand, ThePlaceFollowsItsTurnAndItsMargins) {
    // Only a strip 4 wide along z at the chunk's last column is flat: the building must be turned.
    std::vector<int> heights = level(30);
    // The other columns stay at 30, above the highest height of 20 allowed below, so they cannot
    // hold the building even though they are level.
    for (int z = 0; z < width; ++z) {
        for (int x = 12; x < width; ++x) {
            heights[z * width + x] = 5;
        }
    }
    Random random(1);
    // Sides 7 by 3 stored turned by a quarter are searched as 3 by 7.
    const FlatLandSearch search{.sizex = 7, .sizez = 3, .lowest = 0, .highest = 20, .initial_rotation = 1};
    std::set<int> rotations;
    for (int draw = 0; draw < 40; ++draw) {
        const auto place = find_flat_land_for_building_with_border(heights, minp, maxp, search, random);
        ASSERT_TRUE(place);
        EXPECT_EQ(place->pos.y, 5);
        EXPECT_GE(place->plot_start.x, 11) << "the plot's first column closes the flat run";
        // The ends are inclusive: a difference of 2 is 3 nodes and one of 6 is 7 nodes.
        EXPECT_EQ(place->build_end.x - place->build_start.x, 2);
        EXPECT_EQ(place->build_end.z - place->build_start.z, 6);
        // The quarter turn in which the building is stored is added to the turn of the plot, so a
        // plot turned by 180 gives a building turned by 270.
        EXPECT_EQ(place->build_rotation, (place->plot_rotation + 90) % 360);
        rotations.insert(place->plot_rotation);
        if (place->pos.x == maxp.x) {
            EXPECT_EQ(place->i % width, width - 1);
        }
    }
    EXPECT_EQ(rotations, (std::set<int>{0, 180})) << "the sides as searched already fit along x";

    // Each turn puts each margin on the side that the building's front comes to.
    const FlatLandSearch margins{
        .sizex = 3, .sizez = 2, .lowest = 0, .highest = 20, .front = 1, .back = 2, .right = 3, .left = 4};
    std::map<int, std::pair<int, int>> offsets;
    for (int draw = 0; draw < 200; ++draw) {
        const auto place = find_flat_land_for_building_with_border(level(5), minp, maxp, margins, random);
        ASSERT_TRUE(place);
        // Measures the margins on the low x and low z sides. At turn 0 these are front 1 and right
        // 3, at 90 right 3 and back 2, at 180 back 2 and left 4, at 270 left 4 and front 1.
        const Pos margin = place->build_start - place->plot_start;
        // A later draw of the same turn overwrites the entry, so the comparison after the loop
        // also requires that all four turns came up in the 200 draws.
        offsets[place->plot_rotation] = {margin.x, margin.z};
        const Pos far = place->plot_end - place->build_end;
        EXPECT_GE(far.x, 0);
        EXPECT_GE(far.z, 0);
    }
    EXPECT_EQ(offsets,
              (std::map<int, std::pair<int, int>>{{0, {1, 3}}, {90, {3, 2}}, {180, {2, 4}}, {270, {4, 1}}}));
}

TEST(FlatLand, AUsedPlaceIsNeverChosenAgain) {
    std::vector<int> heights = level(5);
    // x 9, z 9 is the far corner, as in the candidate lists. Sides of 5 and 4 reach back from it
    // to x 5 and z 6.
    const int corner = 9 * width + 9;
    mark_flat_land_as_used(heights, minp, maxp, corner, 5, 4);
    int marked = 0;
    for (int index = 0; index < width * width; ++index) {
        const int x = index % width;
        const int z = index / width;
        const bool inside = x >= 5 && x <= 9 && z >= 6 && z <= 9;
        // Holds in both directions: cells inside must be 48, one above the chunk's top and so out
        // of the search, and cells outside must not be.
        EXPECT_EQ(heights[index] == maxp.y + 1, inside) << x << ", " << z;
        marked += inside;
    }
    EXPECT_EQ(marked, 20);
    const auto candidates = find_flat_land_get_candidates_fast(heights, minp, maxp, 2, 2, 0, 20, false);
    for (const int index : candidates->places_x) {
        const int x = index % width;
        const int z = index / width;
        EXPECT_FALSE(x >= 5 && x <= 9 && z >= 6 && z <= 9) << x << ", " << z;
    }
    // Indices beyond the map are not written.
    mark_flat_land_as_used(heights, minp, maxp, 2, 5, 4);
    // Corner 2 is x 2, z 0, so a rectangle of 5 by 4 would begin at x -2 and z -3, before the
    // first entry.
    EXPECT_EQ(heights.size(), static_cast<std::size_t>(width * width));
}

// A floor of six cobble nodes with one chest above it. The grid takes its dimensions from `size`,
// which must therefore be set first, and a cell's `name` is an index into `nodenames`.
std::shared_ptr<BuildingRecord> hut(bool ship = false, bool wreck = false) {
    auto record = std::make_shared<BuildingRecord>();
    record->size = {3, 2, 2};
    record->scm_data_cache = CellGrid(record->size);
    record->nodenames = {"default:cobble", "default:chest"};
    record->is_ship = ship;
    record->is_submerged = wreck;
    for (int x = 0; x < 3; ++x) {
        for (int z = 0; z < 2; ++z) {
            record->scm_data_cache.set({x, 0, z}, {.name = 0});
        }
    }
    record->scm_data_cache.set({1, 1, 1}, {.name = 1});
    return record;
}

/// Grass over the whole chunk at the height 5, and a layer of stone at 9, which a building clears over its
/// plot.
void lay_grass_under_stone(World& map) {
    for (int x = minp.x; x <= maxp.x; ++x) {
        for (int z = minp.z; z <= maxp.z; ++z) {
            map.set_node({x, 5, z}, "default:dirt_with_grass");
            map.set_node({x, 9, z}, "default:stone");
        }
    }
}

TEST(FlatLand, ABuildingIsSetDownClearedAndFilled) {
    PlandrelWorld world;
    World& map = world.game->world;
    lay_grass_under_stone(map);
    const auto record = hut();
    ReplacementList list;
    const auto place = world.plandrel().place_schematic_on_flat_land(
        level(5), minp, maxp, {.sizex = 3, .sizez = 2, .lowest = 0, .highest = 20, .front = 1, .back = 1},
        {.building = *record, .scm = "hut", .replacements = &list, .typ = std::nullopt});
    ASSERT_TRUE(place);
    ASSERT_TRUE(place->start_pos);
    // The building's turn is kept in degrees and the start position's in quarters, so 270 becomes
    // 3.
    EXPECT_TRUE(place->start_pos->no_plotmarker);
    EXPECT_EQ(place->start_pos->brotate, place->build_rotation / 90);
    EXPECT_TRUE(ReplacementTable::from_list(list).table.contains("cottages:chest_private"))
        << "extended in place";

    const auto name_at = [&](Pos pos) { return std::string(map.node(pos).name()); };
    int cobble = 0;
    // Stays Pos{} if no chest turns up, and the assertion after the loops then stops the test
    // before an inventory is read at a wrong place.
    Pos chest;
    for (int x = place->build_start.x; x <= place->build_end.x; ++x) {
        for (int z = place->build_start.z; z <= place->build_end.z; ++z) {
            cobble += name_at({x, 5 + record->yoff, z}) == "default:cobble";
            if (name_at({x, 6 + record->yoff, z}) == "default:chest") {
                chest = {x, 6 + record->yoff, z};
            }
        }
    }
    EXPECT_EQ(cobble, 6);
    ASSERT_NE(chest, Pos{});
    EXPECT_FALSE(map.meta(chest).inventory.is_empty("main")) << "a chest of an unknown building";
    // Four above the grass at 5 is the stone layer at 9. The plot's start lies in the margin or at
    // the building's corner, so clearing must cover the plot and not just the nodes of the hut.
    EXPECT_EQ(name_at(place->plot_start.offset(0, 4, 0)), "air");
    // A plot that ends at the chunk's last column has no stone beyond it, so the column before its
    // start is taken. With sides of at most 5 there is room on one side.
    const Pos beside =
        place->plot_end.x < maxp.x ? place->plot_end.offset(1, 4, 0) : place->plot_start.offset(-1, 4, 0);
    EXPECT_EQ(name_at(beside), "default:stone");
}

TEST(FlatLand, ABuildingWithoutAGridOnlyClearsItsPlot) {
    PlandrelWorld world;
    World& map = world.game->world;
    lay_grass_under_stone(map);
    const auto record = hut();
    // The grid from `hut()` is still filled, but with this flag none of it may reach the map: the
    // grass at the building's start has to survive.
    record->is_vxm = true;
    const auto place = world.plandrel().place_schematic_on_flat_land(
        level(5), minp, maxp, {.sizex = 3, .sizez = 2, .lowest = 0, .highest = 20},
        {.building = *record, .scm = "hut", .replacements = nullptr, .typ = "hut"});
    ASSERT_TRUE(place);
    EXPECT_EQ(map.node(place->build_start).name(), "default:dirt_with_grass");
    EXPECT_EQ(map.node(place->build_start.offset(0, 4, 0)).name(), "air") << "cleared all the same";
}

TEST(FlatLand, AShipFloatsAndAWreckRestsOnTheLowestSeaBed) {
    PlandrelWorld world;
    std::vector<int> sea = level(-3);
    for (int index = 0; index < width * width; ++index) {
        // The row length is even, so the depth depends on x alone: -3 at even columns, -6 at odd
        // ones. Whichever way it is turned, a plot of 3 by 2 spans at least two neighbouring
        // columns and so contains a -6.
        sea[index] = index % 2 == 0 ? -3 : -6;
    }
    const auto ship = hut(true);
    const auto floating = world.plandrel().place_schematic_on_flat_land(
        sea, minp, maxp, {.sizex = 3, .sizez = 2, .lowest = -20, .highest = 0, .floating = true},
        {.building = *ship, .scm = "ship", .replacements = nullptr, .typ = "ship"});
    ASSERT_TRUE(floating);
    // The ship's height does not follow the sea bed: it is 1 above depths of -3 and -6 alike.
    EXPECT_EQ(floating->pos.y, 1);
    EXPECT_EQ(floating->build_start.y, 1 + ship->yoff);

    const auto wreck = hut(false, true);
    const auto resting = world.plandrel().place_schematic_on_flat_land(
        sea, minp, maxp, {.sizex = 3, .sizez = 2, .lowest = -20, .highest = 0, .floating = true},
        {.building = *wreck, .scm = "wreck", .replacements = nullptr, .typ = "wreck"});
    ASSERT_TRUE(resting);
    // The lowest depth under the plot counts, not the one at its corner, which may be -3.
    EXPECT_EQ(resting->pos.y, -6);
    EXPECT_EQ(resting->plot_start, resting->build_start) << "no margins";
    EXPECT_EQ(resting->plot_end, resting->build_end);
}

}  // namespace
}  // namespace tessalune::plandrel
