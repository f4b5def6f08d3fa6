// The chat commands: each player's choice of sky, and the sky events of those who run the server.
#include "mods/caelward/caelward.h"

namespace tessalune::caelward {
namespace {

constexpr const char* chatcommand_settings =
    "Caelward settings; \"off\" to disable; \"biome\" for default; \"skybox skybox_name\" for skybox mode. \n"
    "Set shadow intensity with \"shadow\". Toggle star colorization with \"toggle_star_color\", toggle "
    "sun/moon scaling with \"toggle_scaling\".";
constexpr const char* chatcommand_deactivate = "The sky is now set to be Tessalune default.";
constexpr const char* chatcommand_biome = "The sky is now set to be biome-adaptive.";
constexpr const char* chatcommand_set_skybox = "The sky is now set to be a skybox, ";
constexpr const char* chatcommand_invalid_skybox = "That was not a valid skybox.";
constexpr const char* chatcommand_shadow = "The shadow intensity is now: ";
constexpr const char* chatcommand_invalid_shadow = "The shadow intensity must be a number.";
constexpr const char* chatcommand_no_player = "Only a player in the world has a sky to change.";

// Pairs the stored name of a switch with its replies. toggle uses the entry it finds without a
// check, so every name passed to it needs a row here.
struct ToggleStrings {
    const char* value;
    const char* on;
    const char* off;
};
constexpr ToggleStrings toggle_strings[] = {
    {"star_coloring", "Star colorization enabled.", "Star colorization disabled."},
    {"scaling", "Sun and Moon scaling enabled.", "Sun and Moon scaling disabled."},
};

/// Runs of printable characters other than the blank.
std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        // Where char is signed, the bytes of non-ASCII UTF-8 letters are negative and would count
        // as separators; as unsigned values they stay in the word.
        const auto byte = static_cast<unsigned char>(c);
        if (byte > ' ' && byte != 0x7f) {
            word += c;
        } else if (!word.empty()) {
            // The exchange hands over the finished word and leaves an empty one to collect the
            // next.
            words.push_back(std::exchange(word, {}));
        }
    }
    // Text that does not end in a separator still holds its last word here.
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

}  // namespace

void Caelward::register_commands() {
    commands.register_command(
        "caelward", {
                        .params = "<option> <parameter>",
                        .description = chatcommand_settings,
                        .privileges = {},
                        .run = [this](Actor& caller,
                                      const std::string& params) { return run_sky_command(caller, params); },
                    });
    commands.register_command("caelward_event", {
                                                    .params = "<event_name>",
                                                    .description = "Initiate an event",
                                                    .privileges = {"server"},
                                                    .run =
                                                        [this](Actor&, const std::string& params) {
                                                            // "deactivate" is reserved by this command, so an
                                                            // event with that name could not be started through
                                                            // it.
                                                            if (params != "deactivate") {
                                                                // The order matters: end_event resets the stored
                                                                // name to "none" and would end the new event if it
                                                                // ran second. Players also read the old event's
                                                                // farewell before the new greeting.
                                                                end_event();
                                                                start_event(params);
                                                            } else {
                                                                end_event();
                                                            }
                                                            return std::string();
                                                        },
                                                });
}

std::string Caelward::run_sky_command(Actor& caller, const std::string& params) {
    const std::vector<std::string> words = words_of(params);
    const std::string option = words.empty() ? "" : words[0];
    // Words after the second are ignored, so "skybox sky now" asks for "sky", and a name
    // containing a blank cannot be chosen.
    const std::string argument = words.size() > 1 ? words[1] : "";
    constexpr std::string_view options[] = {"off",           "biome", "skybox", "shadow", "toggle_star_color",
                                            "toggle_scaling"};
    // Empty or unknown options get an empty reply, before the caller is even looked up as a
    // player.
    if (std::find(std::begin(options), std::end(options), option) == std::end(options)) {
        return {};
    }
    Player* player = players.find(caller.player_name());
    if (!player) {
        return chatcommand_no_player;
    }
    if (option == "off") {
        deactivate(*player);
        return chatcommand_deactivate;
    }
    if (option == "biome") {
        biome_mode(*player);
        return chatcommand_biome;
    }
    if (option == "skybox") {
        return choose_skybox(*player, argument);
    }
    if (option == "shadow") {
        return choose_shadow(*player, argument);
    }
    // Only the two toggles are left here. A new option needs both an entry in the list above and a
    // branch before this line, or it would toggle the scaling.
    return toggle(*player, option == "toggle_star_color" ? "star_coloring" : "scaling");
}

std::string Caelward::choose_skybox(Player& player, const std::string& name) {
    // Checked first because skyboxes.at below throws for an unknown name.
    if (!verify_skybox(name)) {
        return chatcommand_invalid_skybox;
    }
    set_skybox(player, name);
    return chatcommand_set_skybox + skyboxes.at(name).description;
}

std::string Caelward::choose_shadow(Player& player, const std::string& value) {
    // Only a number is stored: anything else would be read back at every join.
    if (!parse_number(value)) {
        return chatcommand_invalid_shadow;
    }
    // Stored before set_shadows, which takes the intensity from storage and not from an argument.
    // The text is kept as typed, so "0.5" is also what the reply shows.
    write(player.player_name(), "shadow_intensity", value);
    set_shadows(player);
    return fmt::format("{}{}.", chatcommand_shadow, value);
}

std::string Caelward::toggle(Player& player, const std::string& value) {
    const auto strings = std::find_if(std::begin(toggle_strings), std::end(toggle_strings),
                                      [&](const ToggleStrings& entry) { return entry.value == value; });
    // Any stored value other than "true" counts as off and is switched on. apply_sky_params reads
    // the result, so the choice shows when the sky is next applied.
    if (read(player.player_name(), value) == "true") {
        write(player.player_name(), value, "false");
        return strings->off;
    }
    write(player.player_name(), value, "true");
    return strings->on;
}

void Caelward::start_event(const std::string& name) {
    const auto event = event_data.find(name);
    // An unknown name leaves the storage, the tables and the chat untouched.
    if (event == event_data.end()) {
        return;
    }
    // The name is all that is stored of an event. has_event and build_color_tables look up its
    // tints by this name, also after a restart.
    storage.set_string("event", name);
    // Makes the next step derive the event colours before it updates any player.
    tables_built = false;
    players.send_chat_to_all(event->second.start_message);
}

void Caelward::end_event() {
    // Looked up before the stored name is overwritten, since the farewell below still needs the
    // entry.
    const auto event = event_data.find(running_event());
    if (running_event() == "none") {
        return;
    }
    // A stored event that this run does not define has no message to send, but it is still
    // cleared.
    if (event != event_data.end()) {
        players.send_chat_to_all(event->second.end_message);
    }
    storage.set_string("event", "none");
    tables_built = false;
}

}  // namespace tessalune::caelward
