#include "mods/game_commands/game_commands.h"

namespace tessalune::game_commands {

GameCommands::GameCommands(const Services& services) : Package(services) {
    commands.register_command("killme",
                              {
                                  .description = translate("Kill yourself to respawn"),
                                  .run = [this](Actor& caller, const std::string&) { return kill(caller); },
                              });
}

std::string GameCommands::kill(Actor& caller) {
    Player* player = caller.as_player();
    if (!player) {
        return translate("You need to be online to be killed!");
    }
    if (players.damage_enabled()) {
        player->set_hp(0);
        return {};
    }
    // At a respawn the last listener to place a player prevails, so they are asked from the newest on, and
    // the first to place the player has the last word. The static spawn point, if set, is the oldest.
    return players.on_respawn.until_handled(*player) ? std::string()
                                                     : translate("No static_spawnpoint defined");
}

}  // namespace tessalune::game_commands
