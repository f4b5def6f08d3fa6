#include <gmock/gmock.h>

#include "mods/tarrowfold/tarrowfold.h"
#include "tools/testing/test_world.h"

namespace tessalune::tarrowfold {
namespace {

/// One column of a chunk's buffer, shaped on its own.
struct Shaping : testing::Test {
    TestWorld game;
    const Content& content = game->content;
    GroundIds ids = GroundIds::resolve(content, false);
    GroundTest ground{content, {}};
    Random random{5};
    TreeGrowing trees{content, random, game->log};
    /// The land's own height, for a column that goes on above the chunk.
    int land_height = 20;
    TerrainShaping shaping{ids,
                           ground,
                           {{content.id("default:tree"), content.id("default:sapling")}},
                           trees,
                           random,
                           1,
                           true,
                           [this](int, int) { return land_height; }};
    Area chunk{{-32, -32, -32}, {47, 47, 47}};
    VoxelBuffer buffer{chunk.grown(16)};

    Shaping() {
        for (const Pos pos : buffer.area()) {
            buffer.set(pos, air_id);
        }
    }
    /// Makes the chunk the one above, empty.
    void use_the_chunk_above() {
        chunk = {{-32, 48, -32}, {47, 127, 47}};
        buffer = VoxelBuffer(chunk.grown(16));
        for (const Pos pos : buffer.area()) {
            buffer.set(pos, air_id);
        }
    }
    ContentId id(std::string_view name) const { return content.id(name); }
    /// Fills the column from `low` to `high` with `name`.
    void fill(int low, int high, std::string_view name, int x = 0) {
        for (int y = low; y <= high; ++y) {
            buffer.set({x, y, 0}, id(name));
        }
    }
    std::string at(int y, int x = 0) const { return content.node(buffer.get({x, y, 0}).id).name; }
    void shape(int target, int vh, double blend = 0, std::vector<TreeToRegrow>* regrow = nullptr) {
        shaping.lower_or_raise_terrain_at_point(
            {.x = 0, .z = 0, .target = target, .vh = vh, .trees = regrow, .blend = blend}, chunk, buffer);
    }
};

TEST_F(Shaping, AHillIsCutDownToTheVillageHeight) {
    fill(-32, 20, "default:stone");
    fill(21, 23, "default:dirt");
    fill(24, 24, "default:dirt_with_grass");
    shape(10, 10);
    EXPECT_EQ(at(11), "air");
    EXPECT_EQ(at(24), "air");
    EXPECT_EQ(at(10), "default:dirt_with_grass");
    EXPECT_EQ(at(9), "default:dirt");
    EXPECT_EQ(at(8), "default:stone");
}

TEST_F(Shaping, AHollowIsFilledUpToFortyBelowTheSurface) {
    for (const auto& [floor, filled] : {std::pair{0, 8}, std::pair{-40, 38}}) {
        fill(-32, 47, "air");
        fill(-32, floor, "default:dirt_with_grass");
        shape(10, 10);
        EXPECT_EQ(at(10), "default:dirt_with_grass") << floor;
        EXPECT_EQ(at(9), "default:dirt") << floor;
        int stone = 0;
        for (int y = floor + 1; y <= 8; ++y) {
            stone += at(y) == "default:stone" || at(y) == "default:stone_with_coal" ? 1 : 0;
        }
        EXPECT_EQ(stone, filled) << floor;
        if (floor == -40) {
            EXPECT_EQ(at(-30), "air") << "the rest of a deep hollow stays open";
        }
    }
}

TEST_F(Shaping, TheRingEasesTheLandFromTheVillageHeightToItsOwn) {
    for (const auto& [blend, height] : {std::pair{0.5, 15}, std::pair{0.25, 13}, std::pair{1.0, 20}}) {
        fill(-32, 47, "air");
        fill(-32, 20, "default:dirt_with_grass");
        shape(chunk.max.y, 10, blend);
        EXPECT_EQ(at(height), "default:dirt_with_grass") << blend;
        EXPECT_EQ(at(height + 1), "air") << blend;
    }
}

// Land that ends in the lowest layer of a chunk above the sea: the ring raises it towards the village, and
// leaves the rest of the column open.
TEST_F(Shaping, TheRingOverLandAtTheChunksBottomRaisesItAndLeavesNoStoneInTheAir) {
    use_the_chunk_above();
    fill(32, 48, "default:stone");
    shape(chunk.max.y, 62, 0.5);
    EXPECT_EQ(at(55), "default:dirt_with_grass");
    EXPECT_EQ(at(54), "default:dirt");
    for (const int y : {56, 88, 100, 125}) {
        EXPECT_EQ(at(y), "air") << y;
    }
}

TEST_F(Shaping, SandAndSandstoneKeepTheirOwnLayers) {
    fill(-32, 20, "default:desert_sand");
    shape(10, 10);
    EXPECT_EQ(at(10), "default:desert_sand");
    EXPECT_EQ(at(9), "default:desert_sand");

    fill(-32, 47, "air");
    fill(-32, 0, "default:desert_sand");
    shape(10, 10);
    EXPECT_EQ(at(8), "default:desert_stone");
    EXPECT_EQ(at(5), "default:desert_stone");

    fill(-32, 47, "air");
    fill(-32, 5, "default:sandstone");
    shape(10, 10);
    for (const int y : {10, 9, 8}) {
        EXPECT_EQ(at(y), "default:sandstone") << y;
    }
}

TEST_F(Shaping, SnowAboveTheGroundLeavesSnowyGroundAboveHeightOne) {
    for (const auto& [target, surface, cover] : {std::tuple{10, "default:dirt_with_snow", "default:snow"},
                                                 std::tuple{1, "default:dirt_with_grass", "default:snow"},
                                                 std::tuple{0, "default:dirt_with_grass", "air"}}) {
        fill(-32, 47, "air");
        fill(-32, 20, "default:dirt_with_grass");
        fill(21, 21, "default:snow");
        shape(target, target);
        EXPECT_EQ(at(target), surface) << target;
        EXPECT_EQ(at(target + 1), cover) << target;
    }
}

TEST_F(Shaping, TheChunkAboveClearsItsHillToTheBottom) {
    use_the_chunk_above();
    fill(32, 70, "default:stone");
    // A village column: no slab of the hill is left over the village below.
    shape(40, 40);
    for (const int y : {48, 55, 62, 63, 70}) {
        EXPECT_EQ(at(y), "air") << y;
    }
    EXPECT_EQ(at(40), "default:stone") << "the chunk below is its own";

    // A ring column of a hill is eased from the hill's own height, in the chunk above as in the chunk below.
    land_height = 70;
    fill(32, 70, "default:stone", 1);
    shaping.lower_or_raise_terrain_at_point({.x = 1, .z = 0, .target = 127, .vh = 40, .blend = 0.5}, chunk,
                                            buffer);
    EXPECT_EQ(at(55, 1), "default:dirt_with_grass");
    EXPECT_EQ(at(54, 1), "default:dirt");
    EXPECT_EQ(at(53, 1), "default:stone");
    EXPECT_EQ(at(56, 1), "air");

    const Area below{{-32, -32, -32}, {47, 47, 47}};
    fill(32, 70, "default:stone", 2);
    shaping.lower_or_raise_terrain_at_point({.x = 2, .z = 0, .target = 47, .vh = 40, .blend = 0.5}, below,
                                            buffer);
    EXPECT_EQ(at(47, 2), "default:stone") << "eased higher than the chunk below reaches";
}

TEST_F(Shaping, AHillGoingOnAboveTheChunkIsEasedInTheChunkBelow) {
    // The hill fills the chunk to its top; the chunk above clears its share down to the eased height.
    land_height = 70;
    fill(-32, 47, "default:stone");
    shape(chunk.max.y, 10, 0.5);
    EXPECT_EQ(at(40), "default:dirt_with_grass");
    EXPECT_EQ(at(39), "default:dirt");
    for (const int y : {41, 45, 47}) {
        EXPECT_EQ(at(y), "air") << y;
    }
}

TEST_F(Shaping, UnderAVillageHigherThanTheChunkTheHollowIsFilledToTheTop) {
    fill(-32, 20, "default:dirt_with_grass");
    shape(60, 60);
    for (const int y : {47, 30, 21}) {
        EXPECT_THAT(at(y), testing::AnyOf("default:stone", "default:stone_with_coal")) << y;
    }
    EXPECT_EQ(at(20), "default:dirt_with_grass");

    // The chunk above fills down to its lowest layer, so no hollow layer lies between the two.
    use_the_chunk_above();
    shape(60, 60);
    EXPECT_EQ(at(60), "default:dirt_with_grass");
    for (const int y : {58, 49, 48}) {
        EXPECT_THAT(at(y), testing::AnyOf("default:stone", "default:stone_with_coal")) << y;
    }
}

TEST_F(Shaping, ATreeCutInTheRingIsSetAgainAsItsSapling) {
    fill(-32, 20, "default:dirt_with_grass");
    fill(21, 25, "default:tree");
    std::vector<TreeToRegrow> regrow;
    shape(chunk.max.y, 10, 0.5, &regrow);
    EXPECT_EQ(at(15), "default:dirt_with_grass");
    EXPECT_EQ(at(16), "default:sapling");
    ASSERT_EQ(regrow.size(), 1);
    EXPECT_EQ(regrow[0].pos, (Pos{0, 16, 0}));
}

TEST_F(Shaping, ATreeThatTheShapingCutsGoesWholeIntoTheNextChunkButItsNeighbourStays) {
    // A pine on a hill near the chunk's border, its needles reaching into the next chunk's land, with a
    // branch there; six nodes west of it another pine stands on land that the village leaves alone.
    const auto pine = [&](int x) {
        fill(-32, 20, "default:dirt_with_grass", x);
        fill(21, 30, "default:pine_tree", x);
        for (const Pos pos : Area{{x - 3, 27, -3}, {x + 3, 32, 3}}) {
            if (pos.x != x || pos.z != 0) {
                buffer.set(pos, id("default:pine_needles"));
            }
        }
    };
    const int border = chunk.max.x;
    const int cut_pine = border - 2;
    const int neighbour = cut_pine - 6;
    pine(neighbour);
    pine(cut_pine);
    const Pos branch{border + 1, 29, 1};
    buffer.set(branch, id("default:acacia_tree"));

    // The village takes the columns from the pine's west to the border: the needles beyond them touch only
    // what the shaping took away.
    std::vector<Pos> cut;
    for (const Pos column : Area{{cut_pine - 2, 0, -3}, {border, 0, 3}}) {
        shaping.lower_or_raise_terrain_at_point(
            {.x = column.x, .z = column.z, .target = 10, .vh = 10, .cut_tree_parts = &cut}, chunk, buffer);
    }
    EXPECT_GT(cut.size(), 10);  // the trunk and the needles of those columns
    const std::vector<Pos> removed = shaping.remove_cut_trees(cut, buffer);
    EXPECT_THAT(removed, testing::Contains(branch));

    const auto name = [&](Pos pos) { return content.node(buffer.get(pos).id).name; };
    for (const Pos pos : Area{{neighbour + 4, 20, -4}, {border + 4, 34, 4}}) {
        EXPECT_THAT(name(pos), testing::AnyOf("air", "default:dirt_with_grass")) << pos.x << "," << pos.y;
    }
    // What the standing pine holds stays: its trunk, and the needles within its reach, shared ones too.
    for (int y = 21; y <= 30; ++y) {
        EXPECT_EQ(name({neighbour, y, 0}), "default:pine_tree") << y;
    }
    EXPECT_EQ(name({neighbour + 3, 30, 3}), "default:pine_needles");
    EXPECT_EQ(name({neighbour - 3, 27, -3}), "default:pine_needles");
}

TEST_F(Shaping, TheGroundTestKnowsGroundFromPlantsLiquidsAndGlass) {
    for (const auto& [name, is_ground] :
         {std::pair{"default:stone", true}, std::pair{"default:sand", true}, std::pair{"default:dirt", true},
          std::pair{"default:dirt_with_grass", true}, std::pair{"default:leaves", false},
          std::pair{"default:sapling", false}, std::pair{"default:water_source", false},
          std::pair{"default:glass", false}, std::pair{"flowers:rose", false}, std::pair{"air", false}}) {
        EXPECT_EQ(ground.check_if_ground(id(name)), is_ground) << name;
    }
    EXPECT_FALSE(ground.check_if_ground(static_cast<ContentId>(content.id_count())));
}

TEST_F(Shaping, RepairFillsTheCaveHoleAtTheVillageHeightAndClearsWhatSlid) {
    VillageRecord village{.vx = 0, .vz = 0, .vs = 20, .vh = 10};
    const std::vector<VillageRecord*> villages{&village};
    VillageAreaMap map(buffer.area());
    map.set(0, 0, {.list_position = 1, .code = area_code::building});
    fill(-32, 5, "default:desert_stone");
    const Area box{{0, buffer.area().min.y, 0}, {0, buffer.area().max.y, 0}};
    shaping.fill_cavegen_holes_in_outer_shell(villages, box, buffer, map);
    EXPECT_EQ(at(10), "default:desert_sand");
    EXPECT_EQ(at(9), "air") << "only the one node";

    fill(13, 13, "default:sand");
    fill(15, 15, "default:stone");
    fill(25, 25, "default:stone");
    shaping.undo_mudflow(villages, box, buffer, map);
    EXPECT_EQ(at(13), "air");
    EXPECT_EQ(at(15), "default:stone");
    EXPECT_EQ(at(25), "air");
}

}  // namespace
}  // namespace tessalune::tarrowfold
