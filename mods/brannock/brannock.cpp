// The layer's entry: its settings, the wrapped turn, the seat, the walkable list and the owner defence.
#include "mods/brannock/brannock.h"

namespace tessalune::brannock {
namespace {

/// How far a defender may be from what its owner punched.
constexpr double defence_radius = 32;

}  // namespace

Brannock::Brannock(const Services& services)
    : Package(services),
      kit(packages.get<gantrell::Gantrell>()),
      creative_mode(settings.flag("creative_mode", false)),
      block_protected_spawn(settings.flag("block_protected_spawn", true)),
      mob_limit(settings.number("mob_limit", 6)) {
    // Every turn of every kit entity passes here, so that a creature knows the yaw it is turning to.
    kit.turn2yaw = [own = kit.turn2yaw](gantrell::KitEntity& self, double target, double rate) {
        if (auto* behaving = dynamic_cast<Behaving*>(&self)) {
            behaving->tyaw = target;
        }
        return own(self, target, rate);
    };

    behaviours = {
        .hunt = [](Creature& self, double priority,
                   const ObjectRef& target) { brannock::hq_hunt(self, priority, target); },
        .aqua_attack = [](Creature& self, double priority,
                          const ObjectRef& target) { brannock::hq_aqua_attack(self, priority, target); },
        // The punch reactions swim away at the creature's own speed.
        .swimfrom = [](Creature& self, double priority,
                       const ObjectRef& threat) { brannock::hq_swimfrom(self, priority, threat, 1); },
        .takeoff = [](Creature& self, double priority,
                      double lift) { brannock::hq_takeoff(self, priority, lift); },
        .takeoff_and_fly_continuously =
            [](Creature& self, double priority, double lift) {
                brannock::hq_takeoff_and_fly_continuously(self, priority, lift);
            },
    };

    attach = [this](Creature& self, Player& player) { seat_rider(self, player); };

    register_items();
    register_force_tame();
    players.on_receive_fields.add([this](Player& player, const std::string& form, const Fields& fields) {
        if (form != nametag_form) {
            return false;
        }
        receive_nametag(player, fields);
        return true;
    });

    schedule.on_loaded.add([this] {
        for (const NodeDef* node : content.nodes()) {
            if (node->walkable && node->id != air_id && node->id != ignore_id) {
                walkable_nodes.push_back(node->name);
            }
        }
        objects.on_entity_punched.add(
            [this](Entity& punched, const Punch& punch) { defend_owners(punched, punch); });
    });
}

const CreatureDef* Brannock::find_creature(std::string_view name) const {
    const auto found = creatures_.find(name);
    return found == creatures_.end() ? nullptr : &found->second.def;
}

NodeSet Brannock::walkable_set() const {
    // Asked for once the definitions are frozen, so that the set keeps its ids.
    if (!walkable_set_) {
        walkable_set_ = content.node_set(walkable_nodes);
    }
    return *walkable_set_;
}

void Brannock::defend_owners(Entity& punched, const Punch& punch) {
    if (!is_gantrell_mob(punched.ref()) || punched.is_removed() || !punch.puncher.is_player()) {
        return;
    }
    const std::string& puncher = punch.puncher.player_name();
    for (const ObjectRef& object : objects.in_radius(punched.position(), defence_radius)) {
        auto* defender = object.as<Creature>();
        if (defender && object != punched.ref() && defender->layer_def.defend_owner &&
            defender->owner == puncher) {
            defender->owner_target = punched.ref();
        }
    }
}

}  // namespace tessalune::brannock
