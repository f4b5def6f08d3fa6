// The flight of an arrow. Each step it looks along the whole way that it flew since the last, so that no
// speed carries it past a player or through a wall: whoever stands within a node of that way before the
// first wall is hit, the nearest first; else the wall is.
#include "mods/mobs/arrows.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/physics/rays.h"
#include "mods/mobs/mobs.h"

namespace tessalune::mobs {
namespace {

/// How near the way an object must be to be hit.
constexpr double hit_reach = 1;

/// Where along the way from `from` to `to` the point comes nearest, from 0 to 1, and how near.
std::pair<double, double> nearest_on_way(Vec3 from, Vec3 to, Vec3 point) {
    const Vec3 way = to - from;
    const double length_squared = dot(way, way);
    const double share =
        length_squared == 0 ? 0 : std::clamp(dot(point - from, way) / length_squared, 0.0, 1.0);
    return {share, distance(from + way * share, point)};
}

}  // namespace

Arrow::Arrow(const Services& services, const ArrowDef& def)
    : Services(services), def(def), speed(def.velocity) {
    ObjectProperties body;
    body.physical = def.physical;
    body.collide_with_objects = def.collide_with_objects;
    body.collision_box = def.collisionbox;
    body.pointable = false;
    body.visual = def.visual;
    body.visual_size = def.visual_size;
    body.textures = def.textures;
    body.static_save = false;
    properties.set(std::move(body));
    armor_groups = {{"immortal", 1}};
}

void Arrow::on_activate(const Value& state, double seconds_away) {
    if (def.on_activate) {
        def.on_activate(*this, state, seconds_away);
    }
}

bool Arrow::on_punch(const Punch& punch) {
    return def.on_punch ? def.on_punch(*this, punch) : true;
}

void Arrow::on_step(double dtime, const MoveResult& /*move*/) {
    if (def.on_step) {
        def.on_step(*this, dtime);
    } else {
        fly(dtime);
    }
}

void Arrow::fly(double dtime) {
    timer += dtime;
    if (!launched || timer > def.lifetime) {
        remove();
        return;
    }
    const Vec3 pos = position();
    if (def.tail && !def.tail_texture.empty()) {
        effects.add_particles({
            .pos = pos,
            .lifetime = def.expire,
            .size = def.tail_size,
            .glow = def.glow,
            .texture = def.tail_texture,
        });
    }
    if (def.rotate) {
        const Vec3 v = velocity();
        if (v.x != 0 || v.z != 0) {
            // `rotate` degrees less pi / 180 (0.0175) of a degree: the offset that arrows are drawn for.
            const double offset_degrees = *def.rotate - std::numbers::pi / 180;
            Object::set_yaw(-std::atan2(v.x, v.z) + offset_degrees * std::numbers::pi / 180);
        }
    }
    // Before its first step it was where it was launched, as far back as this step's flight.
    const Vec3 from = lastpos.value_or(pos - velocity() * dtime);
    const auto wall = def.hit_node ? first_wall(from, pos) : std::nullopt;
    const Vec3 reached = wall ? from + (pos - from) * wall->second : pos;
    if (hit_objects(from, reached)) {
        return;
    }
    if (wall) {
        const auto& mobs = Services::packages.get<Mobs>();
        def.hit_node(*this, wall->first, mobs.node_ok(wall->first).name);
        // Whether or not the hook has removed the arrow already, as most do.
        if (def.drop) {
            objects.add_item(lastpos.value_or(pos.offset(0, 1, 0)), ItemStack(entity_name()));
        }
        remove();
        return;
    }
    lastpos = pos;
}

std::optional<std::pair<Pos, double>> Arrow::first_wall(Vec3 from, Vec3 to) const {
    const auto& mobs = Services::packages.get<Mobs>();
    const double length = distance(from, to);
    // Whole nodes along the way, a tenth of a node apart: an arrow is smaller than any wall.
    const int samples = std::max(1, static_cast<int>(std::ceil(length * 10)));
    for (int i = 0; i <= samples; ++i) {
        const double share = static_cast<double>(i) / samples;
        const Pos cell = (from + (to - from) * share).rounded();
        if (mobs.node_ok(cell).walkable) {
            return std::pair(cell, share);
        }
    }
    return std::nullopt;
}

bool Arrow::hit_objects(Vec3 from, Vec3 to) {
    if (!def.hit_player && !def.hit_mob && !def.hit_object) {
        return false;
    }
    struct Near {
        double share;
        ObjectRef object;
    };
    std::vector<Near> near;
    const Vec3 middle = lerp(from, to, 0.5);
    for (const ObjectRef& object : objects.in_radius(middle, distance(from, to) / 2 + hit_reach)) {
        if (!object || object.get() == this) {
            continue;
        }
        const auto [share, off] = nearest_on_way(from, to, object->position());
        if (off <= hit_reach) {
            near.push_back({share, object});
        }
    }
    std::stable_sort(near.begin(), near.end(),
                     [](const Near& a, const Near& b) { return a.share < b.share; });
    for (const Near& candidate : near) {
        Object& object = *candidate.object;
        if (object.is_player()) {
            if (def.hit_player) {
                def.hit_player(*this, object);
                remove();
                return true;
            }
            continue;
        }
        if (object.id() == owner_id || object.entity_name() == entity_name()) {
            continue;
        }
        const bool is_mob = candidate.object.as<MobClass>() != nullptr;
        if (is_mob && def.hit_mob) {
            def.hit_mob(*this, object);
            remove();
            return true;
        }
        if (!is_mob && def.hit_object) {
            def.hit_object(*this, object);
            remove();
            return true;
        }
    }
    return false;
}

}  // namespace tessalune::mobs
