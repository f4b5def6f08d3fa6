/*
 * Drives the spawner node through its form and checks what it stores, what it reports and what it
 * lets into the world. Each test starts with a fresh world with a stone floor, a spawner at the
 * origin and ann 12 nodes off. The command text goes in through `command` and is read back through
 * `stored`, so the node's metadata is the state that the steps share. Stepping the world then
 * gives the spawner time to act on it.
 */
#include "mods/mobs/mobs.h"
#include "tools/testing/test_world.h"

namespace tessalune::mobs {
namespace {

/// A walker, and a fish that swims in water.
class Cage : public Package {
public:
    // Registration waits for `on_loaded` because it looks up another package, `Mobs`.
    explicit Cage(const Services& services) : Package(services) {
        schedule.on_loaded.add([this] {
            auto& mobs = packages.get<Mobs>();
            // It stays where it comes, so that the count near the spawner is the spawner's own.
            mobs.register_mob("cage:walker", {{.type = "animal", .walk_chance = 0, .lifetimer = 20000}, {}});
            // It keeps to where it comes, so that it stays to be found.
            mobs.register_mob("cage:fish", {{.type = "animal",
                                             .walk_chance = 0,
                                             .fly = true,
                                             .fly_in = Names{"default:water_source"},
                                             .lifetimer = 20000},
                                            {}});
        });
    }
};

constexpr Pos spawner = {0, 0, 0};

// Members are set up in declared order, before the constructor body, so `game` must come before
// `ann`, and ann has joined by the time the floor and spawner are placed.
struct SpawnerTest : testing::Test {
    // No skeletons come by their rules to trouble ann.
    SpawnerTest()
        : game({.settings = {"time_speed=0", "mobs_spawn=false"}}, game_with(package_entry<Cage>("cage"))) {
        game.fill({{-16, -4, -16}, {16, -1, 16}}, "default:stone");
        game.set_node(spawner, "mobs:spawner");
    }

    /// From next to the spawner; then back to where ann stands.
    void command(const std::string& text) {
        ann.move_to({0, -0.5, -3});
        // The click comes before the submit, since the text answers the form of the node just
        // clicked.
        ann.click(spawner);
        ann.submit({{"text", text}});
        ann.move_to({0, -0.5, -12});
    }
    std::string stored() { return game.meta(spawner).get_string("command"); }

    TestWorld game;
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, -12});
};

TEST_F(SpawnerTest, ABuiltSpawnerWaitsForItsSettings) {
    EXPECT_EQ(stored(), "hestrow:tuskel 10 15 0 0 0");
    EXPECT_EQ(plain_text(game.meta(spawner).get_string("infotext")), "Spawner Not Active (enter settings)");
    game.step(60);
    EXPECT_THAT(game.entities(), testing::IsEmpty());
}

// The fields are name, lowest and highest light, count, player distance and an optional height
// offset. Light 16, count 11, distance 21 and offset 10 are each refused, while fractions and
// repeated spaces pass and are stored as typed.
TEST_F(SpawnerTest, TheCommandIsCheckedBeforeItIsKept) {
    const struct {
        std::string text;
        bool kept;
    } cases[] = {
        {"mobs:walker 0 7 2 16", false},       {"cage:walker 0 7 2 16", true},
        {"cage:walker 0 7 2 16 10", false},    {"cage:walker   0 15 2 0 -9", true},
        {"cage:walker 0 7 2", false},          {"cage:walker 0 16 2 5", false},
        {"cage:walker 0 7 11 5", false},       {"cage:walker 0 7 2 21", false},
        {"cage:walker 0.5 7.5 2 5 9.5", true},
    };
    for (const auto& [text, kept] : cases) {
        ann.chat_lines.clear();
        // A refused command must leave the last accepted one in place, so the expected text
        // carries over from case to case.
        const std::string before = stored();
        command(text);
        EXPECT_EQ(stored(), kept ? text : before) << text;
        EXPECT_EQ(ann.chat_lines.size(), kept ? 0U : 2U) << text;
    }
    EXPECT_EQ(plain_text(game.meta(spawner).get_string("infotext")), "Spawner Active (cage:walker)");
    EXPECT_THAT(ann.chat_lines, testing::IsEmpty());
    command("nothing");
    EXPECT_THAT(ann.chat_lines, testing::ElementsAre("Mob Spawner settings failed!",
                                                     testing::HasSubstr("player_distance[1-20]")));
}

TEST_F(SpawnerTest, ItKeepsItsCountNearAndItsSettingsAcrossARestart) {
    command("cage:walker 0 15 2 16");
    // Distance 16 takes in ann, who is 12 away.
    game.step(200);
    EXPECT_THAT(game.entities("cage:walker"), testing::SizeIs(2));
    for (const ObjectRef& walker : game.entities("cage:walker")) {
        EXPECT_LE(distance(walker->position(), spawner.center()), 9);
    }
    game.restart();
    game.join("ann", Vec3{0, -0.5, -12});
    EXPECT_EQ(stored(), "cage:walker 0 15 2 16");
    EXPECT_EQ(plain_text(game.meta(spawner).get_string("infotext")), "Spawner Active (cage:walker)");
}

TEST_F(SpawnerTest, ItSpawnsOnlyIntoItsMobsMediumAndNearEnoughPlayers) {
    command("cage:walker 0 15 2 11");
    game.step(200);
    EXPECT_THAT(game.entities("cage:walker"), testing::IsEmpty()) << "ann stands 12 away";

    // Distance 0 doesn't shut ann out at 12 nodes. Offset -1 points at the floor layer, where the
    // water is placed later.
    command("cage:fish 0 15 2 0 -1");
    ASSERT_EQ(stored(), "cage:fish 0 15 2 0 -1");
    game.step(200);
    EXPECT_THAT(game.entities("cage:fish"), testing::IsEmpty()) << "stone below, and no water";
    game.set_node({2, -1, 2}, "default:water_source");
    game.step(200);
    ASSERT_THAT(game.entities("cage:fish"), testing::Not(testing::IsEmpty()));
    EXPECT_EQ(game.entities("cage:fish").front()->position().rounded().x, 2);
}

}  // namespace
}  // namespace tessalune::mobs
