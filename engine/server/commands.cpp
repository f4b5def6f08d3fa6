/*
 * Keeps the chat commands by name and runs a typed line: look up, check privileges, call the
 * handler under the guard, send the reply.
 */
#include "engine/server/commands.h"

#include "engine/core/guard.h"

namespace tessalune {

void Commands::register_command(std::string name, Command command) {
    // The name is copied here because the next line moves it away.
    packages_[name] = guard_.package();
    commands_[std::move(name)] = std::move(command);
}

void Commands::run(Actor& caller, std::string_view line) {
    const std::string name(line.substr(0, line.find(' ')));
    const auto found = commands_.find(name);
    if (found == commands_.end()) {
        caller.send_chat(fmt::format("There is no command /{}. Try /help.", name));
        return;
    }

    // Starting from all that the command requires, those held are struck out, and what remains is
    // reported.
    std::vector<std::string> missing = found->second.privileges;
    std::erase_if(missing, [&](const std::string& privilege) { return caller.has_privilege(privilege); });
    if (!missing.empty()) {
        caller.send_chat(fmt::format(
            "You don't have permission to run this command (missing privileges: {}).", join(missing, ", ")));
        return;
    }

    const std::string params(trim(line.substr(name.size())));
    // Stands unless the handler returns and overwrites it.
    std::string reply = "The command failed; the server's log says why.";
    guard_.run(packages_.at(name), [&] { reply = found->second.run(caller, params); });
    if (!reply.empty()) {
        caller.send_chat(reply);
    }
}

}  // namespace tessalune
