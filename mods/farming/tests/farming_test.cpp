/*
 * Plays out tilling, sowing, growth, drying and seed drops in a small test world, where the player
 * ann works on one ground cell and the cell above it. The fixture holds the clock at noon, so
 * daylight changes only when a test sets it. Some tests step the world and wait for its timers and
 * periodic actions, while others call grow_plant directly to judge a single attempt. The last test
 * stands apart: it saves a world, shuts it down and opens it again to check the conversion on
 * load.
 */
#include "mods/farming/farming.h"

#include "tools/testing/test_world.h"

namespace tessalune::farming {
namespace {

constexpr Pos plot = {0, 0, 0};
constexpr Pos crop = plot.above();

// The member game is declared before ann because ann is created by joining it. With time_speed at
// 0 the time set in the constructor stays put.
struct Farm : testing::Test {
    Farm() { game->clock.set_time_of_day(0.5); }

    // Makes one growth attempt at once, without waiting for the plant's timer.
    void grow() { game.package<Farming>().grow_plant(crop); }
    // Waits up to 600 seconds. Expecting false therefore means that the plot held out for that
    // whole time.
    bool plot_becomes(std::string_view name) {
        return game.step_until([&] { return game.node(plot).is(name); }, 600);
    }

    TestWorld game{{.settings = {"time_speed=0"}}};
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 1, 2});
};

// The last three rows must stay as they are: one has grass on top, one is ground without farmland,
// and one is tilled already. Wear has to appear exactly where the ground changed.
TEST_F(Farm, AHoeTillsOnlyBareGroundThatHasFarmland) {
    const struct {
        std::string ground, above, result;
    } cases[] = {
        {"default:dirt_with_grass", "air", "farming:soil"},
        {"default:dry_dirt_with_dry_grass", "air", "farming:dry_soil"},
        {"default:desert_sand", "air", "farming:desert_sand_soil"},
        {"default:dirt_with_grass", "default:grass_3", "default:dirt_with_grass"},
        {"default:dirt_with_snow", "air", "default:dirt_with_snow"},
        {"farming:soil_wet", "air", "farming:soil_wet"},
    };
    for (const auto& [ground, above, result] : cases) {
        game.set_node(plot, ground);
        game.set_node(crop, above);
        ann.wield("farming:hoe_wood");
        ann.punch(plot);
        EXPECT_EQ(game.node(plot).name(), result) << ground;
        EXPECT_EQ(ann->wielded_item().wear() > 0, result != ground) << ground;
    }
}

TEST_F(Farm, AWoodenHoeBreaksOnItsThirtiethUse) {
    ann.wield(game.craft({{"default:wood", "default:wood"}, {"", "default:stick"}, {"", "default:stick"}}));
    int uses = 0;
    // The limit of 100 ends the loop should the hoe never break. Fresh dirt is set each round
    // because tilled ground would cost no wear.
    for (; !ann->wielded_item().empty() && uses < 100; ++uses) {
        game.set_node(plot, "default:dirt");
        ann.punch(plot);
    }
    EXPECT_EQ(uses, 30);
    EXPECT_EQ(ann.sounds.back(), "default_tool_breaks");
}

// Only the upper cell is protected and the plot itself is open, so it is the check of
// pointed.above that has to refuse in both cases.
TEST_F(Farm, ProtectionOfTheCellInFrontStopsTillingAndSowing) {
    game.protect({crop, crop}, "bob");
    game.set_node(plot, "default:dirt");
    ann.wield("farming:hoe_steel");
    ann.punch(plot);
    EXPECT_EQ(game.node(plot).name(), "default:dirt");

    game.set_node(plot, "farming:soil");
    ann.place("farming:seed_wheat", crop);
    EXPECT_EQ(ann.count("farming:seed_wheat"), 1);
}

TEST_F(Farm, ASeedIsSownOnlyOnTopOfFarmland) {
    game.set_node(plot, "default:dirt");
    ann.place("farming:seed_wheat 2", crop);
    game.set_node(plot, "farming:soil");
    // Clicks a side face of real farmland. The count of 2 that follows covers this attempt and the
    // earlier one on plain dirt.
    ann.click(plot, plot.offset(0, 0, 1));
    EXPECT_EQ(ann.count("farming:seed_wheat"), 2);

    ann.click(plot);
    // A param2 of 1 means that the seed is attached to the ground below it.
    EXPECT_EQ(game.node(crop), Node(game->content.node("farming:seed_wheat"), 1));
    EXPECT_EQ(ann.count("farming:seed_wheat"), 1);
    EXPECT_TRUE(game.logged("ann places node farming:seed_wheat at (0,1,0)"));
}

TEST_F(Farm, WheatRipensByWaterAndBecomesBread) {
    game.fill(Area::around(plot.below(3), 3), "default:stone");
    // Two nodes from the plot, within the watering reach of three, so the dry soil becomes wet
    // while the seed is waiting.
    game.set_node(plot.offset(2, 0, 0), "default:water_source");
    game.set_node(plot, "farming:soil");
    ann.place("farming:seed_wheat", crop);
    // Eight changes of at least 166 seconds take 1328, so at 1327 the wheat cannot be ripe yet.
    game.step(8 * 166 - 1);
    EXPECT_NE(game.node(crop).name(), "farming:wheat_8");
    // The slowest run without retries takes 8 * 286 = 2288 seconds. The steps so far and these
    // 1200 make 2527, which leaves 239 for retries.
    ASSERT_TRUE(game.step_until([&] { return game.node(crop).is("farming:wheat_8"); }, 1200));
    EXPECT_EQ(game.node(crop).param2, 3);
    EXPECT_FALSE(game->world.is_timer_started(crop));

    ann.dig(crop);
    // The ripe step drops one of each for certain; the second ones are left to chance, hence at
    // least one.
    EXPECT_GE(ann.count("farming:wheat"), 1);
    EXPECT_GE(ann.count("farming:seed_wheat"), 1);
    const ItemStack flour =
        game.craft({std::vector<std::string>(2, "farming:wheat"), {"farming:wheat", "farming:wheat"}});
    ann.wield(game->recipes.cook(flour).output);
    ann->set_hp(10);
    ann.use();
    EXPECT_EQ(ann->hp(), 15);
}

// Covers a seed sprouting in the dark and on dry soil, a seed stopped by the wrong ground, and a
// later step that needs both water and light. A refusal for lack of either must leave a timer
// running, while the wrong ground must not.
TEST_F(Farm, GrowthDependsOnGroundAndLight) {
    const struct {
        std::string ground, stage;
        double time;
        std::string result;
        bool goes_on;
    } cases[] = {
        {"farming:soil", "farming:seed_wheat", 0, "farming:wheat_1", true},
        {"farming:desert_sand_soil", "farming:seed_cotton", 0.5, "farming:cotton_1", true},
        {"farming:desert_sand_soil_wet", "farming:seed_wheat", 0.5, "farming:seed_wheat", false},
        {"farming:soil", "farming:wheat_1", 0.5, "farming:wheat_1", true},
        {"farming:soil_wet", "farming:wheat_1", 0, "farming:wheat_1", true},
        {"farming:soil_wet", "farming:wheat_1", 0.5, "farming:wheat_2", true},
    };
    for (const auto& [ground, stage, time, result, goes_on] : cases) {
        game.set_node(plot, ground);
        game.set_node(crop, stage);
        // Setting the crop has started a timer already. Stopping it makes the check below show
        // only what grow_plant did.
        game->world.stop_timer(crop);
        game->clock.set_time_of_day(time);
        grow();
        EXPECT_EQ(game.node(crop).name(), result) << stage << " on " << ground;
        EXPECT_EQ(game->world.is_timer_started(crop), goes_on) << stage << " on " << ground;
    }
}

/// As a villager replants its field: the next stage set in place of the harvested one.
TEST_F(Farm, ACropSetDownWithoutSowingGrowsAndARipeOneWaits) {
    game.fill(Area::around(plot.below(3), 3), "default:stone");
    game.set_node(plot.offset(2, 0, 0), "default:water_source");
    game.set_node(plot, "farming:soil_wet");
    game.set_node(crop, "farming:wheat_1");
    EXPECT_TRUE(game.step_until([&] { return game.node(crop).is("farming:wheat_2"); }, 600));
    game.set_node(crop, "farming:wheat_8");
    EXPECT_FALSE(game->world.is_timer_started(crop));
}

TEST_F(Farm, ACropGrowsInBakedSunlight) {
    game.set_node(plot, "farming:soil_wet");
    game.set_node(crop, "farming:wheat_1");
    // Writes full sunlight straight into the plant's cell, above what the plant would get by
    // ordinary spreading. can_grow has to lower it to LIGHT_MAX before comparing it with the
    // plant's upper limit.
    VoxelBuffer baked = game->world.read_buffer({crop, crop});
    baked[baked.index(crop)].light = sunlight;
    game->world.write_light(baked, {crop, crop});
    ASSERT_EQ(game->world.light(crop), sunlight);
    grow();
    EXPECT_EQ(game.node(crop).name(), "farming:wheat_2");
}

// The wet field dries although it is sown, but then stays farmland. Whether the seed is still a
// seed or has sprouted by then, its group holds the soil until the cell is cleared.
TEST_F(Farm, FarmlandWithoutWaterDriesAndRevertsUnlessSown) {
    game.set_node(plot, "farming:dry_soil_wet");
    game.set_node(crop, "farming:seed_wheat", 1);
    ASSERT_TRUE(plot_becomes("farming:dry_soil"));
    EXPECT_FALSE(plot_becomes("default:dry_dirt"));
    game.set_node(crop, "air");
    EXPECT_TRUE(plot_becomes("default:dry_dirt"));
}

// The water lies two nodes below the plot and so within reach, but the walkable stone on top is
// tested first.
TEST_F(Farm, WaterDoesNotSaveFarmlandThatIsBuiltOn) {
    game.set_node(plot, "farming:soil_wet");
    game.set_node(plot.below(2), "default:water_source");
    game.set_node(crop, "default:stone");
    EXPECT_TRUE(plot_becomes("default:dirt"));
}

TEST_F(Farm, OneGrassInFiveGivesASeed) {
    int seeds = 0;
    for (int dig = 0; dig < 1000; ++dig) {
        const auto drops = game->content.node_drops(game->content.node("default:grass_4"), game->random);
        ASSERT_EQ(drops.size(), 1);
        seeds += drops[0] == "farming:seed_wheat";
    }
    // One in five of 1000 gives 200, with a standard deviation of about 13. The margin of 50 is
    // nearly four of those.
    EXPECT_NEAR(seeds, 200, 50);
}

/// Stands for farming in a world of an earlier version, whose crops grew without timers.
struct EarlierFarming : Package {
    // The names match the real nodes, but these have no handlers, so no timers are saved with
    // them.
    explicit EarlierFarming(const Services& services) : Package(services) {
        for (const char* name : {"farming:seed_wheat", "farming:wheat_3", "farming:wheat_8"}) {
            content.register_node(name, {}, {});
        }
    }
};

TEST(FarmOfAnEarlierWorld, GivesTimersToTheUnripeCropsOnly) {
    const TemporaryFolder folder;
    constexpr Pos seed = {0, 0, 0}, young = {1, 0, 0}, ripe = {2, 0, 0};
    {
        TestWorld game({.folder = folder.path()}, {package_entry<EarlierFarming>("farming")});
        game.set_node(seed, "farming:seed_wheat", 1);
        game.set_node(young, "farming:wheat_3");
        game.set_node(ripe, "farming:wheat_8");
        // The first world has to be shut down before the second one opens the same folder.
        game->shut_down();
    }
    TestWorld game({.folder = folder.path()});
    game.join("ann", Vec3{0, 0, 3});
    game.step(1);
    EXPECT_TRUE(game->world.is_timer_started(seed));
    EXPECT_TRUE(game->world.is_timer_started(young));
    EXPECT_FALSE(game->world.is_timer_started(ripe));
}

}  // namespace
}  // namespace tessalune::farming
