// A mob's activation, saved state, step and expiry.
#include "mods/mobs/mobs.h"

#include <cmath>
#include <numbers>

namespace tessalune::mobs {
namespace {

constexpr double two_pi = 2 * std::numbers::pi;
/// Seconds between looks at the nodes around a mob, and between its thoughts.
constexpr double node_check_seconds = 0.25;
constexpr double logic_seconds = 1;
/// A timer that has run this far is set back, so that it stays small.
constexpr double timer_ceiling = 100;
/// A `lifetimer` this long never runs out.
constexpr double lifetime_forever = 20000;
/// Whoever is this close keeps a wild mob from going.
constexpr double watcher_range = 15;
constexpr double watched_retry_seconds = 20;
/// Steps over which a new mob turns to its first direction.
constexpr int first_turn_steps = 6;
/// A fall deeper than this hurts, by the nodes beyond it.
constexpr double harmless_fall = 5;
constexpr double liquid_lift = 0.6;
constexpr int thickest_liquid = 7;
/// The key of a subclass's own section in the saved state.
constexpr std::string_view section_key = "section";
/// Room enough for most mobs' saved state, a villager's included, so that writing it seldom moves it.
constexpr std::size_t typical_state_bytes = 4096;

Box halved(const Box& box) {
    return {box.min / 2, box.max / 2};
}

}  // namespace

// Keeps references to the class defaults and to the definition, so both must outlive the mob. The
// node pointers start at the framework's air, so that standing_in and standing_on can be read
// before the first check of the nodes.
MobClass::MobClass(Mobs& framework, const MobDef& def)
    : Services(framework),
      package(framework),
      def(def),
      class_defaults_(framework.mob_class),
      standing_in_(&framework.air),
      standing_on_(standing_in_) {
    // What a mob looks like before it is activated, for whoever reads the registered kinds.
    if (const auto& sets = field(&MobFields::texture_list); sets && !sets->empty()) {
        own.textures = sets->front();
    }
    // The order matters: apply_record reads the texture set from own, and the clearing after it
    // leaves activation to start from the definition alone.
    apply_record();
    own = {};
}

// Hooks.

bool MobClass::do_custom(double dtime) {
    return def.do_custom ? def.do_custom(*this, dtime) : true;
}
bool MobClass::on_spawn() {
    // Without a hook the answer is false, so on_spawn_run stays unset and the question comes again
    // at the next activation.
    return def.on_spawn && def.on_spawn(*this);
}
void MobClass::after_activate(const Value& state, double seconds_away) {
    if (def.after_activate) {
        def.after_activate(*this, state, def, seconds_away);
    }
}
bool MobClass::on_die(Vec3 pos) {
    if (!def.on_die) {
        return false;
    }
    def.on_die(*this, pos);
    return true;
}
bool MobClass::on_flop() {
    return def.on_flop && def.on_flop(*this);
}
bool MobClass::do_punch(Actor& puncher, double time_from_last_punch, const ToolCapabilities& tool,
                        Vec3 direction) {
    return def.do_punch ? def.do_punch(*this, puncher, time_from_last_punch, tool, direction) : true;
}
bool MobClass::on_breed(MobClass& mate) {
    return def.on_breed ? def.on_breed(*this, mate) : true;
}
void MobClass::on_grown() {
    if (def.on_grown) {
        def.on_grown(*this);
        return;
    }
    // Lifted out of the ground that its grown body would stand in.
    const double bottom = value(&MobFields::collisionbox).min.y;
    set_position(position().offset(0, -bottom - 0.4, 0));
    Object::set_velocity({0, 2, 0});
}
bool MobClass::on_replace(Pos pos, std::string_view old_node, std::string_view new_node) {
    return def.on_replace ? def.on_replace(*this, pos, old_node, new_node) : true;
}
bool MobClass::custom_attack(Vec3 target_pos) {
    return def.custom_attack ? def.custom_attack(*this, target_pos) : true;
}
void MobClass::on_rightclick(Actor& clicker) {
    if (def.on_rightclick) {
        def.on_rightclick(*this, clicker);
    }
}

BlastAware::Response MobClass::on_blast(double damage) {
    if (def.on_blast) {
        return def.on_blast(*this, damage);
    }
    // Through its own punch handling, so that its immunities, knockback and death apply.
    punch(*this, 1.0, {.full_punch_interval = 1.0, .damage_groups = {{"fleshy", damage}}});
    // The punch has already dealt with damage and knockback, so the caller is told to add neither.
    return {.takes_damage = false, .is_pushed = false};
}

Mob::Kind MobClass::kind() const {
    const std::string_view mob_type = type();
    return mob_type == "monster" ? Kind::monster : mob_type == "npc" ? Kind::npc : Kind::animal;
}

// Works on a copy of the current properties and sets it only when something differs, so a call
// without a change costs no update. Where collisionbox, visual or damage_texture_modifier has no
// value, the present property stays; an unset selectionbox, by contrast, is passed on as empty.
void MobClass::apply_record() {
    ObjectProperties body = *properties;
    body.hp_max = round_to_int(value(&MobFields::hp_max));
    body.physical = value(&MobFields::physical);
    body.step_height = value(&MobFields::stepheight);
    body.collision_box = field(&MobFields::collisionbox).value_or(body.collision_box);
    body.selection_box = field(&MobFields::selectionbox);
    body.visual = field(&MobFields::visual).value_or(body.visual);
    body.mesh = value(&MobFields::mesh);
    body.textures = value(&MobFields::textures);
    body.texture_modifier = value(&MobFields::texture_mods);
    if (const auto& modifier = field(&MobFields::damage_texture_modifier)) {
        body.damage_texture_modifier = *modifier;
    }
    body.visual_size = value(&MobFields::visual_size);
    body.glow = value(&MobFields::glow);
    body.makes_footstep_sound = value(&MobFields::makes_footstep_sound);
    body.nametag = value(&MobFields::nametag);
    body.static_save = field(&MobFields::static_save).value_or(true);
    if (body != *properties) {
        properties.set(std::move(body));
    }
}

// Activation.

void MobClass::on_activate(const Value& state, double seconds_away) {
    mob_activate(state, seconds_away);
}

void MobClass::mob_activate(const Value& state, double seconds_away) {
    stored_yaw_ = yaw();
    const MobSettings& config = package.config;
    const bool limited = config.mob_active_limit > 0;
    const auto saved_type = state["type"].text();
    const std::string_view mob_type = saved_type ? std::string_view(*saved_type) : type();
    // The limit keeps new mobs out; a stored one, a tamed one or a person is never lost to it.
    if (limited && seconds_away == 0 && package.active_mobs >= config.mob_active_limit && mob_type != "npc" &&
        !state["tamed"].flag_or(false)) {
        remove();
        return;
    }
    if (mob_type == "monster" && config.only_peaceful_mobs) {
        remove();
        return;
    }

    decode_fields(state, own, &unknown_);
    // The section has its own writer in write_save; left among the unknown entries, it would be
    // saved a second time beside it.
    unknown_.erase(section_key);
    load_section(state[section_key]);

    // The saved boxes may be a child's halved ones. Resetting them to the definition first makes
    // the base values recorded below those of the full body.
    own.mesh = def.mesh;
    own.base_mesh = def.mesh;
    own.collisionbox = def.collisionbox;
    own.selectionbox = def.selectionbox;
    // A saved base texture marks a mob whose looks were settled earlier. Otherwise one set is
    // drawn from the list, and the base size and boxes are recorded with it; being own fields,
    // they are saved, so the mob looks the same after reloading.
    if (!own.base_texture) {
        if (const auto& sets = field(&MobFields::texture_list); sets && !sets->empty()) {
            own.base_texture = random.pick(*sets);
        }
        own.base_size = value(&MobFields::visual_size);
        own.base_colbox = field(&MobFields::collisionbox);
        own.base_selbox = field(&MobFields::selectionbox);
    }
    if (!own.base_selbox) {
        own.base_selbox = field(&MobFields::selectionbox) ? field(&MobFields::selectionbox) : own.base_colbox;
    }

    std::optional<TextureSet> textures = own.base_texture;
    std::optional<std::string> mesh = own.base_mesh;
    Vec3 size = own.base_size.value_or(Vec3{1, 1, 1});
    std::optional<Box> collisionbox = own.base_colbox;
    std::optional<Box> selectionbox = own.base_selbox;
    if (value(&MobFields::gotten)) {
        textures = def.gotten_texture ? def.gotten_texture : textures;
        mesh = def.gotten_mesh ? def.gotten_mesh : mesh;
    }
    if (is_child()) {
        // Worked out from the base values, not the current ones, so that reloading a child does
        // not shrink it again: a base box from -0.4 to 0.8 gives -0.2 to 0.4. The z of the visual
        // size stays whole. The child texture is applied after the gotten one and so wins over it.
        size = {size.x / 2, size.y / 2, size.z};
        if (def.child_texture && !def.child_texture->empty()) {
            textures = def.child_texture->front();
        }
        collisionbox = collisionbox ? std::optional(halved(*collisionbox)) : std::nullopt;
        selectionbox = selectionbox ? std::optional(halved(*selectionbox)) : std::nullopt;
    }
    // A health that nothing sets reads as 0 too, so this is where a new mob gets its hit points,
    // drawn between hp_min and hp_max, both rounded down.
    if (health_value() == 0) {
        // A saved state is anybody's: its bounds go through what any number can take.
        own.health = random.integer(round_to_int(std::floor(value(&MobFields::hp_min))),
                                    round_to_int(std::floor(value(&MobFields::hp_max))));
    }
    own.path = PathRecord{};

    if (const auto& armor = value(&MobFields::armor); std::holds_alternative<Groups>(armor)) {
        armor_groups = std::get<Groups>(armor);
    } else {
        armor_groups = {{"fleshy", round_to_int(std::get<double>(armor))}, {"immortal", 1}};
    }

    // The fall is measured from here, so that a height saved earlier does not count as a drop on
    // the first step.
    own.old_y = position().y;
    own.old_health = health_value();
    own.textures = textures;
    own.mesh = mesh;
    own.collisionbox = collisionbox;
    own.selectionbox = selectionbox;
    own.visual_size = size;
    standing_in_ = standing_on_ = &package.air;
    animation_name_.clear();

    apply_record();
    // Maps 0 to 360 onto -pi to pi: a draw of 270 gives pi / 2. The turn is spread over the first
    // six steps.
    set_yaw((random.integer(0, 360) - 180) / 180.0 * std::numbers::pi, first_turn_steps);
    update_tag();
    set_animation("stand");

    if (config.remove_far_mobs && type() == "monster" && !is_tamed()) {
        // The property follows at the next activation; until then unloading removes the mob anyway.
        own.static_save = false;
    }
    if (limited) {
        // The flag remembers that this mob was counted, so that on_deactivate takes it off even if
        // the limit has been switched off since.
        ++package.active_mobs;
        counted_ = true;
    }
    if (!value(&MobFields::on_spawn_run) && on_spawn()) {
        own.on_spawn_run = true;
    }
    if (is_removed()) {
        return;
    }
    after_activate(state, seconds_away);
    if (package.cmi && !is_removed()) {
        cmi_components = package.cmi->activate_components(value(&MobFields::serialized_cmi_components));
        package.cmi->notify_activate(ref(), seconds_away);
    }
}

// Saving and unloading.

void MobClass::write_save(ValueWriter& out) const {
    // A copy, so that saving leaves the live mob as it is. The attack target lives outside the
    // saved fields, so the state is stored as standing rather than as an attack with nobody to
    // attack.
    MobFields saved = own;
    saved.remove_ok = true;
    saved.state = "stand";
    if (def.drawtype == "side") {
        saved.rotate = std::numbers::pi / 2;
    }
    if (package.cmi) {
        saved.serialized_cmi_components = package.cmi->serialize_components(cmi_components);
    }
    out.begin_map();
    write_fields(out, saved, unknown_);
    write_section(out, section_key);
    out.end_map();
}

std::string MobClass::staticdata() const {
    ValueWriter out(typical_state_bytes);
    write_save(out);
    return out.take();
}

Value MobClass::mob_staticdata() const {
    return deserialize(staticdata()).value_or(Value());
}

bool MobClass::is_removed_at_unloading() const {
    return package.config.remove_far_mobs && field(&MobFields::remove_ok).value_or(true) && type() != "npc" &&
           state() != "attack" && !is_tamed() && value(&MobFields::lifetimer) < lifetime_forever;
}

void MobClass::on_deactivate(bool removal) {
    if (!removal && is_removed_at_unloading()) {
        // A wild mob is not kept when nobody is near.
        remove();
    }
    // Clearing the flag first keeps a second call from taking the mob off the count twice.
    if (counted_) {
        counted_ = false;
        package.active_mobs = std::max(0, package.active_mobs - 1);
    }
}

// The step.

void MobClass::on_step(double dtime, const MoveResult& /*move*/) {
    mob_step(dtime);
}

// Runs in stages: the nodes around the mob, falling, turning, the pause, the custom hook, then the
// logic pass. Several of them may end the step. The removal checks follow calls that may remove
// the mob, so that no later stage works on a removed one.
void MobClass::mob_step(double dtime) {
    if (state() == "die") {
        return;
    }
    if (package.cmi) {
        package.cmi->notify_step(ref(), dtime);
    }
    if (is_removed()) {
        return;
    }
    const Vec3 pos = position();

    own.node_timer = value(&MobFields::node_timer) + dtime;
    if (*own.node_timer > node_check_seconds) {
        own.node_timer = 0.0;
        check_nodes(pos);
        if (is_removed()) {
            return;
        }
    } else if (get_velocity() > 0) {
        // Between the looks at the nodes around it a walker covers more than the look for a cliff reaches.
        stop_at_cliff();
    }
    // Stands before the pause check, so that gravity and fall damage reach a paused mob as well.
    if (falling(pos) || is_removed()) {
        return;
    }
    turn_smoothly();

    if (const double pause = value(&MobFields::pause_timer); pause > 0) {
        own.pause_timer = pause - dtime;
        return;
    }
    if (!do_custom(dtime) || is_removed()) {
        return;
    }

    // The logic pass: once a second, and at every step while attacking.
    double timer = value(&MobFields::timer) + dtime;
    const bool attacking = state() == "attack";
    if (!attacking) {
        // With steps of 0.25 seconds the pass runs at the fourth. An attacking mob skips this
        // wait, and its timer is not reset here but grows on.
        if (timer < logic_seconds) {
            own.timer = timer;
            return;
        }
        timer = 0;
    }
    own.timer = timer > timer_ceiling ? 1.0 : timer;

    if (random.one_in(100)) {
        mob_sound(value(&MobFields::sounds).random);
    }
    const double env_timer = value(&MobFields::env_damage_timer) + dtime;
    own.env_damage_timer = env_timer;
    // An attacker gets here at every step that reaches the logic pass; without this timer it would
    // suffer from its surroundings, and try to replace nodes, many times a second.
    if (!attacking || env_timer > logic_seconds) {
        own.env_damage_timer = 0.0;
        if (do_env_damage() || is_removed()) {
            return;
        }
        replace(pos);
    }
    general_attack();
    breed();
    follow_flop();
    if (is_removed() || do_states(dtime) || is_removed()) {
        return;
    }
    do_jump();
    do_runaway_from();
    do_stay_near();
}

void MobClass::check_nodes(Vec3 pos) {
    double offset = value(&MobFields::collisionbox).min.y;
    if (is_child()) {
        offset /= 2;
    }
    // For a mob resting on a node the two points fall on either side of the surface: with the
    // box's bottom at -1 and the mob at 10.5, the heights 9.75 and 9.25 round to 10 and 9.
    standing_in_ = &package.node_ok(Vec3{pos.x, pos.y + offset + 0.25, pos.z}.rounded(), &package.air);
    standing_on_ = &package.node_ok(Vec3{pos.x, pos.y + offset - 0.25, pos.z}.rounded(), &package.air);
    if (standing_in_->walkable && standing_in_->drawtype == DrawType::normal) {
        // Out of a solid block.
        Object::set_velocity(Vec3{0, value(&MobFields::jump_height), 0});
    }
    stop_at_cliff();
    mob_expire(pos, node_check_seconds);
}

void MobClass::stop_at_cliff() {
    own.at_cliff = is_at_cliff();
    if (value(&MobFields::pause_timer) <= 0 && *own.at_cliff) {
        set_velocity(0.0);
    }
}

// Covers the remaining angle divided by the remaining steps, so the turn goes at an even rate, and
// the last step sets the target exactly. From 0 to 3 in six steps is 0.5 at each.
void MobClass::turn_smoothly() {
    const int delay = value(&MobFields::delay);
    if (delay <= 0) {
        return;
    }
    const double target = value(&MobFields::target_yaw);
    double yaw = this->yaw();
    if (delay == 1) {
        yaw = target;
    } else {
        // More than pi apart, the short way leads across zero: from 6.0 to 0.2 the difference is
        // 5.8, so with two steps left the yaw rises by about 0.24 rather than falling by 2.9.
        const double d = std::abs(yaw - target);
        if (yaw > target) {
            yaw += d > std::numbers::pi ? (two_pi - d) / delay : -d / delay;
        } else {
            yaw += d > std::numbers::pi ? -(two_pi - d) / delay : d / delay;
        }
        if (yaw > two_pi) {
            yaw -= two_pi;
        } else if (yaw < 0) {
            yaw += two_pi;
        }
    }
    own.delay = delay - 1;
    Object::set_yaw(yaw);
}

bool MobClass::falling(Vec3 pos) {
    if (value(&MobFields::fly) || value(&MobFields::disable_falling)) {
        return false;
    }
    const Vec3 speed = velocity();
    double fall = value(&MobFields::fall_speed);
    const NodeDef& feet = *standing_in_;
    // A floating mob is given a rising speed of 0.6 and a slight pull that thicker liquid weakens
    // further: viscosity 1 gives -0.6, and 7 or more gives -0.15.
    if (value(&MobFields::floats) == 1 && feet.group("liquid") != 0) {
        Object::set_velocity(speed.with_y(liquid_lift));
        fall = -1.2 / (std::min(feet.liquid.viscosity, thickest_liquid) + 1);
    } else if (value(&MobFields::fall_damage) == 1 && speed.y == 0) {
        // A vertical speed of 0 is taken as resting, so old_y holds the height of the last such
        // rest, or of activation. A drop of 8.5 exceeds the harmless 5 by 3.5 and costs 3 health.
        const double drop = value(&MobFields::old_y) - pos.y;
        if (drop > harmless_fall) {
            own.health = health_value() - std::floor(drop - harmless_fall);
            package.effect(pos, 5, "tnt_smoke.png", 1, 2, 2);
            if (check_for_death({.record = {.type = "fall"}})) {
                return true;
            }
        }
        own.old_y = pos.y;
    }
    set_acceleration({0, fall, 0});
    return false;
}

void MobClass::mob_expire(Vec3 pos, double seconds) {
    // With remove_far_mobs set, on_deactivate deals with wild mobs instead, and no countdown runs.
    if (type() == "npc" || is_tamed() || state() == "attack" || package.config.remove_far_mobs) {
        return;
    }
    const double lifetime = value(&MobFields::lifetimer);
    if (lifetime >= lifetime_forever) {
        return;
    }
    own.lifetimer = lifetime - seconds;
    if (*own.lifetimer > 0) {
        return;
    }
    // One player within 15 nodes puts the removal off: the timer is set to 20 seconds, and the
    // question is asked again when they have run out.
    for (const Player* player : players.all()) {
        if (distance(player->position(), pos) <= watcher_range) {
            own.lifetimer = watched_retry_seconds;
            return;
        }
    }
    package.effect(pos, 15, "tnt_smoke.png", 2, 4, 2, 0);
    package.remove_mob(*this, true);
}

bool MobClass::on_punch(const Punch& punch) {
    mob_punch(punch);
    // Its health is its own: the engine deducts nothing.
    return true;
}

}  // namespace tessalune::mobs
