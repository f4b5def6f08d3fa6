// Riding: a player seated on a creature through the one seating service, steering it with the movement
// keys and the look.
#include <numbers>

#include "mods/brannock/brannock.h"
#include "mods/player_api/player_api.h"

namespace tessalune::brannock {
namespace {

using gantrell::KitEntity;

constexpr double rider_animation_speed = 30;
constexpr double set_down_delay = 0.1, set_down_lift = 0.2;
/// A jump's vertical speed beyond the creature's `jump_height`.
constexpr double jump_boost = 4;
constexpr double default_turn_rate = 4;
/// What is left of the speed at each step without the forward key, and with the backward key.
constexpr double coast_share = 0.75;
/// Below this a coasting creature stops.
constexpr double least_speed = 0.25;
constexpr Vec3 dismount_offset = {1, 0, 1};

/// The definition's "walk" frames played backwards.
void walk_backwards(Creature& self) {
    static constexpr std::string_view name = "walk_reverse";
    const auto walk = self.def.animation.find("walk");
    if (self.anim == name || walk == self.def.animation.end() || walk->second.empty()) {
        return;
    }
    const gantrell::AnimationSpec& spec = walk->second.front();
    self.anim = name;
    self.animation.set({spec.range, -spec.speed, spec.frame_blend, spec.loop});
}

}  // namespace

void Brannock::seat_rider(Creature& self, Player& player) {
    const CreatureDef& def = self.layer_def;
    // A rider turned a quarter on the creature looks that way too.
    const double view_turn = def.player_rotation.y == 90 ? std::numbers::pi / 2 : 0;
    self.driver = player.ref();
    const ObjectRef creature = self.ref();
    packages.get<player_api::PlayerApi>().seat(
        player, {.vehicle = creature,
                 .bone = def.driver_attach_bone,
                 .pose = {def.driver_attach_at, def.player_rotation},
                 .eye_offset = def.driver_eye_offset,
                 .animation = "sit",
                 .animation_speed = rider_animation_speed,
                 .visual_size = def.driver_scale,
                 .pointable = false,
                 // However the ride ends: a dismount, a death, a departure, another seat.
                 .on_release = [creature](Player& rider) {
                     auto* ridden = creature.as<Creature>();
                     if (!ridden || ridden->is_removed()) {
                         return;
                     }
                     if (ridden->driver == rider.ref()) {
                         ridden->driver = {};
                     }
                     ridden->clear_queue_high();
                     ridden->set_status("");
                 }});
    player.set_look(self.yaw() - view_turn, player.look_pitch());
}

void Brannock::force_detach(Player& player) {
    const ObjectRef rider = player.ref();
    schedule.after(0, [this, rider] {
        if (auto* seated = rider.as<Player>(); seated && !seated->is_removed()) {
            packages.get<player_api::PlayerApi>().release(*seated);
        }
    });
}

void Brannock::detach(Player& player, Vec3 offset) {
    force_detach(player);
    packages.get<player_api::PlayerApi>().set_animation(player, "stand", rider_animation_speed);
    const ObjectRef rider = player.ref();
    const Vec3 there = player.position() + Vec3{offset.x, set_down_lift + offset.y, offset.z};
    schedule.after(set_down_delay, [rider, there] {
        if (auto* standing = rider.as<Player>(); standing && !standing->is_removed()) {
            standing->set_position(there);
        }
    });
}

void hq_mount_logic(Creature& self, double priority) {
    self.queue_high(
        [speed = 0.0](KitEntity& entity) mutable {
            auto& self = static_cast<Creature&>(entity);
            if (!self.driver) {
                return true;
            }
            Vec3 v = self.velocity();
            // A driver who has gone holds no key and looks at yaw 0.
            auto* rider = self.driver.as<Player>();
            if (rider && rider->is_removed()) {
                rider = nullptr;
            }
            const Controls keys = rider ? rider->controls() : Controls{};
            const CreatureDef& def = self.layer_def;

            if (keys.up) {
                speed = def.max_speed_forward.value_or(self.max_speed);
            } else if (keys.down && self.isonground) {
                if (def.max_speed_reverse == 0 && v == Vec3{}) {
                    return false;
                }
                speed = -def.max_speed_reverse;
                walk_backwards(self);
            } else if (speed < least_speed) {
                speed = 0;
                self.set_velocity({0, v.y, 0});
                self.animate("stand");
            }
            if (keys.jump && self.isonground) {
                v.y = self.jump_height + jump_boost;
            }
            if ((speed != 0 && !keys.up) || keys.down) {
                speed *= coast_share;
            }
            if (speed > 0) {
                self.animate("walk");
                self.kit.turn2yaw(self, rider ? rider->yaw() : 0, def.turn_rate.value_or(default_turn_rate));
            }
            self.set_velocity((yaw_to_dir(self.yaw()) * speed).with_y(v.y));
            if (keys.sneak && rider) {
                self.layer.detach(*rider, dismount_offset);
                return true;
            }
            return false;
        },
        priority);
}

}  // namespace tessalune::brannock
