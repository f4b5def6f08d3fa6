// A creature's health: falls, breath, fire, cramming and punches, and what it leaves behind.
#include "mods/pollimar/creature.h"

namespace tessalune::pollimar {
namespace {

/// Air is sampled this far below the top of the box, so that touching a ceiling does not choke.
constexpr double nose_depth = 0.01;

// More than ten objects within 0.2 nodes, found at one of these checks, is deadly at once; there
// is no gradual harm.
constexpr int cramming_seconds = 5;
constexpr double cramming_radius = 0.2;
constexpr std::size_t most_objects_on_a_spot = 10;

constexpr double most_knockback = 8;
constexpr double knockback_lift = 0.2;
/// A punch that follows the last within so many seconds makes no sound of its own.
constexpr double silent_punch_seconds = 0.5;

/// Up, but not for an error in the last digit.
double round_up(double amount) {
    // An amount of 3.0000000001 stays 3, while 10.5 becomes 11.
    return std::ceil(amount - 1e-9);
}

int punch_wear(const ToolCapabilities& tool) {
    // Slower tools wear more with each punch: an interval of 1.0 gives 120, one of 0.5 gives 60.
    return static_cast<int>(tool.full_punch_interval / 75 * 9000);
}

}  // namespace

void Creature::hurt(double amount) {
    if (!is_protected) {
        // Stops at 0 and does not itself bring about the death.
        hp = std::max(hp - round_up(amount), 0.0);
    }
}

void Creature::heal(double amount) {
    if (!is_protected) {
        hp = std::min(hp + round_up(amount), max_health);
    }
}

void Creature::vitals() {
    // Looked at on every call, since taking off and landing must not be missed. Breath and fire
    // count by the second, and the sum is rounded up once, in `hurt`.
    double harm = fall_damage();
    if (timer(1)) {
        harm += breathe() + fire_damage();
    }
    if (harm > 0) {
        hurt(harm);
        indicate_damage();
        if (random.one_in(4)) {
            play_sound("hurt");
        }
    }
    if (timer(cramming_seconds)) {
        suffer_cramming();
    }
}

double Creature::fall_damage() {
    if (in_liquid) {
        fall_start_.reset();
        return 0;
    }
    if (max_fall <= 0) {
        return 0;
    }
    if (!touching_ground && !fall_start_) {
        // Taken at the first step off the ground and not raised later, so a jump counts from where
        // it began.
        fall_start_ = position().y;
    }
    if (!touching_ground || !fall_start_) {
        return 0;
    }
    // Taking the start out as it is read makes each landing count once. Landing higher than the
    // start gives a negative depth, which does no harm.
    const double depth = *std::exchange(fall_start_, std::nullopt) - position().y;
    // A fast fall reaches the bottom of a pond before `in_liquid` has caught up.
    if (depth < max_fall || nodes.get_node_def(stand_pos).liquid) {
        return 0;
    }
    // With a resistance of 0.25, a fall of 10.5 leaves 7.875, which `hurt` rounds up to 8.
    return depth - depth * def.fall_resistance;
}

double Creature::breathe() {
    if (def.max_breath <= 0) {
        return 0;
    }
    const NodeFacts head = nodes.get_node_def(position().offset(0, height - nose_depth, 0));
    const bool has_air = !head.liquid && !head.walkable;
    const double breath = breath_.value_or(def.max_breath);
    // At 0 the breath is left as it is and harm is dealt instead, so a creature that surfaces
    // recovers from 0 and not from a debt.
    if (!has_air && breath <= 0) {
        return 1;
    }
    breath_ = breath + (has_air ? 1 : -1);
    return 0;
}

double Creature::fire_damage() const {
    const bool burns = def.fire_resistance < 1 && nodes.get_node_def(stand_node.id()).igniter;
    // Both conditions must hold: the framework's view calls the node an igniter, and the
    // resistance is below 1. At 0.5, a node with 4 a second deals 2.
    return burns ? stand_node.def().damage_per_second * (1 - def.fire_resistance) : 0;
}

void Creature::suffer_cramming() {
    if (objects.in_radius(stand_pos, cramming_radius).size() > most_objects_on_a_spot) {
        indicate_damage();
        // Set directly and not through `hurt`, so protection does not help here.
        hp = -1;
        memorize("hp", hp);
        death_func();
    }
}

void Creature::punch_target(const ObjectRef& target) {
    if (target) {
        // The time given equals the full interval, so the punch carries its whole damage.
        target->punch(*this, 1.0, {.full_punch_interval = 1.0, .damage_groups = {{"fleshy", damage}}});
    }
}

bool Creature::on_punch(const Punch& punch) {
    basic_punch_func(punch);
    return true;
}

void Creature::basic_punch_func(const Punch& punch) {
    Actor& puncher = punch.puncher;
    ItemStack weapon = puncher.is_player() ? puncher.wielded_item() : ItemStack{};
    if (puncher.is_nobody() || std::ranges::count(def.immune_to, weapon.name()) > 0) {
        return;
    }

    // Only this copy loses `immortal`; the creature's own groups stay as they are.
    Groups armor = armor_groups;
    armor.erase("immortal");
    if (const double harm = hit_params(armor, punch.tool, punch.time_from_last_punch).damage; harm > 0) {
        if (touching_ground) {
            // Harm of 2 from 4 nodes away gives 0.5 and so a knockback of 4. Close up the quotient
            // grows without bound, hence the cap at 1.
            const double force = harm / distance(position(), puncher.position());
            apply_knockback(punch.direction.with_y(knockback_lift), std::min(force, 1.0) * most_knockback);
        }
        hurt(harm);
    }

    if (puncher.is_player() && !actions.is_creative(puncher.player_name())) {
        content.add_wear(weapon, punch_wear(punch.tool));
        // The wear was added to a copy, so it must be handed back to take effect.
        puncher.set_wielded_item(std::move(weapon));
    }
    if (random.one_in(2)) {
        play_sound("hurt");
    }
    if (punch.time_from_last_punch > silent_punch_seconds) {
        play_sound("hit");
    }
    indicate_damage();
}

void Creature::drop_items() {
    for (const DropEntry& drop : drops) {
        if (drop.name.empty()) {
            // A nameless entry ends the whole list and is not just skipped.
            return;
        }
        const int count = random.integer(drop.min, drop.max);
        if (!random.one_in(drop.chance)) {
            continue;
        }
        if (const ObjectRef item = objects.add_item(position(), {drop.name, count})) {
            item->set_velocity({double(random.integer(-2, 2)), 1.5, double(random.integer(-2, 2))});
        }
    }
}

}  // namespace tessalune::pollimar
