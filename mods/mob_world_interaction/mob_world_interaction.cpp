/*
 * Sorts nodes by how a walker gets past them and answers the questions that the searches ask of
 * each cell. At construction the registered nodes are classified by name, drop and shape into
 * door_type, which walkable() and is_door_step() then consult through door_kind(). get_node()
 * hides whether a cell comes from the live map or from a building's record, so the same tests
 * serve both. Doors count as passable even when closed, so a path may lead through one that has
 * yet to be opened.
 */
#include "mods/mob_world_interaction/mob_world_interaction.h"

#include <cmath>

namespace tessalune::mob_world_interaction {
namespace {

constexpr std::string_view snow_layer = "default:snow";

/// Door nodes of older worlds, which schematics may still hold.
constexpr std::string_view legacy_door_materials[] = {"wood", "steel", "glass", "obsidian_glass"};
constexpr std::string_view legacy_door_parts[] = {"_t_1", "_t_2", "_b_1", "_b_2"};

// A slab is thin when it is no more than 2/16 thick, give or take a hundredth, and covers the node's width.
constexpr double thin_slab_top = -0.5 + 2. / 16 + 0.01;
constexpr double thin_slab_width = 0.9;

/// The name of a node dropped as one plain item, or nothing.
std::optional<std::string_view> single_drop(const NodeDef& def) {
    // Several possible drops, a limit on their number or a rarity other than 1 give nothing, since
    // no single item then stands for the node.
    if (!def.drop || def.drop->max_items != 0 || def.drop->entries.size() != 1) {
        return std::nullopt;
    }
    const Drop::Entry& entry = def.drop->entries.front();
    if (entry.items.size() != 1 || entry.rarity != 1) {
        return std::nullopt;
    }
    return entry.items.front();
}

bool is_thin_slab(const NodeDef& def) {
    if (def.drawtype != DrawType::nodebox || def.node_box.type != NodeBox::Type::fixed || !def.walkable ||
        def.node_box.fixed.size() != 1) {
        return false;
    }
    const Box& box = def.node_box.fixed.front();
    const Vec3 size = box.size();
    // The top alone is compared, not the thickness. A slab 2/16 thick on the node's floor ends at
    // -0.375, under the limit of -0.365; one 3/16 thick ends at -0.3125 and is refused.
    return box.max.y <= thin_slab_top && size.x >= thin_slab_width && size.z >= thin_slab_width;
}

std::optional<DoorKind> classify(const NodeDef& def) {
    const std::string_view name = def.name;
    // Names with this prefix are settled inside the branch and never reach the shape test at the
    // end.
    if (name.starts_with("doors:")) {
        // The open doors "_c" and "_d" are doors as much as the closed ones.
        if (name.ends_with("_a") || name.ends_with("_b") || name.ends_with("_c") || name.ends_with("_d")) {
            return DoorKind::door_a_b;
        }
        if (name.ends_with("_closed")) {
            return DoorKind::gate_closed;
        }
        if (name.ends_with("_open")) {
            const auto drop = single_drop(def);
            // The drop tells the two apart: an open node that drops a "_closed" one is a gate, one
            // that drops some other name is a trapdoor. Without a single drop it is taken for a
            // gate.
            return drop && !drop->ends_with("_closed") ? DoorKind::trapdoor_open : DoorKind::gate_open;
        }
        if (name == "doors:hidden") {
            return DoorKind::ignore;
        }
        return std::nullopt;
    }
    if (name == "cottages:half_door" || name == "cottages:half_door_inverted") {
        return DoorKind::door_a_b;
    }
    if (name == "cottages:gate_closed") {
        return DoorKind::gate_closed;
    }
    if (name == "cottages:gate_open") {
        return DoorKind::gate_open;
    }
    if (name == "cottages:hatch_wood" || name == "cottages:hatch_steel") {
        return DoorKind::trapdoor_param2;
    }
    if (name.starts_with("gates_long:fence_gate_closed_")) {
        return DoorKind::gate_closed;
    }
    if (name.starts_with("gates_long:gate_open_")) {
        return DoorKind::gate_open;
    }
    // Tested last, so that a hatch or gate known by name keeps its kind even if its box is thin.
    if (is_thin_slab(def)) {
        return DoorKind::thin_slab;
    }
    return std::nullopt;
}

struct Furniture {
    std::string_view name;
    int value;
};
constexpr Furniture furniture[] = {
    {"beds:bed_top", 2},
    {"beds:bed_bottom", 1},
    {"beds:fancy_bed_top", 2},
    {"beds:fancy_bed_bottom", 1},
    {"cottages:bed_head", 2},
    {"cottages:bed_foot", 1},
    {"cottages:sleeping_mat_head", 2},
    {"cottages:sleeping_mat", 3},
    {"cottages:straw_mat", 3},
    {"cottages:bench", 3},
    {"cottages:table", 1},
};

}  // namespace

// The switch has no default, so a compiler can warn when a new kind is left out.
std::string_view door_kind_name(DoorKind kind) {
    switch (kind) {
    case DoorKind::door_a_b: return "door_a_b";
    case DoorKind::gate_closed: return "gate_closed";
    case DoorKind::gate_open: return "gate_open";
    case DoorKind::trapdoor_closed: return "trapdoor_closed";
    case DoorKind::trapdoor_open: return "trapdoor_open";
    case DoorKind::trapdoor_param2: return "trapdoor_param2";
    case DoorKind::ignore: return "ignore";
    case DoorKind::thin_slab: return "thin_slab";
    }
    return "";
}

// Rounded up, as a partly filled cell must be free too: a body from 0 to 1.8 fills 2 cells, one
// from 0 to 2.1 fills 3.
int Mover::body_height() const {
    return static_cast<int>(std::ceil(top - bottom));
}

MobWorldInteraction::MobWorldInteraction(const Services& services)
    : Package(services), mob_basics_(packages.find<MobBasics>()) {
    for (const auto& [name, value] : furniture) {
        can_get_through.emplace(name, value);
    }
    initialize_door_types();
    // Walkers wade through a layer of snow; snow blocks stay solid. The node's own definition is left as it
    // is, for players and for the other creature frameworks, which judge snow for themselves.
    if (content.find_node(snow_layer)) {
        walk_through_.emplace(snow_layer);
    }
}

// Entries that others have added to door_type are lost here and must be added again afterwards.
void MobWorldInteraction::initialize_door_types() {
    door_type.clear();
    for (const std::string_view material : legacy_door_materials) {
        for (const std::string_view part : legacy_door_parts) {
            // Entered whether or not such a node is registered, so that walkable() lets walkers
            // through those in old schematics. can_stand_in_node_type() still refuses unregistered
            // ones.
            door_type.emplace(fmt::format("doors:door_{}{}", material, part), DoorKind::door_a_b);
        }
    }
    for (const NodeDef* def : content.nodes()) {
        const std::optional<DoorKind> kind = classify(*def);
        if (!kind) {
            continue;
        }
        door_type[def->name] = *kind;
        // The closed trapdoor is known by what its open side drops.
        if (kind == DoorKind::trapdoor_open) {
            // The drop is there, because classify() gives trapdoor_open only when single_drop()
            // found one. A closed name such as "doors:trapdoor" gets no kind of its own from
            // classify(), so the order of the nodes does not matter.
            door_type[std::string(*single_drop(*def))] = DoorKind::trapdoor_closed;
        }
    }
}

std::optional<DoorKind> MobWorldInteraction::door_kind(std::string_view name) const {
    const auto found = door_type.find(name);
    return found == door_type.end() ? std::nullopt : std::optional(found->second);
}

// True means blocked. No node and an empty name both block, so a search does not walk into the
// unknown.
bool MobWorldInteraction::walkable(std::optional<NodeRecord> node, int cell, int height) const {
    if (!node || node->name.empty()) {
        return true;
    }
    if (node->name == "air" || walk_through_.contains(node->name)) {
        return false;
    }
    if (const std::optional<DoorKind> kind = door_kind(node->name)) {
        if (kind != DoorKind::thin_slab) {
            return false;
        }
        // For a body of height 2, a slab with param2 0 lets the feet in at cell 1 but blocks cell
        // 2, and one with param2 20 does the reverse. From 4 to 19 it blocks both cells.
        const bool on_the_floor = node->param2 < 4 && cell <= 1;
        const bool under_the_ceiling = node->param2 > 19 && height > 1 && cell == height;
        return !on_the_floor && !under_the_ceiling;
    }
    const NodeDef* def = content.find_node(node->name);
    // An unregistered node blocks, which is what keeps the doors closed by find_all_front_doors()
    // shut.
    return !def || def->walkable;
}

bool MobWorldInteraction::climbable(std::optional<NodeRecord> node) const {
    if (!node || node->name.empty()) {
        return false;
    }
    const NodeDef* def = content.find_node(node->name);
    return def && def->climbable;
}

bool MobWorldInteraction::can_stand_in_node_type(std::optional<NodeRecord> node) const {
    // Tested as the feet cell of a body two cells tall, whatever the walker's real height.
    return node && !node->name.empty() && content.find_node(node->name) && !walkable(node, 1, 2);
}

NodeRecord MobWorldInteraction::get_node(Pos pos, const BuildingRecord* building) const {
    // A record without names or grid cannot answer, so the live map is read at the same position
    // instead.
    if (!building || building->nodenames.empty() || building->scm_data_cache.empty()) {
        const Node node = world.node(pos);
        return {node.name(), node.param2};
    }
    const Pos cell_at = pos.offset(-1, -1, -1);
    // An index beyond the list of names is treated like an empty cell.
    if (const auto cell = building->scm_data_cache.get(cell_at);
        cell && cell->name < building->nodenames.size()) {
        return {building->nodenames[cell->name], cell->param2};
    }
    // With yoff -2, empty cells are earth up to 3 and air from 4, the height that outside_point()
    // gives.
    return {pos.y <= 1 - building->yoff ? "default:dirt_with_grass" : "air", 0};
}

bool MobWorldInteraction::is_door_step(NodeRecord node) const {
    if (node.name.empty() || node.name == "air" || node.name == "ignore") {
        return false;
    }
    // Each kind in door_type counts, thin slabs included, so find_nearest_front_door() may settle
    // on one as the last door.
    return door_kind(node.name) ||
           (node.name == "cottages:sleeping_mat" && node.param2 >= 4 && node.param2 <= 19);
}

}  // namespace tessalune::mob_world_interaction
