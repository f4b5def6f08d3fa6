/*
 * Holds the shipped ways out to a fresh search of the catalogue, and checks the wording and
 * numbering of the dead-end lines on a small case made by hand.
 */
#include "tools/path_info/catalogue_paths.h"

#include "engine/core/files.h"
#include "mods/tarrowfold/path_info_file.h"
#include "tools/testing/test_world.h"

namespace tessalune::path_info {
namespace {

// The village generator ships the ways out of its buildings; after a building changes, run
// tessalune-path-info.
TEST(CataloguePaths, TheShippedFileHoldsTheWaysOutOfTheBuildingsAsTheyAre) {
    TestWorld game;
    const std::optional<std::string> shipped = read_file(media_folder() / tarrowfold::path_info_file);
    ASSERT_TRUE(shipped);
    const tarrowfold::PathInfo searched = search_catalogue(game.server());
    EXPECT_FALSE(searched.empty());
    // Both sides are compared as PathInfo, so what counts is what the file reads as, not its
    // bytes.
    EXPECT_TRUE(tarrowfold::read_path_info(*shipped, game->log) == searched)
        << "tarrowfold_path_info.data is stale: run build/tessalune-path-info";
    EXPECT_THAT(dead_ends(searched), testing::IsEmpty());
}

TEST(CataloguePaths, TellWhichPlacesLeadNowhere) {
    tarrowfold::PathInfo paths;
    paths["a"] = {};
    // The second entry is empty and is told as place 2; the fourth is empty too, but the last
    // entry is no place.
    paths["b"] = {{{{1, 1, 1, 2, 0}}, {}, {{2, 2, 2, 2, 0}}, {}}};
    EXPECT_THAT(dead_ends(paths), testing::ElementsAre("a: no way out at all", "b: place 2 has no way out"));
}

}  // namespace
}  // namespace tessalune::path_info
