/*
 * Converts between directions and the orientation kept in a node's param2, and turns points and
 * param2 values. The low bits hold the orientation, so they are masked out before use. Readers
 * wrap a value that is still out of range, whereas rotate_param2 leaves it alone. The tables that
 * rotate_param2 steps through must agree with rotate_by_facedir on the sense of a quarter turn.
 */
#include "engine/content/rotation.h"

namespace tessalune {
namespace {

constexpr int facedir_bits = 31;
constexpr int facedir_count = 24;
constexpr int wallmounted_bits = 7;
constexpr int wallmounted_count = 6;

/// What each value becomes when its building makes one quarter turn.
constexpr int turned_facedir[facedir_count] = {1, 2,  3,  0, 13, 14, 15, 12, 17, 18, 19, 16,
                                               9, 10, 11, 8, 5,  6,  7,  4,  23, 20, 21, 22};
// The walls go round as 4, 2, 5, 3 and back to 4, while ceiling and floor stay put.
constexpr int turned_wallmounted[wallmounted_count] = {0, 1, 5, 4, 2, 3};

/// Each takes the model's underside to the support, and on a wall its +z upwards.
constexpr int facing_of_wallmounted[wallmounted_count] = {20, 0, 17, 15, 8, 6};

bool is_facedir(const NodeTraits& def) {
    return def.paramtype2 == Param2::facedir || def.paramtype2 == Param2::color_facedir;
}

bool is_wallmounted(const NodeTraits& def) {
    return def.paramtype2 == Param2::wallmounted || def.paramtype2 == Param2::color_wallmounted;
}

int plain_facedir(int param2) {
    // 58 masks to 26 and wraps to 2, which keeps the later lookups in range.
    return (param2 & facedir_bits) % facedir_count;
}

int plain_wallmounted(int param2) {
    return (param2 & wallmounted_bits) % wallmounted_count;
}

}  // namespace

int dir_to_facedir(Vec3 dir) {
    // The height plays no part, and a zero vector gives 0.
    if (std::abs(dir.x) > std::abs(dir.z)) {
        return dir.x < 0 ? 3 : 1;
    }
    return dir.z < 0 ? 2 : 0;
}

Pos facedir_to_dir(int facedir) {
    return rotate_by_facedir({0, 0, 1}, facedir).rounded();
}

int dir_to_wallmounted(Vec3 dir) {
    // Only a strictly larger y picks ceiling or floor, so a zero vector falls through to 4.
    if (std::abs(dir.y) > std::max(std::abs(dir.x), std::abs(dir.z))) {
        return dir.y < 0 ? 1 : 0;
    }
    if (std::abs(dir.x) > std::abs(dir.z)) {
        return dir.x < 0 ? 3 : 2;
    }
    return dir.z < 0 ? 5 : 4;
}

Pos wallmounted_to_dir(int wallmounted) {
    return face_directions[plain_wallmounted(wallmounted)];
}

int facing_of(const NodeTraits& def, int param2) {
    if (is_wallmounted(def)) {
        return facing_of_wallmounted[plain_wallmounted(param2)];
    }
    return is_facedir(def) ? plain_facedir(param2) : 0;
}

// First the turns about the node's own upright axis, then that axis is tipped over.
Vec3 rotate_by_facedir(Vec3 point, int facedir) {
    const int facing = plain_facedir(facedir);
    for (int turn = 0; turn < facing % 4; ++turn) {
        point = {point.z, point.y, -point.x};
    }
    const auto [x, y, z] = point;
    // Entry n carries +y to the top of facings 4n to 4n + 3. For facing 13, one turn takes +z to
    // +x, then entry 3 takes that to -y.
    const Vec3 tipped[] = {{x, y, z}, {x, -z, y}, {x, z, -y}, {y, -x, z}, {-y, x, z}, {-x, -y, z}};
    return tipped[facing / 4];
}

int rotate_param2(const NodeTraits& def, int param2, int quarter_turns) {
    // floor_mod makes -1 three forward turns.
    for (int turn = 0; turn < floor_mod(quarter_turns, 4); ++turn) {
        if (is_facedir(def) && (param2 & facedir_bits) < facedir_count) {
            // The upper bits survive: 37 is 32 + 5, 5 becomes 14, and the result is 46.
            param2 = (param2 & ~facedir_bits) | turned_facedir[param2 & facedir_bits];
        } else if (is_wallmounted(def) && (param2 & wallmounted_bits) < wallmounted_count) {
            param2 = (param2 & ~wallmounted_bits) | turned_wallmounted[param2 & wallmounted_bits];
        }
    }
    return param2;
}

}  // namespace tessalune
