/*
 * Collects the media names in a loaded game's definitions, without stepping the game, and expects
 * none missing.
 */
#include <gmock/gmock.h>

#include "mods/game.h"
#include "tools/harness/harness.h"
#include "tools/harness/media_use.h"

namespace tessalune {
namespace {

TEST(Media, EveryImageModelAndSoundThatADefinitionNamesIsThere) {
    Harness game(game_packages(), {}, [](LogLevel, std::string_view) {});
    MediaUse use;
    use.add_definitions(game.server());
    // Had nothing been collected, the check below would pass without proving anything.
    EXPECT_GT(use.names().size(), 500U);
    EXPECT_THAT(use.missing(), testing::IsEmpty());
}

}  // namespace
}  // namespace tessalune
