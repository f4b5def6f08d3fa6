/*
 * Stores a home as text in the metadata of an online player and falls back on a map read once from
 * an older file. The constructor loads that map and registers the two commands, which go through
 * the same set and go that other packages can call. Reading prefers the metadata; setting a home
 * also drops the player's entry from the map and rewrites the file. Homes are looked up by player
 * name, and a player who is not online has none as far as get is concerned.
 */
#include "mods/sethome/sethome.h"

#include "engine/core/files.h"
#include "engine/core/text.h"

namespace tessalune::sethome {
namespace {

constexpr std::string_view older_homes_file = "homes";
constexpr std::size_t max_file_size = 16 << 20;  // bytes

// The cast matters because std::isalnum is undefined for negative values, which a plain char may
// hold.
bool is_name_character(char character) {
    return std::isalnum(static_cast<unsigned char>(character)) || character == '_' || character == '-';
}

/// "x y z name", each part parted from the next by one white-space character.
std::optional<std::pair<std::string, Vec3>> read_home_line(std::string_view line) {
    const std::vector<std::string> words = split_words(line);
    // A line with more or fewer than four words is dropped whole, and so is a name such as "a:b",
    // whose colon is not a name character.
    if (words.size() != 4 || words[3].empty() || !std::ranges::all_of(words[3], is_name_character)) {
        return std::nullopt;
    }
    Vec3 home;
    for (int axis = 0; axis < 3; ++axis) {
        const std::optional<double> coordinate = parse_number(words[axis]);
        if (!coordinate) {
            return std::nullopt;
        }
        home[axis] = *coordinate;
    }
    // A home that parses but lies outside the world is dropped here, so it never reaches the map
    // or set_position.
    if (!is_inside_world(home)) {
        return std::nullopt;
    }
    return std::pair(words[3], home);
}

}  // namespace

Sethome::Sethome(const Services& services) : Package(services) {
    privileges.register_privilege("home", {
                                              .description = translate("Can use /sethome and /home"),
                                              .give_to_singleplayer = false,
                                          });
    read_older_homes();
    register_commands();
}

// A last line without its line end is left out, as it may be one that was being written.
void Sethome::read_older_homes() {
    const std::optional<std::string> text = read_file(info.folder / older_homes_file, max_file_size);
    if (!text) {
        return;
    }
    std::string_view rest = *text;
    // Either character ends a line, so "\r\n" yields an additional empty line, which
    // read_home_line turns down. The view points into text, which has to outlive the loop.
    for (std::size_t end; (end = rest.find_first_of("\r\n")) != std::string_view::npos;
         rest.remove_prefix(end + 1)) {
        if (const auto home = read_home_line(rest.substr(0, end))) {
            // insert does not overwrite, so the first of two lines for the same name wins.
            older_homes_.insert(*home);
        }
    }
}

void Sethome::write_older_homes() const {
    std::string text;
    for (const auto& [name, home] : older_homes_) {
        // One decimal is kept, so a home at 1.26 is written as 1.3, while the map holds the exact
        // value until the next start. The line end after the last entry is needed too, since
        // read_older_homes leaves out an unfinished line.
        text += fmt::format("{:.1f} {:.1f} {:.1f} {}\n", home.x, home.y, home.z, name);
    }
    replace_file(info.folder / older_homes_file, text);
}

bool Sethome::set(const std::string& player_name, std::optional<Vec3> position) {
    Player* player = players.find(player_name);
    if (!player || !position) {
        return false;
    }
    // The new home is stored before the older one is touched, so a failure to write the file
    // cannot leave the player without a home.
    player->meta.set_string(home_key, pos_text(*position));
    if (const auto older = older_homes_.find(player_name); older != older_homes_.end()) {
        // Copied first, because erase ends the life of the entry. The erase in turn must come
        // before the write, which puts out whatever the map holds.
        const Vec3 kept = older->second;
        older_homes_.erase(older);
        try {
            write_older_homes();
        } catch (const Error& error) {
            // The older home stays until the file can be written; the new one is set all the same.
            older_homes_[player_name] = kept;
            log.warning("[sethome] {} could not be written: {}", older_homes_file, error.what());
        }
    }
    return true;
}

std::optional<Vec3> Sethome::get(const std::string& player_name) const {
    const Player* player = players.find(player_name);
    if (!player) {
        return std::nullopt;
    }
    // Metadata that does not parse as a position counts as no home, and the search goes on to the
    // older homes.
    if (const std::optional<Vec3> home = parse_pos(player->meta.get_string(home_key))) {
        return home;
    }
    const auto older = older_homes_.find(player_name);
    return older == older_homes_.end() ? std::nullopt : std::optional(older->second);
}

bool Sethome::go(const std::string& player_name) {
    Player* player = players.find(player_name);
    const std::optional<Vec3> home = get(player_name);
    // Both causes give the same false, so the command answers either with the hint to set a home.
    if (!player || !home) {
        return false;
    }
    player->set_position(*home);
    return true;
}

void Sethome::register_commands() {
    commands.register_command("home", {
                                          .description = translate("Teleport you to your home point"),
                                          .privileges = {"home"},
                                          .run =
                                              [this](Actor& caller, const std::string&) {
                                                  return go(caller.player_name())
                                                             ? translate("Teleported to home!")
                                                             : translate("Set a home using /sethome");
                                              },
                                      });
    commands.register_command("sethome", {
                                             .description = translate("Set your home point"),
                                             .privileges = {"home"},
                                             .run =
                                                 [this](Actor& caller, const std::string&) {
                                                     const Player* player = caller.as_player();
                                                     // The test of player comes first, as position() is
                                                     // called through that pointer: a caller who is not a
                                                     // player gets "Player not found!".
                                                     return player && set(caller.player_name(),
                                                                          player->position())
                                                                ? translate("Home set!")
                                                                : translate("Player not found!");
                                                 },
                                         });
}

}  // namespace tessalune::sethome
