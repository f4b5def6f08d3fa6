// A kit entity's body and senses: the default physics, the vitals that a brain may run, the sensor scan
// and the queries over what it found.
#include <cmath>

#include "mods/gantrell/gantrell.h"

namespace tessalune::gantrell {
namespace {

/// Below this a horizontal speed on the ground stops at once.
constexpr double least_sliding_speed = 0.2;
/// A speed stopped from more than this bounces back.
constexpr double least_bouncing_speed = 0.1;
constexpr double liquid_resistance = 0.4;
constexpr double stand_lift = 0.01;
/// How far a closest entity may be, in nodes for each map block of the active range.
constexpr double closest_reach_per_block = 64;

}  // namespace

void KitEntity::default_physics() {
    const Vec3 v = velocity();
    Vec3 w = v;
    if (isonground && !isinliquid) {
        const auto slowed = [](double speed) {
            return std::abs(speed) > least_sliding_speed ? speed * friction : 0;
        };
        w.x = slowed(v.x);
        w.z = slowed(v.z);
    }
    if (springiness > 0) {
        for (const int axis : {1, 2, 0}) {
            if (v[axis] == 0 && std::abs(lastvelocity[axis]) > least_bouncing_speed) {
                w[axis] = -lastvelocity[axis] * springiness;
            }
        }
    }
    if (w != v) {
        set_velocity(w);
    }

    // Up through the liquid from the feet to its surface, or to the top of the body.
    const Vec3 stand = get_stand_pos(*this).offset(0, stand_lift, 0);
    const NodeDef* liquid = nullptr;
    std::optional<double> surface;
    for (Pos pos = get_node_pos(stand);; ++pos.y) {
        const NodeDef* node = nodeatpos(world, pos.center());
        if (!node || !is_liquid(*node)) {
            break;
        }
        liquid = node;
        surface = pos.y + 0.5;
        if (*surface > stand.y + height) {
            break;
        }
    }
    isinliquid = liquid;

    if (surface) {
        const double submergence = std::min(*surface - stand.y, height) / height;
        Vec3 drag = {-v.x * water_drag,
                     gravity * (buoyancy - submergence) - v.y * std::abs(v.y) * liquid_resistance,
                     -v.z * water_drag};
        gantrell::set_acceleration(*this, drag);
    } else {
        set_acceleration({0, gravity, 0});
    }
}

void KitEntity::vitals() {
    const double change = std::abs(lastvelocity.y - velocity().y);
    if (change > safe_velocity) {
        hp -= std::floor(max_hp * std::min(1.0, change / terminal_velocity));
    }
    if (lung_capacity) {
        const NodeDef* head = nodeatpos(world, position().offset(0, properties->collision_box.max.y, 0));
        if (head && is_liquid(*head)) {
            oxygen = oxygen.value_or(*lung_capacity) - dtime;
        } else {
            oxygen = lung_capacity;
        }
        if (*oxygen <= 0) {
            hp = 0;
        }
    }
}

void KitEntity::run_sensors() {
    sensefunc.countdown -= dtime;
    if (sensefunc.countdown >= 0) {
        return;
    }
    // Half the range, then the whole of it, by turns.
    double radius = *view_range / 2;
    if (++sensefunc.counter > 2) {
        sensefunc.counter = 1;
        radius = *view_range;
    }
    nearby_objects = objects.in_radius(position(), radius);
    const auto self = std::ranges::find(nearby_objects, ref());
    if (self != nearby_objects.end()) {
        nearby_objects.erase(self);
    }
    sensefunc.countdown = scan_interval;
}

ObjectRef KitEntity::get_nearby_player() const {
    for (const ObjectRef& object : nearby_objects) {
        if (object.as<Player>() && is_alive(object)) {
            return object;
        }
    }
    return {};
}

ObjectRef KitEntity::get_nearby_entity(std::string_view name) const {
    for (const ObjectRef& object : nearby_objects) {
        if (is_alive(object) && !object.as<Player>() && object->entity_name() == name) {
            return object;
        }
    }
    return {};
}

ObjectRef KitEntity::get_closest_entity(std::string_view name) const {
    ObjectRef closest;
    double least = closest_reach_per_block * kit.active_block_range;
    const Vec3 here = position();
    for (const ObjectRef& object : nearby_objects) {
        if (!is_alive(object) || object.as<Player>() || object->entity_name() != name) {
            continue;
        }
        const Vec3 there = object->position();
        const double distance = std::abs(there.x - here.x) + std::abs(there.z - here.z);
        if (distance < least) {
            least = distance;
            closest = object;
        }
    }
    return closest;
}

}  // namespace tessalune::gantrell
