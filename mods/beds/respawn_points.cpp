// Respawn points, and the world file that keeps them: a line "x y z name" for each player, with one decimal.

#include "engine/core/files.h"
#include "engine/core/text.h"
#include "mods/beds/beds.h"

namespace tessalune::beds {
namespace {

constexpr std::string_view spawns_file = "beds_spawns";
/// The file of an older form, with one serialised map of names to positions.
constexpr std::string_view older_spawns_file = "beds_player_spawns";
/// Far more than any world's players need.
constexpr std::size_t max_file_size = 16 << 20;  // bytes

}  // namespace

bool Beds::has_respawn_point(std::string_view player_name) const {
    return is_respawn_enabled_ && spawn.contains(player_name);
}

bool Beds::can_dig(Pos bed) const {
    return std::none_of(bed_position.begin(), bed_position.end(),
                        [&](const auto& entry) { return entry.second == bed; });
}

void Beds::set_spawns() {
    for (const auto& [name, sleeper] : player) {
        // In somebody else's bed, the player's own point stays as it was.
        const Player* lying = players.find(name);
        if (lying && !world.is_protected(lying->position().rounded(), name)) {
            spawn[name] = lying->position();
        }
    }
    save_spawns();
}

void Beds::remove_spawns_at(Pos pos) {
    std::erase_if(spawn, [&](const auto& entry) { return entry.second.rounded() == pos; });
    save_spawns();
}

void Beds::save_spawns() const {
    std::string text;
    for (const auto& [name, at] : spawn) {
        text += fmt::format("{:.1f} {:.1f} {:.1f} {}\n", at.x, at.y, at.z, name);
    }
    try {
        replace_file(info.folder / spawns_file, text);
    } catch (const Error& error) {
        log.error("[beds] The respawn points could not be saved: {}", error.what());
    }
}

void Beds::read_spawns() {
    const std::filesystem::path older = info.folder / older_spawns_file;
    bool is_taken_over = false;
    if (const std::optional<std::string> text = read_file(older, max_file_size)) {
        // An older file that holds no table must not wipe out the points of the newer one.
        is_taken_over = read_older_spawns(*text);
        if (is_taken_over) {
            save_spawns();
        }
        std::error_code failure;
        std::filesystem::rename(older, info.folder / fmt::format("{}.backup", older_spawns_file), failure);
        if (failure) {
            log.error("[beds] {} could not be moved aside: {}", older_spawns_file, failure.message());
        }
    }
    if (!is_taken_over) {
        if (const std::optional<std::string> lines = read_file(info.folder / spawns_file, max_file_size)) {
            read_spawn_lines(*lines);
        }
    }
}

bool Beds::read_older_spawns(const std::string& text) {
    const std::optional<Value> table = deserialize(text);
    if (!table || !table->is_map()) {
        log.warning("[beds] {} holds no table of respawn points", older_spawns_file);
        return false;
    }
    for (const auto& [name, at] : table->entries()) {
        const std::optional<Vec3> point = at.position();
        if (point && point->is_finite() && is_inside_world(*point) && !name.empty()) {
            spawn[name] = *point;
        }
    }
    return true;
}

// A faulty line is left out, and the others are kept; the file is written anew at the next change.
void Beds::read_spawn_lines(const std::string& text) {
    int line_number = 0;
    for (const std::string& whole_line : split(text, '\n')) {
        ++line_number;
        std::string_view rest = whole_line;
        if (rest.ends_with('\r')) {
            rest.remove_suffix(1);
        }
        if (rest.empty()) {
            continue;
        }
        Vec3 point;
        bool is_whole = true;
        for (int axis = 0; axis < 3 && is_whole; ++axis) {
            const std::size_t blank = rest.find(' ');
            const std::optional<double> coordinate =
                blank == std::string_view::npos ? std::nullopt : parse_number(rest.substr(0, blank));
            is_whole = coordinate.has_value();
            point[axis] = coordinate.value_or(0);
            rest.remove_prefix(is_whole ? blank + 1 : 0);
        }
        if (!is_whole || rest.empty() || !is_inside_world(point)) {
            log.warning("[beds] Line {} of {} is no respawn point", line_number, spawns_file);
            continue;
        }
        spawn[std::string(rest)] = point;
    }
}

}  // namespace tessalune::beds
