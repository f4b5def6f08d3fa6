/*
 * Moves a cart along rails by correcting the engine's physics at certain moments instead of
 * steering it all the time. In such a step follow_rails copies position and velocity into a
 * Course, has it checked against the path travelled, asks for the next rail direction, then stops
 * the cart or runs it on, and show sends the result to the engine. A push from a punch is only
 * noted and takes effect in the next step. The old position, direction and switch key carry over
 * between steps and are what each new course is compared with. The driver is known by name and
 * looked up among the players when needed, so one who has left is simply not found.
 */
#include "mods/carts/cart.h"

#include "engine/objects/dropped_item.h"

namespace tessalune::carts {
namespace {

// The gain is fixed when a sound starts, so only a restart lets the loudness follow the speed.
constexpr double sound_refresh_seconds = 1.0;
/// The old sound plays on a little under the new one, so that there is no gap.
constexpr double sound_overlap = 0.2;
constexpr double pick_up_radius = 1;

// The zero direction is how get_rail_direction says that there is no way on.
bool is_zero(RailDirection dir) {
    return dir == RailDirection{};
}

/// One step along x or z, perhaps up or down.
bool is_rail_direction(Vec3 dir) {
    // Lets (1, -1, 0) through, but not (1, 0, 1), (0, 1, 0) or zero, so a damaged saved direction
    // never reaches old_dir_.
    const auto is_unit = [](double number) { return number == 1 || number == -1; };
    const bool along_x = is_unit(dir.x) && dir.z == 0;
    const bool along_z = is_unit(dir.z) && dir.x == 0;
    return (along_x || along_z) && (dir.y == 0 || is_unit(dir.y));
}

bool is_whole(double number) {
    return std::floor(number) == number;
}

// The x part decides first: (1, 0, 0) gives 1.5 pi and (0, 0, -1) gives pi. A zero direction ends
// as yaw 0.
double yaw_of(RailDirection dir) {
    if (dir.x < 0) {
        return 0.5 * pi;
    }
    if (dir.x > 0) {
        return 1.5 * pi;
    }
    return dir.z < 0 ? pi : 0;
}

/// Its mesh shows the cart level, tipped down a slope and tipped up one.
double frame_of(RailDirection dir) {
    return dir.y == -1 ? 1 : dir.y == 1 ? 2 : 0;
}

}  // namespace

Cart::Cart(Carts& carts) : carts_(carts) {
    properties.set({
        .physical = false,
        .collision_box = {-0.5, -0.5, -0.5, 0.5, 0.5, 0.5},
        .visual = Visual::mesh,
        .mesh = "carts_cart.b3d",
        .textures = {"carts_cart.png"},
    });
    armor_groups = {{"immortal", 1}};
}

void Cart::on_activate(const Value& state, double) {
    armor_groups = {{"immortal", 1}};
    // A cart without saved state keeps its initial values.
    if (!state.is_map()) {
        return;
    }
    if (const auto railtype = state["railtype"].number()) {
        railtype_ = round_to_int(*railtype);
    }
    if (const auto dir = state["old_dir"].position(); dir && is_rail_direction(*dir)) {
        old_dir_ = dir->rounded();
    }
    // The engine keeps its yaw and velocity, so a cart that went to sleep on a slope wakes there: tipped
    // along it, as it was.
    tip(old_dir_);
}

void Cart::face(RailDirection dir) {
    set_yaw(yaw_of(dir));
    tip(dir);
}

// First and last frame are the same, so the animation stands still as a pose.
void Cart::tip(RailDirection dir) {
    animation.set({.frames = {frame_of(dir), frame_of(dir)}, .speed = 1, .blend = 0});
}

Value Cart::save() const {
    Value state = Value::map();
    state.set("railtype", railtype_);
    // Written as a position, because on_activate reads it back with position() and rounds it.
    state.set("old_dir", old_dir_.center());
    return state;
}

void Cart::on_step(double dtime, const MoveResult&) {
    follow_rails(dtime);
    // The rail's handler receives the cart during follow_rails and may remove it; a removed cart
    // must not start a sound.
    if (!is_removed()) {
        refresh_sound(dtime);
    }
}

std::optional<Controls> Cart::driver_controls() const {
    const Player* driver = driver_.empty() ? nullptr : carts_.players.find(driver_);
    return driver ? std::optional(driver->controls()) : std::nullopt;
}

// A cart is worked on only when it has been punched, enters a node or turns; otherwise the engine's physics
// carry it along the rail by itself.
void Cart::follow_rails(double dtime) {
    if (!take_punch()) {
        return;
    }
    // Read after take_punch, which has already added the push to the velocity.
    Course course{position(), velocity(), Carts::velocity_to_dir(velocity())};
    course.changed = course.dir != old_dir_;
    // Within one node there is nothing to decide: x = 3.1 and x = 3.4 both round to 3. The first
    // step has no old position and always goes on.
    if (old_pos_ && !punched_ && !course.changed && course.pos.rounded() == *old_pos_) {
        return;
    }
    const std::optional<Controls> controls = driver_controls();
    const bool turned_round = correct_path(course, dtime, controls);

    const RailChoice choice =
        carts_.get_rail_direction(course.pos, course.dir, controls, old_switch_, railtype_);
    course.dir = choice.direction;
    // Worked out again because the rail may lead elsewhere than the velocity points, as in a
    // curve.
    course.changed = course.dir != old_dir_;
    double pull = 0;
    if (turned_round || is_zero(course.dir)) {
        stop(course, turned_round);
    } else {
        pull = run_on(course, controls);
    }
    pull = limit_speed(course, pull);

    set_acceleration(Vec3(course.dir) * pull);
    old_pos_ = course.pos.rounded();
    // last_rail_ only moves on to nodes that really hold a rail; stop falls back on it when the
    // cart has left the track.
    if (carts_.is_rail(*old_pos_, railtype_)) {
        last_rail_ = old_pos_;
    }
    old_dir_ = course.dir;
    old_switch_ = choice.key;
    // The flag is cleared this late because the early return above and correct_path still need it.
    if (punched_) {
        pick_up_items(course.pos);
        punched_ = false;
        course.send_velocity = true;
    }
    if (course.send_velocity || course.send_position) {
        show(course);
    }
    run_rail_handler(dtime);
}

bool Cart::take_punch() {
    if (!punched_) {
        return velocity() != Vec3{};
    }
    set_velocity(velocity() + punch_velocity_);
    // A way up or down found after the punch then differs from old_dir_, so run_on puts the cart
    // on the middle of its node again.
    old_dir_.y = 0;
    return true;
}

// Returns true when the velocity no longer points along the old direction and the cart has to stop
// for it. With the direction unchanged it has the pathfinder check the stretch since the last
// worked step, as a fast cart may have passed a curve or the end of the rail.
bool Cart::correct_path(Course& course, double dtime, const std::optional<Controls>& controls) const {
    if (!old_pos_) {
        return false;
    }
    if (course.changed) {
        // Up a slope it rolls back.
        return old_dir_.y != 1 && !punched_;
    }
    // The way covered in one step, speed plus half the acceleration's share: 0.1 s at speed 8 and
    // acceleration 2 gives 0.1 * (8 + 0.1) = 0.81.
    const double distance = dtime * (course.vel.length() + 0.5 * dtime * acceleration().length());
    if (const auto fix =
            carts_.pathfinder(course.pos, *old_pos_, old_dir_, distance, controls, old_switch_, railtype_)) {
        course.pos = fix->position;
        course.dir = fix->direction;
        course.send_position = true;
    }
    return false;
}

void Cart::stop(Course& course, bool turned_round) const {
    // A stopped cart keeps facing the way it was going.
    course.dir = old_dir_;
    course.vel = {};
    if (!carts_.is_rail(course.pos.rounded(), railtype_) && old_pos_) {
        // The node it last entered may lie off the rails too: rolling back from the foot of a slope with no
        // rail behind it, a cart runs on down into the ground.
        course.pos = last_rail_.value_or(*old_pos_);
    } else if (!turned_round) {
        // The rail ends here.
        course.pos = course.pos.rounded();
        // show then uses move_to instead of set_position.
        course.changed = false;
        course.dir.y = 0;
    } else {
        // Only the height is set to a whole node, 4.6 to 5; x and z stay where the cart turned
        // round.
        course.pos.y = std::floor(course.pos.y + 0.5);
    }
    course.send_position = true;
    course.send_velocity = true;
}

double Cart::run_on(Course& course, const std::optional<Controls>& controls) const {
    // On a rail x or z is zero, so the size of their sum is the speed: (0, 0, -6) turned towards
    // +x becomes (6, 0, 0).
    if (course.changed) {
        // The new way at the old speed.
        course.vel = Vec3(course.dir) * std::abs(course.vel.x + course.vel.z);
        course.send_velocity = true;
        if (course.dir.y != old_dir_.y) {
            course.pos = course.pos.rounded();
            course.send_position = true;
        }
    }
    // Keeps it on the middle of the rail.
    if (course.dir.z != 0 && !is_whole(course.pos.x)) {
        course.pos.x = std::floor(course.pos.x + 0.5);
        course.send_position = true;
    }
    if (course.dir.x != 0 && !is_whole(course.pos.z)) {
        course.pos.z = std::floor(course.pos.z + 0.5);
        course.send_position = true;
    }
    // Down a slope dir.y is -1 and the term becomes +slope_acceleration, up a slope it is
    // negative, and on the level it is zero.
    const double slope = course.dir.y * -slope_acceleration;
    const auto rail = carts_.railparams.find(carts_.world.node(course.pos.rounded()).name());
    // A rail with an acceleration of its own replaces both braking and coasting, so the driver's
    // down key has no effect there.
    if (rail != carts_.railparams.end() && rail->second.acceleration != 0) {
        return slope + rail->second.acceleration;
    }
    return slope - (controls && controls->down ? braking : coasting);
}

// With speed_max 7, a velocity of (10, 0, 0) is scaled by 0.7 to (7, 0, 0). At the limit a forward
// pull becomes 0, but a negative one is kept so that the cart can still slow down.
double Cart::limit_speed(Course& course, double pull) const {
    const double speed = course.vel.length();
    if (speed > carts_.speed_max) {
        course.vel = course.vel * (carts_.speed_max / speed);
        course.send_velocity = true;
    }
    return speed >= carts_.speed_max && pull > 0 ? 0 : pull;
}

void Cart::show(const Course& course) {
    face(course.dir);
    if (course.send_velocity) {
        set_velocity(course.vel);
    }
    if (course.send_position) {
        if (course.changed) {
            set_position(course.pos);
        } else {
            move_to(course.pos);
        }
    }
}

// Comes last in follow_rails, so whatever the handler does to the cart is not overwritten in the
// same step.
void Cart::run_rail_handler(double dtime) {
    const auto rail = carts_.railparams.find(carts_.world.node(position()).name());
    if (rail != carts_.railparams.end() && rail->second.on_step) {
        rail->second.on_step(*this, dtime);
    }
}

void Cart::pick_up_items(Vec3 pos) {
    for (const ObjectRef& found : carts_.objects.in_radius(pos, pick_up_radius)) {
        auto* item = found.as<DroppedItem>();
        // Items that already hang on something are left alone. Those taken here lose their
        // physics, so a second punch does not collect them twice.
        if (!item || !item->properties->physical || item->parent()) {
            continue;
        }
        item->set_physics(false);
        item->set_velocity({});
        item->set_acceleration({});
        item->attach_to(*this);
        attached_items_.push_back(found);
    }
}

void Cart::refresh_sound(double dtime) {
    // The first call only starts the countdown; a cart makes no sound until it has run out.
    if (!sound_ttl_) {
        sound_ttl_ = sound_refresh_seconds;
        return;
    }
    if (*sound_ttl_ > 0) {
        *sound_ttl_ -= dtime;
        return;
    }
    sound_ttl_ = sound_refresh_seconds;
    // The handle is taken out at once, leaving room for the new sound. The delayed call holds the
    // effects and the handle but not the cart, which may be gone by then.
    if (const auto handle = std::exchange(sound_handle_, std::nullopt)) {
        carts_.schedule.after(sound_overlap,
                              [&effects = carts_.effects, handle] { effects.stop_sound(*handle); });
    }
    const double speed = velocity().length();
    // A standing cart starts no new sound. At speed_max the gain is 0.5, at half that speed 0.25.
    if (speed > 0) {
        sound_handle_ = carts_.effects.play_sound(
            {"carts_cart_moving"}, {.object = id(), .gain = speed / carts_.speed_max / 2, .loop = true});
    }
}

// Taking the handle out makes a second call do nothing, as when be_taken is followed by
// on_deactivate.
void Cart::stop_sound() {
    if (const auto handle = std::exchange(sound_handle_, std::nullopt)) {
        carts_.effects.stop_sound(*handle);
    }
}

void Cart::on_deactivate(bool) {
    stop_sound();
}

bool Cart::on_punch(const Punch& punch) {
    const Vec3 pos = position();
    // A moving cart with a known rail type keeps it; a standing one looks again at the node below
    // it, where no rail gives 0.
    if (!railtype_ || velocity() == Vec3{}) {
        const Node node = carts_.world.node(pos);
        railtype_ = node.group("rail") > 0 ? node.group("connect_to_raillike") : 0;
    }
    Player* puncher = punch.puncher.as_player();
    // Without a player there is no look direction, so the push goes along the old way at full
    // strength.
    if (!puncher) {
        const RailDirection dir = carts_.get_rail_direction(pos, old_dir_, {}, {}, railtype_).direction;
        if (!is_zero(dir)) {
            punch_velocity_ = Vec3(dir) * full_punch_speed;
            punched_ = true;
        }
        return true;
    }
    if (puncher->controls().sneak) {
        be_taken(*puncher);
        return true;
    }
    const Vec3 vel = velocity();
    // Limits the driver alone; others may still push a cart that is faster than this.
    if (puncher->player_name() == driver_ && std::abs(vel.x + vel.z) > carts_.punch_speed_max) {
        return true;
    }
    RailDirection push = Carts::velocity_to_dir(puncher->look_dir());
    push.y = 0;
    const RailDirection dir = carts_.get_rail_direction(pos, push, {}, {}, railtype_).direction;
    if (is_zero(dir)) {
        return true;
    }
    // An interval of zero or less would spoil the division below. With the fallback of 1, a punch
    // 0.25 s after the last has a quarter of the full speed.
    const double full_interval = punch.tool.full_punch_interval > 0 ? punch.tool.full_punch_interval : 1;
    const double since = std::min(punch.time_from_last_punch, full_interval);
    punch_velocity_ = Vec3(dir) * (full_punch_speed * since / full_interval);
    old_dir_ = dir;
    punched_ = true;
    return true;
}

void Cart::be_taken(Player& player) {
    stop_sound();
    if (Player* driver = driver_.empty() ? nullptr : carts_.players.find(driver_)) {
        // Done before the driver is let go, so that they get off at the last node worked on.
        if (old_pos_) {
            set_position(*old_pos_);
        }
        carts_.manage_attachment(driver, nullptr);
    }
    // Whatever it carried falls where it is.
    for (const ObjectRef& carried : std::exchange(attached_items_, {})) {
        // The loop walks a list already taken out of the cart, so on_detach_child can erase from
        // attached_items_ without disturbing it. An item that no longer exists is skipped.
        if (auto* item = carried.as<DroppedItem>()) {
            item->detach();
            item->set_physics(true);
        }
    }
    const ItemStack cart = "carts:cart";
    // In creative mode a player who already has a cart gets no second one. Whatever does not fit
    // in the inventory is dropped at the cart's place, so remove() has to come afterwards.
    if (!carts_.actions.is_creative(player.player_name()) || !player.inventory.contains_item("main", cart)) {
        carts_.objects.add_item(position(), player.inventory.add_item("main", cart));
    }
    remove();
}

void Cart::on_rightclick(Actor& clicker) {
    Player* player = clicker.as_player();
    if (!player) {
        return;
    }
    if (player->player_name() == driver_) {
        // driver_ is not cleared here; on_detach_child does that once the player comes off.
        carts_.manage_attachment(player, nullptr);
    } else if (driver_.empty()) {
        driver_ = player->player_name();
        carts_.manage_attachment(player, this);
    }
}

void Cart::on_detach_child(Object& child) {
    Player* player = child.as_player();
    if (player && player->player_name() == driver_) {
        // Cleared before the call below: should that lead back here, the name no longer matches
        // and the round ends.
        driver_.clear();
        carts_.manage_attachment(player, nullptr);
    }
    std::erase(attached_items_, child.ref());
}

}  // namespace tessalune::carts
