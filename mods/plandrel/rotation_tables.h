// What a node's stored param2 becomes when its building is turned by quarter turns and perhaps mirrored, so
// that stairs, doors, torches and ladders still face the way they should. Built once at load.
//
//     const auto& [turned, x_mirrored, z_mirrored] = plandrel.rotation_table.facedir[value][quarter_turns];
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace tessalune {
class Content;
}

namespace tessalune::plandrel {

enum class RotationKind { none, facedir, wallmounted };

/// A facing value mirrored: [0] reverses z (swaps +z and -z), [1] reverses x. The second is not its own
/// inverse: 13 goes to 17, but 17 to 15.
constexpr std::array<std::array<std::uint8_t, 24>, 2> mirror_facedir = {{
    {2, 1, 0, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15, 16, 17, 18, 19, 22, 21, 20, 23},
    {0, 3, 2, 1, 4, 7, 6, 5, 8, 9, 10, 11, 16, 17, 18, 19, 12, 15, 14, 13, 20, 23, 22, 21},
}};

/// The value turned 0, 1, 2 and 3 quarter turns, each taking +z to +x. A kind that does not turn gives the
/// value four times.
std::array<int, 4> get_param2_rotated(RotationKind kind, int value);

/// For each stored value and quarter turns.
struct RotatedParam2 {
    std::uint8_t turned;
    /// For a building mirrored along its own x axis, then turned.
    std::uint8_t x_mirrored;
    /// Along its own z axis, then turned.
    std::uint8_t z_mirrored;

    bool operator==(const RotatedParam2&) const = default;
};

struct RotationTable {
    RotationTable();

    /// Nothing for a value beyond the kind's table, which stays as it is.
    const RotatedParam2* find(RotationKind kind, int value, int quarter_turns) const;

    std::array<std::array<RotatedParam2, 4>, 24> facedir;
    std::array<std::array<RotatedParam2, 4>, 6> wallmounted;
};

/// The names that change when a building is mirrored: the older two-node doors, whose hinge side is part of
/// the name.
class MirroredNodes {
public:
    /// Enters the names as given and, where either is an alias of a node, with its target as well.
    void add_mirrored_node_type(const Content& content, const std::string& name, const std::string& mirrored);
    /// Null if the name stays.
    const std::string* find(const std::string& name) const;

    /// The four older door materials, each bottom and top half, both ways.
    void add_door_halves(const Content& content);

private:
    std::map<std::string, std::string, std::less<>> mirrored_node_;
};

}  // namespace tessalune::plandrel
