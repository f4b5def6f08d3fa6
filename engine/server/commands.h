// Chat commands. The engine checks the privileges, passes on the rest of the line, and adds no reply.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/content/actor.h"

namespace tessalune {

class Guard;

struct Command {
    /// For /help: "<name> [<count>]".
    std::string params;
    std::string description;
    std::vector<std::string> privileges;
    /// Returns the reply, if there is one. The caller may be the console, which is no player.
    std::function<std::string(Actor& caller, const std::string& params)> run;
};

class Commands {
public:
    explicit Commands(Guard& guard) : guard_(guard) {}

    /// Registering a name again replaces it.
    void register_command(std::string name, Command command);
    const std::map<std::string, Command, std::less<>>& registered() const { return commands_; }

    /// Runs a line such as "time 12:00", without the slash.
    void run(Actor& caller, std::string_view line);

private:
    Guard& guard_;
    std::map<std::string, Command, std::less<>> commands_;
    std::map<std::string, std::string> packages_;
};

}  // namespace tessalune
