// The fire and ice dragons: activation, the step, growth by age, the remains and the right click.
#include <cmath>

#include "mods/ostervane/ostervane.h"
#include "mods/pollimar/methods.h"

namespace tessalune::ostervane {
namespace {

// do_growth takes one off the timer each second, so a year of age takes 20 minutes.
constexpr double growth_seconds = 1200;
// The size last grows on reaching 149. Age itself goes on counting after that.
constexpr int oldest_growing_age = 150;
// A hundred steps add 0.99, so a dragon that starts at 0.01 reaches 1 after a hundred of them.
constexpr double growth_per_age = 0.0099;
constexpr double child_scale = 0.25;
constexpr double full_flight_stamina = 900;
constexpr double full_attack_stamina = 100;
constexpr double stamina_regain = 8;
// A landed dragon needs more than this before it may take off by itself.
constexpr double landed_stamina = 300;
constexpr int shoulder_age = 5;
constexpr int riding_age = 35;
/// A dragon breaks what it flies into at this height above its feet, or higher.
constexpr double break_height = 1;
constexpr int dug_one_in = 6;

/// A saved size beyond these is none that a dragon grows to.
constexpr double least_scale = 0.01, most_scale = 2;

/// How many scales and bones a dead dragon leaves, and one time in how many; by growth stage.
struct StageDrops {
    int scales_min, scales_max, scales_one_in;
    /// No bones with 0.
    int bones_min, bones_max, bones_one_in;
};
// Indexed by stage - 1. A dragon in stage 2 leaves 4 to 12 scales one time in 2 and, rolled apart
// from them, 1 to 3 bones one time in 3.
constexpr std::array<StageDrops, 4> stage_drops = {{
    {1, 3, 2, 0, 0, 0},
    {4, 12, 2, 1, 3, 3},
    {8, 20, 1, 3, 8, 1},
    {16, 24, 1, 6, 10, 1},
}};
/// A wild adult's egg.
constexpr int egg_one_in = 6;
/// Bounds on remains read back from a saved state.
constexpr std::size_t most_queued_drops = 16;
constexpr int most_dropped = 999;

bool holds_nothing(const Actor& clicker) {
    return clicker.wielded_item().empty();
}

}  // namespace

// Activation.

void Dragon::activate_func(const Value& /*state*/, double /*seconds_away*/) {
    generate_texture();
    eye_color = recall("eye_color").text_or("");
    // Picked once and saved, so the dragon keeps its eyes over later loads. A kind without eye
    // colours leaves the string empty.
    if (eye_color.empty() && !kind.eye_colors.empty()) {
        eye_color = random.pick(kind.eye_colors);
        memorize("eye_color", eye_color);
    }
    gender = recall("gender").text_or("");
    if (gender.empty()) {
        gender = random.one_in(2) ? "male" : "female";
        memorize("gender", gender);
    }
    // A state without a size gives 1, which goes with the default age of 100 below: a full adult
    // in stage 4.
    growth_scale = std::clamp(recall("growth_scale").number_or(1), least_scale, most_scale);
    growth_timer = recall("growth_timer").number_or(growth_seconds);
    age = recall("age").int_or(100);
    stage = growth_stage(age);
    restore_common(full_flight_stamina, max_health / 4 * growth_scale);
    set_scale(growth_scale);
    // Besides counting one off the timer, this caps hp and hunger by size and may add a year, so
    // size, timer, age and hunger must all have been restored by now.
    do_growth();
    set_drops();
    drop_queue_.clear();
    // Even an empty saved list means that the remains were already rolled. Without this flag,
    // loading a corpse again would roll them anew.
    drops_counted_ = recall("drop_queue").is_list();
    if (drops_counted_) {
        for (const Value& record : recall("drop_queue").items()) {
            const std::optional<std::string> name = record["name"].text();
            // Records without a name are skipped, and amounts are held between 0 and 999, so a
            // damaged state can't flood the world with items.
            if (name && drop_queue_.size() < most_queued_drops) {
                drop_queue_.emplace_back(*name, std::clamp(record["amount"].int_or(0), 0, most_dropped));
            }
        }
    }
    if (growth_scale < child_scale && !kind.child_textures.empty()) {
        if (!texture_no) {
            // Numbered from 1 and drawn only when none is set yet.
            texture_no = random.integer(1, static_cast<int>(kind.child_textures.size()));
        }
        set_texture(*texture_no, kind.child_textures);
    }
    pitch_fly = recall("pitch_fly").flag_or(false);
    shoulder_mounted = false;
    attack_stamina = recall("attack_stamina").number_or(full_attack_stamina);
    attack_disabled = recall("attack_disabled").flag_or(false);
    flap_sound_played = false;
    nest_pos = recall("nest_pos").position();
    copy_ = recall("copy").int_or(0);

    dragon_id = recall("dragon_id").text_or("");
    if (dragon_id.empty()) {
        dragon_id = package.generate_id();
        memorize("dragon_id", dragon_id);
    }

    // find is used rather than entry, which would create a missing record, because the check for
    // an outdated copy must be able to tell that there is none.
    DragonEntry* entry = package.registry.find(dragon_id);
    if (removes_itself_as_outdated(entry)) {
        // Leaving here keeps the old copy from overwriting the entry of the current one. noted_
        // isn't set either, so deactivate_func will leave the registry alone.
        return;
    }
    if (!entry) {
        entry = &package.registry.entry(dragon_id);
    }
    entry->last_pos = position();
    entry->owner = owner;
    // write_entry fills the name in again from nametag on the next step.
    entry->name.clear();
    package.registry.follow(*entry, *this);
    package.registry.note_loaded(dragon_id, ref());
    noted_ = true;
    if (!owner.empty() && players.find(owner)) {
        std::vector<std::string>& bonded = package.registry.bonded_dragons[owner];
        // A dragon may be activated many times while its owner is online, so the id is added only
        // if it isn't in the list yet.
        if (std::ranges::find(bonded, dragon_id) == bonded.end()) {
            bonded.push_back(dragon_id);
        }
    }
}

// Tells whether this object is an old copy of a dragon that lives on elsewhere, and removes it if
// so. With an entry at copy 3, an object with copy 2 goes and one with copy 3 stays.
bool Dragon::removes_itself_as_outdated(const DragonEntry* entry) {
    if (!entry) {
        return false;
    }
    // Once copies are numbered, the number alone decides; before, the queue of places where old ones lie.
    bool outdated = entry->copy > 0 && copy_ < entry->copy;
    if (entry->copy == 0) {
        std::vector<Vec3>& queue = package.registry.entry(dragon_id).removal_queue;
        const Pos here = position().rounded();
        // Positions are compared as whole nodes, from the newest to the oldest. One match uses up
        // one queued place, so each place removes a single copy.
        for (auto queued = queue.rbegin(); queued != queue.rend(); ++queued) {
            if (queued->rounded() == here) {
                // The base of a reverse iterator lies one past its element; stepping on first
                // makes it point at the matched element.
                queue.erase(std::next(queued).base());
                outdated = true;
                break;
            }
        }
    }
    if (outdated) {
        outdated_ = true;
        remove();
    }
    return outdated;
}

void Dragon::memorize_on_save(Value& perm_data) const {
    memorize_common_on_save(perm_data);
    perm_data.set("growth_timer", growth_timer);
    perm_data.set("hunger", hunger);
    perm_data.set("attack_stamina", attack_stamina);
}

// The step.

void Dragon::step_func() {
    update_emission();
    destroy_terrain();
    track_frames();
    // The state is read from the animation's name, so an animation for flight must contain "fly"
    // and one for breath "fire".
    bool flying = anim.find("fly") != std::string::npos;
    const bool breathing = anim.find("fire") != std::string::npos;
    move_body(flying);
    if (shoulder_mounted) {
        step_shoulder();
        // The speed, stamina and wing sounds below then treat a carried dragon as one that isn't
        // flying.
        flying = false;
    }

    // Small dragons are slower but turn faster. At 0.5 the speed is 12 and the turn rate 4.5; on
    // the ground or in liquid these become 3.6 and 6.75. Growth past 1 changes neither.
    const double g = std::clamp(growth_scale, 0.1, 1.0);
    speed = 24 * g;
    turn_rate = 6 - 3 * g;
    if (!flying || in_liquid) {
        speed *= 0.3;
        turn_rate *= 1.5;
    }

    if (timer(1)) {
        do_growth();
        time_from_last_sound += 1;
        // Time in the horn counts for half, and is cleared so that it counts once. With 100 left
        // on the timer, 3000 seconds bring it to -1400; the next two runs of do_growth each add a
        // year and leave it at 998.
        if (time_in_horn) {
            growth_timer -= *time_in_horn / 2;
            time_in_horn.reset();
        }
        if (random.one_in(16) && !breathing) {
            play_sound("random");
        }
        if (flying && !in_liquid) {
            flight_stamina -= 1;
        } else if (flight_stamina < full_flight_stamina) {
            flight_stamina += stamina_regain * dtime;
        }
        if (attack_stamina < full_attack_stamina) {
            attack_stamina += 1;
        }
        if (alert_timer > 0) {
            alert_timer -= 1;
        }
    }
    if (timer(5)) {
        forget_one_ignored();
    }
    if (flying) {
        play_wing_sound();
    }
    step_ground_or_air();
    if (hp <= 0) {
        package.registry.erase(dragon_id);
        // write_entry would create the entry again that was just erased.
        return;
    }
    write_entry();
}

void Dragon::step_shoulder() {
    clear_action();
    animate("shoulder_idle");
    const Player* keeper = players.find(owner);
    // Comes down when the owner has left or sneaks, or when the dragon has grown too old to be
    // carried.
    if (!keeper || keeper->controls().sneak || age >= shoulder_age) {
        detach();
        shoulder_mounted = false;
        memorize("shoulder_mounted", false);
    }
}

void Dragon::step_ground_or_air() {
    const bool was_landed = is_landed;
    // A tamed dragon that may not fly lands at once. Otherwise the choice comes up every 16
    // seconds, one time in four: a flying dragon lands, and a landed one takes off if it has the
    // stamina.
    if (!is_landed && !fly_allowed && !owner.empty()) {
        is_landed = true;
    } else if (timer(16) && random.one_in(4)) {
        is_landed = !(is_landed && flight_stamina > landed_stamina);
    }
    if (is_landed != was_landed) {
        memorize("is_landed", is_landed);
    }
}

void Dragon::write_entry() {
    DragonEntry& entry = package.registry.entry(dragon_id);
    entry.last_pos = position();
    entry.owner = owner;
    entry.name = nametag;
    package.registry.follow(entry, *this);
    // The entry is brought up to date first, so it holds the last place, owner and name when the
    // object goes.
    if (entry.stored_in_item) {
        remove();
    }
}

// Growth.

void Dragon::do_growth() {
    growth_timer -= 1;
    if (growth_timer <= 0) {
        increase_age();
        // Added rather than set, so time owed below zero carries over to the next year.
        growth_timer += growth_seconds;
    }
    // At a growth_scale of 0.5, hp is held to half of max_health and hunger to a quarter.
    hp = std::min(hp, max_health * growth_scale);
    hunger = std::min(hunger, max_health * growth_scale / 2);
}

// Reached from the timer in do_growth and from cooked food in feed. The stage is settled before
// set_drops, which picks its row by it.
void Dragon::increase_age() {
    ++age;
    memorize("age", age);
    if (age < oldest_growing_age) {
        growth_scale += growth_per_age;
        memorize("growth_scale", growth_scale);
        set_scale(growth_scale);
        // growth_stage already gives 4 from 76 on, so later years have no stage to change.
        if (age <= 100) {
            stage = growth_stage(age);
        }
    }
    memorize("growth_stage", stage);
    set_drops();
}

void Dragon::set_drops() {
    set_color_string();
    const StageDrops& row = stage_drops[std::clamp(stage, 1, 4) - 1];
    drops = {{fmt::format("ostervane:scales_{}_dragon_{}", kind.element, color), row.scales_min,
              row.scales_max, row.scales_one_in}};
    if (row.bones_one_in > 0) {
        drops.push_back({"ostervane:dragon_bone", row.bones_min, row.bones_max, row.bones_one_in});
    }
    // Only a wild dragon past the age of 75 can leave an egg.
    if (stage == 4 && owner.empty()) {
        drops.push_back({fmt::format("ostervane:egg_{}_{}", kind.element, color), 1, 1, egg_one_in});
    }
}

// Remains.

std::optional<bool> Dragon::drop_items() {
    // The answers differ: nullopt for an object already removed, false while the remains are being
    // handled, true when nothing is left. The first call for a corpse only rolls and saves the
    // queue; later calls throw items out of it.
    if (is_removed()) {
        return std::nullopt;
    }
    const auto remember_queue = [this] {
        Value queue = Value::list();
        for (const auto& [name, amount] : drop_queue_) {
            queue.push(Value::map({{"name", name}, {"amount", amount}}));
        }
        memorize("drop_queue", std::move(queue));
    };
    if (!drops_counted_) {
        for (const pollimar::DropEntry& entry : drops) {
            const int amount = random.integer(entry.min, entry.max);
            // The amount is drawn first, then the chance: with a chance of 2, half of the rolls
            // keep the entry. A chance below 1 counts as certain.
            if (random.integer(1, std::max(entry.chance, 1)) == 1) {
                drop_queue_.emplace_back(entry.name, amount);
            }
        }
        // Set even when no entry won, so that bad luck isn't rolled again.
        drops_counted_ = true;
        remember_queue();
        return false;
    }
    const Vec3 center = position().offset(0, height / 2, 0);
    const double side = 18 * growth_scale;
    const Vec3 low{static_cast<double>(random.integer(-1, 1)), -0.25,
                   static_cast<double>(random.integer(-1, 1))};
    const Vec3 high{static_cast<double>(random.integer(-2, 2)), -0.25,
                    static_cast<double>(random.integer(-2, 2))};
    effects.add_particles(pollimar::vanishing_smoke(
        static_cast<int>(std::ceil(48 * growth_scale)),
        {center.offset(-side, 0, -side), center.offset(side, 0, side)}, {low, high}));
    // The call that throws the last item still returns false; the one after it finds the queue
    // empty and returns true.
    if (drop_queue_.empty()) {
        return true;
    }
    for (auto record = drop_queue_.rbegin(); record != drop_queue_.rend();) {
        auto& [name, amount] = *record;
        // Each record gives up part of its amount per call: of 5 scales, 3 may fly out now and 2
        // stay queued for later clicks.
        const int dropped = random.integer(1, std::max(amount, 1));
        const Vec3 throw_velocity{static_cast<double>(random.integer(-2, 2)), 1.5,
                                  static_cast<double>(random.integer(-2, 2))};
        if (const ObjectRef item = objects.add_item(center, ItemStack(name, dropped))) {
            item->add_velocity(throw_velocity);
        }
        amount -= dropped;
        if (amount <= 0) {
            // Erasing in a vector while walking it backwards: erase returns the place after the
            // removed record, and the reverse iterator made from that stands on the record before
            // it.
            record = std::make_reverse_iterator(drop_queue_.erase(std::next(record).base()));
        } else {
            ++record;
        }
    }
    // Saved after each throw, so a reload doesn't bring back items that were already handed out.
    remember_queue();
    return false;
}

// Terrain.

void Dragon::destroy_terrain() {
    if (!package.terrain_destruction) {
        return;
    }
    for (const Collision& collision : moveresult.collisions) {
        const Pos pos = collision.node;
        // The height test spares the ground that the dragon stands on. The node must be loaded
        // before it is read below.
        if (collision.type != Collision::Type::node || pos.y - position().y < break_height ||
            !world.is_loaded(pos) || world.is_protected(pos, "")) {
            continue;
        }
        const NodeDef& node = world.node(pos).def();
        // Nodes of cracky 1 and unbreakable ones hold against the dragon, and air has nothing to
        // break.
        if (node.group("cracky") == 1 || node.group("unbreakable") >= 1 || node.id == air_id) {
            continue;
        }
        // On average one node in six is dug, and the others are just taken away.
        if (random.one_in(dug_one_in)) {
            actions.dig_node(pos);
        } else {
            world.remove_node(pos);
        }
    }
}

// Owner and death.

void Dragon::set_owner(const std::string& name) {
    // The old owner's list must be cleared while owner still holds that name. Setting the same
    // owner again leaves the bond in place.
    if (!owner.empty() && owner != name) {
        package.registry.unbond(owner, dragon_id);
    }
    Draconic::set_owner(name);
}

bool Dragon::death_func() {
    clear_action();
    clear_utility();
    animate("death");
    set_gravity(pollimar::default_gravity);
    if (package.hooks.detach_player) {
        for (const ObjectRef* seat : {&rider, &passenger}) {
            if (Player* player = seat->as<Player>()) {
                package.hooks.detach_player(*this, *player);
            }
        }
    }
    // A dragon that dies in a bank or a dive is laid level, and keeps its heading.
    if (rotation().x != 0 || rotation().z != 0) {
        set_rotation({0, yaw(), 0});
    }
    // A corpse takes no steps, so its entry is brought up to date here.
    if (DragonEntry* entry = package.registry.find(dragon_id)) {
        entry->last_pos = position();
        package.registry.follow(*entry, *this);
    }
    return true;
}

void Dragon::deactivate_func() {
    // Set in activate_func once the dragon is in the registry, so an outdated copy stops here and
    // a second call does nothing.
    if (!noted_) {
        return;
    }
    noted_ = false;
    package.registry.settle(dragon_id, *this);
    package.registry.note_unloaded(dragon_id, ref());
    if (habitat().clearing()) {
        package.cleared_ids_.push_back(dragon_id);
    }
    // Another object with the same id may still be loaded; the bond then has to stay. This object
    // was noted as unloaded above, so it doesn't count itself.
    if (package.registry.loaded(dragon_id)) {
        return;
    }
    // Without an entry, as after the last of its remains, it leaves its current owner's list.
    const DragonEntry* entry = package.registry.find(dragon_id);
    const std::string& bonded_to = entry ? entry->owner : owner;
    if (!bonded_to.empty()) {
        package.registry.unbond(bonded_to, dragon_id);
    }
}

// The right click.

void Dragon::on_rightclick(Actor& clicker) {
    Player* player = clicker.as_player();
    if (player && package.hooks.unlock_chapter) {
        package.hooks.unlock_chapter(*player, "dragons");
    }
    // A corpse gives its remains to whoever clicks, owner or not, and none of the actions below
    // apply to it.
    if (hp <= 0) {
        if (drop_items() == true) {
            package.registry.erase(dragon_id);
            remove();
        }
        return;
    }
    // An owner with an empty hand isn't stopped here and goes on to the form, the saddle or the
    // shoulder.
    if (feed(clicker) == true) {
        return;
    }
    if (!player) {
        return;
    }
    const bool is_owner = !owner.empty() && player->player_name() == owner;
    // Sneaking opens the form. Otherwise a dragon of 35 or more without a rider is mounted, and
    // one under 5 goes to the shoulder; from 5 to 34 the click does nothing.
    if (is_owner && holds_nothing(clicker)) {
        if (clicker.controls().sneak) {
            if (package.hooks.show_formspec) {
                package.hooks.show_formspec(*this, *player);
            }
        } else if (!rider && age >= riding_age) {
            if (package.hooks.attach_player) {
                package.hooks.attach_player(*this, *player);
            }
        } else if (age < shoulder_age) {
            shoulder_mounted = true;
            memorize("shoulder_mounted", true);
            // The offset follows the size: at a growth_scale of 0.04 it is 2.96, 11.5 and -1.7.
            attach_to(*player, {}, {.position = {3 - growth_scale, 11.5, -1.5 - 5 * growth_scale}});
        }
        return;
    }
    // Another player can ask for the second seat once someone rides and that seat is free.
    if (rider && !passenger && !is_owner && holds_nothing(clicker) && package.hooks.send_passenger_request) {
        package.hooks.send_passenger_request(*this, *player);
    }
}

}  // namespace tessalune::ostervane
