/*
 * Checks the turning rules as plain arithmetic first, then the whole tool through a simulated
 * player who clicks and punches one node. The fixture is built anew for each test, so each begins
 * with an unworn tool and its own world.
 */
#include "mods/screwdriver/screwdriver.h"

#include "tools/testing/test_world.h"

namespace tessalune {
namespace {

using namespace screwdriver;

struct Turning : testing::Test {
    Turning() { ann.wield("screwdriver:screwdriver"); }

    // Calls the rule straight from the map, past the tool, its protection check and OnRotate. The
    // node itself is never placed, only its neighbours in the world can matter.
    int turned(Param2 kind, int param2, RotateMode mode, Groups groups = {}) {
        const NodeDef def{{.groups = std::move(groups)}, {.paramtype2 = kind}};
        return game.package<Screwdriver>().rotate.at(kind)(spot, Node(def, param2), mode);
    }

    const Pos spot{0, 0, 0};
    // The game must be declared before ann, whose initializer joins it.
    TestWorld game;
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0, 2});
};

TEST_F(Turning, StepsThroughFacingsAndMountingsAndKeepsTheColour) {
    struct Case {
        Param2 kind;
        int from, by_face, by_axis;
    };
    using enum Param2;
    // The coloured values are a colour plus a small part: 167 is 160 + 7 and turns as 7 does, and
    // 24 is 24 + 0. The values 27 and 7 lie past the last facing and the last mounting and fall
    // back to 0.
    for (const Case& test : {Case{facedir, 7, 4, 8}, Case{facedir, 23, 20, 0}, Case{facedir, 27, 0, 0},
                             Case{color_facedir, 167, 164, 168}, Case{wallmounted, 5, 3, 1},
                             Case{wallmounted, 7, 0, 0}, Case{color_wallmounted, 24, 25, 27}}) {
        EXPECT_EQ(turned(test.kind, test.from, ROTATE_FACE), test.by_face) << test.from;
        EXPECT_EQ(turned(test.kind, test.from, ROTATE_AXIS), test.by_axis) << test.from;
    }
}

TEST_F(Turning, AnAttachedNodeSkipsTheSidesThatCannotHoldIt) {
    const Groups attached = {{"attached_node", 1}};
    game.set_node(spot.below(), "air");
    // With air below, no other side holds the node, so the search comes round to 2. With stone
    // below, it passes over 5 and stops at 1.
    EXPECT_EQ(turned(Param2::wallmounted, 2, ROTATE_AXIS, attached), 2);
    game.set_node(spot.below(), "default:stone");
    EXPECT_EQ(turned(Param2::wallmounted, 2, ROTATE_AXIS, attached), 1);
}

TEST_F(Turning, TheToolBreaksOnItsTwoHundredthUse) {
    game.set_node(spot, "doors:gate_wood_closed");
    ann.click(spot);
    // The click is the first use and turns the axis, from 0 to 4. The loop adds 198 face turns,
    // and 198 % 4 is 2, which gives the 6 expected below after 199 uses.
    for (int use = 2; use < 200; ++use) {
        ann.punch(spot);
    }
    EXPECT_EQ(game.node(spot), Node(game->content.node("doors:gate_wood_closed"), 6));
    EXPECT_FALSE(ann->wielded_item().empty());
    ann.punch(spot);
    EXPECT_TRUE(ann->wielded_item().empty());
}

TEST_F(Turning, ARefusalNeitherTurnsNorWears) {
    const auto expect_refused = [&](const char* name) {
        game.set_node(spot, name);
        game.meta(spot).set_string("owner", "bob");
        ann.punch(spot);
        EXPECT_EQ(game.node(spot).param2, 0) << name;
        EXPECT_EQ(ann->wielded_item().wear(), 0) << name;
    };
    expect_refused("default:dirt");
    expect_refused("doors:door_wood_a");
    expect_refused("doors:trapdoor_steel");
    // Protection comes only now, so that it cannot be what refused the three nodes before.
    game.protect({spot, spot}, "bob");
    expect_refused("stairs:stair_stone");
}

}  // namespace
}  // namespace tessalune
