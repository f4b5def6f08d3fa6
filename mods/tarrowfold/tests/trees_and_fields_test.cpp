/*
 * Grows trees and plants fields in a voxel buffer that is never written to the map, then reads the
 * nodes back from that buffer. The base fixture fills the buffer with grass up to height 0 and air
 * above, and some trees are set at once while others are queued in a FileTrees list for a second
 * call. The second fixture adds a village and an area map that marks every column as its free
 * land, and the planter runs over both. Counts that depend on chance are checked against wide
 * bounds around the expected number.
 */
#include <gmock/gmock.h>

#include "mods/tarrowfold/tarrowfold.h"
#include "tools/testing/test_world.h"

namespace tessalune::tarrowfold {
namespace {

struct Growing : testing::Test {
    TestWorld game;
    const Content& content = game->content;
    // A fixed seed, which makes a run repeatable. trees keeps drawing from it, so the order of
    // calls in a test decides what grows.
    Random random{9};
    TreeGrowing trees{content, random, game->log};
    // Both corners belong to the area: 81 by 81 columns, 51 nodes high.
    VoxelBuffer buffer{Area{{-40, -10, -40}, {40, 40, 40}}};

    Growing() {
        for (const Pos pos : buffer.area()) {
            buffer.set(pos, pos.y <= 0 ? content.id("default:dirt_with_grass") : air_id);
        }
    }
    ContentId id(std::string_view name) const { return content.id(name); }
    std::string at(Pos pos) const { return content.node(buffer.get(pos).id).name; }
    // Walks the whole buffer, so the result includes what reached beyond the place that was
    // planted.
    int count(std::string_view name) const {
        int found = 0;
        for (const Pos pos : buffer.area()) {
            found += buffer.get(pos).id == id(name) ? 1 : 0;
        }
        return found;
    }
};

TEST_F(Growing, TheBaseSaplingsGrowIntoTheBuffer) {
    FileTrees files;
    ASSERT_TRUE(trees.grow_a_tree({0, 1, 0}, id("default:sapling"), buffer, false, files));
    EXPECT_EQ(at({0, 1, 0}), "default:tree");
    EXPECT_EQ(at({0, 4, 0}), "default:tree");
    EXPECT_GT(count("default:leaves"), 20);

    ASSERT_TRUE(trees.grow_a_tree({20, 1, 20}, id("default:pine_sapling"), buffer, false, files));
    // Climbs from the foot while the next node is still trunk, so top ends as the height of the
    // highest trunk node. With the foot at 1 the trunk is 10 to 14 nodes long.
    int top = 1;
    while (at({20, top + 1, 20}) == "default:pine_tree") {
        ++top;
    }
    EXPECT_GE(top, 10);
    EXPECT_LE(top, 14);
    EXPECT_EQ(at({20, top + 1, 20}), "default:pine_needles");
    EXPECT_EQ(at({20, top + 2, 20}), "default:pine_needles");
    EXPECT_EQ(count("default:snow"), 0);
    EXPECT_TRUE(files.empty());
}

TEST_F(Growing, APineBesideSnowyGroundWearsSnow) {
    FileTrees files;
    // A single snowy node at ground level, diagonal to nothing but right next to the foot, is
    // enough to turn the tree white.
    buffer.set({1, 0, 0}, id("default:dirt_with_snow"));
    trees.grow_a_tree({0, 1, 0}, id("default:pine_sapling"), buffer, false, files);
    EXPECT_GT(count("default:snow"), 5);
}

TEST_F(Growing, AcaciaAndAspenAreQueuedAsFilesAndSetLast) {
    FileTrees files;
    ASSERT_TRUE(trees.grow_a_tree({0, 1, 0}, id("default:acacia_sapling"), buffer, false, files));
    ASSERT_TRUE(trees.grow_a_tree({20, 1, 20}, id("default:aspen_sapling"), buffer, false, files));
    // The call has only queued the tree: its place holds the sapling until grow_trees_voxelmanip
    // sets the files.
    EXPECT_EQ(at({0, 1, 0}), "default:acacia_sapling");
    ASSERT_EQ(files.size(), 2);
    // The corner is the sapling's place less the offset of the trunk within the file: (0, 1, 0)
    // less (4, 1, 4) here, and (20, 1, 20) less (2, 1, 2) for the aspen.
    EXPECT_EQ(files[0].corner, (Pos{-4, 0, -4}));
    EXPECT_EQ(files[0].file, "acacia_tree_from_sapling.vxm");
    EXPECT_EQ(files[1].corner, (Pos{18, 0, 18}));
    trees.grow_trees_voxelmanip(buffer, files);
    EXPECT_GT(count("default:acacia_tree"), 3);
    EXPECT_GT(count("default:aspen_tree"), 3);
    // A node that is no sapling grows nothing and is reported by false.
    EXPECT_FALSE(trees.grow_a_tree({5, 1, 5}, id("default:dirt"), buffer, false, files));
}

/// A village's free land as the pipeline leaves it for planting: grass at height 0 all round.
struct Fields : Growing {
    GroundIds ground = GroundIds::resolve(content, false);
    PlantIds plants = PlantIds::resolve(content, game.package<plandrel::Plandrel>().replacements, false);
    // Declared before villages, which takes its address. Members are initialised in the order of
    // their declaration.
    VillageRecord village{.vx = 0, .vz = 0, .vs = 30, .vh = 0};
    std::vector<VillageRecord*> villages{&village};
    VillageAreaMap map{buffer.area()};
    FileTrees files;

    Fields() {
        // The second number is a chance of one in that many. At 1 the wheat takes what the
        // sapling, tried at one in 250, leaves over.
        village.to_add_data.plantlist = {{id("default:sapling"), 250}, {id("farming:wheat_8"), 1}};
        for (int x = -40; x <= 40; ++x) {
            for (int z = -40; z <= 40; ++z) {
                // The list holds one village, and each column names it as position 1.
                map.set(x, z, {.list_position = 1, .code = area_code::flat_land});
            }
        }
    }
    void plant(const Area& working) {
        village_area_fill_with_plants(map, villages, working, buffer, 0,
                                      {.ground = ground, .plants = plants, .trees = trees, .random = random},
                                      files);
    }
};

TEST_F(Fields, FreeLandBecomesRipeWheatOnFieldSoilWithATreeHereAndThere) {
    plant(buffer.area());
    const int wheat = count("farming:wheat_8");
    // There are 81 * 81 = 6561 columns. The gap down to 6000 leaves room for the trunks.
    EXPECT_GT(wheat, 6000);
    // Equal counts: soil is laid under wheat and nowhere else.
    EXPECT_EQ(count("tarrowfold:soil"), wheat);
    EXPECT_EQ(buffer.get({0, 1, 0}).param2, 0);
    // About one column in 250 holds a tree's trunk.
    int trunks = 0;
    for (int x = -40; x <= 40; ++x) {
        for (int z = -40; z <= 40; ++z) {
            trunks += at({x, 1, z}) == "default:tree" ? 1 : 0;
        }
    }
    // 6561 / 250 gives about 26 trunks. The bounds lie far enough off that chance alone hardly
    // crosses them.
    EXPECT_GT(trunks, 8);
    EXPECT_LT(trunks, 60);
}

TEST_F(Fields, CropsFindNoSoilOnStoneAndHighChunksPlantNothing) {
    Area high = buffer.area();
    // The ground at height 0 now lies below the working area, so the planter has no surface to
    // plant on there.
    high.min.y = 1;
    plant(high);
    EXPECT_EQ(count("farming:wheat_8"), 0);

    for (const Pos pos : buffer.area()) {
        if (pos.y == 0) {
            buffer.set(pos, id("default:stone"));
        }
    }
    // With wheat alone at one in 1, each column would bear wheat if the ground allowed it. The
    // zero below therefore comes from the stone.
    village.to_add_data.plantlist = {{id("farming:wheat_8"), 1}};
    plant(buffer.area());
    EXPECT_EQ(count("farming:wheat_8"), 0);
    // Dry shrubs stand in for the crop on about one column in five: 6561 / 5 is 1312, so between
    // 1012 and 1612 pass.
    const int shrubs = count("default:dry_shrub");
    EXPECT_GT(shrubs, 81 * 81 / 5 - 300);
    EXPECT_LT(shrubs, 81 * 81 / 5 + 300);
}

TEST_F(Fields, AColumnThatHoldsSomethingKeepsIt) {
    buffer.set({3, 1, 3}, id("default:fence_wood"));
    plant(buffer.area());
    EXPECT_EQ(at({3, 1, 3}), "default:fence_wood");
    // The ground under an occupied place stays as it was too, without turning into field soil.
    EXPECT_EQ(at({3, 0, 3}), "default:dirt_with_grass");
}

}  // namespace
}  // namespace tessalune::tarrowfold
