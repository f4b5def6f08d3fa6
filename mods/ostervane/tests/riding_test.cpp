/*
 * Drives simulated players through mounting, changing the view, carrying a passenger, getting
 * down, dying and coming back after a stop. A click seats the owner, or asks the rider when
 * somebody else clicks; once the mount utility runs, the keys steer and switch views. Being seated
 * is recorded in several places that must agree: the engine's parent link, the dragon's rider or
 * passenger, mounted_player_data, the player's looks and a mark in the player's metadata. The
 * tests check that each way off the dragon clears them together.
 */
#include "engine/scene/appearance.h"
#include "mods/ostervane/tests/field.h"
#include "mods/player_api/player_api.h"

namespace tessalune::ostervane {
namespace {

struct Riding : Field {
    // Ann is made the owner on the live dragon, so her click mounts at once while another player's
    // click has to be answered by her.
    Dragon& mountable(Vec3 pos = {0, 0, 0}, std::string_view kind = fire_dragon) {
        Dragon& dragon = spawn_dragon(40, pos, kind);
        dragon.set_owner("ann");
        return dragon;
    }
    bool is_seated(SimulatedPlayer& player) {
        // Reads the package's own table. The parent link is checked apart from it, since one could
        // be cleared without the other.
        return package.mounted_player_data.contains(player->player_name());
    }
    int bars(SimulatedPlayer& player) {
        // Bars are told from other elements by the prefix of their texture.
        return static_cast<int>(std::ranges::count_if(player->hud->elements, [](const auto& element) {
            return element.second.text.starts_with("ostervane_forms_");
        }));
    }
    /// Presses and lets go of the keys.
    void press(SimulatedPlayer& player, Controls keys) {
        // The release and the second step are part of the press: a key held down acts once, so
        // without them the next press would look like the same one going on.
        player.hold(keys);
        game.step(0.2);
        player.hold({});
        game.step(0.2);
    }
};

TEST_F(Riding, AnOwnerMountsWithARightClickSeesFourBarsChangesTheViewAndGetsOffWithShift) {
    Dragon& dragon = mountable();
    // Taken before mounting changes it, to compare with once the player is down.
    const Box body = ann->properties->collision_box;
    click(ann, dragon);
    ASSERT_EQ(ann->parent(), dragon.ref());
    EXPECT_EQ(dragon.rider, ann->ref());
    EXPECT_EQ(bars(ann), 4);
    EXPECT_FALSE(ann->hud->flags.wielditem);
    EXPECT_EQ(ann->properties->visual_size, (Vec3{0, 0, 0})) << "hidden";
    EXPECT_EQ(game.entities("ostervane:mounted_player_visual").size(), 1U);
    const double s = dragon.growth_scale;
    // The offset grows with the dragon: at a scale of 0.5 it would be 0, 25, -80.
    EXPECT_LT(distance(eye_of(ann.player(), dragon), Vec3{0, 50 * s, -160 * s}), 1e-9) << "from the seat";
    // The player is attached at once, but the dragon takes up its riding behaviour later, so the
    // keys are tried after that.
    ASSERT_TRUE(game.step_until([&] { return dragon.get_utility() == "ostervane:mount"; }, 2));

    const std::string health = std::ranges::find_if(ann->hud->elements, [](const auto& element) {
                                   return element.second.name == "ostervane_health";
                               })->second.text;
    dragon.hp -= 100;
    game.step();
    EXPECT_NE(
        std::ranges::find_if(ann->hud->elements,
                             [](const auto& element) { return element.second.name == "ostervane_health"; })
            ->second.text,
        health)
        << "the bars follow the dragon";
    EXPECT_EQ(bars(ann), 4) << "changed in place";

    ann.hold({.aux1 = true});
    // Held for a whole second, the key must still move on by one view and not run through them.
    game.step(1);
    EXPECT_LT(distance(eye_of(ann.player(), dragon), Vec3{0, 45 * s, 20 * s}), 1e-9)
        << "first person, once however long held";
    EXPECT_TRUE(ann->hud->flags.wielditem);
    ann.hold({});
    game.step(0.2);
    press(ann, {.aux1 = true});
    EXPECT_LT(distance(eye_of(ann.player(), dragon), Vec3{45 * s, 80 * s, -110 * s}), 1e-9) << "beside";

    press(ann, {.sneak = true});
    EXPECT_EQ(ann->parent(), ObjectRef{});
    EXPECT_FALSE(dragon.rider);
    EXPECT_FALSE(is_seated(ann));
    EXPECT_EQ(bars(ann), 0);
    EXPECT_TRUE(ann->hud->flags.wielditem);
    EXPECT_EQ(ann->properties->collision_box, body);
    EXPECT_EQ(ann->properties->visual_size, (Vec3{1, 1, 1}));
    EXPECT_TRUE(game.entities("ostervane:mounted_player_visual").empty());
}

TEST_F(Riding, WhoGetsDownStandsOnTheGroundBesideTheDragonNotInsideIt) {
    Dragon& dragon = mountable();
    game.fill({{-8, 0, -8}, {-2, 3, 8}}, "default:stone");  // on one side there is no room
    game.step(1);                                           // it settles on the ground
    const auto is_clear_beside = [&](const Player& player) {
        const Box own = player.properties->collision_box.moved(player.position());
        const Box body = dragon.properties->collision_box.moved(dragon.position());
        // The player's box is shrunk by 0.01 so that merely touching the dragon does not count as
        // being inside it. The feet must also be level with the dragon's to within 0.01.
        return !own.grown(-0.01).overlaps(body) && distance(player.position(), dragon.position()) < 6 &&
               std::abs(player.position().y - dragon.position().y) < 0.01;
    };
    click(ann, dragon);
    ASSERT_EQ(ann->parent(), dragon.ref());
    ASSERT_TRUE(game.step_until([&] { return dragon.get_utility() == "ostervane:mount"; }, 2));
    press(ann, {.sneak = true});
    ASSERT_EQ(ann->parent(), ObjectRef{});
    EXPECT_TRUE(is_clear_beside(ann.player()))
        << fmt::format("{} beside {}", ann->position(), dragon.position());
    // The stone fills x -8 to -2, so a place with a positive x is the one with room.
    EXPECT_GT(ann->position().x, 0.5) << "on the free side";
}

TEST_F(Riding, TheSprintKeySwitchesPitchFlightForWhoChoseItAndTheChoiceIsKept) {
    Dragon& dragon = mountable({0, 8, 0});
    ann.say("/dragon_mount_settings");
    ann.submit({{"btn_pitch_toggle", "Toggle Pitch Flight"}});
    EXPECT_EQ(package.aux_key_setting["ann"], "vert_method");
    click(ann, dragon);
    ASSERT_TRUE(game.step_until([&] { return dragon.get_utility() == "ostervane:mount"; }, 2));
    press(ann, {.aux1 = true});
    EXPECT_TRUE(dragon.pitch_fly);
    // The switch is kept on the live dragon and in what it remembers, and both must change.
    EXPECT_EQ(dragon.recall("pitch_fly"), Value(true));

    package.save_storage();
    game.restart();
    // Read from the package of the restarted world; the one used above is gone with the old world.
    EXPECT_EQ(game.package<Ostervane>().aux_key_setting["ann"], "vert_method");
}

TEST_F(Riding, AFriendRidesAlongOnAcceptAndAnAnswerThatNoLongerHoldsSeatsNobody) {
    Dragon& dragon = mountable();
    SimulatedPlayer& bob = game.join("bob", Vec3{0, 0, -20});
    click(ann, dragon);
    click(bob, dragon);
    // Bob does not own the dragon, so his click seats nobody and opens a question for the rider.
    EXPECT_THAT(ann.form(), testing::HasSubstr("bob would like to ride as a passenger"));
    ann.submit({{"btn_accept_pssngr", "Accept"}, {"quit", "true"}});
    ASSERT_EQ(dragon.passenger, bob->ref());
    EXPECT_EQ(bars(bob), 4);
    press(bob, {.sneak = true});
    EXPECT_FALSE(dragon.passenger) << "a passenger gets down alone";
    EXPECT_EQ(dragon.rider, ann->ref());

    // Bob asks again, but ann gets down before her answer arrives. Acceptance must therefore look
    // at the dragon as it is then, not as it was when the question was put.
    click(bob, dragon);
    ann.hold({.sneak = true});
    game.step(0.5);
    ann.hold({});
    ann.submit({{"btn_accept_pssngr", "Accept"}, {"quit", "true"}});
    EXPECT_FALSE(dragon.passenger) << "its rider has got down";
    EXPECT_FALSE(is_seated(bob));

    click(ann, dragon);
    click(bob, dragon);
    ann.submit({{"btn_accept_pssngr", "Accept"}, {"quit", "true"}});
    ASSERT_EQ(dragon.passenger, bob->ref());
    game.step(0.5);
    press(ann, {.sneak = true});
    EXPECT_FALSE(dragon.passenger) << "the rider takes the passenger down too";
    EXPECT_FALSE(is_seated(bob));
    EXPECT_EQ(bob->parent(), ObjectRef{});
}

TEST_F(Riding, ASeatedPlayerIsNotSeatedAgainAndLeavingFreesTheDragon) {
    Dragon& first = mountable();
    Dragon& second = mountable({12, 0, 0});
    click(ann, first);
    ASSERT_EQ(ann->parent(), first.ref());
    ann->set_look(0, 0);
    package.attach_player(second, ann.player());
    // The call went straight to attach_player without a click, so the refusal has to come from
    // there. The second dragon must not be left with a rider either.
    EXPECT_EQ(ann->parent(), first.ref());
    EXPECT_FALSE(second.rider);
    EXPECT_EQ(package.mounted_player_data.at("ann").dragon, first.ref());

    SimulatedPlayer& bob = game.join("bob", Vec3{0, 0, -20});
    game.leave(ann);
    EXPECT_FALSE(first.rider) << "a rider who leaves is let go";
    EXPECT_TRUE(game.entities("ostervane:mounted_player_visual").empty());
    // With bob as owner his click mounts without a question, which works because leaving has
    // cleared the former rider.
    first.set_owner("bob");
    click(bob, first);
    EXPECT_EQ(first.rider, bob->ref());
}

TEST_F(Riding, AWyvernThatDiesLetsItsRiderGo) {
    Wyvern& wyvern = spawn_wyvern({0, 0, 0});
    click(ann, wyvern);
    ASSERT_EQ(wyvern.rider, ann->ref());
    EXPECT_EQ(bars(ann), 0) << "a wyvern shows no bars";
    wyvern.hp = 0;
    // Death takes a while to remove the object, and the wyvern reference must not be used after
    // this. What follows looks at the player alone.
    ASSERT_TRUE(game.step_until([&] { return game.entities(jungle_wyvern).empty(); }, 4));
    game.step();
    EXPECT_EQ(ann->parent(), ObjectRef{});
    EXPECT_FALSE(is_seated(ann));
    EXPECT_EQ(ann->properties->visual_size, (Vec3{1, 1, 1}));
    // A top of 0 would leave the player with a box of no height above the feet.
    EXPECT_NE(ann->properties->collision_box.max.y, 0);
}

TEST_F(Riding, AWildWyvernIsTamedByTenFeedingsInFlight) {
    Wyvern& wyvern = spawn_wyvern({0, 0, 0});
    ann.wield("larder:meat_raw 20");
    ann->set_wielded_item({});
    ann->inventory.set_stack("main", 0, ItemStack("larder:meat_raw", 20));
    ann->inventory.set_stack("main", 1, {});
    ann.take_in_hand("");
    click(ann, wyvern);
    ASSERT_EQ(wyvern.rider, ann->ref());
    EXPECT_FALSE(ann->hud->flags.wielditem) << "the rider looks on from behind";
    ASSERT_TRUE(game.step_until([&] { return wyvern.get_utility() == "ostervane:wyvern_breaking"; }, 2));
    // Each feeding takes one piece, so ten of them leave 10 of the 20. The wait is long because
    // they are spread over the flight.
    ASSERT_TRUE(game.step_until([&] { return !wyvern.owner.empty(); }, 105));
    EXPECT_EQ(wyvern.owner, "ann");
    EXPECT_EQ(ann.count("larder:meat_raw"), 10);
    EXPECT_THAT(ann.chat_lines, testing::Contains("The Jungle Wyvern has been tamed!"));
    // Taming ends the breaking behaviour, and the view key is pressed once the ordinary riding one
    // has taken over.
    ASSERT_TRUE(game.step_until([&] { return wyvern.get_utility() == "ostervane:wyvern_mount"; }, 2));
    press(ann, {.aux1 = true});
    EXPECT_TRUE(ann->hud->flags.wielditem) << "and holds it again in the first-person view";
}

TEST_F(Riding, AKillWhileADragonCarriesTwoLeavesBothFreeVisibleAndUnharmedOnTheGround) {
    Dragon& dragon = mountable({0, 10, 0});
    SimulatedPlayer& bob = game.join("bob", Vec3{0, 0, -20});
    click(ann, dragon);
    click(bob, dragon);
    ann.submit({{"btn_accept_pssngr", "Accept"}, {"quit", "true"}});
    ASSERT_EQ(dragon.passenger, bob->ref());
    game.step(6);
    ASSERT_GT(ann->position().y, 5) << "carried up high";
    // In a crash nobody leaves in an orderly way, so setting the players down has to happen when
    // they join again.
    game.crash_and_restart();
    for (const std::string name : {"ann", "bob"}) {
        SimulatedPlayer& back = game.join(name);
        EXPECT_EQ(back->parent(), ObjectRef{}) << name;
        // Nodes reach half a node around their centre, so the top of the stone at y -1 is at -0.5.
        EXPECT_NEAR(back->position().y, -0.5, 0.01) << name << " on the stone";
        EXPECT_EQ(back->properties->visual_size, (Vec3{1, 1, 1})) << name;
        EXPECT_EQ(back->meta.get_string("ostervane:seated"), "") << name;
        // Time for a fall to end and do its harm; health is looked at after it.
        game.step(2);
        EXPECT_EQ(back->hp(), player_hp_max) << name << " fell nowhere";
    }
}

TEST_F(Riding, OnlyAPlayerWhoLeavesOrStopsTheWorldOnTheDragonsBackIsSetDownOnComingBack) {
    // The mark is "1" while a dragon carries the player and empty otherwise. It is what a later
    // join goes by.
    const auto carried = [](SimulatedPlayer& player) { return player->meta.get_string("ostervane:seated"); };
    Dragon& dragon = mountable({0, 10, 0});
    SimulatedPlayer& bob = game.join("bob", Vec3{0, 0, -20});
    const auto ride_two = [&] {
        click(ann, dragon);
        click(bob, dragon);
        ann.submit({{"btn_accept_pssngr", "Accept"}, {"quit", "true"}});
        // A failed assertion in here leaves the lambda, not the test that called it.
        ASSERT_EQ(dragon.passenger, bob->ref());
        EXPECT_EQ(carried(bob), "1");
    };
    ride_two();
    press(ann, {.sneak = true});
    EXPECT_EQ(carried(ann), "");
    EXPECT_EQ(carried(bob), "") << "taken down with the rider, not carried off";

    game.step(4);
    ride_two();
    bob->set_hp(0, {});
    game.step();
    // A mark left on a dead player would have them set down at a later join although no dragon
    // carried them.
    EXPECT_EQ(carried(bob), "") << "the dead are carried by nothing";
    game->players.respawn(bob.player());

    click(ann, dragon);
    ASSERT_EQ(dragon.rider, ann->ref());
    game.step(4);
    ASSERT_GT(ann->position().y, 5) << "carried up high";
    game.restart();
    SimulatedPlayer& back = game.join("ann");
    EXPECT_NEAR(back->position().y, -0.5, 0.01) << "a clean stop sets the rider down too";
    EXPECT_EQ(carried(back), "");

    SimulatedPlayer& swimmer = game.join("bob");
    game.fill({{-3, -1, 17}, {3, 4, 23}}, "default:water_source");
    swimmer->set_position({0, 3, 20});
    game.leave(swimmer);
    SimulatedPlayer& again = game.join("bob");
    // The spot at y 3 is well above the ground, like that of a rider, but there is no mark, so the
    // join must leave the player there.
    EXPECT_NEAR(again->position().y, 3, 0.01) << "a swimmer not carried stays afloat";
}

/// Where the rider's window puts the camera, and so the crosshair: above the feet of what carries them by
/// their eye height, moved by the first-person eye offset turned with the look.
Vec3 window_camera(const Player& rider) {
    // The eye offset is in mesh units and relative to the player's facing, so it is divided down
    // to nodes and turned by the yaw before it is added.
    return rider.position().offset(0, rider.properties->eye_height, 0) +
           rotate_by_yaw(rider.eye_offset->first_person / mesh_units_per_node, rider.yaw());
}

/// The nearest that a line comes to a point.
double miss(Vec3 from, Vec3 dir, Vec3 point) {
    // The part of the way to the point that runs along the line is taken off, and the rest is the
    // distance. From the origin along 0, 0, 2 to the point 3, 4, 10 this leaves 3, 4, 0, so 5. The
    // line runs both ways, and the direction must not be zero.
    const Vec3 along = dir.normalized();
    const Vec3 to = point - from;
    return (to - along * dot(to, along)).length();
}

TEST_F(Riding, TheBreathLandsWhereTheRidersCrosshairPointsInEveryView) {
    // A wall ahead, and on it the spot that the rider aims at.
    game.fill({{-20, 0, 30}, {20, 30, 31}}, "default:stone");
    // The first layer of the wall is at z 30, so its near face is at 29.5.
    const Vec3 spot{3, 4, 29.5};
    Dragon& dragon = mountable();
    click(ann, dragon);
    ASSERT_TRUE(game.step_until([&] { return dragon.get_utility() == "ostervane:mount"; }, 2));
    for (const std::string_view view : {"behind", "first person"}) {
        SCOPED_TRACE(view);
        if (view == "first person") {
            press(ann, {.aux1 = true});
        }
        // The camera turns with the look, so the aim is found in a few tries, as a player's hand finds it.
        for (int turn = 0; turn < 20; ++turn) {
            // Each turn aims from where the camera is now and so moves it a little, which the next
            // turn corrects.
            ann.look(direction(window_camera(ann.player()), spot));
        }
        // Cleared so that the last particles found below come from this breath and not from the
        // previous view.
        ann.particles.clear();
        ann.hold({.dig = true});
        game.step(0.2);
        ann.hold({});
        // Each pulse of the breath is a stream of flames from the head along the breath's line.
        ASSERT_FALSE(ann.particles.empty());
        const Particles& flames = ann.particles.back();
        // The start of the flames is taken back by a quarter second of the dragon's own motion
        // before the line is measured. The line may miss the spot by less than one node.
        EXPECT_LT(miss(flames.pos.min - dragon.velocity() * 0.25, flames.velocity.min, spot), 1)
            << "the flames go where the crosshair meets the wall";
        game.step(0.2);
    }
}
}  // namespace
}  // namespace tessalune::ostervane
