/*
 * Says the command as a player, with damage on and off, and checks for death, position and chat.
 * Without damage, the command asks the respawn listeners from the newest to the oldest, so the
 * tests offer different placers: none, the static point, a bed, and listeners of their own.
 */
#include "mods/game_commands/game_commands.h"

#include "mods/beds/beds.h"
#include "tools/testing/test_world.h"

namespace tessalune {
namespace {

TEST(Killme, KillsWhereDamageIsOn) {
    TestWorld game;
    auto& ann = game.join("ann");
    // Counted beforehand because joining may already have brought some lines; a successful command
    // must add none.
    const std::size_t lines = ann.chat_lines.size();
    ann.say("/killme");
    EXPECT_TRUE(ann->is_dead());
    EXPECT_EQ(ann.chat_lines.size(), lines);
}

TEST(Killme, WithoutDamageOnlyMovesAPlayerWithSomewhereToGo) {
    TestWorld game({.settings = {"enable_damage=false"}});
    auto& ann = game.join("ann", Vec3{3, 0, 3});
    ann.say("/killme");
    EXPECT_EQ(ann.chat_lines.back(), "No static_spawnpoint defined");
    EXPECT_EQ(ann->position(), (Vec3{3, 0, 3}));
    EXPECT_FALSE(ann->is_dead());

    game->settings.set("static_spawnpoint", "(10,20,30)");
    ann.say("/killme");
    EXPECT_EQ(ann->position(), (Vec3{10, 20, 30}));

    // A bed prevails over the static point, as at a respawn.
    game.package<beds::Beds>().spawn["ann"] = {5, 1, 5};
    const std::size_t lines = ann.chat_lines.size();
    ann.say("/killme");
    EXPECT_EQ(ann->position(), (Vec3{5, 1, 5}));
    EXPECT_EQ(ann.chat_lines.size(), lines);
}

TEST(Killme, AsksNoPlacerAfterTheFirstThatPlacesThePlayer) {
    TestWorld game({.settings = {"enable_damage=false"}});
    auto& ann = game.join("ann");
    game.package<beds::Beds>().spawn["ann"] = {5, 1, 5};
    int asked_after = 0;
    // Counts the call and declines. It is added before the listener that places the player, so it
    // would be asked after it. That one's true ends the search, and neither this listener nor the
    // bed gets a turn.
    game->players.on_respawn.add([&](Player&) { return ++asked_after, false; });
    game->players.on_respawn.add([&](Player& player) {
        player.set_position({7, 7, 7});
        return true;
    });
    ann.say("/killme");
    EXPECT_EQ(ann->position(), (Vec3{7, 7, 7}));
    EXPECT_EQ(asked_after, 0);
}

}  // namespace
}  // namespace tessalune
