#include "engine/server/tests/small_world.h"

#include <fstream>

#include "engine/storage/sqlite.h"
#include "engine/world/block_record.h"

namespace tessalune {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST(Server, AfterACrashAnItemIsInExactlyOnePlace) {
    SmallWorld game;
    game.set_node({}, "kit:box");
    auto& ann = game.join("ann", Vec3{0, 0, 2});
    ann.wield("kit:clay 9");
    ann.transfer(own_slot("main", 0), node_slot({}, "shown", 0), 3);
    game->input.drop(ann.player(), own_slot("main", 0), 2);
    game.package<Kit>().storage.set_int("visits", 1);
    game.step(5);
    ann.transfer(own_slot("main", 0), node_slot({}, "shown", 0));
    game.step(1);

    game.crash_and_restart();
    EXPECT_EQ(game.join("ann").count("kit:clay"), 4);
    EXPECT_EQ(game.meta({}).inventory.stack("shown", 0), "kit:clay 3");
    EXPECT_EQ(game.dropped("kit:clay"), 2);
    EXPECT_EQ(game.package<Kit>().storage.get_int("visits"), 1);
}

TEST(Server, AChainOfDelayedCallsKeepsTime) {
    SmallWorld game;
    int calls = 0;
    game->schedule.every(1.0 / 16, [&] { ++calls; });
    game->schedule.cancel(game->schedule.after(0, [&] { calls += 100; }));
    game.step(1);
    EXPECT_EQ(calls, 16);
}

// Work that runs early in a step learns from the last step how long the rest of a step takes.
TEST(Server, AStepsWorkCountsAllOfItAndTheNextStepStartsAfresh) {
    SmallWorld game;
    std::int64_t early = -1, before_this_step = -1;
    game->schedule.on_step.add([&](double) {
        early = game->clock.step_work_microseconds();
        before_this_step = game->clock.last_step_work_microseconds();
    });
    // The simulated clock moves on a few microseconds at each reading.
    game->schedule.on_step.add([&](double) {
        for (int reading = 0; reading < 1000; ++reading) {
            game->clock.work_microseconds();
        }
    });
    game.step(0.1);
    EXPECT_GE(before_this_step, 5000) << "the step before, with what ran after the first listener";
    EXPECT_LT(early, 500) << "this step, so far";
}

// The world is saved every 5 s; a step that has run long before its save puts it off to the next steps, but
// for half a second at most, and the saves after it keep their time.
TEST(Server, ALongStepPutsItsSaveOffForAFewSteps) {
    SmallWorld game;
    std::vector<std::int64_t> saves;
    game->schedule.on_save.add([&] { saves.push_back(game->clock.steps()); });
    std::int64_t long_until = 0;
    // The simulated clock moves on a few microseconds at each reading: 20 ms in all.
    game->schedule.on_step.add([&](double) {
        for (int reading = 0; reading < 4000 && game->clock.steps() < long_until; ++reading) {
            game->clock.work_microseconds();
        }
    });
    const auto step_to = [&](std::int64_t step) {
        while (game->clock.steps() < step) {
            game.step();
        }
    };
    constexpr std::int64_t every = Schedule::save_steps;
    step_to(every);
    long_until = 2 * every + 3;
    step_to(4 * every);
    // Then every step is long.
    long_until = std::numeric_limits<std::int64_t>::max();
    step_to(5 * every + 20);
    EXPECT_THAT(saves, ElementsAre(every, 2 * every + 3, 3 * every, 4 * every, 5 * every + 10));
}

TEST(Server, StartUpFailsInWords) {
    const auto failure = [](const HarnessOptions& options,
                            std::vector<PackageEntry> packages = {}) -> std::string {
        try {
            Harness game(std::move(packages), options, [](LogLevel, std::string_view) {});
        } catch (const Error& fault) {
            return fault.what();
        }
        return "";
    };
    const TemporaryFolder folder;
    replace_file(folder.path() / "tessalune.conf", "nonsense");
    EXPECT_THAT(failure({.folder = folder.path()}), HasSubstr("tessalune.conf"));
    EXPECT_THAT(failure({.terrain = "v99"}), HasSubstr("v99"));
    const PackageEntry needy{"needy", [](const Services& services) {
                                 services.packages.get<Kit>();
                                 return std::unique_ptr<Package>();
                             }};
    EXPECT_THAT(failure({}, {needy}), HasSubstr("must be loaded before needy"));
}

TEST(Server, CommandsCheckPrivilegesAndTheirInput) {
    SmallWorld game;
    auto& ann = game.join("ann");
    ann.say("/give kit:rock");
    EXPECT_THAT(ann.chat_lines.back(), HasSubstr("missing privileges: give"));

    ann.grant("privs");
    const std::pair<const char*, const char*> exchanges[] = {
        {"/grant ann give, flying", "no privilege named \"flying\""},
        {"/grant bob give", "no player named \"bob\""},
        {"/grant ann all", "settime"},
        {"/give kit:rock 5", "Gave 5 kit:rock to ann."},
        {"/give ann no:such", "no item named"},
        {"/teleport 1e9,0,0", "Usage: /teleport"},
        {"/teleport 4 5 6", "Teleported ann to (4,5,6)."},
        {"/time 25:00", "Usage: /time"},
        {"/time 6:30", "It is 6:30."},
        {"/dance", "no command /dance"},
        {"hello\x1b there", "<ann> hello  there"},
        {"/revoke ann shout", "Privileges of ann"},
        {"hello", "missing privileges: shout"},
    };
    for (const auto& [line, reply] : exchanges) {
        ann.say(line);
        EXPECT_THAT(ann.chat_lines.back(), HasSubstr(reply)) << line;
    }

    game.restart();
    EXPECT_TRUE(game->privileges.has("ann", "give"));
}

// A damaged index drops keys from a lookup without a word from SQLite. In a world without terrain a block
// left out would be taken for air, and a box in it made anew, empty.
TEST(Server, ABlockThatADamagedIndexLeavesOutIsNotTakenForAir) {
    const TemporaryFolder folder;
    const Pos box = {72, 8, 72};
    {
        SmallWorld game({.folder = folder.path()});
        game.fill({{-80, -20, -80}, {80, 10, 80}}, "kit:clay");
        game.set_node(box, "kit:box");
        game.meta(box).inventory.set_stack("shown", 0, "kit:clay 7");
        game->shut_down();
    }
    // Sixteen bytes of the third page, the top of the index, cleared or set where the box's block drops out.
    const std::filesystem::path file = folder.path() / "world.sqlite";
    const std::string intact = read_file(file).value();
    const std::string key = block_key(block_of(box));
    const auto indexed = [&]() -> std::optional<int> {
        try {
            const Sqlite inspector(file);
            Sqlite::Statement select(inspector,
                                     "SELECT count(*) FROM records INDEXED BY sqlite_autoindex_records_1 "
                                     "WHERE kind = 1 AND key = ?");
            return select.with(key).next() ? std::optional(std::stoi(select.bytes(0))) : std::nullopt;
        } catch (const Error&) {
            return std::nullopt;
        }
    };
    constexpr std::size_t page_size = 4096;
    bool is_dropped = false;
    for (const char damage : {'\0', '\xff'}) {
        for (std::size_t at = 2 * page_size; at < 3 * page_size && !is_dropped; at += 16) {
            std::string bytes = intact;
            bytes.replace(at, 16, 16, damage);
            replace_file(file, bytes);
            is_dropped = indexed() == 0;
        }
    }
    ASSERT_TRUE(is_dropped) << "no damage to the index leaves the box's block out quietly";

    SmallWorld game({.folder = folder.path()});
    EXPECT_EQ(game.node(box).name(), "kit:box");
    EXPECT_EQ(game.meta(box).inventory.stack("shown", 0), "kit:clay 7");
    EXPECT_TRUE(game->database.damage());
}

TEST(Server, AWorldWhoseFileIsFoundDamagedStopsAndWritesNothingMoreIntoIt) {
    const TemporaryFolder folder;
    {
        SmallWorld game({.folder = folder.path()});
        game.fill({{-40, -20, -40}, {40, 10, 40}}, "kit:clay");
        game->shut_down();
    }
    // The page that holds a block far from where the world starts, damaged in place.
    const std::filesystem::path file = folder.path() / "world.sqlite";
    std::string packed;
    {
        const Sqlite inspector(file);
        Sqlite::Statement select(inspector, "SELECT packed FROM records WHERE kind = 1 AND key = ?");
        ASSERT_TRUE(select.with(block_key({2, 0, 2})).next());
        packed = select.bytes(0);
    }
    constexpr std::size_t page_size = 4096;
    const std::size_t page = read_file(file)->find(packed) / page_size * page_size;
    {
        std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
        stream.seekp(static_cast<std::streamoff>(page));
        stream.write("\xff\xff\xff\xff", 4);
    }
    const auto damaged = read_file(file);

    std::vector<std::string> failures;
    const auto attempt = [&](const std::function<void()>& work) {
        try {
            work();
            failures.emplace_back();
        } catch (const Error& failure) {
            failures.emplace_back(failure.what());
        }
    };
    attempt([&] {
        SmallWorld game({.folder = folder.path()});
        attempt([&] { game->database.flush(); });
        attempt([&] { game.step(); });
        attempt([&] { game->shut_down(); });
    });
    // Which records share the damaged page depends on the order of the first save's writes. When one of them
    // is a record that the start needs, the world does not start at all.
    if (failures.size() == 1) {
        EXPECT_THAT(failures[0], HasSubstr("cannot be read"));
    } else {
        // The shutdown fails in words too: what it saves goes elsewhere, unless saving needs a record that
        // lies in the damaged page.
        EXPECT_THAT(
            failures,
            ElementsAre(HasSubstr("damaged"), HasSubstr("The world's database is damaged"),
                        testing::AnyOf(HasSubstr("world-unsaved.sqlite"), HasSubstr("cannot be read")), ""));
        EXPECT_TRUE(std::filesystem::exists(folder.path() / "world-unsaved.sqlite"));
    }
    EXPECT_TRUE(read_file(file) == damaged);
}

}  // namespace
}  // namespace tessalune
