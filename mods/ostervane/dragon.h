// The dragons' bodies: the fire and ice dragons and the jungle wyvern on the creature framework.
//
// What their kinds add to a creature definition is a DragonKind, which lies beside the framework's MobDef.
// A Draconic is what both families share: owner and orders, hunger and flight, voice, look and the head. A
// Dragon adds an id in the registry (registry.h), an age that grows it through four stages, and remains
// handed out after its death. A Wyvern adds nothing but its own hooks.
//
// What a creature remembers across unloading is kept with `memorize` under these keys: "dragon_id", "age",
// "growth_scale", "growth_stage", "growth_timer", "hunger", "gender", "eye_color", "wing_overlay",
// "drop_queue", "owner", "stance", "order", "fly_allowed", "pitch_fly", "shoulder_mounted", "is_landed",
// "attack_stamina", "attack_disabled", "flight_stamina", "alert_timer", "nest_pos", "nametag", "hp",
// "mapgen_spawn", "_mem", "child" and "copy".
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mods/pollimar/creature.h"

namespace tessalune::ostervane {

class Draconic;
struct DragonEntry;
class Ostervane;

/// One sound of a role; of several, one is drawn.
struct DragonSound {
    std::string name;
    double gain = 1;
    double distance = 8;
    /// Seconds that the jaw stays open; 1 if absent.
    std::optional<double> length;
    /// Numbered variants "_1" to "_n" of the name.
    int variations = 0;
};
using SoundTable = std::map<std::string, std::vector<DragonSound>, std::less<>>;

/// The control bones that bend the body, at their places in tenths of a node.
struct TailSegment {
    Vec3 offset;
    /// Degrees; the rotation about z is computed, times `z_factor`.
    double x = 0, y = 0, z_factor = 1;
};
struct NeckSegment {
    Vec3 offset;
    double y = 0;
};
struct AnimData {
    std::vector<TailSegment> tail;
    /// The neck segments, then the head.
    std::vector<NeckSegment> head;
    /// Only y and z count.
    Vec3 jaw;
};

/// What a kind adds to its MobDef. Like that, it never changes once start-up is over.
struct DragonKind {
    /// "fire" or "ice" for a dragon; empty for the wyvern, which has no age.
    std::string element;
    /// A stream of fire or ice toward the position; empty until the kinds have breath.
    std::function<void(Draconic& self, Vec3 target)> breath_attack;
    double max_hunger = 0;
    /// For a growth scale below 0.25.
    pollimar::Textures child_textures;
    /// The colour names by texture number, and the eye colours to draw from.
    std::vector<std::string> colors, eye_colors;
    SoundTable sounds;
    /// For an age below 15; a role missing here is silent.
    SoundTable child_sounds;
    AnimData dynamic_anim_data;
    /// An animation's priority; 1 if it is not listed.
    std::map<std::string, int, std::less<>> prty;
};

/// Growth stages by age.
int growth_stage(int age);

class Draconic : public pollimar::Creature {
public:
    Draconic(pollimar::Pollimar& framework, const pollimar::MobDef& def, Ostervane& package,
             const DragonKind& kind);

    /// The common punch: none within 0.66 s of the last, none from its own riders. In flight a punch costs
    /// flight stamina, and any puts it on alert.
    bool on_punch(const Punch& punch) override;

    // Look, motion and voice.

    /// By priority: a change from a higher one blends over that one's time.
    void animate(std::string_view name) override;
    /// Waits six seconds after the last sound that opened the jaw; the young have their own voice.
    EffectId play_sound(std::string_view role) override;
    void play_wing_sound();
    /// Counts the seconds into the current animation.
    void track_frames();
    /// The jaw opens while a roar lasts and shuts for the breath; the tail follows the turn.
    virtual void open_jaw();
    void move_tail();
    /// Bends the neck and turns the head toward the yaw, by a limited amount.
    void move_head(double target_yaw, double pitch = 0);
    /// The neck and head look at what `head_tracking` holds, or at a player near, or ahead.
    void head_tracking();
    /// In flight the body pitches with its course; on the ground it is set level.
    void rotate_to_pitch(bool flying);
    /// Turns toward the yaw and rolls into the turn.
    void tilt_to(double target_yaw, double rate = 5);
    virtual void set_weighted_velocity(std::optional<double> speed, Vec3 goal_direction);

    /// True if it ate, false if the wielded item is no food; nothing unless the player is its owner.
    std::optional<bool> feed(Actor& player);
    /// Any change of owner, which takes the creature off the former owner's list.
    virtual void set_owner(const std::string& name);
    /// Shows `nametag` over it.
    void show_nametag();
    /// The growth scale; 1 for a creature that does not grow.
    virtual double scale() const { return 1; }
    /// Age steps lived; nothing for one that does not age.
    virtual std::optional<int> age_steps() const { return std::nullopt; }

    std::string owner_name() const override { return owner; }
    ObjectRef current_rider() const override { return rider; }

    Ostervane& package;
    const DragonKind& kind;

    // Remembered.

    std::string owner;
    /// "neutral", "aggressive" or "passive".
    std::string stance = "neutral";
    /// "wander", "follow" or "stay".
    std::string order = "wander";
    /// Whether an owned one may take off by itself.
    bool fly_allowed = false;
    bool is_landed = false;
    /// Seconds of flight in reserve.
    double flight_stamina = 0;
    /// Seconds left on alert.
    double alert_timer = 0;
    double hunger = 0;
    /// At most 64 bytes.
    std::string nametag;

    // Not remembered.

    /// What to attack.
    ObjectRef target;
    /// What the head follows.
    ObjectRef head_target;
    /// What it passes over as a target.
    std::vector<ObjectRef> ignore_obj;
    ObjectRef rider, passenger;
    /// Cooked items eaten since the last age step.
    int food = 0;
    /// Seconds spent in a binder with its aging kept, until the next tick takes them in.
    std::optional<double> time_in_horn;
    std::string color;

    // The look.

    double anim_frame = 0;
    int frame_offset = 0;
    /// Whole seconds since the last sound that opened the jaw.
    double time_from_last_sound = 0;
    double roar_anim_length = 0;
    bool jaw_init = false;
    bool flap_sound_played = false;

protected:
    /// Both kinds' first steps: the frames, the head, jaw, tail and pitch.
    void move_body(bool flying);
    void memorize_common_on_save(Value& perm_data) const;
    void restore_common(double default_flight_stamina, double default_hunger);
    /// Takes one object out of the set of ignored targets.
    void forget_one_ignored();
    /// The bone's current rotation, if it has been posed.
    std::optional<Vec3> bone_rotation(std::string_view bone) const;
    void pose_bone(std::string_view bone, Vec3 offset, Vec3 rotation);
};

/// The fire and ice dragons.
class Dragon : public Draconic {
public:
    using Draconic::Draconic;

    void activate_func(const Value& state, double seconds_away) override;
    void step_func() override;
    bool death_func() override;
    void deactivate_func() override;
    void on_rightclick(Actor& clicker) override;
    void memorize_on_save(Value& perm_data) const override;

    void increase_age();
    void do_growth();
    void set_drops();
    /// Breaks what it flies into, above its feet.
    void destroy_terrain();
    /// Redraws the skin when the light or the eyes change: the skin darkens, the eyes stay bright.
    void update_emission(bool force = false);
    /// The colour string, from the texture number.
    void set_color_string();
    /// The skin with its tinted wings.
    void generate_texture(bool force = false);
    /// Hands out the remains bit by bit: true once none are left, false while some are; nothing if gone.
    std::optional<bool> drop_items();
    void set_owner(const std::string& name) override;

    double scale() const override { return growth_scale; }
    std::optional<int> age_steps() const override { return age; }
    /// The current state as a copy to be made from the entry carries it.
    int copy_number() const { return copy_; }

    std::string dragon_id;
    int age = 100;
    double growth_scale = 1;
    int stage = 4;
    double growth_timer = 1200;
    std::string gender;
    std::string eye_color;
    std::string wing_overlay;
    bool pitch_fly = false;
    bool shoulder_mounted = false;
    double attack_stamina = 100;
    bool attack_disabled = false;
    /// Breath calls left until the next pulse, and seconds until its sound plays again.
    int breath_delay = 0;
    double breath_timer = 0.1;
    std::optional<Vec3> nest_pos;
    /// Light level of the last skin.
    std::optional<int> glow_level;

private:
    /// Whether its registry entry says that it is outdated, which it has just found out.
    bool removes_itself_as_outdated(const DragonEntry* entry);
    void write_entry();
    void step_shoulder();
    void step_each_second();
    void step_ground_or_air();
    /// The state of its drops, if it is dead and they have been counted.
    std::vector<std::pair<std::string, int>> drop_queue_;
    bool drops_counted_ = false;
    int copy_ = 0;
    /// An outdated copy on its way out, whose removal must leave the bonds alone.
    bool outdated_ = false;
    /// Whether it was loaded, so that unloading has something to undo.
    bool noted_ = false;
};

class Wyvern : public Draconic {
public:
    using Draconic::Draconic;

    void activate_func(const Value& state, double seconds_away) override;
    void step_func() override;
    bool death_func() override;
    void deactivate_func() override;
    void on_rightclick(Actor& clicker) override;
    void memorize_on_save(Value& perm_data) const override;
    void open_jaw() override;
    void set_weighted_velocity(std::optional<double> speed, Vec3 goal_direction) override;
};

}  // namespace tessalune::ostervane
