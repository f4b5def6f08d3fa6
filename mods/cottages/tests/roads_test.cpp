/*
 * Checks the dirt roads in each drawing mode and then the small fences. The mode setting decides
 * which road pieces exist and how they are drawn, so one world is started per mode and compared
 * with a table. The remaining cases run in worlds with the default mode, where all seven pieces
 * are present as meshes.
 */
#include "mods/cottages/tests/cottages_test.h"

namespace tessalune {
namespace {

// The order matters: the table of looks is read by the same index, and index 5 must stay the
// slope.
const std::vector<std::string> road_pieces = {
    "cottages:feldweg",
    "cottages:feldweg_crossing",
    "cottages:feldweg_t_junction",
    "cottages:feldweg_curve",
    "cottages:feldweg_end",
    "cottages:feldweg_slope",
    "cottages:feldweg_slope_long",
};

TEST(CottagesRoads, ExistAsTheModeDraws) {
    struct Case {
        std::string mode;
        std::vector<DrawType> looks;  // by piece; airlike stands for none
        std::string stored;
    };
    constexpr DrawType none = DrawType::airlike, cube = DrawType::normal, box = DrawType::nodebox,
                       model = DrawType::mesh;
    // "Flat" with a capital is not recognised: it falls back to mesh, and the stored setting is
    // corrected to match. In nodebox mode the end piece is missing, although both slopes are there
    // as models.
    for (const auto& [mode, looks, stored] : std::vector<Case>{
             {"simple", {cube, none, none, none, none, none, none}, "simple"},
             {"flat", {cube, cube, cube, cube, none, none, none}, "flat"},
             {"nodebox", {box, box, box, box, none, model, model}, "nodebox"},
             {"mesh", {model, model, model, model, model, model, model}, "mesh"},
             {"Flat", {model, model, model, model, model, model, model}, "mesh"},
         }) {
        TestWorld game({.settings = {"cottages_feldweg_mode=" + mode}});
        for (std::size_t piece = 0; piece < road_pieces.size(); ++piece) {
            // A null result means the mode did not register the piece, which the next line turns
            // into the airlike marker.
            const NodeDef* def = game->content.find_node(road_pieces[piece]);
            EXPECT_EQ(def ? def->drawtype : none, looks[piece]) << mode << " " << road_pieces[piece];
        }
        EXPECT_EQ(game->settings.text("cottages_feldweg_mode", ""), stored);
        EXPECT_TRUE(game->content.find_node("stairs:slab_feldweg"));
        const bool has_slopes = looks[5] != none;
        // The slope recipe may exist only where the slope does; in simple and flat mode the same
        // grid gives nothing.
        EXPECT_EQ(game.craft({{"cottages:feldweg", "", ""}, {"cottages:feldweg", "cottages:feldweg", ""}}),
                  has_slopes ? "cottages:feldweg_slope 3" : "")
            << mode;
    }
    // Leaving the setting out ends in the same place as an unknown value, and mesh is written
    // back.
    TestWorld unset;
    EXPECT_EQ(unset->settings.text("cottages_feldweg_mode", ""), "mesh");
}

TEST(CottagesRoads, AreCrumblyWhileTheirStairsAreWooden) {
    TestWorld game;
    // Compares the whole set, so an additional group on the road would fail here, unlike the
    // single ratings read from the stair.
    EXPECT_EQ(game->content.node("cottages:feldweg").groups, (Groups{{"crumbly", 3}}));
    const Groups& stair = game->content.node("stairs:stair_inner_feldweg").groups;
    EXPECT_EQ(stair["choppy"], 2);
    EXPECT_EQ(stair["crumbly"], 0);
    EXPECT_EQ(game->content.node("stairs:stair_inner_feldweg").description, "Inner Dirt Road Stairs");
    const std::string road = "cottages:feldweg";
    // Crossing and end each give back as many pieces as go in, five for five.
    EXPECT_EQ(game.craft({{"", road, ""}, {road, road, road}, {"", road, ""}}),
              "cottages:feldweg_crossing 5");
    EXPECT_EQ(game.craft({{road, "", road}, {road, road, road}}), "cottages:feldweg_end 5");
    EXPECT_EQ(
        game.craft({{"", "cottages:wagon_wheel", ""}, {"default:dirt", "default:dirt", "default:dirt"}}),
        "cottages:feldweg 4");
}

TEST(CottagesRoads, LongSlopeReachesOverItsNeighbour) {
    TestWorld game;
    const NodeDef& slope = game->content.node("cottages:feldweg_slope_long");
    // An assertion, because the next line dereferences the box and must not run without one.
    ASSERT_TRUE(slope.collision_box);
    // A node reaches from -0.5 to 0.5, so -1.5 covers one whole node beyond its own place.
    EXPECT_EQ(slope.collision_box->fixed.front().min.z, -1.5);
    EXPECT_EQ(slope.mesh, "feldweg_slope_long.obj");
    EXPECT_EQ(slope.tiles.size(), 6u);
}

// Two small fences make a corner and three an end, and each comes apart into the same number
// again, so players may convert freely.
TEST(CottagesFences, TradeSmallFencesForCornersAndEndsWithoutLoss) {
    TestWorld game;
    const std::string small = "cottages:fence_small";
    EXPECT_EQ(game.craft({{"default:fence_wood", "default:fence_wood"}}), "cottages:fence_small 3");
    EXPECT_EQ(game.craft({{small, small}}), "cottages:fence_corner");
    EXPECT_EQ(game.craft({{"cottages:fence_corner"}}), "cottages:fence_small 2");
    EXPECT_EQ(game.craft({{small, small, small}}), "cottages:fence_end");
    EXPECT_EQ(game.craft({{"cottages:fence_end"}}), "cottages:fence_small 3");
    const NodeDef& fence = game->content.node(small);
    // The box is a slab 0.1 deep against the +z face, so only that strip of the node can be
    // pointed at.
    EXPECT_EQ(fence.selection_box->fixed.front(), (Box{-0.5, -0.5, 0.4, 0.5, 0.5, 0.5}));
    for (const Box& piece : game->content.node("cottages:fence_end").node_box.fixed) {
        // Every panel lies against a face, none against the front.
        EXPECT_TRUE(piece.min.z >= 0.46 || piece.min.x >= 0.46 || piece.max.x <= -0.46);
    }
}

}  // namespace
}  // namespace tessalune
