// Riding a mob: seating the player through player_api's one seating service, letting them off beside it,
// and steering a walker, swimmer or flyer from the rider's keys. The packages of rideable mobs call these
// from their right-click and their step.
#include <cmath>
#include <numbers>

#include "mods/mobs/mobs.h"
#include "mods/player_api/player_api.h"

namespace tessalune::mobs {
namespace {

constexpr double rider_animation_speed = 30;
constexpr double sit_delay = 0.2;
constexpr double step_off_delay = 0.1;
constexpr Vec3 step_off_spots[] = {{1, 0, 0}, {1, 1, 0}, {-1, 0, 0}, {-1, 1, 0},
                                   {0, 0, 1}, {0, 1, 1}, {0, 0, -1}, {0, 1, -1}};
// Radians added to or taken from the yaw in one step while left or right is held under alt_turn,
// whatever the step's length.
constexpr double turn_per_step = 0.05;
/// What a coasting mob loses each step, whatever the step's length.
constexpr double brake = 0.02;
constexpr double surface_speed_limit = 5;
constexpr double sinking_lift = 20, swimming_lift = 5;
constexpr double lava_hurt_seconds = 1;
constexpr double arrow_speed = 6;
constexpr double flying_lift = 2;

// A quarter turn in radians when player_rotation has a y of exactly 90, and no turn for another
// angle or none. attach takes it off the rider's look and drive takes it off the heading, so both
// must go on using the same value.
double view_turn(const MobClass& mob) {
    const auto& rotation = mob.field(&MobFields::player_rotation);
    return rotation && rotation->y == 90 ? std::numbers::pi / 2 : 0;
}

enum class Under { air, lava, liquid, walkable, other };

// The order of the tests matters: lava comes before liquid, so a node in both groups still burns
// the mob in drive, and walkable is asked last, so a liquid that is also walkable counts as
// liquid.
Under node_is(const NodeDef& node) {
    if (node.id == air_id) {
        return Under::air;
    }
    if (node.group("lava") != 0) {
        return Under::lava;
    }
    if (node.group("liquid") != 0) {
        return Under::liquid;
    }
    return node.walkable ? Under::walkable : Under::other;
}

}  // namespace

// Leaving, dying and shutdown all end in force_detach, so that no mob goes on naming a driver who
// is gone.
void Mobs::register_riding() {
    players.on_leave.add([this](Player& player) { force_detach(player); });
    players.on_die.add([this](Player& player, const HpReason&) { force_detach(player); });
    schedule.on_shutdown.add([this] {
        for (Player* player : players.all()) {
            force_detach(*player);
        }
    });
}

void Mobs::force_detach(Player& player) {
    // The seating service lets the player off whatever carries them, and tells the carrier; a rider seated
    // some other way is let off here.
    if (auto* seats = packages.find<player_api::PlayerApi>()) {
        seats->release(player);
    }
    if (player.parent()) {
        // The driver is cleared only when it is this very player, so letting off someone else
        // leaves the one who steers in place.
        if (auto* mob = player.parent().as<MobClass>(); mob && mob->driver == player.ref()) {
            mob->driver = {};
        }
        player.detach();
    }
}

void Mobs::attach(MobClass& mob, Player& player) {
    MobFields& own = mob.own;
    // Defaults are written into the mob's own fields here, so the dereferences further down cannot
    // meet an empty optional.
    own.player_rotation = mob.field(&MobFields::player_rotation).value_or(Vec3{});
    own.driver_attach_at = mob.field(&MobFields::driver_attach_at).value_or(Vec3{});
    own.driver_eye_offset = mob.field(&MobFields::driver_eye_offset).value_or(Vec3{});
    own.driver_scale = mob.field(&MobFields::driver_scale).value_or(Vec3{1, 1, 1});
    // Off whatever carries them first, this mob included, so that the new seat keeps its driver.
    force_detach(player);
    auto& seats = packages.get<player_api::PlayerApi>();
    const Vec3 scale = *own.driver_scale;
    seats.seat(player, {
                           .vehicle = mob.ref(),
                           .pose = {*own.driver_attach_at, *own.player_rotation},
                           .eye_offset = {*own.driver_eye_offset, {}},
                           .animation = "sit",
                           .animation_speed = rider_animation_speed,
                           .visual_size = Vec3{scale.x, scale.y, scale.x},
                           .on_release =
                               [carrier = mob.ref(), rider = player.ref()](Player& /*released*/) {
                                   // The callback holds references, not pointers, since the mob
                                   // may be gone by the time the seat is released. It clears the
                                   // driver only if that is still this rider, so a late release
                                   // cannot unseat a successor.
                                   if (auto* ridden = carrier.as<MobClass>();
                                       ridden && ridden->driver == rider) {
                                       ridden->driver = {};
                                   }
                               },
                       });
    mob.driver = player.ref();
    // The sitting animation is set a second time after the delay, and only if the player still
    // exists and is still attached to something; one who got off meanwhile keeps their own
    // animation.
    schedule.after(sit_delay, [this, rider = player.ref()] {
        if (auto* seated = rider.as<Player>(); seated && seated->parent()) {
            packages.get<player_api::PlayerApi>().set_animation(*seated, "sit", rider_animation_speed);
        }
    });
    // Turns the rider's look to the heading that drive works out from the same yaw and turn, and
    // leaves the pitch alone.
    player.set_look(mob.yaw() - view_turn(mob), player.look_pitch());
}

// Lets the player off at once but moves them only after the delay, from wherever they stand by
// then. The player is looked up again because they may have left in between.
void Mobs::detach(Player& player) {
    force_detach(player);
    schedule.after(step_off_delay, [this, rider = player.ref()] {
        auto* free = rider.as<Player>();
        if (!free) {
            return;
        }
        const Vec3 here = free->position();
        Vec3 spot = here;
        for (const Vec3 offset : step_off_spots) {
            const Node node = world.node((here + offset).rounded());
            // The first spot that is loaded, known, not solid and not liquid wins. From (10, 5,
            // 10) the search tries (11, 5, 10), then (11, 6, 10), then the other sides; if none
            // fits, the spot stays where the player is.
            if (!node.is_ignore() && node.def().known && !node.def().walkable && !node.def().is_liquid()) {
                spot = here + offset;
                break;
            }
        }
        // The half node of lift is added in either case, so a player with no free spot beside them
        // is still raised by 0.5.
        free->set_position(spot.offset(0, 0.5, 0));
    });
}

// One step of steering: take the current speed, apply the keys, brake, clamp, then set velocity
// and acceleration for what lies underfoot. Without a rider the keys are skipped and the mob
// coasts to a halt.
void Mobs::drive(MobClass& mob, std::string_view moving_anim, std::string_view stand_anim, bool can_fly,
                 double dtime) {
    MobFields& own = mob.own;
    const double yaw = mob.yaw();
    Vec3 velocity = mob.velocity();
    const double turn = view_turn(mob);
    const double previous = mob.value(&MobFields::v);
    double v = std::hypot(velocity.x, velocity.z);
    // The size of the speed comes from the real horizontal velocity, so a collision slows it,
    // while the stored v gives the sign. With a velocity of (3, 0, 4) and a stored v of -2, v
    // becomes -5. A stored 0 starts from rest.
    v = previous == 0 ? 0 : std::copysign(v, previous);
    double extra_lift = 0;
    const double accel = mob.value(&MobFields::accel);

    if (auto* rider = mob.driver.as<Player>()) {
        const Controls keys = rider->controls();
        if (keys.up) {
            v += accel * dtime;
        } else if (keys.down) {
            // A mob with no reverse speed that is already at rest ends the step here, before its
            // yaw, animation or velocity is touched.
            if (mob.value(&MobFields::max_speed_reverse) == 0 && v == 0) {
                own.v = v;
                return;
            }
            v -= accel * dtime;
        }
        // The mob turns to where the rider looks, unless alt_turn hands the turning to the left
        // and right keys; left wins when both are held.
        double new_yaw = rider->yaw();
        if (mob.value(&MobFields::alt_turn)) {
            new_yaw = keys.left ? yaw + turn_per_step : keys.right ? yaw - turn_per_step : yaw;
        }
        mob.Object::set_yaw(new_yaw - mob.value(&MobFields::rotate));
        if (can_fly) {
            if (keys.jump) {
                // Holding jump adds 1 to the climb per step up to accel. Once released, the climb
                // fades by dtime and stops at 0, so it cannot turn into a descent. Sneak mirrors
                // this downward.
                velocity.y = std::min(velocity.y + 1, accel);
            } else if (velocity.y > 0) {
                velocity.y = std::max(0.0, velocity.y - dtime);
            }
            if (keys.sneak) {
                velocity.y = std::max(velocity.y - 1, -accel);
            } else if (velocity.y < 0) {
                velocity.y = std::min(0.0, velocity.y + dtime);
            }
        } else if (keys.jump && velocity.y == 0) {
            // A vertical speed of exactly 0 is taken as standing, which keeps a rising or falling
            // mob from jumping again. The extra lift is added to this step's acceleration alone.
            velocity.y += mob.value(&MobFields::jump_height);
            extra_lift += 1;
        }
    }

    if (v == 0 && velocity.x == 0 && velocity.y == 0 && velocity.z == 0) {
        own.v = v;
        if (!stand_anim.empty()) {
            mob.set_animation(stand_anim);
        }
        return;
    }
    if (!moving_anim.empty()) {
        mob.set_animation(moving_anim);
    }
    const double braked = v - std::copysign(brake, v);
    // Braking that would cross zero stops the mob instead: 0.01 less 0.02 is -0.01, so the
    // velocity is cleared. The test for v != 0 is needed because 0 would brake to -0.02 and halt a
    // mob in mid jump or fall.
    if (v != 0 && std::signbit(braked) != std::signbit(v)) {
        mob.Object::set_velocity({});
        own.v = 0.0;
        return;
    }
    v = v == 0 ? 0 : braked;
    v = std::clamp(v, -mob.value(&MobFields::max_speed_reverse), mob.value(&MobFields::max_speed_forward));
    own.v = v;

    const Vec3 pos = mob.position();
    double fall = mob.value(&MobFields::fall_speed);
    double applied = v;
    const Under under = node_is(node_ok(pos.offset(0, -0.5, 0).rounded()));
    if (under == Under::air) {
        if (can_fly) {
            fall = 0;
        }
    } else if (under == Under::lava || under == Under::liquid) {
        if (const double lava = mob.value(&MobFields::lava_damage); under == Under::lava && lava != 0) {
            own.lava_counter = mob.value(&MobFields::lava_counter) + dtime;
            // Time over lava adds up across steps, and past one second the mob punches itself for
            // its lava_damage. That punch can kill it, hence the check for removal before anything
            // more is set.
            if (*own.lava_counter > lava_hurt_seconds) {
                effects.play_sound({"default_punch"}, {.object = mob.id(), .max_hear_distance = 5});
                mob.punch(mob, 1.0, {.full_punch_interval = 1.0, .damage_groups = {{"fleshy", lava}}});
                own.lava_counter = 0.0;
                if (mob.is_removed()) {
                    return;
                }
            }
        }
        const int terrain = mob.value(&MobFields::terrain_type);
        if (terrain == 2 || terrain == 3) {
            fall = 0;
            // With liquid at the upper probe too, the mob is under the surface: its rise is capped
            // at 5, and the upward acceleration is 20 while it sinks and 5 otherwise.
            if (node_is(node_ok(pos.offset(0, 0.5, 0).rounded())) == Under::liquid) {
                if (velocity.y >= surface_speed_limit) {
                    velocity.y = surface_speed_limit;
                }
                fall = velocity.y < 0 ? sinking_lift : swimming_lift;
            } else if (std::abs(velocity.y) < 1) {
                // Near the surface and almost still, the mob is set to the middle of its unit of
                // height, so y 3.2 and y 3.9 both become 3.5, and its bobbing ends.
                mob.set_position(pos.with_y(std::floor(pos.y) + 0.5));
                velocity.y = 0;
            }
        } else {
            applied = v / 4;
        }
    }
    // Uses the yaw read at the start of the step, so a turn made above bends the path from the
    // next step on. At yaw 0 with no turn the mob moves along +z, and a negative v backs it up.
    const double heading = yaw - turn;
    mob.Object::set_velocity({-std::sin(heading) * applied, velocity.y, std::cos(heading) * applied});
    mob.set_acceleration({0, fall + extra_lift, 0});
    own.v2 = applied;
}

// Flight along the rider's look. Unlike drive it does nothing without a rider. Velocity is set
// outright from the keys, with no build-up of speed.
void Mobs::fly(MobClass& mob, double /*dtime*/, double speed, bool shoots, const std::string& arrow,
               std::string_view moving_anim, std::string_view stand_anim) {
    auto* rider = mob.driver.as<Player>();
    if (!rider) {
        return;
    }
    const Controls keys = rider->controls();
    const Vec3 before = mob.velocity();
    const Vec3 look = rider->look_dir();
    const double horizontal = rider->yaw();
    if (keys.up) {
        mob.Object::set_velocity({look.x * speed, look.y * speed + flying_lift, look.z * speed});
    } else if (keys.down) {
        // Backing up reverses x and z but not y, so a rider who looks upward still climbs.
        mob.Object::set_velocity({-look.x * speed, look.y * speed + flying_lift, -look.z * speed});
    } else {
        mob.Object::set_velocity({0, -flying_lift, 0});
    }
    // The two constants add up to about 6.282, almost a full turn, so the mob faces the rider's
    // way less its rotate field.
    mob.Object::set_yaw(horizontal + 1.57 + 3 * std::numbers::pi / 2 - mob.value(&MobFields::rotate));
    if (keys.dig && keys.sneak && shoots && objects.is_registered(arrow)) {
        const Vec3 at = mob.position() + Vec3{2.5 * look.x, 1.5 + look.y, 2.5 * look.z};
        const ObjectRef shot = objects.add_entity(arrow, at);
        if (auto* flying = shot.as<Arrow>()) {
            flying->launched = true;
            flying->owner_id = mob.id();
            flying->Object::set_yaw(horizontal + std::numbers::pi / 2);
            flying->set_velocity(look * arrow_speed);
        } else if (auto* other = shot.as<Entity>()) {
            // An entity that is not an arrow cannot be launched from here, so it is taken out
            // again at once.
            other->remove();
        }
    }
    // Chosen from the velocity before this call set a new one, so the clip follows the movement
    // one call late.
    const std::string_view clip = before == Vec3{} ? stand_anim : moving_anim;
    if (!clip.empty()) {
        mob.set_animation(clip);
    }
}

}  // namespace tessalune::mobs
