// Nodes that may stay where a building wants another: firm ground for dirt, any surface for grass, the
// other state of a door, and a node for what it drops.
#include "mods/plandrel/plandrel.h"

namespace tessalune::plandrel {
namespace {

/// Accepted where a building wants dirt. Sand and gravel would fall.
constexpr std::string_view ground[] = {
    "default:stone",
    "default:stone_with_coal",
    "default:stone_with_iron",
    "default:stone_with_copper",
    "default:stone_with_mese",
    "default:stone_with_diamond",
    "default:stone_with_gold",
    "default:stone_with_tin",
    "default:desert_stone",
    "default:mese",
    "default:cobble",
    "default:mossycobble",
    "default:sandstone",
    "default:silver_sandstone",
    "default:dirt_with_dry_grass",
    "default:dirt_with_grass",
    "default:dirt_with_rainforest_litter",
    "default:dirt_with_coniferous_litter",
    "default:dirt_with_grass_footsteps",
    "default:permafrost",
    "default:permafrost_with_moss",
    "default:permafrost_with_stones",
};

/// Accepted where a building wants dirt with grass.
constexpr std::string_view surface[] = {
    "default:gravel",
    "default:sand",
    "default:desert_sand",
    "default:silver_sand",
    "default:dirt_with_dry_grass",
    "default:dirt_with_grass",
    "default:dirt_with_rainforest_litter",
    "default:dirt_with_coniferous_litter",
    "default:dirt_with_snow",
    "default:dirt",
    "default:snowblock",
    "default:ice",
};

// Endings that a door's item name takes for its placed nodes. They are compared and combined as
// plain text after the drop's name.
constexpr std::string_view door_states[] = {"_a", "_b", "_open", "_closed"};

}  // namespace

// Works in one direction: the second name may stand where the first is wanted, not the reverse.
// Callers that want both call it twice. Names that lead to no defined node are passed over
// silently, so lists may hold nodes that are not installed.
void Plandrel::add_also_acceptable(std::string_view wanted, std::string_view acceptable) {
    if (wanted.empty() || acceptable.empty() || wanted == acceptable) {
        return;
    }
    const std::string wanted_name = replacements.apply(std::string(wanted));
    const std::string acceptable_name = replacements.apply(std::string(acceptable));
    const NodeDef* wanted_node = replacements.node_defined(wanted_name);
    const NodeDef* acceptable_node = replacements.node_defined(acceptable_name);
    const auto& direct = supplies.direct_instead_of_drop;
    // Checked with the names after replacement, since those are the nodes that would really be
    // placed.
    if (!wanted_node || !acceptable_node || direct.contains(wanted_name) ||
        direct.contains(acceptable_name)) {
        return;
    }
    // Two different names can end at one node after replacement, and a node needs no entry for
    // itself.
    if (wanted_node->id != acceptable_node->id) {
        rules.also_acceptable[wanted_node->id].is_ok.insert(acceptable_node->id);
    }
}

// With these lists stone passes for dirt, but dirt does not pass for stone. The grass node stands
// in its own list too, where the equal names end the call at once.
void Plandrel::enable_use_dirt_as_placeholder() {
    for (const std::string_view name : ground) {
        add_also_acceptable("default:dirt", name);
    }
    for (const std::string_view name : surface) {
        add_also_acceptable("default:dirt_with_grass", name);
    }
}

void Plandrel::enable_doors_open_closed() {
    for (const NodeDef* node : content.nodes()) {
        // Nodes without a single named drop, and those that drop themselves, give no pair to learn
        // from.
        const std::string* drop = node->drop ? node->drop->single_name() : nullptr;
        if (!drop || *drop == node->name || !node->known) {
            continue;
        }
        const std::string& name = node->name;
        // Here the drop is itself a node, so each of the two may stand for the other.
        if (replacements.node_defined(*drop) && !supplies.direct_instead_of_drop.contains(name)) {
            add_also_acceptable(name, *drop);
            add_also_acceptable(*drop, name);
            continue;
        }
        // The length check leaves room for nothing between the drop and the ending: for a drop
        // "x", the node "x_a" is a state and "x_c_a" is not.
        const bool is_state = std::ranges::any_of(door_states, [&](std::string_view state) {
            return name.size() == drop->size() + state.size() && name.starts_with(*drop) &&
                   name.ends_with(state);
        });
        // The drop is an item and the node one of its states, so all four endings are paired, 16
        // calls in all. Four of them pair a name with itself and return early, as do those whose
        // node is not defined.
        if (registered_item(content, *drop) && is_state) {
            for (const std::string_view wanted : door_states) {
                for (const std::string_view acceptable : door_states) {
                    add_also_acceptable(*drop + std::string(wanted), *drop + std::string(acceptable));
                }
            }
        }
    }
}

}  // namespace tessalune::plandrel
