// The chat command "killme": a player ends their own life to start again, or where nobody can be hurt, is
// placed where a respawning player would be.
#pragma once

#include "engine/server/package.h"

namespace tessalune::game_commands {

class GameCommands : public Package {
public:
    explicit GameCommands(const Services& services);

private:
    std::string kill(Actor& caller);
};

}  // namespace tessalune::game_commands
