/*
 * Plays through the life of doors in a small world: placing, swinging, locking, digging, blasting
 * and converting them. The fixture lays a stone floor and brings in two players on opposite sides
 * of `spot`, so a test can set one against the other as owner and stranger. Most checks compare
 * the node's name and param2 as one text, since a swing of a door changes both. The last test
 * needs no fixture, as it writes a world in the old format first and then opens the same folder
 * again.
 */
#include "mods/doors/doors.h"

#include "tools/testing/test_world.h"

namespace tessalune {
namespace {

constexpr Pos spot{0, 0, 0};

std::string shown(Harness& game, Pos pos) {
    return fmt::format("{} {}", game.node(pos).name(), game.node(pos).param2);
}

struct Doors : testing::Test {
    Doors() {
        game.fill({{-2, -1, -2}, {2, -1, 2}}, "default:stone");
        ann.look({0, 0, 1});
    }

    // Goes past the simulated players, so that actors who are not players can click too.
    void click_as(Actor& actor) {
        ItemStack hand;
        game->actions.forward_rightclick(hand, actor, PointedThing::at_node(spot, spot.above()));
    }
    // The node at `spot` must have a blast handler, because the result of `find` is dereferenced
    // unchecked.
    std::vector<ItemStack> blast() { return (*game.node(spot).def().find<OnBlast>())(spot, 1); }

    // Has to stay the first member: the references below are taken from it while the fixture is
    // built.
    TestWorld game{{.multiplayer = true}};
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0, -2});
    SimulatedPlayer& bob = game.join("bob", Vec3{0, 0, 2});
    doors::Doors& doors = game.package<doors::Doors>();
};

TEST_F(Doors, TwoSideBySideSwingApartAndBack) {
    const Pos right{1, 0, 0};
    ann.place("doors:door_wood 2", spot);
    // Clicking the floor at x = 1 places the second of the two doors. It finds the first on its
    // left and becomes the mirrored partner.
    ann.click(right.below());
    EXPECT_EQ(ann.count("doors:door_wood"), 0);
    EXPECT_EQ(shown(game, spot.above()), "doors:hidden 0");
    EXPECT_EQ(shown(game, right.above()), "doors:hidden 3");

    bob.click(spot);
    bob.click(right);
    // The left door turns from 0 to 1 and the right one from 0 to 3, so they open away from each
    // other.
    EXPECT_EQ(shown(game, spot), "doors:door_wood_c 1");
    EXPECT_EQ(shown(game, right), "doors:door_wood_d 3");
    EXPECT_EQ(bob.sounds.back(), "doors_door_open");
    bob.click(spot);
    bob.click(right);
    EXPECT_EQ(shown(game, spot), "doors:door_wood_a 0");
    EXPECT_EQ(shown(game, right), "doors:door_wood_b 0");
    EXPECT_EQ(bob.sounds.back(), "doors_door_close");
}

TEST_F(Doors, NeedTwoFreeUnprotectedCells) {
    // First the upper cell is taken, then it is free but protected by bob. Neither try may place a
    // door or use up the item.
    game.set_node(spot.above(), "default:stone");
    ann.place("doors:door_wood", spot);
    game.set_node(spot.above(), "air");
    game.protect({spot.above(), spot.above()}, "bob");
    ann.click(spot.below());
    EXPECT_TRUE(game.node(spot).is_air());
    EXPECT_EQ(ann.count("doors:door_wood"), 1);
}

TEST_F(Doors, WithoutAStateAreInTheOneThatTheyShow) {
    for (const auto& [from, to] :
         std::map<std::string, std::string>{{"a", "c 3"}, {"b", "d 1"}, {"c", "a 1"}, {"d", "b 3"}}) {
        // Set directly, the door has no "state" in its metadata, so the state has to come from the
        // name.
        game.set_node(spot, "doors:door_wood_" + from, 2);
        const doors::Door door = doors.get(spot).value();
        const bool is_open = from >= "c";
        // Asking for the position that the door is already in moves nothing and returns false.
        EXPECT_FALSE(is_open ? door.open() : door.close());
        EXPECT_TRUE(is_open ? door.close() : door.open());
        EXPECT_EQ(shown(game, spot), "doors:door_wood_" + to);
    }
}

// Three refusals: a param2 of 4, a stored state past the last one, and a node that is no door.
TEST_F(Doors, ThatAreTippedOrInNoStateDoNotMove) {
    game.set_node(spot, "doors:door_wood_a", 4);
    EXPECT_FALSE(doors.door_toggle(spot));
    game.set_node(spot, "doors:door_wood_a");
    game.meta(spot).set_int("state", 4);
    EXPECT_FALSE(doors.door_toggle(spot));
    EXPECT_FALSE(doors.door_toggle(spot.below()));
}

TEST_F(Doors, WithoutAnOwnerSwingForCreaturesAndForNobody) {
    Actor creature;
    for (const char* name : {"doors:door_wood_a", "doors:trapdoor", "doors:gate_pine_wood_closed"}) {
        game.set_node(spot, name, 1);
        const Node closed = game.node(spot);
        click_as(creature);
        EXPECT_NE(game.node(spot), closed) << name;
        click_as(Actor::nobody());
        // The second click must restore param2 as well as the name, since whole nodes are
        // compared.
        EXPECT_EQ(game.node(spot), closed) << name;
    }
}

TEST_F(Doors, WithAnOwnerYieldToNoOneElse) {
    bob.wield("default:pick_diamond");
    for (const char* item : {"doors:door_steel", "doors:trapdoor_steel"}) {
        ann.place(item, spot);
        // The ending "oor" fits both the door's and the trapdoor's description.
        EXPECT_TRUE(plain_text(game.meta(spot).get_string("infotext")).ends_with("oor\nOwned by ann"));
        EXPECT_EQ(game.node(spot).def().node_dig_prediction, "") << "a refused dig must not flicker";
        const doors::Door door = doors.get(spot).value();
        // Each attempt has to fail for the next to run: bob by hand, a call without an actor, and
        // bob's pick.
        EXPECT_FALSE(door.open(bob.player()) || door.open() || bob.dig(spot)) << item;
        EXPECT_TRUE(blast().empty());
        EXPECT_TRUE(door.open(ann.player()) && door.state()) << item;

        ann.wield("default:pick_diamond");
        EXPECT_TRUE(ann.dig(spot));
        // The door is dug while open and must still give the item that was placed.
        EXPECT_EQ(ann.count(item), 1);
    }
}

TEST_F(Doors, TakeTheirUpperHalfWithThemAndNothingElse) {
    ann.place("doors:door_wood", spot);
    game.set_node(spot.above(2), "default:sand");
    ann.dig(spot);
    game.step(2);
    // The sand lands two nodes lower, which it can do only if both halves of the door are gone.
    EXPECT_EQ(game.node(spot).name(), "default:sand");

    game.set_node(spot, "air");
    ann.place("doors:door_wood", spot);
    EXPECT_EQ(blast(), std::vector<ItemStack>{"doors:door_wood"});
    EXPECT_TRUE(game.node(spot).is_air() && game.node(spot.above()).is_air());

    // A door set below stone has no hidden segment, so neither digging nor blasting it may take
    // the stone.
    game.set_node(spot.above(), "default:stone");
    game.set_node(spot, "doors:door_wood_a");
    ann.dig(spot);
    game.set_node(spot, "doors:door_wood_a");
    blast();
    EXPECT_EQ(game.node(spot.above()).name(), "default:stone");
}

TEST(OldDoors, AreConvertedAndKeepTheirOwner) {
    struct OldFormat : Package {
        explicit OldFormat(const Services& services) : Package(services) {
            content.register_node("doors:door_steel_b_2", {}, {});
        }
    };
    const TemporaryFolder folder;
    const HarnessOptions options{.multiplayer = true, .folder = folder.path()};
    {
        // The inner scope closes the old world before the new one opens the same folder.
        TestWorld old(options, {package_entry<OldFormat>("doors")});
        old.set_node(spot, "doors:door_steel_b_2", 1);
        old.meta(spot).set_entries({{"right", "1"}, {"doors_owner", "bob"}});
        old.restart();
    }
    TestWorld game(options);
    auto& ann = game.join("ann", Vec3{0, 0, 2});
    game.step(2);
    // The click is refused, as the door is bob's, but it is what moves the owner to the new key.
    // The state therefore stays at 2, right_closed.
    ann.click(spot);
    EXPECT_EQ(shown(game, spot), "doors:door_steel_b 1");
    EXPECT_EQ(shown(game, spot.above()), "doors:hidden 0");
    // The node may carry other packages' marks as well, such as the baked shadows' on a block's corner.
    const NodeMeta& meta = game.meta(spot);
    EXPECT_EQ(meta.get_string("owner"), "bob");
    EXPECT_EQ(meta.get_string("right"), "1");
    EXPECT_EQ(meta.get_string("state"), "2");
    EXPECT_FALSE(meta.has("doors_owner"));
}

}  // namespace
}  // namespace tessalune
