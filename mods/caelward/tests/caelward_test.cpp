/*
 * Runs the sky package in a simulated world: players join, move, chat and leave, time is stepped
 * on, and the tests compare what is stored for a player with what that player is shown. Most of
 * the package's work happens during a step, so a check that follows a move or a change of mode
 * usually needs a step first. One fixture has a plain world with a player in the desert; the other
 * adds the outside package, without which no skybox is loaded. The last test calls the skybox
 * parser directly and needs no world.
 */
#include "mods/caelward/caelward.h"

#include "engine/terrain/terrain.h"
#include "tools/testing/test_world.h"

namespace tessalune::caelward {
namespace {

/// The outside package that lifts worlds above the clouds; nothing of it is needed but its presence.
class TamselStandIn : public Package, public Tamsel {
public:
    using Package::Package;
};

/// Somewhere on the surface of that biome, found by its heat and humidity alone.
Vec3 place_of(const Terrain& terrain, std::string_view biome) {
    for (int step = 0; step < 400; ++step) {
        // Jumps from -step straight to step, so step 2 looks at x = -2 and x = 2 with z from -2 to
        // 2. The lower bound of 1 matters at step 0, where a stride of 0 would never end the loop.
        for (int x = -step; x <= step; x += std::max(1, 2 * step)) {
            for (int z = -step; z <= step; ++z) {
                // Samples lie 48 nodes apart, so the last step, 399, reaches 19152 nodes out.
                const Pos pos{x * 48, 20, z * 48};
                const Biome* found = terrain.biome_at(pos);
                if (found && found->name == biome) {
                    return pos;
                }
            }
        }
    }
    // Throwing names the missing biome, where a made-up position would let the test fail later for
    // no clear reason.
    throw Error("no {} found", biome);
}

// Inside these tests the fixture's name hides the engine's own type, which is therefore written
// tessalune::Sky.
struct Sky : testing::Test {
    Caelward& sky() const { return game.package<Caelward>(); }
    std::string stored(std::string_view value) const { return sky().read("ann", value); }
    // Old lines are cleared first, so an empty result means that this very command got no answer.
    std::string said(const std::string& line) {
        ann.chat_lines.clear();
        ann.say(line);
        return ann.chat_lines.empty() ? "" : ann.chat_lines.back();
    }

    // Has to be declared before ann, whose initializer already uses the world to find the desert
    // and to join.
    TestWorld game;
    SimulatedPlayer& ann = game.join("ann", place_of(game->terrain, "desert"));
};

TEST(SkyColours, DawnAndNightComeFromTheGivenColoursAndAnEventTintsThemAll) {
    TestWorld game;
    Caelward& sky = game.package<Caelward>();
    for (const Biome& biome : game->terrain.biomes()) {
        EXPECT_TRUE(sky.biomes.contains(biome.name)) << biome.name;
    }
    // Together with the loop this proves a one-to-one match: no biome lacks colours and no colours
    // lack a biome.
    EXPECT_EQ(sky.biomes.size(), game->terrain.biomes().size());

    game.step();
    const ColorSet& cold = sky.biomes.at("cold_desert").colors;
    EXPECT_EQ(cold.dawn, (Rgb{220.5, 219.75, 44.5}));
    EXPECT_EQ(cold.dawn_horizon, (Rgb{218, 230.5, 57.5}));
    EXPECT_EQ(cold.night, (Rgb{165.5, 207.25, 242}));
    EXPECT_EQ(cold.night_horizon, (Rgb{168, 196.5, 229}));
    EXPECT_EQ(cold.indoors, (Rgb{128, 128, 128}));

    sky.start_event("test");
    game.step();
    // The event's tint goes into a set of its own, event_colors, while colors keeps the untinted
    // values checked below.
    EXPECT_EQ(sky.biomes.at("cold_desert").event_colors.day, (Rgb{91, 243.5, 115}));
    // Rebuilding derives the same colours again, not colours of colours.
    EXPECT_EQ(sky.biomes.at("cold_desert").colors.dawn, (Rgb{220.5, 219.75, 44.5}));
}

TEST_F(Sky, AJoiningPlayerGetsTheDefaultsAndTheFullSkyOfTheirBiome) {
    game.step();
    EXPECT_EQ(stored("sky_state"), "biome");
    EXPECT_EQ(stored("skybox"), "none");
    EXPECT_EQ(stored("backup_state"), "biome");
    EXPECT_EQ(stored("star_coloring"), "true");
    EXPECT_EQ(stored("shadow_intensity"), "0.33");
    EXPECT_DOUBLE_EQ(ann->lighting->shadow_intensity, 0.33);

    // The desert: heat 92, humidity 16, a sun tinted (241, 99, 0).
    EXPECT_EQ(ann->sky->day_sky, Color::rgb(0xffff79));
    EXPECT_TRUE(ann->sky->custom_fog_tint);
    // Density is humidity / 150 and thickness humidity * 0.8, so 16 gives about 0.107 and 12.8.
    EXPECT_DOUBLE_EQ(ann->clouds->density, 16.0 / 150);
    EXPECT_DOUBLE_EQ(ann->clouds->thickness, 16 * 0.8);
    EXPECT_EQ(ann->clouds->color, (Color{255, 255, 255, 41}));
    EXPECT_EQ(ann->stars->count, 54);
    EXPECT_EQ(ann->stars->color, (Color{241, 99, 0, 255}));
    // The sun's scale follows heat: (92 / 100 + 0.1) * 2 = 2.04. The moon's is twice that here.
    EXPECT_DOUBLE_EQ(ann->sun->scale, 2.04);
    EXPECT_DOUBLE_EQ(ann->moon->scale, 4.08);
}

TEST_F(Sky, CrossingIntoAnotherBiomeSwitchesColoursAtOnceAndTheRestOverOneSecond) {
    game.step();
    ann.move_to(place_of(game->terrain, "taiga"));
    game.step();
    EXPECT_EQ(ann->sky->day_sky, Color::rgb(0xa0c7f6));
    EXPECT_EQ(stored("sky_state"), "transition");
    // The old biome stays the active one until the last frame has run.
    EXPECT_EQ(sky().active_biome.at("ann"), "desert");

    // Frame 8 of 16: heat 58.5, humidity 43, sun tint (220.5, 68, 63.5).
    ASSERT_TRUE(game.step_until([&] { return ann->stars->count == 43; }, 1));
    // Halfway from the desert's heat of 92 to the taiga's 25 is 58.5, which gives a scale of 1.37;
    // humidity goes from 16 to 70 and stands at 43.
    EXPECT_DOUBLE_EQ(ann->sun->scale, (58.5 / 100 + 0.1) * 2);
    // Halves round up: 220.5 becomes 221 and 63.5 becomes 64.
    EXPECT_EQ(ann->stars->color, (Color{221, 68, 64, 255}));

    game.step(1);
    EXPECT_EQ(stored("sky_state"), "biome");
    EXPECT_EQ(sky().active_biome.at("ann"), "taiga");
    EXPECT_DOUBLE_EQ(ann->clouds->density, 70.0 / 150);
    EXPECT_DOUBLE_EQ(ann->sun->scale, (25.0 / 100 + 0.1) * 2);
}

TEST_F(Sky, ChoosingAModeCancelsARunningTransition) {
    game.step();
    ann.move_to(place_of(game->terrain, "taiga"));
    game.step();
    EXPECT_EQ(said("/caelward off"), "The sky is now set to be Tessalune default.");
    const Clouds plain;
    // Longer than the one second a transition takes, so a frame that had survived the command
    // would show in the clouds.
    game.step(1.5);
    EXPECT_EQ(stored("sky_state"), "inactive");
    EXPECT_EQ(*ann->clouds, plain);
    EXPECT_EQ(ann->sky->day_sky, tessalune::Sky{}.day_sky);
}

TEST_F(Sky, LeavingEndsATransitionAndForgetsTheBiome) {
    game.step();
    ann.move_to(place_of(game->terrain, "taiga"));
    game.step();
    // Kept apart from ann, which is not touched again once it has left.
    const std::string name = "ann";
    game.leave(ann);
    EXPECT_EQ(sky().read(name, "sky_state"), "biome");
    EXPECT_FALSE(sky().active_biome.contains(name));
    game.step(1.5);  // no frame may reach for the player who left

    auto& again = game.join(name, place_of(game->terrain, "taiga"));
    game.step();
    // One step is enough for the full value: with the old biome forgotten, the player's return
    // starts no transition from the desert.
    EXPECT_DOUBLE_EQ(again->clouds->density, 70.0 / 150);
}

TEST_F(Sky, TheSkyCommandAnswersOnlyWhatItKnows) {
    game.step();
    // The lines run in this order on one player, so each starts from what the earlier ones left;
    // state is the sky_state expected afterwards. An empty reply means silence, as for "Off" with
    // its capital. "sky" is refused because this world has no skyboxes, and "nan" although it can
    // be read as a floating-point value.
    const struct {
        std::string line, reply, state;
    } cases[] = {
        {"/caelward Off", "", "biome"},
        {"/caelward", "", "biome"},
        {"/caelward skybox sky", "That was not a valid skybox.", "biome"},
        {"/caelward toggle_scaling", "Sun and Moon scaling disabled.", "biome"},
        {"/caelward toggle_scaling", "Sun and Moon scaling enabled.", "biome"},
        {"/caelward toggle_star_color", "Star colorization disabled.", "biome"},
        {"/caelward shadow 0.5 extra", "The shadow intensity is now: 0.5.", "biome"},
        {"/caelward shadow lots", "The shadow intensity must be a number.", "biome"},
        {"/caelward shadow nan", "The shadow intensity must be a number.", "biome"},
        {"/caelward off", "The sky is now set to be Tessalune default.", "inactive"},
        {"/caelward biome", "The sky is now set to be biome-adaptive.", "biome"},
    };
    for (const auto& [line, reply, state] : cases) {
        EXPECT_EQ(said(line), reply) << line;
        EXPECT_EQ(stored("sky_state"), state) << line;
    }
    EXPECT_EQ(stored("star_coloring"), "false");
    // Neither "lots" nor "nan" has replaced the last good value.
    EXPECT_EQ(stored("shadow_intensity"), "0.5");
    EXPECT_DOUBLE_EQ(ann->lighting->shadow_intensity, 0.5);

    // Biome mode forgets the biome, so the next step gives the full sky, now with plain stars.
    game.step();
    EXPECT_EQ(ann->stars->color, Caelward::default_star_params().color);
}

TEST_F(Sky, EventsAreAnnouncedToAllAndTintTheNextSky) {
    auto& bob = game.join("bob");
    const std::string start = "The Test has Arrived!";
    const std::string end = "The Test has Ended!";
    ann.say("/caelward_event test");
    EXPECT_TRUE(bob.chat_lines.empty()) << "it needs the privilege";

    ann.grant("server");
    ann.say("/caelward_event test");
    EXPECT_EQ(bob.chat_lines, (std::vector{start}));
    ann.say("/caelward_event test");
    // Starting the event that is already running ends it first, hence the end line before the
    // second start.
    EXPECT_EQ(bob.chat_lines, (std::vector{start, end, start}));
    ann.say("/caelward_event nothing_of_the_sort");
    ann.say("/caelward_event deactivate");
    // The unknown name adds no line and leaves the event running; the one new line comes from
    // deactivate.
    EXPECT_EQ(bob.chat_lines, (std::vector{start, end, start, end}));

    ann.say("/caelward_event test");
    // Makes the next step draw the whole sky again, so the event's tint shows without a move to
    // another biome.
    ann.say("/caelward biome");
    game.step();
    EXPECT_EQ(ann->moon->texture, "moonfall_moon.png");
    EXPECT_EQ(ann->clouds->color.r, 255);
    EXPECT_EQ(ann->clouds->color.g, 0);
    EXPECT_EQ(sky().running_event(), "test");
}

TEST(SkyEvents, AStoredEventThatThisRunLacksTintsNothingAndCanBeEnded) {
    TestWorld game;
    Caelward& sky = game.package<Caelward>();
    // Written straight into storage before anyone joins, as an earlier run would have left it.
    sky.storage.set_string("event", "eclipse");
    auto& ann = game.join("ann", place_of(game->terrain, "desert"));
    game.step();
    EXPECT_EQ(ann->sky->day_sky, Color::rgb(0xffff79)) << "the desert's own day, not an empty tint";
    EXPECT_EQ(ann->moon->texture, "moon.png");

    ann.grant("server");
    ann.say("/caelward_event deactivate");
    EXPECT_EQ(sky.running_event(), "none");
}

TEST(SkyStates, WithoutTheOutsidePackageNoSkyboxIsLoaded) {
    TestWorld game;
    EXPECT_FALSE(game.package<Caelward>().is_loftane);
    EXPECT_TRUE(game.package<Caelward>().skyboxes.empty());
}

TEST(SkyStates, AStateLeftFromAStopMidTransitionBecomesBiomeAtTheNextJoin) {
    TestWorld game;
    // Stored by name alone, before the player is there, because the correction is made at the
    // join.
    game.package<Caelward>().write("ann", "sky_state", "transition");
    game.join("ann");
    EXPECT_EQ(game.package<Caelward>().read("ann", "sky_state"), "biome");
}

// The player starts at a height of 10, below the limit, so a step by itself leads out of the high
// sky.
struct HighSky : testing::Test {
    Caelward& sky() const { return game.package<Caelward>(); }
    std::string stored(std::string_view value) const { return sky().read("ann", value); }

    TestWorld game{{}, game_with(package_entry<TamselStandIn>("tamsel"))};
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 10, 0});
};

TEST_F(HighSky, LoadsTwoSkyboxesAndStartsNewPlayersWithTheOneAboveTheClouds) {
    EXPECT_EQ(sky().skybox_names, (std::vector<std::string>{"test_sky", "sky"}));
    EXPECT_EQ(sky().skyboxes.size(), 2);
    // No step has run yet: the skybox is already there from the join.
    EXPECT_EQ(ann->sky->type, tessalune::Sky::Type::skybox);
    EXPECT_EQ(ann->sky->textures.front(), "caelward_sky1.png");
    EXPECT_EQ(ann->sky->textures.back(), "caelward_sky6.png");
    // Below the limit, the first step puts the new player back into biome mode, the next gives its sky.
    game.step();
    EXPECT_EQ(stored("sky_state"), "biome");
    EXPECT_EQ(ann->sky->type, tessalune::Sky::Type::regular);
}

TEST_F(HighSky, AChosenSkyboxReturnsAfterAVisitAboveTheLimit) {
    ann.say("/caelward skybox test_sky");
    EXPECT_EQ(ann.chat_lines.back(), "The sky is now set to be a skybox, Endless Evening");
    EXPECT_DOUBLE_EQ(*ann->lighting->day_night_ratio, 5000.0 / 12000);

    // The limit itself still counts as below; only 1024.5 brings in the high sky.
    ann.move_to({0, 1024, 0});
    game.step();
    EXPECT_EQ(stored("skybox"), "test_sky");
    ann.move_to({0, 1024.5, 0});
    game.step();
    EXPECT_EQ(stored("skybox"), "sky");
    EXPECT_EQ(stored("backup_state"), "skybox");
    EXPECT_EQ(stored("backup_skybox"), "test_sky");
    EXPECT_FALSE(ann->clouds->density > 0);

    ann.move_to({0, 900, 0});
    game.step();
    EXPECT_EQ(stored("sky_state"), "skybox");
    EXPECT_EQ(stored("skybox"), "test_sky");
    EXPECT_EQ(ann->sky->textures.front(), "caelward_test_sky1.png");
}

TEST_F(HighSky, RisingDuringATransitionComesBackToTheBiomeSky) {
    // Lets the high sky given at the join yield to a biome sky first; a transition needs a biome
    // to start from.
    game.step(2);
    ann.move_to(place_of(game->terrain, "desert"));
    game.step();
    // An assertion that stops the test, since the rest proves nothing if no transition is running.
    ASSERT_EQ(stored("sky_state"), "transition");
    ann.move_to({0, 2000, 0});
    game.step();
    EXPECT_EQ(stored("backup_state"), "biome");
    game.step(1.5);
    EXPECT_EQ(stored("sky_state"), "skybox") << "the transition was cancelled";

    ann.move_to({0, 10, 0});
    game.step(2);
    EXPECT_EQ(stored("sky_state"), "biome");
    EXPECT_EQ(ann->sky->type, tessalune::Sky::Type::regular);
}

TEST(Skyboxes, ADefinitionThatMakesNoSenseIsRefused) {
    EXPECT_THROW(parse_skybox("bad", "color = not a colour"), BadData);
    EXPECT_THROW(parse_skybox("bad", "sun_scale = big"), BadData);
    // "own" is no keyword for a texture: any word but "default" picks the skybox's file. The
    // sunrise has no key here and keeps the engine's picture.
    const Skybox skybox = parse_skybox("dusk", "change_sun = true\nsun_texture = own\nchange_moon = none\n");
    EXPECT_EQ(skybox.change_sun, Change::own);
    EXPECT_EQ(skybox.sun_texture, "caelward_dusk_sun.png");
    EXPECT_EQ(skybox.sunrisebg_texture, "sunrisebg.png");
    EXPECT_EQ(skybox.change_moon, Change::none);
    EXPECT_EQ(skybox.change_stars, Change::plain);
}

}  // namespace
}  // namespace tessalune::caelward
