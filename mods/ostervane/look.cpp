// How the dragons and the wyvern look, move their bodies and sound: animations by priority, the roar that
// opens the jaw, the wings' beat, the skin that darkens with the light while the eyes stay bright, the tail
// and neck that bend, and the head that watches.
#include <cmath>
#include <span>

#include "mods/ostervane/ostervane.h"
#include "mods/pollimar/angles.h"

namespace tessalune::ostervane {
namespace {

using pollimar::angle_diff;
using pollimar::blend_angles;

// A second call to play_sound within this gap is dropped, not queued.
constexpr double sound_gap_seconds = 6;
// Counted in the units of age_steps(): 14 still has the child's voice, 15 has the adult's.
constexpr int child_voice_below = 15;
// With up to ten steps either way, the pitch falls between 0.95 and 1.05.
constexpr double pitch_step = 0.005;
constexpr int most_pitch_steps = 10;
// Negative is open and 0 is shut. This is -45 degrees, which both open_jaw methods compare with
// the bone's stored angle, so changing it means changing that test too.
constexpr double jaw_open = -pi / 4;
constexpr double jaw_rate = 5;
constexpr double tail_rate = 3, tail_bend = 0.3;
constexpr double head_rate = 3;
constexpr double most_neck_bend = radians(22);
constexpr double pitch_rate = 4, most_pitch = 0.75;
// A share per call, not per second: going from rest to a goal of 10, the first call gives 0.5 and
// the second 0.975. How fast a creature gathers speed therefore depends on how often the velocity
// is set.
constexpr double velocity_blend = 0.05;
constexpr int max_light = 14;
/// How far it watches, and how near a player must be to be watched, at full size.
constexpr double watch_reach = 24, watch_pick = 12;
constexpr double look_height = 1.4;
// Matched by index with the tail segments of the kind's data, so the order matters.
constexpr std::array<std::string_view, 3> tail_bones = {"Tail.1.CTRL", "Tail.2.CTRL", "Tail.3.CTRL"};
constexpr std::array<std::string_view, 2> neck_bones = {"Neck.1.CTRL", "Neck.2.CTRL"};

/// From `from` toward `to` by at most `rate`.
double approach(double from, double to, double rate) {
    // The amount handed on is the smaller of the rate and the angle still left, so it shrinks to
    // nothing as the two meet.
    return blend_angles(from, to, std::min(rate, std::abs(angle_diff(from, to))));
}

// Gives null for a name the definition lacks, which includes the cleared name that animate leaves
// behind. The pointer leads into the definition's own table, so it is good only as long as that
// table is unchanged.
const Animation* find_animation(const pollimar::MobDef& def, std::string_view name) {
    const auto found = def.animations.find(name);
    return found == def.animations.end() ? nullptr : &found->second;
}

constexpr std::array<std::string_view, 3> warm = {"#d20000", "#d92e00", "#edad00"};
constexpr std::array<std::string_view, 4> warm_and_purple = {"#d20000", "#d92e00", "#edad00", "#a724ff"};
constexpr std::array<std::string_view, 1> gold = {"#edad00"};
constexpr std::array<std::string_view, 1> purple = {"#a724ff"};
constexpr std::array<std::string_view, 1> navy = {"#07084f"};

/// The wings' tints of a colour.
std::span<const std::string_view> tints(std::string_view color) {
    // The spans view arrays of static storage, so they outlive the call. A colour named in none of
    // the tests gets navy, so the result is never empty and can go straight to random.pick.
    if (color == "black" || color == "green") {
        return warm;
    }
    if (color == "bronze" || color == "gold") {
        return warm_and_purple;
    }
    if (color == "red") {
        return gold;
    }
    if (color == "sapphire" || color == "slate") {
        return purple;
    }
    return navy;
}

}  // namespace

// Animation.

void Draconic::animate(std::string_view name) {
    // One name may hold several variants, and one is drawn when the animation starts. An unknown
    // name clears anim, which also halts track_frames and the jaw, but leaves the animation last
    // set in place.
    const auto [first, end] = def.animations.equal_range(name);
    const auto variants = static_cast<int>(std::distance(first, end));
    if (variants == 0) {
        anim.clear();
        return;
    }
    // Asking again for the running animation must change nothing, or a call on every step would
    // restart it and draw another variant each time.
    if (name == anim) {
        return;
    }
    // A name without an entry ranks 1.
    const auto priority = [this](std::string_view of) {
        const auto found = kind.prty.find(of);
        return found == kind.prty.end() ? 1 : found->second;
    };
    Animation chosen = std::next(first, variants > 1 ? random.integer(0, variants - 1) : 0)->second;
    // When a higher-ranked animation gives way to a lower one, the change takes the blend time of
    // the one that is ending.
    if (const Animation* previous = find_animation(def, anim); previous && priority(anim) > priority(name)) {
        chosen.blend = previous->blend;
    }
    anim = name;
    // Time starts below zero by the blend, so frames count from 0 only once the blend is over.
    // With a blend of 0.5 and steps of 0.1, five steps pass before frame 0.
    anim_frame = -chosen.blend;
    frame_offset = 0;
    animation.set(chosen);
}

void Draconic::track_frames() {
    const Animation* current = find_animation(def, anim);
    if (!current || anim_frame == -1) {
        return;
    }
    anim_frame += dtime;
    // Negative during the blend, which play_wing_sound counts as the start of a beat.
    frame_offset = static_cast<int>(std::floor(anim_frame * current->speed));
    // Past the last frame the count starts over. For frames 1 to 40 the offset may reach 39; at 40
    // both the time and the offset return to 0.
    if (frame_offset > current->frames.last - current->frames.first) {
        anim_frame = 0;
        frame_offset = 0;
    }
}

// Sounds.

EffectId Draconic::play_sound(std::string_view role) {
    // A return of 0 means that nothing was played. The gap, the jaw and the roar's length are
    // touched only once a sound has been found, so a role without a sound doesn't use up the gap.
    if (time_from_last_sound < sound_gap_seconds) {
        return 0;
    }
    // A creature without a known age speaks as an adult.
    const std::optional<int> lived = age_steps();
    const bool young = lived && *lived < child_voice_below;
    const SoundTable& table = young ? kind.child_sounds : kind.sounds;
    DragonSound sound;
    // The kind's own table comes first. Only adults fall back on the definition's sounds; a child
    // whose table lacks the role stays silent rather than borrow the adult's voice.
    if (const auto found = table.find(role); found != table.end() && !found->second.empty()) {
        sound = found->second.size() > 1 ? random.pick(found->second) : found->second.front();
    } else if (const auto framework_sound = def.sounds.find(role);
               !young && framework_sound != def.sounds.end()) {
        const pollimar::SoundEntry& entry = framework_sound->second;
        sound = {entry.name, entry.gain, entry.distance, std::nullopt, entry.variations};
    } else {
        return 0;
    }
    // Numbered from 1: a name "x" with 3 variations plays x_1, x_2 or x_3.
    if (sound.variations > 0) {
        sound.name = fmt::format("{}_{}", sound.name, random.integer(1, sound.variations));
    }
    const double pitch = 1 - pitch_step * random.integer(-most_pitch_steps, most_pitch_steps);
    // These hand over to open_jaw, which opens the jaw while jaw_init holds and counts the length
    // down. A sound without a length counts as one second.
    roar_anim_length = sound.length.value_or(1);
    time_from_last_sound = 0;
    jaw_init = true;
    return effects.play_sound({sound.name, sound.gain, pitch},
                              {.object = id(), .max_hear_distance = sound.distance, .fade = 1});
}

void Draconic::play_wing_sound() {
    // Sounds once per beat: it plays past frame 20 and is armed again below frame 10, while
    // between the two nothing changes. It goes straight to effects, so it neither waits for the
    // voice's gap nor opens the jaw.
    if (frame_offset > 20 && !flap_sound_played) {
        effects.play_sound({"ostervane_flap", 3.0}, {.object = id(), .max_hear_distance = 128});
        flap_sound_played = true;
    } else if (frame_offset < 10) {
        flap_sound_played = false;
    }
}

// Skin.

void Dragon::set_color_string() {
    // Without this return an empty list would be indexed at -1.
    if (kind.colors.empty()) {
        return;
    }
    const int number = texture_no.value_or(1);
    const auto last = static_cast<int>(kind.colors.size());
    // Numbers count from 1, and one out of range takes the last colour. Of five colours, 3 gives
    // index 2, while 5, 0 and 9 all give index 4.
    color = kind.colors[number >= 1 && number < last ? number - 1 : last - 1];
}

void Dragon::generate_texture(bool force) {
    // Must come first, as the choice of wing tint below reads the colour.
    set_color_string();
    const int number = texture_no.value_or(1);
    // Unlike the colour, a number out of range has no fallback here: the skin stays as it is.
    if (number < 1 || number > std::ssize(def.textures)) {
        return;
    }
    // The tint is drawn once and remembered, so the dragon keeps the same wings when the texture
    // is built again.
    wing_overlay = recall("wing_overlay").text_or("");
    if (wing_overlay.empty()) {
        wing_overlay = fmt::format("(ostervane_wing_fade.png^[multiply:{})", random.pick(tints(color)));
        memorize("wing_overlay", wing_overlay);
    }
    const std::vector<std::string>& shown = properties->textures;
    // A skin that already has its wings is left alone, so that an unforced call doesn't wipe the
    // shading and eyes that update_emission put on.
    if (!force && !shown.empty() && shown.front().find("wing_fade") != std::string::npos) {
        return;
    }
    properties.edit().textures = {
        fmt::format("{}^{}", def.textures[number - 1].textures.front(), wing_overlay)};
}

void Dragon::update_emission(bool force) {
    // Just above its feet: a creature on the ground stands on the boundary of the node below.
    const std::optional<int> level = world.light(stand_pos.rounded(), clock.time_of_day());
    if (!level) {
        return;
    }
    const std::vector<std::string>& shown = properties->textures;
    const bool eyes_shown = !shown.empty() && shown.front().find("eyes") != std::string::npos;
    const bool sleeping = anim == "sleep";
    // Skips the work when the light is the same and the eyes already suit the state, shown awake
    // and hidden asleep. The eye test also catches a skin just rebuilt by generate_texture, which
    // has no eyes yet, even if the light hasn't changed.
    if (level == glow_level && !force && eyes_shown != sleeping) {
        return;
    }
    const int number = texture_no.value_or(1);
    if (number < 1 || number > std::ssize(def.textures)) {
        return;
    }
    std::string texture = def.textures[number - 1].textures.front();
    if (!wing_overlay.empty()) {
        texture += "^" + wing_overlay;
    }
    glow_level = level;
    // Level 7 gives 127.5, rounded up to 128 and written as #808080. Level 14 gives 255, which
    // leaves the skin unchanged, and higher levels are capped there to stay within two hex digits.
    const int shade =
        std::min(static_cast<int>(std::ceil(*level / static_cast<double>(max_light) * 255)), 255);
    const std::string modifier = fmt::format("^[multiply:#{0:02X}{0:02X}{0:02X}", shade);
    const std::string eyes = fmt::format("ostervane_{}_eyes_{}{}.png", kind.element,
                                         growth_scale < 0.25 ? "child_" : "", eye_color);
    // The brackets keep the multiply on skin and wings alone; the eyes are laid over the result
    // and so stay bright in the dark.
    properties.edit().textures = {sleeping ? fmt::format("({}{})", texture, modifier)
                                           : fmt::format("({}{})^{}", texture, modifier, eyes)};
}

// The body.

std::optional<Vec3> Draconic::bone_rotation(std::string_view bone) const {
    // Empty for a bone that was never posed, which the callers read as no rotation. Angles are
    // stored in degrees, while the movement code reckons in radians.
    const auto found = bone_overrides->find(bone);
    if (found == bone_overrides->end()) {
        return std::nullopt;
    }
    return found->second.rotation;
}

void Draconic::pose_bone(std::string_view bone, Vec3 offset, Vec3 rotation) {
    const BonePose pose{offset, rotation};
    // The overrides are opened for editing only when the pose differs, so a bone at rest causes no
    // change.
    if (const auto found = bone_overrides->find(bone);
        found == bone_overrides->end() || found->second != pose) {
        bone_overrides.edit()[std::string(bone)] = pose;
    }
}

// Meant to run once per step, since the parts below scale their movement by dtime.
void Draconic::move_body(bool flying) {
    head_tracking();
    open_jaw();
    move_tail();
    rotate_to_pitch(flying);
}

// A roar opens the jaw until it is wide, its length runs out or a fire animation starts, whichever
// is first; then jaw_init drops and later steps close it. A long roar doesn't hold the jaw open,
// because reaching the full angle ends the opening too.
void Draconic::open_jaw() {
    if (anim.empty()) {
        return;
    }
    const double r = bone_rotation("Jaw.CTRL").value_or(Vec3{}).x;
    const double current = radians(r);
    const double rate = jaw_rate * dtime;
    double target = 0;
    // The floor accepts stored angles from -45 up to just under -44, so the jaw needn't land on
    // the exact value.
    if (jaw_init &&
        (anim.find("fire") != std::string::npos || std::floor(r) == -45 || roar_anim_length <= 0)) {
        jaw_init = false;
        roar_anim_length = 0;
        target = approach(current, 0, rate);
    } else if (jaw_init) {
        target = approach(current, jaw_open, rate);
        roar_anim_length -= dtime;
    } else {
        target = approach(current, 0, rate);
    }
    // Keeps the jaw from closing past shut.
    target = std::min(target, 0.0);
    const Vec3 jaw = kind.dynamic_anim_data.jaw;
    pose_bone("Jaw.CTRL", {0, jaw.y, jaw.z}, {degrees(target), 0, 0});
}

// Follows the same course as the dragons' jaw, with two differences: the blend isn't capped by the
// angle left, and the step that ends the opening leaves the pose alone, so closing starts one step
// later.
void Wyvern::open_jaw() {
    if (anim.empty()) {
        return;
    }
    const double r = bone_rotation("Jaw.CTRL").value_or(Vec3{}).x;
    const double current = radians(r);
    const double weight = jaw_rate * dtime;
    double target = 0;
    if (jaw_init &&
        (anim.find("fire") != std::string::npos || std::floor(r) == -45 || roar_anim_length <= 0)) {
        jaw_init = false;
        roar_anim_length = 0;
        return;
    }
    if (jaw_init) {
        target = blend_angles(current, jaw_open, weight);
        roar_anim_length -= dtime;
    } else {
        target = blend_angles(current, 0, weight);
    }
    target = std::min(target, 0.0);
    const Vec3 jaw = kind.dynamic_anim_data.jaw;
    pose_bone("Jaw.CTRL", {0, jaw.y, jaw.z}, {degrees(target), 0, 0});
}

void Draconic::move_tail() {
    // Standing makes the turn below zero, so the tail straightens.
    if (anim == "stand" || anim == "stand_fire") {
        last_yaw = yaw();
    }
    const std::vector<TailSegment>& tail = kind.dynamic_anim_data.tail;
    for (std::size_t i = 0; i < std::min(tail.size(), tail_bones.size()); ++i) {
        const std::string_view bone = tail_bones[i];
        const double r = bone_rotation(bone).value_or(Vec3{}).z;
        double turn = angle_diff(yaw(), last_yaw);
        // The tail swings against the turn: 0.02 radians asks for a bend of 0.2, and from 0.03 on
        // the limit of 0.3 holds.
        double target = std::clamp(-10 * turn, -tail_bend, tail_bend);
        // With hardly any turn the blend amount below would be near zero and the tail would stay
        // bent. Putting the present bend in place of the turn gives it an amount to straighten by.
        if (std::abs(turn) < 0.01) {
            turn = radians(r);
            target = 0;
        }
        const double angle = blend_angles(
            radians(r), target, std::min(tail_rate * dtime, std::fmod(std::abs(10 * turn), 2 * pi)));
        pose_bone(bone, tail[i].offset, {tail[i].x, tail[i].y, degrees(angle) * tail[i].z_factor});
    }
}

void Draconic::move_head(double target_yaw, double pitch) {
    const std::vector<NeckSegment>& head = kind.dynamic_anim_data.head;
    for (std::size_t i = 0; i < head.size(); ++i) {
        // The last segment is the head and those before it are necks, so the data may hold at most
        // three. With four, the third finds no neck bone and the method returns before it reaches
        // the head.
        if (i + 1 < head.size() && i >= neck_bones.size()) {
            return;
        }
        const std::string_view bone = i + 1 == head.size() ? "Head.CTRL" : neck_bones[i];
        // An unposed bone rests at no rotation.
        const Vec3 current = bone_rotation(bone).value_or(Vec3{});
        double turn = angle_diff(target_yaw, yaw());
        // Each segment takes a sixth of the turn: a target 90 degrees aside bends each by 15.
        // Beyond 132 degrees the share passes the 22 allowed, and the neck goes straight instead
        // of straining backwards.
        double bend = target_yaw != yaw() ? turn / 6 : 0;
        if (std::abs(bend) > most_neck_bend) {
            bend = 0;
        }
        // The pitch is the vertical part of a direction, not an angle.
        const Vec3 d = yaw_to_dir(bend).with_y(pitch);
        double nod = d.z != 0 ? -(std::sqrt(d.x * d.x + d.y * d.y) / d.z) / 4 : 0;
        if (std::abs(nod) > most_neck_bend) {
            nod = 0;
        }
        const double rate = head_rate * dtime;
        // As in move_tail, the present bend stands in for a vanishing turn, or the neck would
        // freeze where it is.
        if (std::abs(turn) < 0.01) {
            turn = radians(current.z);
            bend = 0;
        }
        bend = blend_angles(radians(current.z), bend, std::min(rate, std::fmod(std::abs(turn), 2 * pi)));
        nod = approach(radians(current.x), nod, rate);
        pose_bone(bone, head[i].offset, {degrees(nod), head[i].y, degrees(bend)});
    }
}

void Draconic::head_tracking() {
    // With a rider the head keeps its last pose, as nothing here moves it.
    if (rider || is_removed()) {
        return;
    }
    if (anim == "sleep" || hp <= 0) {
        move_head(yaw(), 0);
        return;
    }
    const double s = scale();
    // An estimate of where the head is: ahead of the body and above it, growing with the scale.
    const Vec3 head = position() + yaw_to_dir(yaw()) * (width + 3 * s) + Vec3{0, height + 1.5 * s, 0};
    if (head_target) {
        const Vec3 look_at = head_target->position().offset(0, look_height, 0);
        // A player is picked within 12 but let go only beyond 24, both times the scale, so one at
        // the edge isn't picked and dropped in turn.
        if (distance(head, look_at) > watch_reach * s) {
            head_target = {};
            return;
        }
        const Vec3 dir = direction(head, look_at);
        move_head(dir_to_yaw(dir), dir.y);
        return;
    }
    // The interval is drawn anew at each call, so the dragon doesn't look round in a fixed rhythm.
    if (timer(random.integer(4, 6))) {
        std::vector<ObjectRef> near;
        for (const ObjectRef& object : objects.in_radius(position(), watch_pick * s)) {
            if (object.as<Player>() && pollimar::is_alive(object)) {
                near.push_back(object);
            }
        }
        // A player picked here is first looked at on the next step; this one still eases the head
        // straight.
        head_target = near.empty() ? ObjectRef{} : random.pick(near);
    }
    move_head(yaw(), 0);
}

void Draconic::rotate_to_pitch(bool flying) {
    const Vec3 turn = rotation();
    if (flying) {
        // The vertical part of the unit course serves directly as the pitch in radians. A straight
        // climb asks for 1 and is held at 0.75.
        const Vec3 course = velocity().normalized();
        const double pitch =
            std::clamp(approach(turn.x, course.y, pitch_rate * dtime), -most_pitch, most_pitch);
        set_rotation({pitch, turn.y, turn.z});
    } else if (turn.x != 0) {
        set_rotation({0, turn.y, 0});
    }
}

void Draconic::tilt_to(double target_yaw, double rate) {
    tyaw = target_yaw;
    const double r = dtime * rate;
    const Vec3 turn = rotation();
    const double new_yaw = approach(turn.y, target_yaw, r);
    // Banks by half the yaw still to go: 0.6 radians left asks for a roll of 0.3, and the roll
    // levels out as the heading is reached. Both use the yaw from before this step.
    const double roll = approach(turn.z, angle_diff(target_yaw, turn.y) / 2, r);
    set_rotation({turn.x, new_yaw, roll});
}

// Without a goal speed the creature's own movement speed applies. The direction is normalized, so
// its length has no effect on the speed.
void Draconic::set_weighted_velocity(std::optional<double> goal_speed, Vec3 goal_direction) {
    tyaw = dir_to_yaw(goal_direction);
    const Vec3 goal = goal_direction.normalized() * goal_speed.value_or(movement_data.speed);
    set_velocity(velocity() + (goal - velocity()) * velocity_blend);
}

void Wyvern::set_weighted_velocity(std::optional<double> goal_speed, Vec3 goal_direction) {
    Draconic::set_weighted_velocity(goal_speed, goal_direction);
    // Momentum: the faster it goes, the more it loses across the ground.
    const double momentum = std::min(velocity().length() * 0.003, 0.04);
    const Vec3 moving = velocity();
    const double across = std::hypot(moving.x, moving.z);
    if (across > 0) {
        // The loss comes off the ground speed while the direction is kept, and the floor of 0
        // stops it from turning the motion round. Height is left alone, so climbing and diving
        // lose nothing.
        const double kept = std::max(across - momentum, 0.0) / across;
        set_velocity({moving.x * kept, moving.y, moving.z * kept});
    }
}

}  // namespace tessalune::ostervane
