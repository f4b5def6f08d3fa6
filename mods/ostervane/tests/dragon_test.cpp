/*
 * Drives dragons and a wyvern through a simulated world and checks what growth, feeding, harm,
 * flight, sound and animation leave behind. A test spawns a creature through the shared fixture,
 * writes its fields directly to put it just short of a threshold, then steps the game clock or
 * clicks as a player and reads the result. State is checked in several places: the live fields,
 * the values recalled from the entity's memory, the package registry and the texture strings.
 * Setup order matters, because drops are worked out at spawn and again at an age step or an
 * explicit call, not when an owner is set.
 */
#include "mods/ostervane/tests/field.h"

namespace tessalune::ostervane {
namespace {

TEST_F(Field, SpawnedDragonsGrowThroughFourStagesByAgeAndStopGrowingAt150) {
    struct Case {
        int age, stage;
        double scale;
    };
    // Scale is age / 100 here, and the hitbox height is five times that, so age 50 gives 0.5 and a
    // height of 2.5. Ages 75 and 76 sit on either side of the last stage boundary.
    for (const auto& [age, stage, scale] :
         {Case{20, 1, 0.2}, Case{50, 2, 0.5}, Case{75, 3, 0.75}, Case{76, 4, 0.76}}) {
        const Dragon& dragon = spawn_dragon(age, {age * 1.0 - 50, 0, 10});
        EXPECT_EQ(dragon.stage, stage) << age;
        EXPECT_DOUBLE_EQ(dragon.growth_scale, scale) << age;
        EXPECT_EQ(dragon.recall("child").flag_or(false), age <= 25) << age;
        EXPECT_DOUBLE_EQ(dragon.get_hitbox().max.y, 5 * scale) << age;
    }

    // The step from 149 to 150 still counts the age, but the scale stays at 149 / 100 = 1.49
    // instead of reaching 1.5.
    Dragon& old = spawn_dragon(149);
    old.increase_age();
    EXPECT_EQ(old.age, 150);
    EXPECT_DOUBLE_EQ(old.growth_scale, 1.49) << "kept";
    EXPECT_EQ(old.stage, 4);
}

TEST_F(Field, TwentyCookedMealsMakeOneAgeStepWhileRawMeatOnlyHealsAndFeeds) {
    Dragon& dragon = spawn_dragon(100);
    dragon.set_owner("ann");
    // Half of the 1000 health a dragon of age 100 has, so a raw meal's gain of 1000 / 5 = 200
    // shows in full and is not cut at the maximum.
    dragon.hp = 500;
    dragon.hunger = 0;
    ann.wield("larder:meat_raw 20");
    click(ann, dragon);
    EXPECT_EQ(dragon.hp, 700) << "a fifth of its health";
    EXPECT_EQ(dragon.hunger, 5);
    EXPECT_EQ(ann.count("larder:meat_raw"), 19);
    // Starts at 1 because one raw meal is already eaten; the 19 left bring the total to twenty,
    // the number that would age the dragon if raw meat counted.
    for (int meal = 1; meal < 20; ++meal) {
        click(ann, dragon);
    }
    EXPECT_EQ(dragon.age, 100);
    EXPECT_EQ(dragon.food, 0);

    ann.wield("larder:meat_cooked 20");
    for (int meal = 0; meal < 20; ++meal) {
        click(ann, dragon);
    }
    // The twentieth cooked meal turns the count into one age step and sets it back to 0.
    EXPECT_EQ(dragon.age, 101);
    EXPECT_EQ(dragon.food, 0);
    // The field and the remembered value must move together, since a reload can only restore what
    // was remembered.
    EXPECT_EQ(dragon.recall("age"), Value(101));

    SimulatedPlayer& bob = game.join("bob", Vec3{0, 0, -20});
    bob.wield("larder:meat_cooked 5");
    click(bob, dragon);
    EXPECT_EQ(bob.count("larder:meat_cooked"), 5) << "only its owner feeds it";
}

TEST_F(Field, HealthAndHungerAreCutToTheScaleOfItsSizeAtTheNextTick) {
    Dragon& dragon = spawn_dragon(50);
    // Both values lie above what age 50 allows. At scale 0.5 the health limit is 1000 * 0.5 = 500
    // and the hunger limit is 250, and the cut comes with the tick, not with the assignment.
    dragon.hp = 900;
    dragon.hunger = 400;
    game.step(1.1);
    EXPECT_EQ(dragon.hp, 500);
    EXPECT_EQ(dragon.hunger, 250);
}

TEST_F(Field, AWildAdultMayLeaveAnEggWhileAnOwnedOneNever) {
    const Dragon& wild = spawn_dragon(100, {-10, 0, 0});
    Dragon& owned = spawn_dragon(100, {10, 0, 0});
    owned.set_owner("ann");
    // The list made at spawn dates from before the dragon had an owner, so it has to be made again
    // for ownership to take the egg out.
    owned.set_drops();
    const auto names = [](const Dragon& dragon) {
        std::vector<std::string> listed;
        for (const pollimar::DropEntry& drop : dragon.drops) {
            listed.push_back(drop.name);
        }
        return listed;
    };
    const std::string scales = fmt::format("ostervane:scales_fire_dragon_{}", wild.color);
    EXPECT_THAT(names(wild), testing::ElementsAre(scales, "ostervane:dragon_bone",
                                                  fmt::format("ostervane:egg_fire_{}", wild.color)));
    EXPECT_EQ(wild.drops.back().chance, 6);
    EXPECT_EQ(names(owned).size(), 2U);

    // Age 20 would earn a single entry, yet the spawned dragon still carries three. The step to 21
    // rebuilds the list and brings it down to one.
    Dragon& hatchling = spawn_dragon(20, {0, 0, 10});
    EXPECT_EQ(hatchling.drops.size(), 3U)
        << "a spawned one keeps a fresh one's drops until its next age step";
    hatchling.increase_age();
    EXPECT_EQ(names(hatchling).size(), 1U);
}

TEST_F(Field, ACorpseHandsOutItsRemainsClickByClickAndGoesWithItsEntry) {
    Dragon& wild = spawn_dragon(100);
    wild.set_owner("ann");
    // The reload hands back a new object, so everything after this line uses that one. The id is
    // what ties it to its registry entry and to the owner's list of bonded dragons.
    Dragon& dragon = reload(wild);
    const std::string id = dragon.dragon_id;
    ASSERT_THAT(package.registry.bonded_dragons["ann"], testing::ElementsAre(id));
    // Fixed remains, three dirt and two sand, give a known total of five to count towards. They
    // are set on the reloaded object, after its own list is in place.
    dragon.drops = {{"default:dirt", 3, 3, 1}, {"default:sand", 2, 2, 1}};
    dragon.hp = 0;
    game.step();
    EXPECT_EQ(dragon.anim, "death");
    ASSERT_TRUE(package.registry.contains(id));

    click(ann, dragon);
    EXPECT_EQ(game.dropped("default:dirt") + game.dropped("default:sand"), 0) << "the first click counts";
    // How much one click yields is left open: the loop ends once all five items lie on the ground,
    // or after five clicks if they don't.
    for (int more = 0; more < 5 && game.dropped("default:dirt") + game.dropped("default:sand") < 5; ++more) {
        click(ann, dragon);
    }
    EXPECT_EQ(game.dropped("default:dirt"), 3);
    EXPECT_EQ(game.dropped("default:sand"), 2);
    // Empty of remains, the corpse still lies there; one further click removes it, and with it the
    // registry entry and the owner's bond.
    EXPECT_FALSE(dragon.is_removed());
    click(ann, dragon);
    EXPECT_TRUE(dragon.is_removed()) << "the click after the last remains";
    EXPECT_FALSE(package.registry.contains(id));
    EXPECT_THAT(package.registry.bonded_dragons["ann"], testing::IsEmpty());
}

TEST_F(Field, AHealthSetFromOutsideKillsAsAnyHarmDoesAndTheEntryGoesWithTheCorpse) {
    Dragon& dragon = spawn_dragon(100);
    const std::string id = dragon.dragon_id;
    // With nothing to hand out, the corpse needs only a few clicks to go, hence the limit of three
    // below.
    dragon.drops = {};
    dragon.set_hp(0);  // as a command or the driver sets it
    game.step();
    ASSERT_FALSE(dragon.is_removed()) << "it lies as a corpse rather than vanish and leave its entry behind";
    EXPECT_EQ(dragon.anim, "death");
    EXPECT_TRUE(package.registry.contains(id));
    for (int clicks = 0; clicks < 3 && !dragon.is_removed(); ++clicks) {
        click(ann, dragon);
    }
    EXPECT_TRUE(dragon.is_removed());
    EXPECT_FALSE(package.registry.contains(id));
}

TEST_F(Field, ADragonBreaksWhatItFliesIntoAboveItsFeetButNotHardStoneOrProtectedLand) {
    // The ceiling is 7 by 7, 49 nodes, of which the obsidian replaces one and leaves 48 dirt. A
    // dragon of age 100 is 5 high, so from y 0.5 its head starts at 5.5, the underside of the
    // nodes at y 6.
    game.fill({{-3, 6, -3}, {3, 6, 3}}, "default:dirt");
    game.set_node({0, 6, 0}, "default:obsidian");
    game.protect({{2, 6, 2}, {3, 6, 3}}, "bob");
    Dragon& dragon = spawn_dragon(100, {0, 0.5, 0});
    for (int push = 0; push < 20; ++push) {
        // The speed is given anew before each step, so that a collision which stops the dragon
        // doesn't end the push.
        dragon.set_velocity({0, 10, 0});
        game.step();
    }
    const std::map<std::string, int> left = game.count({{-3, 6, -3}, {3, 6, 3}});
    EXPECT_LT(left.at("default:dirt"), 48) << "some of the ceiling is gone";
    EXPECT_EQ(game.node({0, 6, 0}).name(), "default:obsidian");
    // This corner lies in the land protected for bob, so it must outlast the pushing although it
    // is plain dirt.
    EXPECT_EQ(game.node({3, 6, 3}).name(), "default:dirt");
}

TEST_F(Field, WithoutTerrainDestructionAFlyingDragonBreaksNothing) {
    // Settings are handed over when the world is built, so this test makes its own world and
    // player in place of the fixture's.
    TestWorld calm{{.settings = {"dragon_terrain_destruction=false", "simple_spawning=false"}}};
    calm.join("ann", Vec3{0, 0, -20});
    calm.fill({{-3, 6, -3}, {3, 6, 3}}, "default:dirt");
    auto& dragon =
        *calm.package<Ostervane>().spawn_dragon(Vec3{0, 0.5, 0}, fire_dragon, false, 100).as<Dragon>();
    for (int push = 0; push < 20; ++push) {
        dragon.set_velocity({0, 10, 0});
        calm.step();
    }
    // The same push under the same ceiling, with no obsidian in it, must leave all 49 nodes.
    EXPECT_EQ(calm.count({{-3, 6, -3}, {3, 6, 3}}).at("default:dirt"), 49);
}

TEST_F(Field, AnOwnedDragonWithoutLeaveToFlyLandsAtItsNextStep) {
    Dragon& dragon = spawn_dragon(100);
    dragon.is_landed = false;
    dragon.set_owner("ann");
    game.step();
    EXPECT_TRUE(dragon.is_landed);
    EXPECT_EQ(dragon.recall("is_landed"), Value(true));
}

TEST_F(Field, AHatchlingRidesItsOwnersShoulderUntilTheTickThatMakesItFive) {
    Dragon& dragon = spawn_dragon(4);
    dragon.set_owner("ann");
    click(ann, dragon);
    ASSERT_TRUE(dragon.shoulder_mounted);
    EXPECT_EQ(dragon.attachment().parent, ann->id());
    game.step(0.5);
    EXPECT_EQ(dragon.anim, "shoulder_idle");

    // Brings the next age step within reach of a single tick, so that 1.1 seconds take the dragon
    // from 4 to 5, where it leaves the shoulder. A parent of 0 means attached to nothing.
    dragon.growth_timer = 1;
    game.step(1.1);
    EXPECT_EQ(dragon.age, 5);
    EXPECT_FALSE(dragon.shoulder_mounted);
    EXPECT_EQ(dragon.attachment().parent, 0U);
}

TEST_F(Field, APunchWithinTwoThirdsOfASecondIsIgnoredAndOneInFlightCostsStamina) {
    Wyvern& wyvern = hold_still(spawn_wyvern({0, 0, 0}));
    // Set by hand, since the stamina cost depends on this flag at the moment of the punch.
    wyvern.is_landed = false;
    ann.move_to({0, 0, -3});
    ann.punch(wyvern.ref());
    EXPECT_LT(wyvern.hp, 300);
    EXPECT_EQ(wyvern.flight_stamina, 1590);
    EXPECT_EQ(wyvern.alert_timer, 15);
    const double after_first = wyvern.hp;
    game.step(0.5);
    ann.punch(wyvern.ref());
    EXPECT_EQ(wyvern.hp, after_first) << "half a second later";

    wyvern.is_landed = true;
    // With the half second before, 1.5 seconds have passed since the punch that counted, well
    // beyond two thirds of a second, so the next one lands.
    game.step(1);
    // Read again after the step, because stamina may change with time; only the punch itself must
    // leave it alone.
    const double stamina = wyvern.flight_stamina;
    ann.punch(wyvern.ref());
    EXPECT_LT(wyvern.hp, after_first);
    EXPECT_EQ(wyvern.flight_stamina, stamina) << "landed";
}

TEST_F(Field, DragonsOfTheTwoKindsDifferInAirAndFire) {
    const Dragon& fire = spawn_dragon(100, {-10, 0, 0});
    const Dragon& ice = spawn_dragon(100, {10, 0, 0}, ice_dragon);
    const Wyvern& wyvern = spawn_wyvern({0, 0, 10});
    EXPECT_EQ(fire.def.max_breath, 600);
    EXPECT_EQ(ice.def.max_breath, 0);
    EXPECT_EQ(wyvern.def.max_breath, 30);
    EXPECT_EQ(fire.def.fire_resistance, 1);
    EXPECT_EQ(ice.def.fire_resistance, 0.5);
    EXPECT_EQ(fire.def.max_fall, 0);
    EXPECT_EQ(fire.max_health, 1000);
    EXPECT_EQ(wyvern.max_health, 300);
    EXPECT_EQ(fire.kind.element, "fire");
    EXPECT_EQ(fire.properties->glow, 12);
}

TEST_F(Field, TheSkinDarkensWithTheLightWhileTheEyesStayBrightAndSleepClosesThem) {
    Dragon& dragon = hold_still(spawn_dragon(100));
    game.step(2);
    ASSERT_EQ(dragon.position().y, -0.5) << "on the ground, at the boundary of the node below";
    const std::string bright = dragon.properties->textures.front();
    // The closing bracket ends the light tint before the eyes are laid on top, which is why they
    // keep their brightness when the multiplier falls to #000000.
    EXPECT_THAT(bright, testing::HasSubstr("^[multiply:#FFFFFF)^ostervane_fire_eyes_"));
    EXPECT_THAT(bright, testing::HasSubstr("ostervane_wing_fade.png^[multiply:#"));

    // A solid block is filled first and then hollowed out, leaving a sealed dark room around the
    // dragon. In the reverse order the stone would fill the room again.
    game.fill({{-4, 0, -4}, {4, 8, 4}}, "default:stone");
    game.fill({{-3, 0, -3}, {3, 6, 3}}, "air");
    game.step(1);
    EXPECT_THAT(dragon.properties->textures.front(),
                testing::HasSubstr("^[multiply:#000000)^ostervane_fire_eyes_"));

    dragon.animate("sleep");
    game.step();
    EXPECT_THAT(dragon.properties->textures.front(), testing::Not(testing::HasSubstr("eyes")));
}

TEST_F(Field, ARoarOpensTheJawForItsLengthAndSilencesTheDragonForSixSeconds) {
    Dragon& dragon = spawn_dragon(100);
    dragon.animate("stand");
    game.step(7);
    // Puts the wait since the last sound at its limit, so the first call may play. A return of 0
    // means that no sound was started.
    dragon.time_from_last_sound = 6;
    EXPECT_NE(dragon.play_sound("random"), 0U);
    EXPECT_DOUBLE_EQ(dragon.roar_anim_length, 3.5);
    EXPECT_EQ(dragon.play_sound("random"), 0U) << "within six seconds";
    // One second into a roar of 3.5 the jaw is open; after four more, at 5 seconds, the roar is
    // over and the jaw has closed.
    game.step(1);
    EXPECT_LT(dragon.bone_overrides->at("Jaw.CTRL").rotation.x, -20) << "open";
    game.step(4);
    EXPECT_GT(dragon.bone_overrides->at("Jaw.CTRL").rotation.x, -5) << "shut again";

    Dragon& young = spawn_dragon(10, {20, 0, 0});
    // The wait is already served here as well, so the silence can only come from age.
    young.time_from_last_sound = 6;
    EXPECT_EQ(young.play_sound("hit"), 0U) << "the young have no such voice";
}

TEST_F(Field, TheHeadTurnsTowardAPlayerNearAndLetsGoOfOneTooFar) {
    Dragon& dragon = hold_still(spawn_dragon(100));
    dragon.animate("stand");
    ann.move_to({6, 0, 8});
    // The moment at which the dragon picks a target isn't fixed, so the test waits up to 8
    // seconds. Ann stands 10 nodes away, from offsets 6 and 8.
    ASSERT_TRUE(game.step_until([&] { return dragon.head_target == ann->ref(); }, 8));
    game.step(2);
    EXPECT_GT(std::abs(dragon.bone_overrides->at("Head.CTRL").rotation.z), 1) << "the head has turned";

    ann.move_to({0, 0, 40});
    game.step();
    EXPECT_FALSE(dragon.head_target);

    // Given back by hand, because the step before let go of it.
    dragon.head_target = ann->ref();
    dragon.animate("sleep");
    ann.move_to({6, 0, 8});
    game.step();
    EXPECT_EQ(dragon.head_target, ann->ref()) << "a sleeper keeps the field but looks ahead";
}

}  // namespace
}  // namespace tessalune::ostervane

namespace tessalune::ostervane {
namespace {

TEST_F(Field, AnAnimationOfHigherPriorityBlendsOverItsOwnTimeIntoTheNextAndSleepHoldsItsFrame) {
    Dragon& dragon = hold_still(spawn_dragon(100));
    dragon.animate("sleep");
    game.step(1);
    EXPECT_EQ(dragon.anim_frame, -1) << "a blend of exactly 1 keeps the counter still";
    EXPECT_EQ(dragon.frame_offset, 0);
    // The clip being left decides the blend when its priority is higher: leaving sleep takes 1,
    // while going from walk to stand below takes 0.3.
    dragon.animate("stand");
    EXPECT_EQ(dragon.animation->blend, 1) << "from sleep, of priority 2";
    dragon.animate("walk");
    dragon.animate("stand");
    EXPECT_EQ(dragon.animation->blend, 0.3);
    game.step(0.5);
    const double frame = dragon.anim_frame;
    dragon.animate("stand");
    EXPECT_EQ(dragon.anim_frame, frame) << "not restarted";
    // An unknown name clears the current clip instead of keeping the old one.
    dragon.animate("no_such_clip");
    EXPECT_EQ(dragon.anim, "");
}

TEST_F(Field, TheWingsAreTintedByTheColourOfTheSkin) {
    Dragon& dragon = spawn_dragon(100);
    std::map<std::string, std::set<std::string>> tints;
    for (int draw = 0; draw < 200; ++draw) {
        // Cycles through textures 1 to 5, so 200 draws give each colour 40 chances to show its
        // range of wing tints.
        dragon.texture_no = draw % 5 + 1;
        // The chosen overlay is remembered, so it must be forgotten before each draw or the
        // earlier choice could be used again.
        dragon.forget("wing_overlay");
        dragon.generate_texture(true);
        tints[dragon.color].insert(dragon.wing_overlay);
        EXPECT_THAT(dragon.properties->textures.front(), testing::EndsWith(dragon.wing_overlay));
    }
    EXPECT_THAT(tints["red"], testing::ElementsAre("(ostervane_wing_fade.png^[multiply:#edad00)"));
    EXPECT_EQ(tints["black"].size(), 3U) << "never the purple";
    EXPECT_EQ(tints["gold"].size(), 4U);
    // Indexing the map above would add a missing colour as an empty set, so a size of five also
    // shows that red, black and gold were among those drawn.
    EXPECT_EQ(tints.size(), 5U);
}

}  // namespace
}  // namespace tessalune::ostervane
