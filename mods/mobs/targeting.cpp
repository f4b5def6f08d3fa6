// Whom a mob attacks, whom it follows and flees, and the state machine that acts out standing, walking,
// running away and attacking: by blows, by arrows or by blowing itself up.
#include <cmath>
#include <numbers>

#include "engine/physics/rays.h"
#include "mods/mobs/arrows.h"
#include "mods/mobs/mobs.h"

namespace tessalune::mobs {
namespace {

/// The sight tests of targeting look from a node above the feet.
constexpr double eye_lift = 1;
// Handed to every sight test in this file as the step of the look along the line.
constexpr double sight_step = 2;
/// A standing mob turns one pass in so many, towards a player this near if there is one.
constexpr int turn_chance = 4;
constexpr double glance_range = 3;
constexpr int turn_steps = 8;
constexpr double random_turn = 0.5;
constexpr int walking_turn_percent = 30;
/// Passes of running away before it stops.
constexpr double runaway_passes = 5;
constexpr double flee_turn = 3;
constexpr double flop_speed = 5;
/// How far a mob looks for safe ground when it stands in danger, and how long it runs for it.
constexpr int escape_range = 5;
constexpr double escape_seconds = 3;
/// No target is farther than this.
constexpr double lost_target = 500;
constexpr double fuse_blink_seconds = 0.2;
constexpr double close_enough_to_explode = 1.5;
/// Waypoints longer than this are abandoned; one this near (across x and z) has been reached.
constexpr std::size_t longest_way = 50;
constexpr double waypoint_reached = 0.6;
constexpr double aim_reached = 0.2;
/// The extra reach of a mob that stands on top of its target.
constexpr double on_top_reach = 0.8;
constexpr int shot_percent = 60;

// An Entity keeps its own health, so the cast decides which number counts. Anything else, a player
// for one, is asked for hp(). attack_ends relies on this to let go of a dead target.
double target_health(const Object& target) {
    const auto* entity = dynamic_cast<const Entity*>(&target);
    return entity ? entity->health() : target.hp();
}

// The sum of the distances along x and z, not the straight line: from (0, 0, 0) to (3, 9, 4) it is
// 7, not 5. Height plays no part, so a target straight overhead is at 0. waypoint_reached and
// aim_reached are measured this way.
double across(Vec3 a, Vec3 b) {
    return std::abs(a.x - b.x) + std::abs(a.z - b.z);
}

}  // namespace

// With the setting on the answer is yes for whatever is asked about, mobs included, so
// general_attack then chooses nobody. Otherwise it takes a player who holds the privilege.
bool MobClass::is_peaceful_player(const Object& target) const {
    if (package.config.enable_peaceful_player) {
        return true;
    }
    return target.is_player() && privileges.has(target.player_name(), "peaceful_player");
}

// Looks for the nearest target it may attack and can see, then hands it to do_attack. A mob that
// already attacks or runs away leaves at once, so a fight under way keeps its target even when
// somebody else comes closer.
void MobClass::general_attack() {
    if (value(&MobFields::passive) || state() == "runaway" || state() == "attack" || day_docile()) {
        return;
    }
    const MobSettings& config = package.config;
    const Vec3 pos = position();
    const double view = value(&MobFields::view_range);
    const auto& specific = field(&MobFields::specific_attack);
    const bool monster = type() == "monster";

    ObjectRef chosen;
    // Begins beyond the view, so the first candidate that passes the tests can be taken. After
    // that just a strictly nearer one replaces it, and of two at the same distance the earlier in
    // the list stays.
    double best = view + 1;
    for (const ObjectRef& candidate : objects.in_radius(pos, view)) {
        Object* target = candidate.get();
        if (!target || target == this) {
            continue;
        }
        if (target->is_player()) {
            // Players are prey for the type "monster" alone: an animal or npc with attack_players
            // set still passes them over. A specific_attack list must also name "player".
            if (!config.enable_damage || !value(&MobFields::attack_players) || !monster ||
                package.is_invisible(*this, target->player_name()) ||
                (specific && !package.check_for("player", *specific))) {
                continue;
            }
        } else if (const auto* other = candidate.as<MobClass>()) {
            const std::string_view kind = other->type();
            // Mobs with the same entity name never choose one another here. The other mob's type
            // is then held against the switch for that type, and a specific_attack list, if there
            // is one, must match its entity name. A mob in the state "die" is left alone.
            if (other->entity_name() == entity_name() ||
                (kind == "animal" && !value(&MobFields::attack_animals)) ||
                (kind == "monster" && !value(&MobFields::attack_monsters)) ||
                (kind == "npc" && !value(&MobFields::attack_npcs)) ||
                (specific && !package.check_for(other->entity_name(), *specific)) ||
                other->state() == "die") {
                continue;
            }
        } else {
            continue;
        }
        const double d = distance(pos, target->position());
        // The cheap comparison comes first, so the line of sight is looked along just for
        // candidates nearer than the best so far. A target at exactly the mob's own position is
        // passed over.
        if (d != 0 && d < best &&
            line_of_sight(pos.offset(0, eye_lift, 0), target->position().offset(0, eye_lift, 0),
                          sight_step) &&
            !is_peaceful_player(*target)) {
            best = d;
            chosen = candidate;
        }
    }
    // attack_chance is the chance in percent to hold back, not to attack. The draw runs from 1 to
    // 100 and must be greater: at 0 every draw attacks, at 5 the draws 6 to 100 do, at 100 none
    // does.
    if (chosen && random.integer(1, 100) > value(&MobFields::attack_chance)) {
        do_attack(chosen);
    }
}

// Finds the nearest visible thing that runaway_from names and turns the mob for flight. Without
// such a list nothing happens. The running itself is done by runaway_state on later passes.
void MobClass::do_runaway_from() {
    const auto& from = field(&MobFields::runaway_from);
    if (!from) {
        return;
    }
    const Vec3 pos = position();
    const double view = value(&MobFields::view_range);
    std::optional<Vec3> nearest;
    double best = view + 1;
    for (const ObjectRef& candidate : objects.in_radius(pos, view)) {
        const Object* other = candidate.get();
        if (!other || other == this) {
            continue;
        }
        std::string_view name = other->entity_name();
        if (other->is_player()) {
            const bool unseen =
                package.is_invisible(*this, other->player_name()) || other->player_name() == owner_name();
            // A player the mob cannot see, or its owner, gets an empty name, and the test for an
            // empty name below then skips them. So a mob does not flee its owner even if its list
            // names "player".
            name = unseen ? std::string_view() : "player";
        }
        if (name.empty() || name == entity_name() || !package.check_for(name, *from)) {
            continue;
        }
        const double d = distance(pos, other->position());
        if (d < best &&
            line_of_sight(pos.offset(0, eye_lift, 0), other->position().offset(0, eye_lift, 0), sight_step)) {
            best = d;
            nearest = other->position();
        }
    }
    if (nearest) {
        yaw_to_pos(*this, *nearest, flee_turn);
        own.state = "runaway";
        // runaway_state adds 1 on each pass and stops above runaway_passes. From 3 the timer goes
        // to 4 and 5, two passes of running, and at 6 the mob stands. Being frightened again sets
        // it back to 3.
        own.runaway_timer = 3.0;
        // Otherwise follow_flop would turn the mob back towards the one it followed. While the
        // state is "runaway" it picks nobody new, so this lasts for the whole flight.
        following = {};
    }
}

// Works in order: choose somebody to follow, drop them if they no longer qualify, then walk after
// them. A mob left with nobody goes on to the flight check at the end. The choice is made anew on
// a later pass whenever following is empty.
void MobClass::follow_flop() {
    const std::string& order = value(&MobFields::order);
    const auto& follow = field(&MobFields::follow);
    // A follow list that is there but empty rules out following, unless the mob has the order
    // "follow". With no list at all a player may still be picked here, and follow_holding decides
    // below whether they stay.
    if (!following && state() != "attack" && state() != "runaway" &&
        (!follow || !follow->empty() || order == "follow")) {
        const double view = value(&MobFields::view_range);
        // Takes the first player in view in the order of the list, not the nearest.
        for (Player* player : players.all()) {
            if (!package.is_invisible(*this, player->player_name()) &&
                distance(player->position(), position()) < view) {
                following = player->ref();
                break;
            }
        }
    }

    // An owned npc under the order "follow" keeps its owner alone and does not ask what they hold.
    // Every other mob drops a player who fails follow_holding, and drops them as well while it is
    // horny.
    if (type() == "npc" && order == "follow" && state() != "attack" && !owner_name().empty()) {
        if (following && following->player_name() != owner_name()) {
            following = {};
        }
    } else if (following && following->is_player()) {
        if (!follow_holding(*following) || value(&MobFields::horny)) {
            following = {};
        }
    }

    if (following) {
        const Vec3 at = following->position();
        const double d = distance(position(), at);
        if (d > value(&MobFields::view_range)) {
            following = {};
        } else {
            yaw_to_pos(*this, at);
            // At reach or farther the mob walks; nearer it stands and raises follow_stop_, which
            // makes do_states leave out stand_state, so it neither turns away nor wanders off.
            // With a reach of 2 it walks at 2.0 and stands at 1.9. Under the order "stand" it
            // turns but does not walk.
            if (d >= value(&MobFields::reach) && order != "stand") {
                set_velocity(value(&MobFields::walk_velocity));
                follow_stop_ = false;
                if (value(&MobFields::walk_chance) != 0) {
                    set_animation("walk");
                }
            } else {
                set_velocity(0.0);
                set_animation("stand");
                follow_stop_ = true;
            }
            return;
        }
    }
    // Left behind, it is no follower that has caught up: it may turn and wander again.
    follow_stop_ = false;

    if (value(&MobFields::fly)) {
        // A flyer that cannot be put right goes into "flop", a state for which do_states has no
        // branch, so it just sinks. on_flop may take this over by returning true, or may remove
        // the mob, and then nothing more is done to it. Once the correction succeeds again, "flop"
        // gives way to "stand".
        if (!attempt_flight_correction()) {
            own.state = "flop";
            if (on_flop() || is_removed()) {
                return;
            }
            Object::set_velocity({0, -flop_speed, 0});
            set_animation("stand");
        } else if (state() == "flop") {
            own.state = "stand";
        }
    }
}

// Keeps the clock by which a "dogshoot" mob changes between shooting (1) and fighting (2), each
// mode with its own longest time. Without a mode or a time the answer is 0, and do_states goes by
// distance alone.
int MobClass::dogswitch(std::optional<double> dtime) {
    const auto& mode = field(&MobFields::dogshoot_switch);
    if (!mode || !dtime) {
        return 0;
    }
    const double count = value(&MobFields::dogshoot_count) + *dtime;
    const double most =
        *mode == 1 ? value(&MobFields::dogshoot_count_max) : value(&MobFields::dogshoot_count2_max);
    own.dogshoot_count = count;
    // With a longest time of 5, a count of 4.9 and a dtime of 0.2 make 5.1: the count returns to 0
    // and the mode changes. The mode is read again below, so the new one holds from this very
    // call.
    if (count > most) {
        own.dogshoot_count = 0.0;
        own.dogshoot_switch = *mode == 1 ? 2 : 1;
    }
    return *field(&MobFields::dogshoot_switch);
}

// Makes a mob that stands in something harmful run for land. True means it has just set off, and
// do_states then skips the state for that pass. Only what the mob takes damage from is looked for:
// water if water_damage is above 0, igniters if lava_damage is.
bool MobClass::escape_danger() {
    if (!package.is_node_dangerous(*this, *standing_in_)) {
        return false;
    }
    const bool water = value(&MobFields::water_damage) > 0;
    const bool lava = value(&MobFields::lava_damage) > 0;
    Names refuge;
    if (water) {
        refuge.emplace_back("group:water");
    }
    if (lava) {
        refuge.emplace_back("group:igniter");
    }
    const Pos pos = position().rounded();
    // A pause_timer above 0 ends the attempt, so the direction chosen below is kept until the
    // timer has run out instead of being drawn anew on each pass.
    if (refuge.empty() || !world.find_node_near(pos, 1, refuge) || value(&MobFields::pause_timer) > 0) {
        return false;
    }
    const Names land = {"group:soil", "group:stone", "group:sand", "default:ice", "default:snowblock"};
    // Ground counts if it is one of the kinds of land and has air right above it. The area reaches
    // 5 nodes to each side and from the mob's own height to 2 above. If none is found the mob
    // still runs, the way it already faces.
    std::vector<Pos> safe;
    for (const Pos ground : world.find_nodes_in_area(
             {pos.offset(-escape_range, 0, -escape_range), pos.offset(escape_range, 2, escape_range)},
             land)) {
        if (world.node(ground.above()).id() == air_id) {
            safe.push_back(ground);
        }
    }
    if (!safe.empty()) {
        yaw_to_pos(*this, random.pick(safe));
    }
    own.pause_timer = escape_seconds;
    following = {};
    set_velocity(value(&MobFields::run_velocity));
    set_animation("walk");
    return true;
}

// True comes from explode_attack alone, once the mob has blown up and been removed. False does not
// prove that the mob is still there: a hook called in a fight may have removed it.
bool MobClass::do_states(double dtime) {
    if (is_removed()) {
        return false;
    }
    if (escape_danger()) {
        return false;
    }
    const std::string_view now = state();
    if (now == "stand") {
        if (!follow_stop_) {
            stand_state();
        }
    } else if (now == "walk") {
        walk_state();
    } else if (now == "runaway") {
        runaway_state();
    } else if (now == "attack") {
        // Must come before attack is used: it returns false just when there is a target, so the
        // lines below may ask for its position without a test.
        if (attack_ends()) {
            return false;
        }
        const Vec3 target_pos = attack->position();
        const double d = distance(position(), target_pos);
        const std::string& kind = value(&MobFields::attack_type);
        const double reach = value(&MobFields::reach);
        if (kind == "explode") {
            return explode_attack(dtime, target_pos);
        }
        // Within reach a "dogshoot" mob always fights with blows. Farther off, mode 2 sends it in
        // to fight, and otherwise it shoots, as it does when it has no mode at all.
        if (kind == "dogfight" || (kind == "dogshoot" && dogswitch(dtime) == 2) ||
            (kind == "dogshoot" && d <= reach)) {
            fight_attack(target_pos, d, dtime);
        } else if (kind == "shoot" || (kind == "dogshoot" && dogswitch(dtime) == 1) ||
                   (kind == "dogshoot" && d > reach)) {
            shoot_attack(target_pos);
        }
    }
    return false;
}

// Turns now and then, stops the mob, and perhaps sends it walking. A turn goes towards the first
// player found within 3 nodes, not the nearest, or else by up to 0.5 radians to either side.
void MobClass::stand_state() {
    if (value(&MobFields::randomly_turn) && random.one_in(turn_chance)) {
        std::optional<Vec3> glance;
        for (const ObjectRef& near : objects.in_radius(position(), glance_range)) {
            if (near && near->is_player()) {
                glance = near->position();
                break;
            }
        }
        if (glance) {
            yaw_to_pos(*this, *glance);
        } else {
            set_yaw(yaw() + random.real(-random_turn, random_turn), turn_steps);
        }
    }
    set_velocity(0.0);
    set_animation("stand");
    const int walk_chance = value(&MobFields::walk_chance);
    // A walk_chance of 30 starts a walk on draws 1 to 30. A fence or a cliff ahead keeps the mob
    // standing, since it would set off the way it faces.
    if (value(&MobFields::order) != "stand" && walk_chance != 0 && !value(&MobFields::facing_fence) &&
        !value(&MobFields::at_cliff) && random.integer(1, 100) <= walk_chance) {
        set_velocity(value(&MobFields::walk_velocity));
        own.state = "walk";
        set_animation("walk");
    }
}

void MobClass::walk_state() {
    if (value(&MobFields::randomly_turn) && random.integer(1, 100) <= walking_turn_percent) {
        set_yaw(yaw() + random.real(-random_turn, random_turn), turn_steps);
        if (!value(&MobFields::fly_in).empty() && !following) {
            attempt_flight_correction(true);
        }
    }
    if (value(&MobFields::facing_fence) || value(&MobFields::at_cliff) ||
        random.integer(1, 100) <= value(&MobFields::stand_chance)) {
        // A flyer with keep_flying does not stop: it stays in "walk" and goes on at the speed it
        // has, and the return below leaves that speed untouched for this pass.
        if (!(value(&MobFields::fly) && value(&MobFields::keep_flying))) {
            set_velocity(0.0);
            own.state = "stand";
            set_animation("stand", true);
        }
        return;
    }
    set_velocity(value(&MobFields::walk_velocity));
    const auto& table = field(&MobFields::animation);
    if (flight_check() && table && table->find("fly")) {
        // For a flyer with a "fly" animation: on dry ground it walks, on ground but in water it
        // shows "fly", and off the ground it shows "fly" as well.
        const bool on_ground = standing_on_->walkable;
        set_animation(on_ground && standing_in_->group("water") != 0 ? "fly" : on_ground ? "walk" : "fly");
    } else {
        set_animation("walk");
    }
}

void MobClass::runaway_state() {
    own.runaway_timer = value(&MobFields::runaway_timer) + 1;
    if (*own.runaway_timer > runaway_passes || value(&MobFields::at_cliff) ||
        value(&MobFields::order) == "stand") {
        own.runaway_timer = 0.0;
        set_velocity(0.0);
        own.state = "stand";
        set_animation("stand");
    } else {
        set_velocity(value(&MobFields::run_velocity));
        set_animation("walk");
    }
}

// Ends the attack when the target is gone, out of view, dead or an unseen player. Sight is not
// asked for, so a target behind a wall stays one. All that belongs to the attack is cleared here,
// the fuse and its clocks too, so the next attack begins afresh.
bool MobClass::attack_ends() {
    Object* target = attack.get();
    const double d = target ? distance(position(), target->position()) : lost_target;
    const bool unseen = target && target->is_player() && package.is_invisible(*this, target->player_name());
    if (target && d <= value(&MobFields::view_range) && target_health(*target) > 0 && !unseen) {
        return false;
    }
    own.state = "stand";
    set_velocity(0.0);
    set_animation("stand");
    attack = {};
    own.v_start = false;
    own.timer = 0.0;
    own.blinktimer = 0.0;
    if (own.path) {
        own.path->way.clear();
    }
    // A search still under way leads to where this target was: the next attack starts its own.
    search_.reset();
    return true;
}

// Runs at the target, lights the fuse within reach and in sight, and blows up when the timer has
// passed explosion_timer. It returns true just after the blast, when the mob is already removed
// and may not be touched.
bool MobClass::explode_attack(double dtime, Vec3 target_pos) {
    yaw_to_pos(*this, target_pos);
    double radius = field(&MobFields::explosion_radius).value_or(1);
    // Taken from the radius before water or protection cuts it down below: an explosion_radius of
    // 2 hurts as far as 4, even where the blast itself shrinks to 1.
    const double damage_radius = field(&MobFields::explosion_damage_radius).value_or(radius * 2);
    const Vec3 pos = position().offset(0, 0.5, 0);
    const Vec3 aim = target_pos.offset(0, 0.5, 0);
    const double d = distance(pos, aim);
    const double reach = value(&MobFields::reach);
    const bool burning = value(&MobFields::v_start);
    const bool in_sight = line_of_sight(aim, pos, sight_step);
    if (!burning && d <= reach && in_sight) {
        own.v_start = true;
        own.timer = 0.0;
        own.blinktimer = 0.0;
        mob_sound(value(&MobFields::sounds).fuse);
    } else if (value(&MobFields::allow_fuse_reset) && burning && (d > reach || !in_sight)) {
        own.v_start = false;
        own.timer = 0.0;
        own.blinktimer = 0.0;
        blinkstatus_ = false;
        properties.edit().texture_modifier.clear();
    }
    // v_start is read again, not taken from burning, because the lines above may just have lit the
    // fuse or put it out.
    if (value(&MobFields::v_start) && (value(&MobFields::stop_to_explode) || d < close_enough_to_explode)) {
        set_velocity(0.0);
    } else {
        set_velocity(value(&MobFields::run_velocity));
    }
    const auto& table = field(&MobFields::animation);
    set_animation(table && table->find("run") ? "run" : "walk");

    if (!value(&MobFields::v_start)) {
        return false;
    }
    own.timer = value(&MobFields::timer) + dtime;
    own.blinktimer = value(&MobFields::blinktimer) + dtime;
    if (*own.blinktimer > fuse_blink_seconds) {
        own.blinktimer = 0.0;
        blinkstatus_ = !blinkstatus_;
        const std::string& mods = value(&MobFields::texture_mods);
        properties.edit().texture_modifier = blinkstatus_ ? mods + "^[brighten" : mods;
    }
    if (*own.timer <= value(&MobFields::explosion_timer)) {
        return false;
    }
    const Pos here = position().rounded();
    if (world.find_node_near(here, 1, {"group:water"}) || world.is_protected(here, "")) {
        radius = 1;
    }
    // The place and the sounds are copied before remove_mob, since the blast comes after it and
    // needs both.
    const Vec3 at = position();
    MobSounds sounds = value(&MobFields::sounds);
    // Its blast is heard as far as its other sounds.
    sounds.distance = sounds.distance.value_or(MobSounds::default_distance);
    package.remove_mob(*this, true);
    package.boom(sounds, at, radius, damage_radius);
    return true;
}

void MobClass::fight_attack(Vec3 target_pos, double distance_to_target, double dtime) {
    const double reach = value(&MobFields::reach);
    Vec3 pos = position();
    // A flyer out of reach also matches height: it aims at the node above the target's position.
    // At 5.7 against a target at 3.2 it compares 5 with 4 and sinks. Where flight_check fails it
    // moves up or down at just 0.01. The speed across is left as it is.
    if (value(&MobFields::fly) && distance_to_target > reach) {
        const double height = std::floor(pos.y);
        const double wanted = std::floor(target_pos.y + 1);
        const double climb = flight_check() ? value(&MobFields::walk_velocity) : 0.01;
        const Vec3 v = velocity();
        if (height < wanted) {
            Object::set_velocity(v.with_y(climb));
        } else if (height > wanted) {
            Object::set_velocity(v.with_y(-climb));
        }
    }

    Vec3 aim = target_pos;
    PathRecord& path = path_record();
    if (path.following && value(&MobFields::attack_type) != "dogshoot") {
        if (path.way.size() > longest_way || distance_to_target < reach || path.way.empty()) {
            path.following = false;
            return;
        }
        aim = path.way.front();
        // A reached waypoint is taken off the way, but aim is a copy and still points at it for
        // the rest of this pass; the next pass heads for the one after.
        if (across(aim, pos) < waypoint_reached) {
            path.way.erase(path.way.begin());
        }
    }
    yaw_to_pos(*this, aim);

    // reach_ext_ is still the one from the last pass here and is set anew below. With a reach of
    // 2, a mob that stood on top of its target strikes up to 2.8 away.
    if (distance_to_target > reach + reach_ext_) {
        if (field(&MobFields::pathfinding)) {
            smart_mobs(pos, aim, dtime);
            // smart_mobs may leave the mob removed or without a target, and in either case nothing
            // below may run.
            if (is_removed() || !attack) {
                return;
            }
        }
        reach_ext_ = 0;
        if (value(&MobFields::at_cliff) || across(aim, pos) < aim_reached) {
            reach_ext_ = on_top_reach;
            set_velocity(0.0);
            set_animation("stand");
        } else {
            const PathRecord& now = *own.path;
            set_velocity(now.stuck ? value(&MobFields::walk_velocity) : value(&MobFields::run_velocity));
            const auto& table = field(&MobFields::animation);
            set_animation(table && table->find("run") ? "run" : "walk");
        }
        return;
    }

    path.stuck = false;
    path.stuck_timer = 0;
    path.following = false;
    set_velocity(0.0);
    if (value(&MobFields::timer) <= 1) {
        return;
    }
    // A custom_attack that returns false takes the place of the blow. The timer is not set back
    // then, so the hook is asked again on the next pass.
    if (!custom_attack(target_pos) || is_removed() || !attack) {
        return;
    }
    // Set back before the look along the line, so a blow that a wall stops costs the same wait of
    // one second as one that lands.
    own.timer = 0.0;
    set_animation("punch");
    const Vec3 from = target_pos.offset(0, 0.5, 0);
    const Vec3 to = position().offset(0, 0.5, 0);
    if (!line_of_sight(from, to, sight_step)) {
        return;
    }
    mob_sound(value(&MobFields::sounds).attack);
    // A target that is attached to something, such as a rider, passes the blow on to its carrier,
    // and the carrier stays the target from then on.
    if (const ObjectRef& carrier = attack->parent()) {
        attack = carrier;
    }
    const std::string group = field(&MobFields::damage_group).value_or("fleshy");
    attack->punch(*this, 1.0,
                  {.full_punch_interval = 1.0, .damage_groups = {{group, value(&MobFields::damage)}}});
}

void MobClass::shoot_attack(Vec3 target_pos) {
    const Vec3 from = position().offset(0, 0.5, 0);
    Vec3 aim = target_pos.offset(0, -0.5, 0) - from;
    yaw_to_pos(*this, target_pos);
    set_velocity(0.0);

    const auto& interval = field(&MobFields::shoot_interval);
    // Without a shoot_interval the mob never shoots. A failed draw leaves the timer running, so a
    // mob whose interval is over tries again on the next pass, at 60 in 100 each time.
    if (!interval || value(&MobFields::timer) <= *interval || random.integer(1, 100) > shot_percent) {
        return;
    }
    own.timer = 0.0;
    set_animation("shoot");
    mob_sound(value(&MobFields::sounds).shoot_attack);

    const std::string& arrow_name = value(&MobFields::arrow);
    const double length = aim.length();
    // Straight above or below, there is no direction to shoot in.
    if (arrow_name.empty() || !objects.is_registered(arrow_name) || length == 0) {
        return;
    }
    const Box& box = value(&MobFields::collisionbox);
    const ObjectRef shot =
        objects.add_entity(arrow_name, position().offset(0, (box.min.y + box.max.y) / 2, 0));
    auto* arrow = shot.as<Arrow>();
    if (!arrow) {
        return;
    }
    if (def.arrow_override) {
        def.arrow_override(*this, *arrow);
    }
    // The override may have removed the arrow. The speed is read after it too, so an override can
    // change it.
    if (arrow->is_removed()) {
        return;
    }
    const double speed = arrow->speed.value_or(1);
    arrow->launched = true;
    arrow->owner_id = id();
    aim.y += value(&MobFields::shoot_offset);
    // length was taken before shoot_offset raised the aim. An aim of (3, 0, 4) has length 5; at
    // speed 35 and an offset of 1 the arrow flies at (21, 7, 28), a little faster than 35 in all.
    arrow->set_velocity(aim * (speed / length));
}

}  // namespace tessalune::mobs
