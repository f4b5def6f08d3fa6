/*
 * Checks the stored table of building paths from both ends. Made-up tables go through
 * write_path_info and read_path_info in memory, whole and damaged, with a log to take the
 * complaints. The last test starts a world, reads the table in the media folder and sets it
 * against a new search over the package's buildings, so its result depends on both.
 */
#include "mods/tarrowfold/path_info_file.h"
#include "engine/core/files.h"
#include "mods/tarrowfold/tarrowfold.h"
#include "tools/testing/test_world.h"

namespace tessalune::tarrowfold {
namespace {

TEST(PathInfoFile, KeepsEveryNumberOfThePaths) {
    PathInfo paths;
    // Holds what a shorter form could lose: places of four and of five numbers, empty paths, a
    // second door and a negative coordinate.
    paths["tarrowfold/schems/hut"] = {
        {{{3, 2, 2, 2, 1}, {4, 2, 2, 0}, {2, 2, 4, 1}}, {}, {{2, 2, 4, 0}, {1, -2, 4, 0}}},
        {{{3, 2, 2, 2, 1}, {9, 2, 4, 1}}, {}, {}},
    };
    paths["tarrowfold/schems/hut|WORKPLACE"] = {{{{5, 2, 5, 2, 3}}, {}}};
    const Log log{[](LogLevel, std::string_view) {}};
    EXPECT_EQ(read_path_info(write_path_info(paths), log), paths);
    EXPECT_TRUE(read_path_info("{}", log).empty());
}

TEST(PathInfoFile, LeavesOutADamagedBuildingAndRefusesWhatIsNoTable) {
    std::vector<std::string> lines;
    const Log log{[&](LogLevel, std::string_view line) { lines.emplace_back(line); }};
    PathInfo paths;
    paths["good"] = {{{{1, 2, 3, 0}}, {}}};
    paths["bad"] = {{{{1, 2, 3, 0}}, {}}};
    std::string text = write_path_info(paths);
    Value stored = *deserialize(text);
    // One place with two numbers spoils the whole of "bad", and "worse" is no list at all. Each
    // costs one log line and its own entry, while "good" still comes through.
    stored.set("bad", Value::list({Value::list({Value::list({Value::list({1, 2})})})}));
    stored.set("worse", "a path");
    const PathInfo read = read_path_info(serialize(stored), log);
    EXPECT_EQ(read.size(), 1);
    EXPECT_TRUE(read.contains("good"));
    EXPECT_EQ(lines.size(), 2);
    for (const std::string& broken :
         {std::string("not a table"), serialize(Value::list({1, 2, 3})), serialize(7)}) {
        EXPECT_THROW(read_path_info(broken, log), Error) << broken;
    }
}

// The ways out that the package ships for its catalogue must be those of the buildings it has read: run
// tessalune-path-info after changing one.
TEST(PathInfoFile, ShipsTheWaysOutOfEveryBuildingAsItIsRead) {
    TestWorld game;
    auto& villages = game.package<Tarrowfold>();
    const std::optional<std::string> shipped = read_file(media_folder() / path_info_file);
    ASSERT_TRUE(shipped);
    const PathInfo stored = read_path_info(*shipped, game->log);
    const PathInfo searched = search_path_info(villages.BUILDINGS, *villages.mob_world_interaction(),
                                               game->log, villages.village_log());
    for (const auto& [key, doors] : searched) {
        const auto found = stored.find(key);
        // EXPECT rather than ASSERT lets a single run name all the stale buildings.
        EXPECT_TRUE(found != stored.end() && found->second == doors)
            << key << " is stale in tarrowfold_path_info.data: run build/tessalune-path-info";
    }
}

}  // namespace
}  // namespace tessalune::tarrowfold
