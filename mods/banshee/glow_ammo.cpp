// The glowgun's goo. It flies 3.2 nodes a step, so each step it looks along the whole way it flew since the
// last: the first walkable node on that way stops it with a splash, and whoever it passed near before that
// is hit.
#include <cmath>

#include "mods/banshee/banshee.h"

namespace tessalune::banshee {
namespace {

/// Nodes on each side.
constexpr double cube_size = 0.2;
constexpr int glow = 8;
/// How near the way a player or creature must be to be hit, in nodes.
constexpr double hit_reach = 2;
constexpr double hit_damage = 1;
constexpr double hit_interval = 0.1;
/// The time since the last punch that a hit counts, in seconds.
constexpr double hit_after = 2;
/// Samples of the way per node: finer than any wall.
constexpr double samples_per_node = 10;

/// Where along the way from `from` to `to` the point comes nearest, and how near.
double distance_to_way(Vec3 from, Vec3 to, Vec3 point) {
    const Vec3 way = to - from;
    const double length_squared = dot(way, way);
    const double share =
        length_squared == 0 ? 0 : std::clamp(dot(point - from, way) / length_squared, 0.0, 1.0);
    return distance(from + way * share, point);
}

bool walkable_at(const World& world, Vec3 point) {
    const NodeDef* node = gantrell::nodeatpos(world, point);
    return node && node->walkable;
}

}  // namespace

GlowAmmo::GlowAmmo(const Services& services) : Services(services) {
    const std::string face = "banshee_goo_cube.png";
    properties.set({
        .physical = false,
        .collision_box = {{0, 0, 0}, {0, 0, 0}},
        .visual = Visual::cube,
        .textures = {face, face, face, face, face, face},
        .visual_size = {cube_size, cube_size, cube_size},
        .glow = glow,
    });
    armor_groups = {{"immortal", 1}};
}

void GlowAmmo::on_activate(const Value& /*state*/, double /*seconds_away*/) {
    last_position = position();
}

void GlowAmmo::on_step(double dtime, const MoveResult& /*move*/) {
    // Goo saved with its block comes back without its shooter.
    if (shooter.empty()) {
        remove();
        return;
    }
    armor_groups = {{"immortal", 1}};
    timeout -= dtime;
    if (timeout <= 0) {
        remove();
        return;
    }

    const Vec3 to = position();
    const Vec3 from = last_position.value_or(to);
    const int samples = std::max(1, static_cast<int>(std::ceil(distance(from, to) * samples_per_node)));
    std::optional<Vec3> open = from;
    Vec3 reached = to;
    bool splashed = false;
    for (int i = 0; i <= samples; ++i) {
        const Vec3 point = lerp(from, to, static_cast<double>(i) / samples);
        if (walkable_at(world, point)) {
            reached = *open;
            splashed = true;
            break;
        }
        open = point;
    }

    Player* shooting = players.find(shooter);
    Actor& puncher = shooting ? static_cast<Actor&>(*shooting) : static_cast<Actor&>(*this);
    const ToolCapabilities tool{.full_punch_interval = hit_interval,
                                .damage_groups = {{"fleshy", hit_damage}}};
    bool hit = false;
    const Vec3 middle = lerp(from, reached, 0.5);
    for (const ObjectRef& object : objects.in_radius(middle, distance(from, reached) / 2 + hit_reach)) {
        if (object.get() == this || object->is_removed()) {
            continue;
        }
        const bool player = object->is_player();
        const bool target = player ? object->player_name() != shooter : object->armor_groups["fleshy"] > 0;
        if (target && distance_to_way(from, reached, object->position()) < hit_reach) {
            object->punch(puncher, hit_after, tool);
            hit = true;
        }
    }

    if (splashed) {
        effects.add_particles({
            .amount = 6,
            .time = 0.25,
            .pos = {reached.offset(-7.0 / 16, 0.6, -7.0 / 16), reached.offset(7.0 / 16, 0.6, 7.0 / 16)},
            .velocity = {{-1, 2, -1}, {1, 5, 1}},
            .acceleration = Vec3{0, -9.81, 0},
            .size = {0.5, 1},
            .collides = false,
            .glow = 12,
            .texture = "banshee_goo_splash.png",
        });
    }
    if (hit || splashed) {
        remove();
        return;
    }
    last_position = to;
}

}  // namespace tessalune::banshee
