// How a mob answers a punch: from a player's weapon or hand, another mob's strike, an arrow, or its own
// explosion. The damage follows the weapon and the mob's armour; runes and immunities may stop it; the
// weapon wears; the mob bleeds, is knocked back, flees if it is skittish, and fights back with its kin.
#include <cmath>

#include "mods/mobs/arrows.h"
#include "mods/mobs/mobs.h"

namespace tessalune::mobs {
namespace {

/// A punch no time after the last counts as this many seconds after it.
constexpr double least_punch_interval = 0.2;
constexpr double punch_hearing = 8;
constexpr double blood_radius = 1.75;
/// Above this damage, twice the blood.
constexpr double heavy_blow = 10;
constexpr double knockback_lift = 2;
constexpr double knockback_pause = 0.25;
constexpr double flee_turn = 3;

}  // namespace

void MobClass::mob_punch(const Punch& punch) {
    Actor& hitter = punch.puncher;
    const ToolCapabilities& tool = punch.tool;
    if (health_value() <= 0) {
        return;
    }
    if (!do_punch(hitter, punch.time_from_last_punch, tool, punch.direction) || is_removed()) {
        return;
    }

    if (const int level = value(&MobFields::protection); level != 0) {
        if (hitter.is_player()) {
            if (hitter.player_name() != owner_name() &&
                world.is_protected(position().rounded(), hitter.player_name())) {
                hitter.send_chat(package.intllib("Mob has been protected!"));
                return;
            }
        } else if (level == 2) {
            const ObjectRef by = hitter.ref();
            if (!by || by.as<Arrow>() || !by.as<Entity>()) {
                return;
            }
        }
    }

    ItemStack weapon = hitter.wielded_item();
    const ItemDef* weapon_def = weapon.empty() ? nullptr : content.find_item(weapon.name());

    const double since = punch.time_from_last_punch == 0 ? least_punch_interval : punch.time_from_last_punch;
    std::optional<double> calculated;
    if (package.cmi) {
        calculated = package.cmi->calculate_damage(ref(), hitter, since, tool, punch.direction);
    }
    double damage = calculated.value_or(0);
    if (!calculated) {
        const double share = std::clamp(since / tool.full_punch_interval, 0.0, 1.0);
        for (const auto& [group, amount] : tool.damage_groups) {
            damage += amount * share * armor_groups[group] / 100.0;
        }
    }

    for (const Immunity& immunity : value(&MobFields::immune_to)) {
        if (immunity.item == weapon.name() && !weapon.empty()) {
            damage = immunity.damage;
            break;
        }
        if (immunity.item == "all") {
            damage = immunity.damage;
        }
    }

    if (damage <= -1) {
        own.health = health_value() - std::floor(damage);
        return;
    }
    if (package.cmi && package.cmi->notify_punch(ref(), hitter, since, tool, punch.direction, damage)) {
        return;
    }

    // The wear, which the engine leaves to a creature that keeps its own health.
    if (weapon_def && weapon_def->type == ItemType::tool) {
        // In this order, as a punch of 1.4 s has always worn a tool by 167.
        int wear = static_cast<int>(std::floor(tool.full_punch_interval / 75 * 9000));
        if (package.is_creative(hitter.player_name())) {
            wear = package.toolranks ? 1 : 0;
        }
        if (package.toolranks && package.toolranks->ranks(weapon)) {
            package.toolranks->new_afteruse(weapon, hitter, wear);
            hitter.set_wielded_item(weapon);
        } else if (wear > 0) {
            weapon.set_wear(weapon.wear() + wear);
            hitter.set_wielded_item(weapon);
        }
    }

    if (damage >= 1) {
        const SoundSpec& use = weapon_def ? weapon_def->use_sound : SoundSpec{};
        effects.play_sound(use.name.empty() ? SoundSpec{"mobs_punch"} : use,
                           {.object = id(), .max_hear_distance = punch_hearing});
        const int blood = value(&MobFields::blood_amount);
        const Names& textures = value(&MobFields::blood_texture);
        if (!package.config.mobs_disable_blood && blood > 0 && !textures.empty()) {
            const Box& box = value(&MobFields::collisionbox);
            package.effect(position().offset(0, (box.max.y - box.min.y) / 2, 0),
                           damage > heavy_blow ? blood * 2 : blood, random.pick(textures), 1, 2, blood_radius,
                           {}, 0, true);
        }
        own.health = health_value() - std::floor(damage);
        const auto fire = tool.damage_groups.find("fire");
        Cause cause{.record = {.type = "punch", .hot = fire != tool.damage_groups.end() && fire->second != 0},
                    .puncher = hitter.ref()};
        if (check_for_death(cause) || is_removed()) {
            return;
        }
    }

    if (value(&MobFields::knock_back) && since >= tool.full_punch_interval) {
        const auto knockback = tool.damage_groups.find("knockback");
        const double strength = knockback != tool.damage_groups.end() ? knockback->second : damage;
        const double lift = velocity().y > 0 || value(&MobFields::fly) ? 0 : knockback_lift;
        Object::set_velocity({punch.direction.x * strength, lift, punch.direction.z * strength});
        own.pause_timer = knockback_pause;
    }

    if (value(&MobFields::runaway) && value(&MobFields::order) != "stand") {
        yaw_to_pos(*this, hitter.position(), flee_turn);
        own.state = "runaway";
        own.runaway_timer = 0.0;
        following = {};
    }

    const std::string& name = hitter.player_name();
    const ObjectRef by = hitter.ref();
    if (!value(&MobFields::passive) && state() != "flop" && !is_child() &&
        value(&MobFields::attack_players) && name != owner_name() && !package.is_invisible(*this, name) &&
        by && by != ref()) {
        own.state = "";
        do_attack(by);
        alert_kin(hitter);
    }
}

void MobClass::alert_kin(const Actor& hitter) {
    const std::string& name = hitter.player_name();
    const Vec3 at = hitter.position();
    const ObjectRef self = ref();
    for (const ObjectRef& other : objects.in_radius(at, value(&MobFields::view_range))) {
        auto* kin = other.as<MobClass>();
        if (!kin || kin == this) {
            continue;
        }
        const std::string kin_owner = kin->owner_name();
        if (kin->value(&MobFields::group_attack) && kin->state() != "attack" && kin_owner != name &&
            (kin->entity_name() == entity_name() || kin->value(&MobFields::group_helper) == entity_name())) {
            kin->do_attack(hitter.ref());
        } else if (!name.empty() && kin_owner == name && kin->value(&MobFields::owner_loyal)) {
            // Only a player is anybody's owner: a wild loyal mob takes no side when a mob or an arrow
            // strikes a tamed one.
            kin->do_attack(self);
        }
    }
}

}  // namespace tessalune::mobs
