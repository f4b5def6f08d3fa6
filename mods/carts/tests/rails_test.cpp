/*
 * Lays short stretches of rail in a test world and checks what Carts makes of them: the way on
 * from a node, the correction of a cart that has left the track, the direction of a velocity, and
 * the recipes, settings and loot of the rails. Each test gets a fresh RailTest, whose world also
 * holds the rails of a second network. The junction test reuses one world for its whole table, so
 * lay clears the ground before it sets rails.
 */
#include "mods/carts/carts.h"

#include "mods/dungeon_loot/dungeon_loot.h"
#include "tools/testing/test_world.h"

namespace tessalune::carts {
namespace {

/// Rails of another network, which a cart on ours never takes.
struct Tramway : Package {
    // Shares the "rail" group with the cart rails but takes its connect_to_raillike number from
    // the name "tram", so is_rail finds it when asked for any rail and rejects it when asked for
    // ours.
    explicit Tramway(const Services& services) : Package(services) {
        content.register_node(
            "tram:rail", {.groups = {{"rail", 1}, {"connect_to_raillike", content.raillike_group("tram")}}},
            {.drawtype = DrawType::raillike, .walkable = false});
    }
};

struct RailTest : testing::Test {
    /// Rails on a stone floor, and nothing else about.
    void lay(const std::vector<Pos>& rails, std::string_view kind = "carts:rail") {
        // The air goes in first to wipe out the rails of an earlier call; the stone then fills
        // only the layer at y -3.
        game.fill({{-6, -3, -6}, {6, 3, 6}}, "air");
        game.fill({{-6, -3, -6}, {6, -3, 6}}, "default:stone");
        for (const Pos pos : rails) {
            game.set_node(pos, kind);
        }
    }

    // Stands first because members are initialised in the order of declaration: carts is looked up
    // in this world, and ours is asked of carts.
    TestWorld game{{}, game_with(package_entry<Tramway>("tram"))};
    Carts& carts = game.package<Carts>();
    const int ours = carts.rail_type();
};

constexpr Pos north = {0, 0, 1};
constexpr Pos west = {-1, 0, 0};
constexpr Pos east = {1, 0, 0};

TEST_F(RailTest, TheWayOnIsStraightThenLeftThenRightThenBack) {
    const struct {
        std::vector<Pos> rails;
        RailDirection from;
        std::optional<Controls> controls;
        // An empty key and a key of 0 are different inputs: at a dead end the first lets the cart
        // turn back, the second leaves it without a direction.
        SwitchKey key;
        RailDirection way;
        SwitchKey taken;
    } cases[] = {
        // A T-junction with a branch to the left.
        {{{0, 0, 0}, {0, 0, 2}, {-1, 0, 1}}, north, {}, {}, north, {}},
        {{{0, 0, 0}, {0, 0, 2}, {-1, 0, 1}}, north, Controls{.left = true}, {}, west, left_switch},
        {{{0, 0, 0}, {0, 0, 2}, {-1, 0, 1}}, north, Controls{.right = true}, {}, north, {}},
        // Having just switched left, the left side counts for nothing at this node.
        {{{0, 0, 0}, {0, 0, 2}, {-1, 0, 1}}, north, Controls{.left = true}, left_switch, north, {}},
        {{{0, 0, 0}, {-1, 0, 1}}, north, Controls{.left = true}, left_switch, RailDirection{}, {}},
        // No way straight on.
        {{{0, 0, 0}, {-1, 0, 1}, {1, 0, 1}}, north, {}, {}, west, {}},
        {{{0, 0, 0}, {1, 0, 1}}, north, {}, {}, east, {}},
        {{{0, 0, 0}, {-1, 0, 1}, {1, 0, 1}}, north, Controls{.right = true}, {}, east, right_switch},
        // A dead end turns the cart back, unless a key was taken or barred.
        {{{0, 0, 0}}, north, {}, {}, -north, {}},
        {{{0, 0, 0}}, north, {}, 0, RailDirection{}, {}},
        // Slopes, and a driver on one goes straight on whatever they hold.
        {{{0, 1, 2}, {-1, 0, 1}}, north, {}, {}, north.above(), {}},
        {{{0, -1, 2}}, north, {}, {}, north.below(), {}},
        {{{0, 1, 2}, {-1, 0, 1}}, north.above(), Controls{.left = true}, {}, north.above(), {}},
    };
    for (const auto& [rails, from, controls, key, way, taken] : cases) {
        std::vector<Pos> track = rails;
        // Every case is judged at (0, 0, 1), so that node is added here and the table lists only
        // the rails around it: for north, (0, 0, 2) lies ahead and (-1, 0, 1) to the left.
        track.push_back({0, 0, 1});
        lay(track);
        const RailChoice choice = carts.get_rail_direction({0, 0, 1}, from, controls, key, ours);
        EXPECT_EQ(choice.direction, way) << testing::PrintToString(rails);
        EXPECT_EQ(choice.key, taken) << testing::PrintToString(rails);
    }
}

TEST_F(RailTest, ACartKeepsToItsOwnNetwork) {
    lay({{0, 0, 0}, {0, 0, 1}});
    // Has to follow lay, which would clear it away. With only a foreign rail ahead, the cart sees
    // a dead end and turns back.
    game.set_node({0, 0, 2}, "tram:rail");
    EXPECT_EQ(carts.get_rail_direction({0, 0, 1}, north, {}, {}, ours).direction, -north);
    EXPECT_TRUE(carts.is_rail({0, 0, 2}));
    EXPECT_FALSE(carts.is_rail({0, 0, 2}, ours));
    EXPECT_TRUE(carts.is_rail({0, 0, 1}, ours));
    EXPECT_FALSE(carts.is_rail({0, -1, 1}));
}

TEST_F(RailTest, ARailInABlockThatIsNotInMemoryIsFoundAllTheSame) {
    const Pos far = {600, 0, 600};
    game.set_node(far, "carts:rail");
    game.restart();
    // Looked up again, with its own rail_type, because the fixture's carts and ours were taken
    // before the restart.
    Carts& restarted = game.package<Carts>();
    ASSERT_FALSE(game->world.loaded_node(far));
    EXPECT_TRUE(restarted.is_rail(far, restarted.rail_type()));
}

// From (0, 0, 0) the three nodes are (0, 0, 1), (0, 0, 2) and (1, 0, 2), so a distance of 9 ends
// where 3.1 does. No fix is expected where the position rounds to the start or to a node on the
// walk, as 1.2 does to (0, 0, 1).
TEST_F(RailTest, ThePathCorrectionFollowsTheRailsForAtMostThreeNodes) {
    // Up the z axis, round a curve at (0, 0, 2), then east to a dead end at (3, 0, 2).
    lay({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {3, 0, 2}});
    const struct {
        Vec3 pos, old_pos;
        double distance;
        std::optional<PathFix> fix;
    } cases[] = {
        {{0, 0, 0.3}, {0, 0, 0}, 0.3, {}},
        {{0, 0, 1.2}, {0, 0, 0}, 1.2, {}},
        // It flew straight past the curve.
        {{0, 0, 3.1}, {0, 0, 0}, 3.1, PathFix{{1, 0, 2}, east}},
        {{0, 0, 3.1}, {0, 0, 1}, 2.1, PathFix{{2, 0, 2}, east}},
        {{0, 0, 9}, {0, 0, 0}, 9, PathFix{{1, 0, 2}, east}},
        // Where the rail ends within the walk, it stays on the last node and goes no further.
        {{0, 0, 6}, {1, 0, 2}, 5, PathFix{{3, 0, 2}, RailDirection{}}},
    };
    for (const auto& [pos, old_pos, distance, fix] : cases) {
        const RailDirection old_dir = old_pos.z < 2 ? north : east;
        const auto found = carts.pathfinder(pos, old_pos, old_dir, distance, {}, {}, ours);
        ASSERT_EQ(found.has_value(), fix.has_value()) << pos_text(pos);
        if (fix) {
            EXPECT_EQ(found->position, fix->position) << pos_text(pos);
            EXPECT_EQ(found->direction, fix->direction) << pos_text(pos);
        }
    }
}

// The larger of x and z survives as its sign and the other becomes 0, so (2, 0, -1) gives (1, 0,
// 0); y keeps its sign, 0.5 becoming 1.
TEST_F(RailTest, DirectionsOfVelocitiesGoToZOnATie) {
    EXPECT_EQ(Carts::velocity_to_dir({2, 0, -1}), (RailDirection{1, 0, 0}));
    EXPECT_EQ(Carts::velocity_to_dir({1, 0.5, -1}), (RailDirection{0, 1, -1}));
    EXPECT_EQ(Carts::velocity_to_dir({}), RailDirection{});
    EXPECT_EQ(Carts::get_sign(-0.25), -1);
    EXPECT_EQ(Carts::get_sign(0), 0);
}

TEST_F(RailTest, ThreeKindsOfRailAreMadeOfSteelAndLieInDungeons) {
    const std::string steel = "default:steel_ingot";
    const std::string wood = "default:wood";
    const struct {
        std::string core, rail;
        double acceleration;
    } kinds[] = {{"", "carts:rail", 0},
                 {"default:mese_crystal", "carts:powerrail", 5},
                 {"default:coal_lump", "carts:brakerail", -3}};
    for (const auto& [core, rail, acceleration] : kinds) {
        EXPECT_EQ(game.craft({{steel, wood, steel}, {steel, core, steel}, {steel, wood, steel}}),
                  ItemStack(rail, 18));
        EXPECT_EQ(carts.railparams.at(rail).acceleration, acceleration);
        const NodeDef& def = game->content.node(rail);
        EXPECT_EQ(def.drawtype, DrawType::raillike);
        EXPECT_FALSE(def.walkable);
        // One shared number lets a cart pass from one kind to another; a rail with a different
        // number would be foreign to it.
        EXPECT_EQ(def.group("connect_to_raillike"), ours);
    }
    EXPECT_EQ(game->content.resolve("default:rail"), "carts:rail");
    const auto& loot = game.package<dungeon_loot::DungeonLoot>().registered_loot;
    EXPECT_TRUE(std::any_of(loot.begin(), loot.end(), [](const dungeon_loot::Loot& entry) {
        return entry.name == "carts:rail" && entry.chance == 0.35 && entry.count->min == 1 &&
               entry.count->max == 6;
    }));
}

}  // namespace
}  // namespace tessalune::carts
