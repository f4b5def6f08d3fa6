// Points, node positions and boxes. The unit is the node, and a node's centre lies at whole coordinates.
// x points right, y up and z forward. Yaw 0 faces +z and a quarter turn faces -x.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <cstdint>
#include <functional>
#include <numbers>

namespace tessalune {

constexpr double pi = std::numbers::pi;

constexpr double radians(double degrees) {
    return degrees * (pi / 180);
}
constexpr double degrees(double radians) {
    return radians * (180 / pi);
}

/// Division and remainder that round towards minus infinity. The divisor is positive.
constexpr int floor_div(int value, int divisor) {
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}
constexpr int floor_mod(int value, int divisor) {
    return value - floor_div(value, divisor) * divisor;
}

/// Halves round away from zero. What no int can hold, NaN included, becomes a number far outside the world.
constexpr int round_to_int(double value) {
    constexpr int far_away = 1 << 28;
    if (!(value > -far_away && value < far_away)) {
        return value < 0 ? -far_away : far_away;
    }
    return static_cast<int>(value < 0 ? value - 0.5 : value + 0.5);
}

struct Vec2 {
    double x = 0, y = 0;

    bool operator==(const Vec2&) const = default;
};

struct Pos;

/// A point or a direction.
struct Vec3 {
    double x = 0, y = 0, z = 0;

    bool operator==(const Vec3&) const = default;
    constexpr double& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr double operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }

    constexpr Vec3 offset(double dx, double dy, double dz) const { return {x + dx, y + dy, z + dz}; }
    constexpr Vec3 with_y(double new_y) const { return {x, new_y, z}; }
    constexpr double length_squared() const { return x * x + y * y + z * z; }
    double length() const { return std::sqrt(length_squared()); }
    bool is_finite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    /// The zero vector stays zero.
    Vec3 normalized() const {
        const double size = length();
        return size == 0 ? Vec3{} : Vec3{x / size, y / size, z / size};
    }
    /// The node that holds this point.
    constexpr Pos rounded() const;
};

constexpr Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vec3 operator-(Vec3 a) {
    return {-a.x, -a.y, -a.z};
}
constexpr Vec3 operator*(Vec3 a, double factor) {
    return {a.x * factor, a.y * factor, a.z * factor};
}
constexpr Vec3 operator/(Vec3 a, double divisor) {
    return {a.x / divisor, a.y / divisor, a.z / divisor};
}
constexpr Vec3& operator+=(Vec3& a, Vec3 b) {
    return a = a + b;
}
constexpr Vec3& operator-=(Vec3& a, Vec3 b) {
    return a = a - b;
}
constexpr Vec3& operator*=(Vec3& a, double factor) {
    return a = a * factor;
}
constexpr double dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 lerp(Vec3 from, Vec3 to, double share) {
    return from + (to - from) * share;
}
inline double distance(Vec3 a, Vec3 b) {
    return (b - a).length();
}
/// The unit vector from one point towards another; zero when they coincide.
inline Vec3 direction(Vec3 from, Vec3 to) {
    return (to - from).normalized();
}
inline Vec3 yaw_to_dir(double yaw) {
    return {-std::sin(yaw), 0, std::cos(yaw)};
}
inline double dir_to_yaw(Vec3 dir) {
    return -std::atan2(dir.x, dir.z);
}
/// Where someone looks who has turned by `yaw` and lowered their gaze by `pitch`.
inline Vec3 look_to_dir(double yaw, double pitch) {
    return (yaw_to_dir(yaw) * std::cos(pitch)).with_y(-std::sin(pitch));
}
/// Turns an offset that was measured at yaw 0.
inline Vec3 rotate_by_yaw(Vec3 offset, double yaw) {
    const double sine = std::sin(yaw);
    const double cosine = std::cos(yaw);
    return {offset.x * cosine - offset.z * sine, offset.y, offset.x * sine + offset.z * cosine};
}

/// The position of a node, or a step from one node to another. It converts to the node's centre.
struct Pos {
    int x = 0, y = 0, z = 0;

    auto operator<=>(const Pos&) const = default;  // NOLINT(modernize-use-nullptr): a false alarm
    constexpr operator Vec3() const { return {double(x), double(y), double(z)}; }
    constexpr int& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr int operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }

    constexpr Pos offset(int dx, int dy, int dz) const { return {x + dx, y + dy, z + dz}; }
    constexpr Pos above(int nodes = 1) const { return {x, y + nodes, z}; }
    constexpr Pos below(int nodes = 1) const { return {x, y - nodes, z}; }
    constexpr Pos with_y(int new_y) const { return {x, new_y, z}; }
    constexpr Vec3 center() const { return *this; }
};

constexpr Pos operator+(Pos a, Pos b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Pos operator-(Pos a, Pos b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Pos operator-(Pos a) {
    return {-a.x, -a.y, -a.z};
}
constexpr Pos operator*(Pos a, int factor) {
    return {a.x * factor, a.y * factor, a.z * factor};
}
/// Would cut the factor to a whole number; scale `pos.center()` instead.
Pos operator*(Pos, double) = delete;
constexpr Pos& operator+=(Pos& a, Pos b) {
    return a = a + b;
}

constexpr Pos Vec3::rounded() const {
    return {round_to_int(x), round_to_int(y), round_to_int(z)};
}

/// The steps to a node's six neighbours, in the order of its tiles: +y, -y, +x, -x, +z, -z.
constexpr std::array<Pos, 6> face_directions = {
    {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}}};

/// Nodes exist up to this far from the origin on each axis.
constexpr int world_limit = 31007;

constexpr bool is_inside_world(Vec3 point) {
    constexpr double edge = world_limit + 0.5;
    return point.x > -edge && point.x < edge && point.y > -edge && point.y < edge && point.z > -edge &&
           point.z < edge;
}

/// An axis-aligned box. Six numbers in a row make one: `{-0.5, -0.5, -0.5, 0.5, 0, 0.5}`.
struct Box {
    Vec3 min, max;

    bool operator==(const Box&) const = default;
    constexpr Vec3 size() const { return max - min; }
    constexpr Vec3 center() const { return (min + max) / 2; }
    constexpr Box moved(Vec3 by) const { return {min + by, max + by}; }
    constexpr Box grown(double by) const { return {min.offset(-by, -by, -by), max.offset(by, by, by)}; }
    constexpr bool contains(Vec3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    /// Boxes that only touch do not overlap.
    constexpr bool overlaps(const Box& other) const {
        return min.x < other.max.x && max.x > other.min.x && min.y < other.max.y && max.y > other.min.y &&
               min.z < other.max.z && max.z > other.min.z;
    }
    /// The box between two corners given in any order.
    static constexpr Box between(Vec3 a, Vec3 b) {
        return {{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
                {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}};
    }
};

constexpr Box full_node_box = {{-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}};

/// A box of nodes, both corners included. `for (Pos pos : area)` runs x fastest, then y, then z.
struct Area {
    Pos min, max;

    /// The area between two corners given in any order.
    static constexpr Area between(Pos a, Pos b) {
        return {{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
                {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}};
    }
    static constexpr Area around(Pos center, int radius) { return Area{center, center}.grown(radius); }

    bool operator==(const Area&) const = default;
    constexpr Pos size() const { return (max - min).offset(1, 1, 1); }
    constexpr bool empty() const { return max.x < min.x || max.y < min.y || max.z < min.z; }
    constexpr std::int64_t volume() const {
        return empty() ? 0 : std::int64_t{size().x} * size().y * size().z;
    }
    constexpr Area grown(int by) const { return {min.offset(-by, -by, -by), max.offset(by, by, by)}; }
    constexpr bool contains(Pos p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    constexpr Area intersection(const Area& other) const {
        return {{std::max(min.x, other.min.x), std::max(min.y, other.min.y), std::max(min.z, other.min.z)},
                {std::min(max.x, other.max.x), std::min(max.y, other.max.y), std::min(max.z, other.max.z)}};
    }

    struct Iterator {
        const Area* area;
        Pos pos;

        constexpr Pos operator*() const { return pos; }
        constexpr bool operator==(const Iterator& other) const { return pos == other.pos; }
        constexpr Iterator& operator++() {
            if (++pos.x > area->max.x) {
                pos.x = area->min.x;
                if (++pos.y > area->max.y) {
                    pos.y = area->min.y;
                    ++pos.z;
                }
            }
            return *this;
        }
    };
    constexpr Iterator begin() const { return empty() ? end() : Iterator{this, min}; }
    constexpr Iterator end() const { return {this, {min.x, min.y, max.z + 1}}; }
};

}  // namespace tessalune

/// Every bit of the result depends on every coordinate, since hash tables take their buckets from the low
/// bits: the three are packed into one word, which a finishing mix then stirs through.
template <>
struct std::hash<tessalune::Pos> {
    std::size_t operator()(tessalune::Pos pos) const noexcept {
        std::uint64_t mixed = (std::uint64_t(std::uint32_t(pos.x)) << 42) ^
                              (std::uint64_t(std::uint32_t(pos.y)) << 21) ^
                              std::uint64_t(std::uint32_t(pos.z));
        mixed = (mixed ^ (mixed >> 30)) * 0xbf58476d1ce4e5b9;
        mixed = (mixed ^ (mixed >> 27)) * 0x94d049bb133111eb;
        return static_cast<std::size_t>(mixed ^ (mixed >> 31));
    }
};
