/*
 * Checks the decay and sun rules by themselves, then single bakes called directly, then the baking
 * that runs as the world steps. The direct tests load a block with its neighbours, build a small
 * scene, call the bake and read day and night light back from the map. The stepping tests set an
 * hour, let simulated seconds pass and read the generation marked on a block. A generation counts
 * 48 half hours a day, so noon of day 0 is 24, and time_speed=0 holds the hour so that the
 * expected marks stay fixed.
 */
#include "mods/shadows/shadows.h"

#include "engine/core/files.h"
#include "mods/common/callbacks.h"
#include "tools/testing/test_world.h"

namespace tessalune::shadows {
namespace {

/// Nodes that the base game lacks: glass that dims sunlight, and a screen that says how much it lets through.
class Samples : public Package {
public:
    explicit Samples(const Services& services) : Package(services) {
        // Names no transparency, so its share of 0.95 comes from how it is drawn and from its
        // holding light; the screen states its own 0.5.
        content.register_node("samples:pane", {}, {.drawtype = DrawType::glasslike, .holds_light = true});
        content.register_node("samples:screen", {.slots = {Transparency{0.5}}},
                              {.drawtype = DrawType::nodebox, .holds_light = true});
    }
};

constexpr Pos block = {2, 2, 2};
// This is (32, 32, 32). With an even corner, an offset and the node's height are odd or even
// together, so offsets show directly on which layers a ray moves sideways.
constexpr Pos corner = block * Shadows::blocksize;

// Loads the block with its 26 neighbours, because a bake reads a margin of one node around the
// block and does nothing while a neighbour is absent.
struct Bake : testing::Test {
    Bake() {
        game->clock.set_time_of_day(0.5);
        game->world.load_area(nodes_of(Area::around(block, 1)));
    }
    Shadows& shadows() const { return game.package<Shadows>(); }
    int day(Pos pos) const { return game->world.map().voxel(pos).day_light(); }
    int night(Pos pos) const { return game->world.map().voxel(pos).night_light(); }
    /// Fills the layer across the block and its margin.
    void floor(int y, std::string_view name) {
        // Reaching from -1 to 16 covers the margin too, so no sunlight gets in under the edge of
        // the layer from next door.
        game.fill({corner.offset(-1, y, -1), corner.offset(16, y, 16)}, name);
    }

    TestWorld game{{}, game_with(package_entry<Samples>("samples"))};
};

TEST(ShadowRules, TheSpreadAndTheSunFollowTheirTables) {
    EXPECT_DOUBLE_EQ(decay_light(15, 3, 9, 0.8, 0.85), 12);
    // 9.6 is above the threshold of 9 and takes the bright factor 0.8. The result, 7.68, is below
    // it, so the next line takes the dark factor 0.85.
    EXPECT_DOUBLE_EQ(decay_light(9.6, 3, 9, 0.8, 0.85), 7.68);
    EXPECT_DOUBLE_EQ(decay_light(7.68, 3, 9, 0.8, 0.85), 6.528);
    // 2 * 0.85 is 1.7, which the minimum lifts to 3.
    EXPECT_DOUBLE_EQ(decay_light(2, 3, 9, 0.8, 0.85), 3);

    // Several rows lie on either side of a change: 7.49 is still in half hour 14, while 7.5 begins
    // half hour 15 and turns the sun.
    const struct {
        double hour;
        SunVector sun;
    } table[] = {
        {4, {-1, -1, 0}},    {7.49, {-1, -1, 0}},  {7.5, {-1, -2, -1}}, {9, {-1, -3, -1}},
        {10.5, {0, -3, -1}}, {13.99, {0, -3, -1}}, {14, {1, -3, -1}},   {15.5, {1, -2, -1}},
        {17.5, {1, -1, 0}},  {19.99, {1, -1, 0}},
    };
    for (const auto& [hour, sun] : table) {
        EXPECT_EQ(sun_vector_at(hour / 24), sun) << hour;
    }
}

TEST_F(Bake, OpenSkyReachesTheGroundAndWhatItPassesDimsIt) {
    floor(3, "default:stone");
    game.fill({corner.offset(3, 9, 3), corner.offset(3, 9, 3)}, "default:leaves");
    game.fill({corner.offset(8, 11, 8), corner.offset(8, 11, 8)}, "samples:pane");
    game.fill({corner.offset(12, 13, 12), corner.offset(12, 13, 12)}, "default:water_source");
    game.fill({corner.offset(6, 12, 4), corner.offset(6, 12, 4)}, "samples:pane");
    // The returned optional holds a value only if the bake changed some light, so this also shows
    // that it ran.
    ASSERT_TRUE(shadows().update_shadows(block));

    EXPECT_EQ(day(corner.offset(1, 4, 1)), 15) << "air on the ground";
    EXPECT_EQ(day(corner.offset(1, 3, 1)), 0) << "the ground itself";
    // The map stores whole light levels and drops the fraction: 15 * 0.8 is exactly 12, but 15 *
    // 0.95 = 14.25 becomes 14 and 15 * 0.9 = 13.5 becomes 13.
    EXPECT_EQ(day(corner.offset(3, 9, 3)), 12) << "leaves";
    EXPECT_EQ(day(corner.offset(8, 11, 8)), 14) << "glass: 14.25";
    EXPECT_EQ(day(corner.offset(12, 13, 12)), 13) << "water: 13.5";
    // Below glass on an even layer the ray of 14.25 still counts as direct sunlight, and goes on through air.
    EXPECT_EQ(day(corner.offset(6, 11, 4)), 14);
    // Height 42 is even, so this node's light comes from one node towards +x and -z, one layer up:
    // (6, 11, 4), the node under the pane.
    EXPECT_EQ(day(corner.offset(5, 10, 5)), 14);
}

TEST_F(Bake, EachDrawingLetsItsOwnShareOfSunlightThrough) {
    const struct {
        std::string node;
        double share;
    } table[] = {
        {"air", 1},
        {"ignore", 1},
        {"default:torch", 1},
        {"default:glass", 1},
        {"default:stone", 0},
        {"default:leaves", 0.8},
        {"default:water_source", 0.9},
        {"samples:pane", 0.95},
        {"samples:screen", 0.5},
    };
    for (const auto& [node, share] : table) {
        EXPECT_DOUBLE_EQ(shadows().transparency(game->content.id(node)), share) << node;
    }
}

TEST_F(Bake, OnEvenLayersTheSunComesFromPlusXAndMinusZ) {
    floor(3, "default:stone");
    // Layers 36 and 38 are even: their source lies one node towards +x and -z, one layer up.
    const Pos even = corner.offset(6, 4, 6);
    // At height 37 the ray comes straight down, so the stone directly above shades this node, and
    // the node diagonally beside it stays in full sun.
    const Pos odd = corner.offset(10, 5, 10);
    game.fill({even.offset(1, 1, -1), even.offset(1, 1, -1)}, "default:stone");
    game.fill({odd.above(), odd.above()}, "default:stone");
    game.fill({corner.offset(13, 4, 2), corner.offset(13, 4, 2)}, "default:stone");
    shadows().update_shadows(block);

    EXPECT_LT(day(even), 15);
    EXPECT_LT(day(odd), 15);
    EXPECT_EQ(day(odd.offset(1, 0, -1)), 15) << "beside the shadow of a block above on an odd layer";
    // The diagonal source at (13, 5, 1) is open air, yet the stone at (13, 4, 2) still takes light
    // away: a sideways ray also has to get past the side neighbour.
    EXPECT_LT(day(corner.offset(12, 4, 2)), 15) << "its side neighbour towards the sun is stone";
}

TEST_F(Bake, TorchLightAndNightLightSurviveTheBake) {
    // A closed cellar with a torch on its floor, below open sky.
    game.fill(nodes_of(block).grown(1), "default:stone");
    // Leaves the walls at 0 and 15 and a stone roof at layer 14. The next fill opens layers 15 and
    // 16 to the sky, so sunlight reaches the top of the block but not the cellar.
    game.fill({corner.offset(1, 1, 1), corner.offset(14, 13, 14)}, "air");
    game.fill({corner.offset(-1, 15, -1), corner.offset(16, 16, 16)}, "air");
    const Pos torch = corner.offset(8, 2, 8);
    game.set_node(torch, "default:torch");
    // Taken before the bake, since the bake writes to the same voxels and must leave their night
    // half as it was.
    std::map<Pos, int> nights;
    for (const Pos pos : nodes_of(block)) {
        nights[pos] = night(pos);
    }
    shadows().update_shadows(block);

    // Daylight in a node does not drop below its night light, so where torchlight outshines the
    // shade both are equal.
    EXPECT_EQ(day(torch), night(torch));
    EXPECT_GT(day(torch), 10);
    for (const Pos pos : nodes_of(block)) {
        ASSERT_EQ(night(pos), nights[pos]) << pos_text(pos);
        ASSERT_GE(day(pos), night(pos)) << pos_text(pos);
    }
    // 3 is the default minimum of the decay, the level that deep shade keeps where the torch gives
    // less.
    EXPECT_EQ(day(corner.offset(3, 8, 3)), std::max(3, night(corner.offset(3, 8, 3)))) << "the cellar's dark";
    EXPECT_EQ(day(corner.offset(3, 15, 3)), 15) << "above the roof";
}

TEST_F(Bake, ABlockWhoseNeighbourIsNotThereWaits) {
    const Pos lonely = {40, 2, 40};
    game->world.load_area(nodes_of(lonely));
    // The whole voxel is compared afterwards, so a change to its node or to either light would
    // show.
    const Voxel before = game->world.map().voxel(lonely * 16);
    EXPECT_FALSE(shadows().update_shadows(lonely));
    EXPECT_EQ(game->world.map().voxel(lonely * 16), before);
}

struct Baking : testing::Test {
    Baking() { game->clock.set_time_of_day(0.5); }
    Shadows& shadows() const { return game.package<Shadows>(); }
    // Returns 0 for a block without metadata. No daylight bake leaves that value, as the day
    // starts at 4:00, which is half hour 8.
    std::int64_t mark(Pos at) const {
        const NodeMeta* meta = game->world.find_meta(at * Shadows::blocksize);
        return meta ? meta->get_int(Shadows::mark_key) : 0;
    }

    TestWorld game{{.settings = {"time_speed=0", "shadows.max_distance=2"}}};
    SimulatedPlayer& ann = game.join("ann", Vec3{8, 40, 8});
};

TEST_F(Baking, ByDayTheBlocksAheadAreBakedOnceAndMarked) {
    ann.look({0, -1, 0});
    // A little over a second, so that the scan that comes once a second is sure to have run and
    // its queue has had steps to be baked in.
    game.step(1.1);
    ASSERT_EQ(shadows().generation(), 24) << "day 0, noon: half hour 24";
    EXPECT_EQ(mark({0, 2, 0}), 24);
    EXPECT_EQ(mark({0, 1, 0}), 24);
    EXPECT_EQ(mark({0, 0, 0}), 24);
    EXPECT_EQ(mark({1, 2, 0}), 0) << "straight down sees only the line below";
    EXPECT_TRUE(shadows().queues().at("ann").empty());

    // Baked blocks are not queued again, until a dig or a placement in one.
    game.step(1);
    EXPECT_TRUE(shadows().queues().at("ann").empty());
    // Heights 37 and 38 both lie in block 2, which spans 32 to 47, so the placement on top of this
    // stone concerns that block's mark.
    game.set_node({8, 37, 8}, "default:stone");
    ann.place("default:dirt", {8, 38, 8});
    EXPECT_EQ(mark({0, 2, 0}), 0);
    game.step(1);
    EXPECT_EQ(mark({0, 2, 0}), 24);
}

// More players than steps in a second: the scans are shared out among the steps, and none is left over.
TEST(BakingAhead, EveryPlayerOfACrowdHasTheirViewScanned) {
    TestWorld game{{.settings = {"time_speed=0", "shadows.max_distance=1"}}};
    game->clock.set_time_of_day(0.5);
    // Not a multiple of the steps in a second: a share of two scans a step would leave five
    // players over, so the share has to be rounded up.
    constexpr int crowd = 2 * steps_per_second + 5;
    for (int number = 0; number < crowd; ++number) {
        // Players stand 16 nodes apart, one to a block, and look straight down, so each block
        // checked below can be marked through its own player's view alone.
        game.join(fmt::format("p{}", number), Vec3{8 + 16.0 * number, 40, 8}).look({0, -1, 0});
    }
    game.step(3);
    for (int number = 0; number < crowd; ++number) {
        const NodeMeta* meta = game->world.find_meta(Pos{number, 2, 0} * Shadows::blocksize);
        EXPECT_EQ(meta ? meta->get_int(Shadows::mark_key) : 0, 24) << number;
    }
}

TEST(BakingAhead, ABlockInViewWhoseNeighboursAreMissingWaitsForThem) {
    TestWorld game{{.settings = {"time_speed=0", "active_block_range=1", "shadows.max_distance=3"}}};
    game->clock.set_time_of_day(0.5);
    auto& ann = game.join("ann", Vec3{8, 8, 8});
    ann.look({1, 0, 0});
    // Ahead, beyond the blocks kept loaded around the player, with nothing yet beyond it.
    const Pos ahead = {2, 0, 0};
    game->world.load_area(nodes_of(ahead));
    // Without this the test would prove nothing, since the block ahead might then have its
    // neighbours from the start.
    ASSERT_FALSE(game->world.map().find(ahead.offset(1, 0, 0)));
    const auto mark = [&](Pos at) {
        const NodeMeta* meta = game->world.find_meta(at * Shadows::blocksize);
        return meta ? meta->get_int(Shadows::mark_key) : 0;
    };
    game.step(1.1);
    EXPECT_EQ(mark({0, 0, 0}), 24) << "the player's own block is baked";
    EXPECT_EQ(mark(ahead), 0);

    // Loading the neighbours marks nothing by itself; the next second's scan finds the block still
    // stale and queues it again.
    game->world.load_area(nodes_of(Area::around(ahead, 1)));
    game.step(1);
    EXPECT_EQ(mark(ahead), 24);
}

// Only blocks that wait for a bake fill the queue, so a long reach bakes the far blocks too once the near
// ones are done, as far as a player may see.
TEST(BakingAhead, ALongReachBakesAsFarAsThePlayerMaySee) {
    TestWorld game{{.settings = {"time_speed=0", "active_block_range=1", "shadows.max_distance=16",
                                 "max_view_range=224"}}};
    game->clock.set_time_of_day(0.5);
    auto& ann = game.join("ann", Vec3{8, 8, 8});
    ann.look({1, 0, 0});
    // A line of blocks ahead, in a sleeve of blocks baked already.
    const Area blocks = Area::between(Pos{-1, -1, -1}, Pos{16, 1, 1});
    game->world.load_area(nodes_of(blocks));
    for (const Pos block : blocks) {
        if (block.y != 0 || block.z != 0) {
            // 24 is the generation of noon on day 0, so these blocks count as fresh and take no
            // places in the queue.
            game->world.meta(block * Shadows::blocksize).set_int(Shadows::mark_key, 24);
        }
    }
    const auto mark = [&](Pos at) {
        const NodeMeta* meta = game->world.find_meta(at * Shadows::blocksize);
        return meta ? meta->get_int(Shadows::mark_key) : 0;
    };
    game.step(3);
    EXPECT_EQ(mark({13, 0, 0}), 24);
    EXPECT_EQ(mark({14, 0, 0}), 24) << "224 nodes are 14 blocks";
    EXPECT_EQ(mark({15, 0, 0}), 0);
}

// A step that saves the world, or whose work before the baking is long already, leaves its baking to the
// steps after it, but only for a few steps in a row.
TEST_F(Baking, ALongStepLeavesItsBakingToTheNext) {
    ann.look({0, -1, 0});
    bool is_long = false;
    // Each reading of the simulated clock counts as a few microseconds of work: 15 ms in all.
    game->schedule.every(step_seconds, [&] {
        // The flag is read in every round, so the same job costs almost nothing while it is false.
        for (int reading = 0; reading < 3000 && is_long; ++reading) {
            game->clock.work_microseconds();
        }
    });
    const auto step_to = [&](std::int64_t step) {
        while (game->clock.steps() < step) {
            game.step();
        }
    };
    // The view is scanned again once a second, and finds what is no longer marked.
    const auto unmark = [&] {
        for (const Pos at : {Pos{0, 2, 0}, Pos{0, 1, 0}, Pos{0, 0, 0}}) {
            game->world.meta(at * Shadows::blocksize).erase(Shadows::mark_key);
        }
    };

    // Stops one step short of the save, so that the marks are erased just before a step that both
    // scans and saves.
    step_to(Schedule::save_steps - 1);
    ASSERT_EQ(mark({0, 2, 0}), 24);
    unmark();
    step_to(Schedule::save_steps);
    EXPECT_EQ(mark({0, 2, 0}), 0) << "the save's step";
    // The scan did run in the save's step and queued the blocks; only the baking was put off, so
    // the next step can bake without a new scan.
    EXPECT_FALSE(shadows().queues().at("ann").empty());
    step_to(Schedule::save_steps + 1);
    EXPECT_EQ(mark({0, 2, 0}), 24);

    step_to(Schedule::save_steps + steps_per_second - 1);
    unmark();
    is_long = true;
    step_to(Schedule::save_steps + steps_per_second);
    EXPECT_EQ(mark({0, 2, 0}), 0) << "a long step";
    // The steps are still long here. After a few turns left out in a row the baking runs anyway,
    // or a slow server would never bake.
    step_to(Schedule::save_steps + steps_per_second + 3);
    EXPECT_EQ(mark({0, 2, 0}), 24) << "however long the steps";
}

TEST_F(Baking, NothingHappensAtNight) {
    game->clock.set_time_of_day(3.99 / 24);
    ann.look({1, 0, 0});
    game.step(1.1);
    EXPECT_FALSE(shadows().generation());
    EXPECT_EQ(mark({0, 2, 0}), 0);
    game->clock.set_time_of_day(4.0 / 24);
    game.step(1.1);
    // The fixture first set noon of day 0, so the earlier hour set after it belongs to day 1: 48
    // half hours, plus 8 for 4:00.
    EXPECT_EQ(mark({0, 2, 0}), 8 + 48);
}

TEST_F(Baking, ARestartKeepsTheGenerationUnlessAParameterChanged) {
    game.step(1.1);
    ASSERT_EQ(shadows().generation(), 24);
    // 18:00 is half hour 36, so a generation kept at 24 can be told from one started afresh after
    // the restart.
    game->clock.set_time_of_day(0.75);
    game.restart();
    EXPECT_EQ(game.package<Shadows>().generation(), 24);

    const auto config = game->info.folder / "tessalune.conf";
    replace_file(config, read_file(config).value_or("") + "\nshadows.decay_factor_dark = 0.9\n");
    game.restart();
    // The changed parameter drops the old generation at loading, and a new one starts once the
    // world steps by day: 0.75 * 48 = 36.
    EXPECT_FALSE(game.package<Shadows>().generation());
    game.join("ann", Vec3{8, 40, 8});
    game.step(1.1);
    EXPECT_EQ(game.package<Shadows>().generation(), 36);
}

TEST(SunFollowing, AMoveOfTheSunStartsANewGeneration) {
    TestWorld game{{.settings = {"time_speed=0", "shadows.follow_sun=true", "shadows.max_distance=1"}}};
    game->clock.set_time_of_day(7.0 / 24);
    game.join("ann", Vec3{8, 40, 8});
    game.step(1.1);
    const Shadows& shadows = game.package<Shadows>();
    EXPECT_EQ(shadows.sun(), (SunVector{-1, -1, 0}));
    game->clock.set_time_of_day(7.5 / 24);
    game.step(1);
    EXPECT_EQ(shadows.sun(), (SunVector{-1, -2, -1}));
    // Day 1, half hour 15. The move from 7:00 to 7:30 changes the sun's direction, and that starts
    // the generation.
    EXPECT_EQ(shadows.generation(), 48 + 15);
}

TEST(ShadowReport, TheCountersAreSentToAll) {
    TestWorld game{{.settings = {"time_speed=0", "shadows.log_counters=true", "shadows.max_distance=1"}}};
    auto& ann = game.join("ann", Vec3{8, 40, 8});
    game.step(2.1);
    ASSERT_FALSE(ann.chat_lines.empty());
    const std::string& line = ann.chat_lines.front();
    // With a start position of 0, rfind matches at the beginning of the line or not at all, so
    // this tests a prefix.
    EXPECT_EQ(line.rfind("queue_length=", 0), 0) << line;
    EXPECT_NE(line.find(" calc="), std::string::npos) << line;
    EXPECT_NE(line.find(" requeue=0 "), std::string::npos) << line;
    // No hour is set in this test, so generation 24 also relies on the world's clock starting at
    // noon of day 0.
    EXPECT_NE(line.find(" generation=24 params_dirty=true params={"), std::string::npos) << line;
}

}  // namespace
}  // namespace tessalune::shadows
