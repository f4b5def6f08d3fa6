/*
 * Defines the handlers of the built-in chat commands and registers them. Each handler gets the
 * services, the caller and the trimmed rest of the line, and returns its reply as text, for
 * mistakes too. Arguments are looked up and checked before anything is changed or logged. The
 * privileges listed at registration are tested before a handler runs; handlers ask for more
 * themselves where it depends on the arguments, as with moving somebody else or setting the clock.
 */
#include "engine/server/builtin_commands.h"

#include "engine/objects/player_link.h"
#include "engine/server/package.h"

namespace tessalune {
namespace {

using Reply = std::string;

// The name must be registered, since the result of the lookup is used untested.
Reply usage(const Services& game, std::string_view name) {
    return fmt::format("Usage: /{} {}", name, game.commands.registered().find(name)->second.params);
}

Reply no_such_player(std::string_view name) {
    return fmt::format("There is no player named \"{}\".", name);
}

/// For the log: a command typed on the server's console has nobody's name.
std::string_view who(const Actor& caller) {
    return caller.player_name().empty() ? "the console" : std::string_view(caller.player_name());
}

/// The first word, and the rest.
std::pair<std::string, std::string> first_word(std::string_view text) {
    // Without a space the whole text is the word and the rest is empty. "bob  stone 5" gives "bob"
    // and "stone 5".
    const std::string_view word = text.substr(0, text.find(' '));
    return {std::string(word), std::string(trim(text.substr(word.size())))};
}

// A named topic is explained whether or not the caller may run it. The list holds just the
// commands whose privileges the caller has in full, so one that needs none is listed for
// everybody.
Reply help(const Services& game, Actor& caller, const std::string& topic) {
    const auto& commands = game.commands.registered();
    if (const auto found = commands.find(topic); found != commands.end()) {
        const Command& command = found->second;
        return fmt::format("/{}{}{}: {}", topic, command.params.empty() ? "" : " ", command.params,
                           command.description);
    }
    if (!topic.empty()) {
        return fmt::format("There is no command /{}.", topic);
    }
    std::vector<std::string> names;
    for (const auto& [name, command] : commands) {
        if (std::all_of(command.privileges.begin(), command.privileges.end(),
                        [&](const std::string& privilege) { return caller.has_privilege(privilege); })) {
            names.push_back(name);
        }
    }
    return fmt::format("Commands: {}. Type /help <command> for more.", join(names, ", "));
}

Reply privs(const Services& game, Actor& caller, const std::string& params) {
    const std::string& name = params.empty() ? caller.player_name() : params;
    if (!game.privileges.has_account(name)) {
        return no_such_player(name);
    }
    const Privileges::Names held = game.privileges.of(name);
    return fmt::format("Privileges of {}: {}", name, join({held.begin(), held.end()}, ", "));
}

Reply change_privileges(const Services& game, Actor& caller, const std::string& params, bool held) {
    const auto [name, rest] = first_word(params);
    // Commas and spaces both separate: "bob fly, fast" leaves "fly, fast", which becomes "fly" and
    // "fast".
    std::vector<std::string> listed = split_words(replace_all(rest, ",", " "));
    if (listed.empty()) {
        return usage(game, held ? "grant" : "revoke");
    }
    if (!game.privileges.has_account(name)) {
        return no_such_player(name);
    }
    // "all" counts only as the entire list; beside other names it is looked up as a privilege like
    // them.
    if (rest == "all") {
        listed.clear();
        for (const auto& [privilege, definition] : game.privileges.registered()) {
            listed.push_back(privilege);
        }
    }
    // Every name is checked before the first is set, so one misspelt privilege leaves the account
    // as it was.
    for (const std::string& privilege : listed) {
        if (!game.privileges.registered().contains(privilege)) {
            return fmt::format("There is no privilege named \"{}\".", privilege);
        }
    }
    for (const std::string& privilege : listed) {
        game.privileges.set(name, privilege, held);
    }
    game.log.action("{} {} {} for {}", who(caller), held ? "grants" : "revokes", join(listed, ", "), name);
    // The reply is read from the account again and so shows the outcome, including privileges held
    // before.
    return privs(game, caller, name);
}

Reply grant(const Services& game, Actor& caller, const std::string& params) {
    return change_privileges(game, caller, params, true);
}

Reply revoke(const Services& game, Actor& caller, const std::string& params) {
    return change_privileges(game, caller, params, false);
}

Reply give(const Services& game, Actor& caller, const std::string& params) {
    const auto [first, rest] = first_word(params);
    // A colon in the first word marks it as an item: "default:stone 5" is for the caller, "bob
    // default:stone 5" for bob. An item name without a colon needs the player's name in front,
    // even for oneself.
    const bool to_self = first.find(':') != std::string::npos;
    const ItemStack stack(to_self ? params : rest);
    Player* player = to_self ? caller.as_player() : game.players.find(first);
    // The console has no inventory, so it must name a player.
    if (stack.empty() || (to_self && !player)) {
        return usage(game, "give");
    }
    if (!player) {
        return no_such_player(first);
    }
    if (!game.content.find_item(stack.name()) || stack.name() == "ignore") {
        return fmt::format("There is no item named \"{}\".", stack.name());
    }
    // `add_item` returns what did not fit: if 99 are asked for and 9 come back, 90 were given, and
    // that is the number logged and reported.
    const int given = stack.count() - player->inventory.add_item("main", stack).count();
    game.log.action("{} gives {} {} to {}", who(caller), given, stack.name(), player->player_name());
    return given == 0 ? fmt::format("{} has no room for that.", player->player_name())
                      : fmt::format("Gave {} {} to {}.", given, stack.name(), player->player_name());
}

Reply teleport(const Services& game, Actor& caller, const std::string& params) {
    const auto destination_of = [&](const std::string& text) -> std::optional<Vec3> {
        const Player* player = game.players.find(text);
        // A player's name wins over coordinates. Those may be spaced freely: "1, 2, 3" and "1 2 3"
        // both reach the parser as "1,2,3".
        return player ? player->position() : parse_pos(join(split_words(replace_all(text, ",", " ")), ","));
    };
    Player* traveller = caller.as_player();
    // All of the text is tried as a destination for the caller first. Only if that fails is the
    // first word taken as the traveller, so "bob 1,2,3" moves bob.
    std::optional<Vec3> destination = destination_of(params);
    if (!destination) {
        const auto [name, rest] = first_word(params);
        traveller = game.players.find(name);
        destination = destination_of(rest);
    }
    // The traveller is null if the name is unknown, or if the console gives a destination alone.
    if (!traveller || !destination) {
        return usage(game, "teleport");
    }
    // Comparing the objects lets callers name themselves without the further privilege.
    if (traveller != &caller && !caller.has_privilege("server")) {
        return "You don't have permission to teleport others (missing privileges: server).";
    }
    // An attached player is refused here, before the position is touched.
    if (traveller->parent()) {
        return fmt::format("{} must get off first.", traveller->player_name());
    }
    traveller->set_position(*destination);
    return fmt::format("Teleported {} to {}.", traveller->player_name(), destination->rounded());
}

Reply time(const Services& game, Actor& caller, const std::string& params) {
    constexpr int minutes_per_day = 24 * 60;
    if (!params.empty()) {
        if (!caller.has_privilege("settime")) {
            return "You don't have permission to set the time (missing privileges: settime).";
        }
        const std::vector<std::string> parts = split(params, ':');
        // Text that is not two numbers around one colon turns into -1 and fails the range test
        // below, along with hours above 23 and minutes above 59.
        const int hour = parts.size() == 2 ? parse_int(parts[0]).value_or(-1) : -1;
        const int minute = parts.size() == 2 ? parse_int(parts[1]).value_or(-1) : -1;
        if (hour < 0 || hour > 23 || minute < 0 || minute > 59) {
            return usage(game, "time");
        }
        // The clock takes a fraction of a day: 12:30 is minute 750 of 1440, about 0.521.
        game.clock.set_time_of_day(double(hour * 60 + minute) / minutes_per_day);
    }
    // Rounding gives back the minute that was set in spite of inexact fractions. Just before
    // midnight it can reach 1440, which the remainder turns into 0:00.
    const int minutes = round_to_int(game.clock.time_of_day() * minutes_per_day) % minutes_per_day;
    return fmt::format("It is {}:{:02}.", minutes / 60, minutes % 60);
}

Reply clear_objects(const Services& game, Actor& caller, const std::string&) {
    game.log.action("{} clears all active objects", who(caller));
    game.objects.clear();
    return "Removed every entity near a player.";
}

Reply kick(const Services& game, Actor& caller, const std::string& params) {
    const auto [name, reason] = first_word(params);
    Player* player = game.players.find(name);
    if (!player) {
        // An empty name means that the argument was left out, which calls for the usage and not
        // for a failed lookup.
        return name.empty() ? usage(game, "kick") : no_such_player(name);
    }
    game.log.action("{} kicks {}", who(caller), name);
    player->link().kicked(reason.empty() ? "You were sent off the server." : reason);
    // The reply uses the parsed name, so the player is not needed once the link has been told.
    return fmt::format("Kicked {}.", name);
}

}  // namespace

// Each command keeps its own copy of `services`. What that refers to is not copied and must
// outlive the registered commands.
void register_builtin_commands(const Services& services, std::function<void()> request_stop) {
    const auto add = [&](std::string name, Command command, auto run) {
        // The table entries give parameters, description and privileges; the handler is filled in
        // here with the services bound as its first argument.
        command.run = std::bind_front(run, services);
        services.commands.register_command(std::move(name), std::move(command));
    };
    add("help", {"[<command>]", "List the commands, or explain one"}, help);
    add("privs", {"[<player>]", "Show a player's privileges"}, privs);
    add("grant", {"<player> <privilege>[, ...] | all", "Give a player privileges", {"privs"}}, grant);
    add("revoke", {"<player> <privilege>[, ...] | all", "Take privileges from a player", {"privs"}}, revoke);
    add("give", {"[<player>] <item> [<count>]", "Give items", {"give"}}, give);
    add("teleport", {"[<player>] <x>,<y>,<z> | <to player>", "Move to a place or a player", {"teleport"}},
        teleport);
    add("time", {"[<hour>:<minute>]", "Show or set the time of day"}, time);
    add("clearobjects", {"", "Remove every entity near a player", {"server"}}, clear_objects);
    add("kick", {"<player> [<reason>]", "Send a player off the server", {"kick"}}, kick);
    add("shutdown", {"", "Save the world and stop the server", {"server"}},
        [request_stop = std::move(request_stop)](const Services& game, Actor& caller, const std::string&) {
            game.log.action("{} shuts the server down", who(caller));
            // Called before the reply is returned, so it has to come back for the caller to be
            // answered.
            request_stop();
            return Reply("The server is shutting down.");
        });
}

}  // namespace tessalune
