/*
 * Works out ahead of time which value a node's facing takes when its building is turned, plain or
 * mirrored, so that placing a node needs only a lookup. The RotationTable constructor runs each
 * value through get_param2_rotated and derives both mirrored values from the turned one.
 * MirroredNodes handles nodes whose mirror image has another name. It resolves aliases at the
 * moment a pair is added, so nodes and aliases have to be registered before that.
 */
#include "mods/plandrel/rotation_tables.h"

#include <fmt/core.h>

#include "engine/content/content.h"

namespace tessalune::plandrel {
namespace {

// One quarter turn of each kind.
constexpr std::array<std::uint8_t, 24> rotate_facedir = {1, 2,  3,  0, 13, 14, 15, 12, 17, 18, 19, 16,
                                                         9, 10, 11, 8, 5,  6,  7,  4,  23, 20, 21, 22};
// 0 and 1 stay as they are. The others form one ring, 2 to 5 to 3 to 4 and back to 2, so two steps
// lead to the opposite wall.
constexpr std::array<std::uint8_t, 6> rotate_wallmounted = {0, 1, 5, 4, 2, 3};

constexpr int z_reversed = 0;
constexpr int x_reversed = 1;

/// A wall-mounted node on a wall at +x or -x, which a mirror in x turns round.
bool hangs_along_x(int value) {
    return value == 2 || value == 3;
}
bool hangs_along_z(int value) {
    return value == 4 || value == 5;
}

const char* const door_materials[] = {"wood", "steel", "glass", "obsidian_glass"};

/// The target of an alias that names a registered node, else the name.
std::string resolved_node(const Content& content, const std::string& name) {
    // Follows a single step. An alias that leads to another alias, to nothing or to an
    // unregistered node gives back the name unchanged.
    const auto alias = content.aliases().find(name);
    if (alias == content.aliases().end() || alias->second.empty()) {
        return name;
    }
    const auto target = content.aliases().find(alias->second);
    const NodeDef* node = content.find_node(alias->second);
    return target == content.aliases().end() && node && node->known ? alias->second : name;
}

}  // namespace

// Each entry is one step on from the entry before it: facedir 4 gives 4, 13, 10, 19, and
// wallmounted 2 gives 2, 5, 3, 4. A value outside its kind's table is carried through all four.
std::array<int, 4> get_param2_rotated(RotationKind kind, int value) {
    std::array<int, 4> turns = {value, value, value, value};
    for (int turn = 1; turn < 4; ++turn) {
        const int last = turns[turn - 1];
        if (kind == RotationKind::facedir && last >= 0 && last < 24) {
            turns[turn] = rotate_facedir[last];
        } else if (kind == RotationKind::wallmounted && last >= 0 && last < 6) {
            turns[turn] = rotate_wallmounted[last];
        }
    }
    return turns;
}

RotationTable::RotationTable() {
    for (int value = 0; value < 24; ++value) {
        const auto turns = get_param2_rotated(RotationKind::facedir, value);
        for (int r = 0; r < 4; ++r) {
            const int t = turns[r];
            // Mirrored along its own x and turned an even number of times, a building is reversed along
            // world x; turned an odd number of times, along world z.
            const bool even = r % 2 == 0;
            // The mirror works on the turned value, so its axis has to turn too. Value 0 after one
            // turn is 1; mirrored along the building's x it is reversed in world z and stays 1,
            // while mirrored along its z it becomes 3.
            facedir[value][r] = {
                .turned = static_cast<std::uint8_t>(t),
                .x_mirrored = mirror_facedir[even ? x_reversed : z_reversed][t],
                .z_mirrored = mirror_facedir[even ? z_reversed : x_reversed][t],
            };
        }
    }
    for (int value = 0; value < 6; ++value) {
        const auto turns = get_param2_rotated(RotationKind::wallmounted, value);
        for (int r = 0; r < 4; ++r) {
            const int t = turns[r];
            // Half a turn further on is the opposite wall. For value 2 after one turn, t is 5 and
            // the opposite is 4; 5 hangs along z, so x_mirrored becomes 4 and z_mirrored stays 5.
            const int opposite = turns[(r + 2) % 4];
            const bool even = r % 2 == 0;
            const bool flips_in_x = even ? hangs_along_x(t) : hangs_along_z(t);
            const bool flips_in_z = even ? hangs_along_z(t) : hangs_along_x(t);
            wallmounted[value][r] = {
                .turned = static_cast<std::uint8_t>(t),
                .x_mirrored = static_cast<std::uint8_t>(flips_in_x ? opposite : t),
                .z_mirrored = static_cast<std::uint8_t>(flips_in_z ? opposite : t),
            };
        }
    }
}

const RotatedParam2* RotationTable::find(RotationKind kind, int value, int quarter_turns) const {
    // Brings any count into 0 to 3, negative ones included: -1 becomes 3 and 5 becomes 1.
    const int r = ((quarter_turns % 4) + 4) % 4;
    if (kind == RotationKind::facedir && value >= 0 && value < 24) {
        return &facedir[value][r];
    }
    if (kind == RotationKind::wallmounted && value >= 0 && value < 6) {
        return &wallmounted[value][r];
    }
    return nullptr;
}

void MirroredNodes::add_mirrored_node_type(const Content& content, const std::string& name,
                                           const std::string& mirrored) {
    mirrored_node_[name] = mirrored;
    // Comes second on purpose: where only the mirrored name is an alias, this overwrites the entry
    // above with the real node. Without aliases it writes the same pair again. Only one direction
    // is entered, so a pair needs two calls.
    mirrored_node_[resolved_node(content, name)] = resolved_node(content, mirrored);
}

const std::string* MirroredNodes::find(const std::string& name) const {
    const auto found = mirrored_node_.find(name);
    return found == mirrored_node_.end() ? nullptr : &found->second;
}

void MirroredNodes::add_door_halves(const Content& content) {
    for (const char* material : door_materials) {
        const std::string door = fmt::format("doors:door_{}", material);
        add_mirrored_node_type(content, door + "_b_1", door + "_b_2");
        add_mirrored_node_type(content, door + "_t_1", door + "_t_2");
        add_mirrored_node_type(content, door + "_b_2", door + "_b_1");
        add_mirrored_node_type(content, door + "_t_2", door + "_t_1");
    }
}

}  // namespace tessalune::plandrel
