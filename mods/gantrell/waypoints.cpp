// The waypoint finder: which neighbouring cell a walker can reach, and which of them to take next.
#include <cmath>

#include "mods/gantrell/gantrell.h"

namespace tessalune::gantrell {
namespace {

constexpr Vec3 neighbor_offsets[] = {{1, 0, 0},  {1, 0, 1},   {0, 0, 1},  {-1, 0, 1},
                                     {-1, 0, 0}, {-1, 0, -1}, {0, 0, -1}, {1, 0, -1}};
/// A diagonal is refused when a corner beside it rises more than this above the feet.
constexpr double corner_rise = 0.02;
/// The head needs no more room than this above the node it is in.
constexpr double free_head_rise = 1;
constexpr double top_tolerance = 0.001;
/// Within this of each other, two cells are level.
constexpr double level_tolerance = 0.001;
/// A waypoint this near the one before the last on x and z is refused.
constexpr double forbidden_radius = 0.1;
constexpr std::size_t history_length = 2;
/// Up to this height a step is a walk rather than a jump.
constexpr double walk_rise = 0.01;
/// A turn larger than this, in radians, is made before walking.
constexpr double turn_before_walk = 1;

Vec3 node_offset(Vec3 stand, int neighbor) {
    return get_node_pos(stand).center() + neighbor_offset(neighbor);
}

int surface_steps(const KitEntity& self) {
    return static_cast<int>(std::ceil(self.jump_height)) + 1;
}

bool has_headroom(KitEntity& self, Vec3 stand, Vec3 target) {
    const Pos own = get_node_pos(stand);
    const Vec3 from = {stand.x, own.y + 1.0, stand.z};
    const Vec3 to = target.offset(0, self.height, 0);
    // Nodes that are not loaded are left out of the reading.
    for (const auto& [pos, def] : get_nodes_in_area(self.world, self.players, from, to)) {
        if (!def->walkable) {
            continue;
        }
        if (pos.x == own.x && pos.z == own.z) {
            return false;
        }
        const std::optional<NodeHeight> top = get_node_height(self.world, pos.center());
        if (top && top->height > target.y + top_tolerance) {
            return false;
        }
    }
    return true;
}

/// On the straight line to the goal, as far along as the cell lies, at the feet's height.
std::optional<Vec3> straightened(KitEntity& self, Vec3 stand, Vec3 goal, int neighbor,
                                 const Reachable& cell) {
    const auto left = is_neighbor_node_reachable(self, neighbor_shift(neighbor, -1));
    const auto right = is_neighbor_node_reachable(self, neighbor_shift(neighbor, 1));
    if (!left || !right || std::abs(left->height - cell.height) > level_tolerance ||
        std::abs(right->height - cell.height) > level_tolerance) {
        return {};
    }
    const Vec3 toward = (goal - stand).with_y(0).normalized();
    const Vec3 center = node_offset(stand, neighbor);
    const double along =
        std::abs(toward.x) > std::abs(toward.z) ? std::abs(center.x - stand.x) : std::abs(center.z - stand.z);
    return stand + Vec3{toward.x * along, 0, toward.z * along};
}

void record(KitEntity& self, Vec3 waypoint) {
    self.pos_history.insert(self.pos_history.begin(), waypoint);
    if (self.pos_history.size() > history_length) {
        self.pos_history.pop_back();
    }
}

}  // namespace

int dir2neighbor(Vec3 direction) {
    const Vec3 flat = direction.with_y(0).normalized();
    const Vec3 rounded = {static_cast<double>(round_to_int(flat.x)), 0,
                          static_cast<double>(round_to_int(flat.z))};
    for (int index = 1; index <= 8; ++index) {
        if (neighbor_offsets[index - 1] == rounded) {
            return index;
        }
    }
    return 1;
}

int neighbor_shift(int neighbor, int shift) {
    const int turned = (neighbor + shift - 1) % 8;
    return (turned < 0 ? turned + 8 : turned) + 1;
}

Vec3 neighbor_offset(int neighbor) {
    return neighbor_offsets[neighbor_shift(neighbor, 0) - 1];
}

std::optional<Reachable> is_neighbor_node_reachable(KitEntity& self, int neighbor) {
    const Vec3 stand = get_stand_pos(self);
    Vec3 target = node_offset(stand, neighbor);
    const int steps = surface_steps(self);
    const std::optional<TerrainHeight> surface = get_terrain_height(self.world, target, steps);
    if (!surface || std::abs(surface->height - stand.y) > self.jump_height) {
        return {};
    }
    target.y = surface->height;
    const double height = surface->height - stand.y;

    // No cutting of corners.
    if (neighbor % 2 == 0) {
        for (const int side : {neighbor_shift(neighbor, -1), neighbor_shift(neighbor, 1)}) {
            const auto corner = get_terrain_height(self.world, node_offset(stand, side), steps);
            if (corner && corner->height > stand.y + corner_rise) {
                return {};
            }
        }
    }
    if (target.y + self.height - stand.y > free_head_rise && !has_headroom(self, stand, target)) {
        return {};
    }
    return Reachable{height, target, surface->liquid};
}

std::optional<Waypoint> get_next_waypoint(KitEntity& self, Vec3 goal) {
    const Vec3 stand = get_stand_pos(self);
    const int neighbor = dir2neighbor(goal - stand);
    const std::optional<Vec3> forbidden =
        self.pos_history.size() > 1 ? std::optional<Vec3>(self.pos_history[1]) : std::nullopt;
    const auto acceptable = [&](int cell) -> std::optional<Reachable> {
        auto reach = is_neighbor_node_reachable(self, cell);
        if (!reach || reach->liquid || (forbidden && isnear2d(reach->pos, *forbidden, forbidden_radius))) {
            return {};
        }
        return reach;
    };

    if (const auto ahead = acceptable(neighbor)) {
        const std::optional<Vec3> straight = straightened(self, stand, goal, neighbor, *ahead);
        const Vec3 waypoint = straight.value_or(ahead->pos);
        record(self, waypoint);
        return Waypoint{ahead->height, waypoint, straight.has_value()};
    }
    std::vector<int> sideways;
    for (int offset = 1; offset <= 3; ++offset) {
        sideways.push_back(neighbor_shift(neighbor, -offset * self.path_dir));
        sideways.push_back(neighbor_shift(neighbor, offset * self.path_dir));
    }
    sideways.push_back(neighbor_shift(neighbor, 4));
    for (const int cell : sideways) {
        if (const auto reach = acceptable(cell)) {
            record(self, reach->pos);
            return Waypoint{reach->height, reach->pos};
        }
    }

    // Stuck: the way back may be taken next time, and the other side is tried first.
    if (self.pos_history.size() > 1) {
        self.pos_history.erase(self.pos_history.begin() + 1);
    }
    self.path_dir = -self.path_dir;
    return {};
}

std::optional<Waypoint> get_next_waypoint_fast(KitEntity& self, Vec3 goal) {
    const Vec3 stand = get_stand_pos(self);
    const int neighbor = dir2neighbor(goal - stand);
    if (const auto ahead = is_neighbor_node_reachable(self, neighbor); ahead && !ahead->liquid) {
        const std::optional<Vec3> straight = straightened(self, stand, goal, neighbor, *ahead);
        return Waypoint{ahead->height, straight.value_or(ahead->pos), straight.has_value()};
    }
    for (int offset = 1; offset <= 4; ++offset) {
        for (const int cell : {neighbor_shift(neighbor, -offset), neighbor_shift(neighbor, offset)}) {
            if (const auto reach = is_neighbor_node_reachable(self, cell); reach && !reach->liquid) {
                return Waypoint{reach->height, reach->pos};
            }
        }
    }
    return {};
}

bool goto_next_waypoint(KitEntity& self, Vec3 goal) {
    const std::optional<Waypoint> waypoint = get_next_waypoint(self, goal);
    if (!waypoint) {
        return false;
    }
    if (waypoint->height <= walk_rise) {
        if (std::abs(dir_to_yaw(waypoint->pos - self.position()) - self.yaw()) > turn_before_walk) {
            lq_turn2pos(self, waypoint->pos);
        }
        lq_dumbwalk(self, waypoint->pos, 1);
    } else {
        lq_turn2pos(self, waypoint->pos);
        lq_dumbjump(self, waypoint->height);
    }
    return true;
}

}  // namespace tessalune::gantrell
