// How a mob moves, turns, animates, sounds, sees, jumps and shows its state.
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "engine/physics/rays.h"
#include "mods/mobs/mobs.h"

namespace tessalune::mobs {
namespace {

// Caps the viscosity used in `set_velocity`, so a liquid slows a mob to an eighth of its speed at
// most.
constexpr int thickest_liquid = 7;
/// Checks in a row that met an obstacle before the mob turns away from it.
constexpr int obstacles_before_turning = 2;
constexpr double turn_away_radians = 1.35;
constexpr int turn_away_steps = 12;
constexpr double jump_push_delay = 0.3;
/// Too fast and too high up to be standing.
constexpr double airborne_speed = 0.5;

// Indexed by lost quarters of health: the first above three quarters, the last at one quarter or
// less.
constexpr Color health_colours[] = {Color::rgb(0x00FF00), Color::rgb(0xFFFF00), Color::rgb(0xFF6600),
                                    Color::rgb(0xFF0000)};

// Matches any part of the name, so every node with one of these words in its name counts, whatever
// its shape.
bool is_fence_like(std::string_view name) {
    return name.find("fence") != std::string_view::npos || name.find("gate") != std::string_view::npos ||
           name.find("wall") != std::string_view::npos;
}

}  // namespace

// Adults sound at a pitch of 0.95 to 1.05 and children at 1.45 to 1.55. An empty name is silent,
// so callers can pass a sound that the definition leaves unset.
void MobClass::mob_sound(std::string_view sound) {
    if (sound.empty()) {
        return;
    }
    const double pitch = (is_child() ? 1.5 : 1.0) + random.integer(-10, 10) * 0.005;
    effects.play_sound(
        {std::string(sound), 1.0},
        {.object = id(),
         .pitch = pitch,
         .max_hear_distance = value(&MobFields::sounds).distance.value_or(MobSounds::default_distance)});
}

// A mob that is already attacking keeps its present target; the new one is ignored.
void MobClass::do_attack(const ObjectRef& target) {
    if (state() == "attack") {
        return;
    }
    attack = target;
    own.state = "attack";
    if (random.integer(1, 100) < 90) {
        mob_sound(value(&MobFields::sounds).war_cry);
    }
}

// Adds up the horizontal offsets from every player within `width` to the mob, giving a push away
// from them. With a box 1 wide the limit is 1.5; a player at x = 9 pushes a mob at x = 10 by +1. A
// player at the same spot adds nothing.
std::pair<double, double> MobClass::collision() const {
    const Box& box = value(&MobFields::collisionbox);
    const double width = box.max.x - box.min.x + 0.5;
    const Vec3 pos = position();
    double x = 0;
    double z = 0;
    for (const Player* player : players.all()) {
        if (distance(player->position(), pos) <= width) {
            x += pos.x - player->position().x;
            z += pos.z - player->position().z;
        }
    }
    return {x, z};
}

// Reads the yaw and `standing_in_`, so both must be up to date before the call. The vertical speed
// is kept, which leaves falling and jumping undisturbed.
void MobClass::set_velocity(std::optional<double> speed) {
    const Vec3 current = velocity();
    // A mob ordered to stand is not moved by nearby players either.
    if (value(&MobFields::order) == "stand") {
        Object::set_velocity({0, current.y, 0});
        return;
    }
    const auto [push_x, push_z] = value(&MobFields::pushable) ? collision() : std::pair(0.0, 0.0);
    const double angle = yaw() + value(&MobFields::rotate);
    double v = speed.value_or(0.01);
    const NodeDef& in = *standing_in_;
    const int thickness = in.is_liquid() ? std::min(in.liquid.viscosity, thickest_liquid) : 0;
    // A viscosity of 1 halves the speed and 7 divides it by 8. Liquids listed in `fly_in` are the
    // mob's own element and do not slow it.
    if (v > 0 && thickness > 0 && !package.check_for(in.name, value(&MobFields::fly_in))) {
        v /= thickness + 1;
    }
    Object::set_velocity({-std::sin(angle) * v + push_x, current.y, std::cos(angle) * v + push_z});
}

// Horizontal speed only: a mob falling straight down counts as still.
double MobClass::get_velocity() const {
    const Vec3 v = velocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// Returns the yaw asked for, which with a delay is not yet the one the mob has.
double MobClass::set_yaw(double yaw, std::optional<int> delay) {
    if (!std::isfinite(yaw)) {
        yaw = 0;
    }
    const int steps = package.config.mob_smooth_rotate ? delay.value_or(0) : 0;
    if (steps == 0) {
        Object::set_yaw(yaw);
        return yaw;
    }
    // The body is not turned here; the target and the number of steps are only recorded.
    own.target_yaw = yaw;
    own.delay = steps;
    return yaw;
}

void MobClass::set_animation(std::string_view name, bool force) {
    const auto& table = field(&MobFields::animation);
    if (!table || name.empty()) {
        return;
    }
    // The test is for a part of the name, so asking for "walk" while "walk2" plays keeps it
    // instead of drawing a new variant at each call. "punch" and "shoot" always draw again.
    if (!force && name != "punch" && name != "shoot" && animation_name_.find(name) != std::string::npos) {
        return;
    }
    int variants = 0;
    std::string chosen(name);
    for (int n = 1; n <= 4; ++n) {
        chosen.resize(name.size());
        chosen += static_cast<char>('0' + n);
        if (table->find(chosen)) {
            // Holds the highest number found, not a count. With only "walk1" and "walk3", a draw
            // of 2 finds no clip and the current animation goes on.
            variants = n;
        }
    }
    // The loop leaves a digit at the end, which has to go before the draw.
    chosen.resize(name.size());
    if (variants > 0) {
        if (const int k = random.integer(0, variants); k != 0) {
            chosen += static_cast<char>('0' + k);
        }
    }
    const Clip* clip = table->find(chosen);
    // Even a forced call does not restart the clip that is already playing.
    if (chosen == animation_name_ || !clip) {
        return;
    }
    animation_name_ = chosen;
    animation.set({
        .frames = {clip->start, clip->end},
        .speed = clip->speed.value_or(table->speed_normal.value_or(15)),
        .blend = 0,
        .loop = clip->loop,
    });
}

bool MobClass::line_of_sight(Vec3 from, Vec3 to, std::optional<double> /*step*/) const {
    // Rays pass through liquids, plants and torches; only what is walkable blocks them.
    bool clear = true;
    cast_ray(world.map(), from, to, false, [&](const PointedThing& pointed) {
        const Node node = world.node(pointed.under);
        // Unknown nodes do not block the view.
        if (node.def().known && node.def().walkable) {
            clear = false;
        }
        return clear;
    });
    return clear;
}

// True where the mob may go on flying. A mob that flies only in water fails this in air, but
// passes inside a plant.
bool MobClass::flight_check() const {
    const NodeDef& in = *standing_in_;
    if (!in.known) {
        return false;
    }
    if (package.check_for(in.name, value(&MobFields::fly_in))) {
        return true;
    }
    // Inside stairs and plants a mob is not stranded.
    return in.drawtype != DrawType::airlike && in.drawtype != DrawType::liquid &&
           in.drawtype != DrawType::flowing_liquid;
}

// False means that no suitable node was near. True means either that nothing needed correcting or
// that the mob was sent towards such a node.
bool MobClass::attempt_flight_correction(bool override) {
    if (flight_check() && !override) {
        return true;
    }
    // The search covers 18 positions: the mob's own level and the one below, one node out to each
    // side.
    const Pos pos = position().rounded();
    const std::vector<Pos> found =
        world.find_nodes_in_area({pos.offset(-1, -1, -1), pos.offset(1, 0, 1)}, value(&MobFields::fly_in));
    if (found.empty()) {
        return false;
    }
    // Calls the base class directly, since the mob's own `set_velocity` keeps the vertical speed
    // and could not steer up or down.
    Object::set_velocity(direction(position(), random.pick(found)));
    return true;
}

bool MobClass::do_stay_near() {
    const auto& stay = field(&MobFields::stay_near);
    // The draw comes before the search, whose cost grows with the square of the view range: a
    // range of 5 covers 11 * 3 * 11 = 363 positions.
    if (!stay || !random.one_in(stay->chance)) {
        return false;
    }
    const Pos pos = position().rounded();
    const int r = round_to_int(value(&MobFields::view_range));
    const std::vector<Pos> found =
        world.find_nodes_in_area({pos.offset(-r, -1, -r), pos.offset(r, 1, r)}, stay->nodes);
    if (found.empty()) {
        return false;
    }
    // The turn must come before `set_velocity`, which takes its direction from the current yaw.
    yaw_to_pos(*this, random.pick(found));
    set_animation("walk");
    set_velocity(value(&MobFields::walk_velocity));
    return true;
}

void MobClass::update_tag() {
    const double hp_max = value(&MobFields::hp_max);
    const double health = health_value();
    const double quarter = hp_max / 4;
    Color colour = health_colours[0];
    // Runs downwards so that the lowest share reached wins. With 20 `hp_max` the limits are 15, 10
    // and 5, so a health of 8 passes the first two and gets the third colour.
    for (int share = 3; share >= 1; --share) {
        if (health <= std::floor(share * quarter)) {
            colour = health_colours[4 - share];
        }
    }

    std::string status;
    if (value(&MobFields::horny)) {
        status = fmt::format("\nLoving: {}", value(&MobFields::hornytimer) - 330);
    } else if (is_child()) {
        status = fmt::format("\nGrowing: {}", value(&MobFields::hornytimer) - 1200);
    } else if (const auto& countdown = field(&MobFields::breed_countdown)) {
        status = fmt::format("\nBreeding: {}", *countdown);
    }
    if (const int level = value(&MobFields::protection); level != 0) {
        status += level == 2 ? "\nProtection: Level 2" : "\nProtection: Level 1";
    }
    const std::string& owner = value(&MobFields::owner);
    std::string text = fmt::format("Health: {} / {}", health, hp_max);
    if (!owner.empty()) {
        text += "\nOwner: " + owner;
    }
    text += status;
    own.infotext = text;

    const std::string& nametag = value(&MobFields::nametag);
    // Properties are edited only when something shown has changed, as this may be called often
    // with the same values.
    if (properties->nametag != nametag || properties->nametag_color != colour ||
        properties->infotext != text) {
        ObjectProperties& body = properties.edit();
        body.nametag = nametag;
        body.nametag_color = colour;
        body.infotext = std::move(text);
    }
}

bool MobClass::do_jump() {
    if (!value(&MobFields::jump) || value(&MobFields::jump_height) == 0 || value(&MobFields::fly) ||
        is_child() || value(&MobFields::order) == "stand") {
        return false;
    }
    // Cleared before the checks below, so a mob that leaves at one of them is not still marked as
    // facing a fence.
    own.facing_fence = false;
    const Vec3 speed = velocity();
    if (state() != "stand" && get_velocity() > airborne_speed && speed.y != 0) {
        return false;
    }
    if (!standing_on_->walkable) {
        return false;
    }
    const Box& box = value(&MobFields::collisionbox);
    const Vec3 pos = position();
    // Half a node beyond the edge of the box, so the probe lands in the node that the mob is about
    // to enter.
    const Vec3 ahead = yaw_to_dir(yaw()) * (box.max.x + 0.5);
    const Vec3 front = {pos.x + ahead.x, pos.y + box.min.y, pos.z + ahead.z};
    // `front` lies at the level of the feet. With the feet at 10.5, on top of node 10, the two
    // probes read nodes 11 and 12.
    const NodeDef& front_node = package.node_ok(front.offset(0, 0.5, 0).rounded());
    const NodeDef& above = package.node_ok(front.offset(0, 1.5, 0).rounded());
    const bool can_leap = value(&MobFields::can_leap);
    const bool blocked = !can_leap && above.walkable;
    const bool fence = !can_leap && is_fence_like(front_node.name);
    own.facing_fence = fence;

    // A mob with a `walk_chance` of 0 jumps without an obstacle, as jumping is its way of moving.
    if ((value(&MobFields::walk_chance) == 0 || front_node.walkable) && !blocked && !fence &&
        front_node.name != "default:snow") {
        Object::set_velocity(speed.with_y(value(&MobFields::jump_height)));
        set_animation("jump");
        // The mob may be gone when the delay ends, so a reference is captured and tested. The push
        // uses the speed from before the jump.
        schedule.after(jump_push_delay, [self = ref(), push = Vec3{speed.x * 2, 0, speed.z * 2}] {
            if (self) {
                self->set_acceleration(push);
            }
        });
        if (get_velocity() > 0) {
            mob_sound(value(&MobFields::sounds).jump);
        }
        own.jump_count = 0;
        return true;
    }
    if (!following && (fence || blocked)) {
        own.jump_count = value(&MobFields::jump_count) + 1;
        // The third blocked check turns the mob by 1.35, 2.35 or 3.35 radians. A jump resets the
        // count, but a check that finds the way open does not.
        if (*own.jump_count > obstacles_before_turning) {
            set_yaw(yaw() + random.integer(0, 2) + turn_away_radians, turn_away_steps);
            own.jump_count = 0;
        }
    }
    return false;
}

bool MobClass::follow_holding(const Actor& player) const {
    if (package.is_invisible(*this, player.player_name())) {
        return false;
    }
    return package.check_for(player.wielded_item().name(), value(&MobFields::follow));
}

}  // namespace tessalune::mobs
