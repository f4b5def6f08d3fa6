/*
 * Holds the definitions of items and nodes, their aliases and the numeric ids of nodes. While
 * start-up lasts, registration fills the tables and definitions may be replaced; `freeze` then
 * computes flags, current ids and node sets once, and later registrations throw. A node's name
 * keeps its id for good: when its definition goes, a placeholder stays in the slot. Lookups by
 * name try the definitions first and then follow aliases, and sets of nodes are remembered under
 * the names that they were asked for with.
 */
#include "engine/content/content.h"

#include <deque>
#include <limits>

#include "engine/content/name_map.h"
#include "engine/content/rotation.h"
#include "engine/content/shapes.h"
#include "engine/core/error.h"
#include "engine/core/text.h"

namespace tessalune {
namespace {

bool is_built_in(std::string_view name) {
    return name.empty() || name == "air" || name == "ignore";
}

// Takes exactly one colon, since a word may not contain one: "a:b" passes, "a:b:c" and ":b" do
// not.
bool is_well_formed(std::string_view name) {
    const auto is_word = [](std::string_view word) {
        return !word.empty() && std::all_of(word.begin(), word.end(), [](char letter) {
            return (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z') ||
                   (letter >= '0' && letter <= '9') || letter == '_' || letter == '-' || letter == '.';
        });
    };
    const std::size_t colon = name.find(':');
    return colon != std::string_view::npos && is_word(name.substr(0, colon)) &&
           is_word(name.substr(colon + 1));
}

/// `groups` is "a,b".
bool is_in_groups(const ItemDef& def, std::string_view groups) {
    // Checks the first group and calls itself for the rest, so the item must be in all of them.
    const std::size_t comma = groups.find(',');
    return def.groups[groups.substr(0, comma)] != 0 &&
           (comma == std::string_view::npos || is_in_groups(def, groups.substr(comma + 1)));
}

/// Keeps the name and the id.
void make_placeholder(NodeDef& def) {
    static_cast<ItemDef&>(def) = {.description = "Unknown Node", .name = def.name, .type = ItemType::node};
    static_cast<NodeTraits&>(def) = {.tiles = {"unknown_node.png"}, .is_ground_content = false};
    def.groups = {{"dig_immediate", 2}, {"not_in_creative_inventory", 1}};
    def.known = false;
}

// Condenses a definition into the few properties that `freeze` stores by id. A single fixed box
// that fills the node counts as a cube just like the regular shape, and the light is clamped to
// fit its byte.
NodeFlags flags_of(const NodeDef& def) {
    const NodeBox& shape = collision_shape(def);
    const bool is_cube =
        shape.type == NodeBox::Type::regular ||
        (shape.type == NodeBox::Type::fixed && shape.fixed.size() == 1 && shape.fixed[0] == full_node_box);
    return {.holds_light = def.holds_light,
            .sunlight_propagates = def.sunlight_propagates,
            .walkable = def.walkable,
            .solid_cube = def.walkable && is_cube,
            .liquid = def.is_liquid(),
            .floodable = def.floodable,
            .buildable_to = def.buildable_to,
            .is_ground_content = def.is_ground_content,
            .light_source = static_cast<std::uint8_t>(std::clamp(def.light_source, 0, max_source_light))};
}

}  // namespace

struct Content::Tables {
    struct RememberedSet {
        std::vector<std::string> names;
        std::vector<std::uint8_t> members;
    };

    void require_open(std::string_view name) const {
        if (frozen) {
            throw Error("\"{}\" cannot be registered or changed once start-up is complete", name);
        }
    }

    void require_registrable(std::string_view name, bool as_node) const {
        require_open(name);
        // Among the built-in names, the empty one may be an item but no node, and "air" and
        // "ignore" may be nodes but no plain items.
        if (is_built_in(name) ? name.empty() == as_node : !is_well_formed(name)) {
            throw Error("\"{}\" is not a name of the form \"package:item\"", name);
        }
    }

    ItemDef* find(std::string_view name) const {
        const auto found = defined.find(name);
        return found == defined.end() ? nullptr : found->second;
    }

    // Makes `def` the one definition of its name. If another object held the name, that one is
    // removed first; registering into the same object again keeps its place in the order. An alias
    // of that name is dropped, so a real definition wins over it.
    void define(ItemDef& def) {
        if (find(def.name) != &def) {
            undefine(def.name);
            defined.emplace(def.name, &def);
            in_order.push_back(&def);
        }
        aliases.erase(def.name);
    }

    void undefine(const std::string& name) {
        if (ItemDef* def = find(name)) {
            defined.erase(name);
            std::erase(in_order, def);
            // The slot of a node outlives its definition, because its id may be in use.
            if (NodeDef* node = as_node(def)) {
                make_placeholder(*node);
            }
        }
    }

    // Having a slot is not enough: a name known from an old world may now belong to a plain item.
    // Comparing the addresses keeps `undefine` from wiping a node that is just taking over the
    // name of such an item.
    NodeDef* as_node(const ItemDef* def) const {
        const auto found = def ? node_slots.find(def->name) : node_slots.end();
        return found != node_slots.end() && found->second == def ? found->second : nullptr;
    }

    // Deques, because the tables below point into them and adding at the end of a deque moves no
    // element.
    std::deque<ItemDef> item_storage;
    std::deque<NodeDef> node_storage;
    /// Every name that has an id, defined or not.
    NameMap<NodeDef*> node_slots;
    NameMap<ItemDef*> defined;
    std::vector<const ItemDef*> in_order;
    std::map<std::string, std::string, std::less<>> aliases;
    NameMap<int> rail_kinds;
    ItemDef unknown_item = {
        .description = "Unknown Item", .inventory_image = "unknown_item.png", .name = "unknown"};

    NameMap<RememberedSet> sets;
    // By id, once frozen.
    std::vector<NodeSet> connects_to;
    std::vector<ContentId> current_ids;
    bool frozen = false;
};

// `known_nodes` lists names by id. For "ignore", "air", "a:b" the third becomes a placeholder with
// id 2, which a later `register_node` fills in without changing the id. A name that occurs twice
// gets its earlier id back and so fails the check.
Content::Content(std::vector<std::string> known_nodes) : tables_(std::make_unique<Tables>()) {
    // Has to come first, so that "ignore" and "air" take the first two ids.
    register_built_ins();
    for (std::size_t id = 0; id < known_nodes.size(); ++id) {
        NodeDef& def = node_slot(known_nodes[id]);
        if (def.id != id) {
            throw BadData("the table of node names has \"{}\" in the wrong place", def.name);
        }
        if (id > air_id) {
            make_placeholder(def);
        }
    }
}

Content::~Content() = default;

void Content::register_built_ins() {
    const Groups hidden = {{"not_in_creative_inventory", 1}};
    NodeTraits nothing = {
        .drawtype = DrawType::airlike, .walkable = false, .pointable = false, .diggable = false, .drop = ""};
    // "ignore" is registered before the traits below are switched on, so it neither holds light
    // nor can be built into; "air" gets them.
    register_node("ignore", {.description = "Ignore", .groups = hidden}, nothing);
    nothing.holds_light = true;
    nothing.sunlight_propagates = true;
    nothing.buildable_to = true;
    nothing.floodable = true;
    register_node("air", {.description = "Air", .groups = hidden}, nothing);
    register_item("", {.wield_image = "wieldhand.png",
                       .groups = hidden,
                       .range = default_reach,
                       .tool_capabilities = ToolCapabilities()});
}

// Finds the slot of a name or appends one with the next id. The storage and `nodes_by_id_` grow
// together, so an id is also the position in both.
NodeDef& Content::node_slot(std::string_view name) {
    if (const auto found = tables_->node_slots.find(name); found != tables_->node_slots.end()) {
        return *found->second;
    }
    if (id_count() > std::numeric_limits<ContentId>::max()) {
        throw Error("there is no node id left for \"{}\"", name);
    }
    NodeDef& def = tables_->node_storage.emplace_back();
    def.name = name;
    def.id = static_cast<ContentId>(id_count());
    nodes_by_id_.push_back(&def);
    tables_->node_slots.emplace(name, &def);
    return def;
}

void Content::register_plain_item(std::string_view name, ItemDef def, ItemType type) {
    tables_->require_registrable(name, false);
    def.name = name;
    def.type = name.empty() ? ItemType::none : type;
    ItemDef* earlier = tables_->find(name);
    // A plain item registered again is overwritten in place, so pointers to it stay good. A node's
    // slot is not reused, since it must keep its id as a placeholder.
    ItemDef& slot = earlier && !tables_->as_node(earlier) ? *earlier : tables_->item_storage.emplace_back();
    slot = std::move(def);
    tables_->define(slot);
}

void Content::register_item(std::string_view name, ItemDef def) {
    register_plain_item(name, std::move(def), ItemType::craft);
}

void Content::register_tool(std::string_view name, ItemDef def) {
    // Overrides whatever the caller put there.
    def.stack_max = 1;
    register_plain_item(name, std::move(def), ItemType::tool);
}

void Content::register_node(std::string_view name, ItemDef item, NodeTraits traits) {
    tables_->require_registrable(name, true);
    item.name = name;
    item.type = ItemType::node;
    NodeDef& def = node_slot(name);
    static_cast<ItemDef&>(def) = std::move(item);
    static_cast<NodeTraits&>(def) = std::move(traits);
    def.known = true;
    tables_->define(def);
}

void Content::register_alias(std::string_view alias, std::string_view target) {
    tables_->require_open(alias);
    // A name that has a definition keeps it, and the alias is ignored. Otherwise the latest target
    // replaces an earlier one; it need not be defined yet.
    if (!tables_->find(alias) && alias != target) {
        tables_->aliases.insert_or_assign(std::string(alias), std::string(target));
    }
}

void Content::force_alias(std::string_view alias, std::string_view target) {
    tables_->require_open(alias);
    if (!is_built_in(alias) && alias != target) {
        const std::string name(alias);
        tables_->aliases.insert_or_assign(name, std::string(target));
        // Unlike `register_alias`, this takes an existing definition away. If it was a node, its
        // placeholder stays, and `current_id` leads from there to the target.
        tables_->undefine(name);
    }
}

ItemDef& Content::edit_item(std::string_view name) {
    tables_->require_open(name);
    ItemDef* def = tables_->find(resolve(name));
    if (!def) {
        throw Error("there is no item \"{}\"", name);
    }
    return *def;
}

NodeDef& Content::edit_node(std::string_view name) {
    tables_->require_open(name);
    return tables_->node_storage[id(name)];
}

int Content::raillike_group(std::string_view kind) {
    // `emplace` leaves a known kind alone: the first kind gets 1, the second 2, and asking for the
    // first again still gives 1.
    const int next = static_cast<int>(tables_->rail_kinds.size()) + 1;
    return tables_->rail_kinds.emplace(kind, next).first->second;
}

// The order matters. Sets made earlier are filled again, as ids and groups may have changed since.
// Current ids are worked out while `frozen` is false, because `current_id` reads the finished
// table afterwards. The sets for connections come last, when `node_set` no longer refills what it
// remembers.
void Content::freeze() {
    if (tables_->frozen) {
        return;
    }
    for (auto& [key, set] : tables_->sets) {
        fill(set.members, set.names);
    }
    for (const NodeDef* def : nodes_by_id_) {
        flags_.push_back(flags_of(*def));
        tables_->current_ids.push_back(current_id(def->id));
    }
    tables_->frozen = true;
    for (const NodeDef* def : nodes_by_id_) {
        tables_->connects_to.push_back(node_set(def->connects_to));
    }
}

const ItemDef* Content::find_item(std::string_view name) const {
    const ItemDef* def = tables_->find(name);
    return def ? def : tables_->find(resolve(name));
}

const NodeDef* Content::find_node(std::string_view name) const {
    const ItemDef* def = find_item(name);
    // `register_node` gives this type to NodeDefs, and the cast relies on that.
    return def && def->type == ItemType::node ? static_cast<const NodeDef*>(def) : nullptr;
}

const ItemDef& Content::item(std::string_view name) const {
    const ItemDef* def = find_item(name);
    return def ? *def : tables_->unknown_item;
}

const NodeDef& Content::node(std::string_view name) const {
    const NodeDef* def = find_node(name);
    if (!def) {
        throw Error("there is no node \"{}\"", name);
    }
    return *def;
}

// A chain that is longer than the whole table runs in a circle, and stands for nothing else.
std::string_view Content::resolve(std::string_view name) const {
    // What is returned views either `name` or the alias table, so it must not outlive a change to
    // them.
    std::string_view end = name;
    for (std::size_t links = 0; links <= aliases().size(); ++links) {
        const auto next = aliases().find(end);
        if (next == aliases().end()) {
            return end;
        }
        end = next->second;
    }
    return name;
}

void Content::resolve_alias(ItemStack& stack) const {
    if (!stack.empty() && !tables_->find(stack.name())) {
        stack.set_name(resolve(stack.name()));
    }
}

// The position of a name is its id, and undefined nodes are included. This is the form in which
// the constructor takes `known_nodes`.
std::vector<std::string> Content::node_names() const {
    std::vector<std::string> names;
    for (const NodeDef* def : nodes_by_id_) {
        names.push_back(def->name);
    }
    return names;
}

ContentId Content::current_id(ContentId stored) const {
    if (tables_->frozen) {
        return tables_->current_ids[stored];
    }
    // A known node stands for itself. A placeholder whose name is now an alias gives the id of the
    // alias's target, and one without such a target keeps its own.
    const NodeDef* target = node(stored).known ? nullptr : find_node(node(stored).name);
    return target ? target->id : stored;
}

std::vector<const ItemDef*> Content::items() const {
    return tables_->in_order;
}

std::vector<const NodeDef*> Content::nodes() const {
    std::vector<const NodeDef*> nodes;
    for (const ItemDef* def : tables_->in_order) {
        if (def->type == ItemType::node) {
            nodes.push_back(static_cast<const NodeDef*>(def));
        }
    }
    return nodes;
}

const std::map<std::string, std::string, std::less<>>& Content::aliases() const {
    return tables_->aliases;
}

NodeSet Content::node_set(const NodeFilter& filter) const {
    if (filter.names.empty()) {
        return filter.set.value_or(NodeSet());
    }
    const auto [place, is_new] = tables_->sets.try_emplace(join(filter.names, " "));
    Tables::RememberedSet& set = place->second;
    // Until the freeze a remembered set may be out of date, so it is filled anew on each call.
    // Afterwards it is filled just once, when first asked for.
    if (is_new || !tables_->frozen) {
        set.names = filter.names;
        fill(set.members, set.names);
    }
    return NodeSet(set.members);
}

// A name without a definition counts too, so that a conversion can find such nodes in an old world.
void Content::fill(std::vector<std::uint8_t>& members, const std::vector<std::string>& names) const {
    members.assign(id_count(), false);
    for (const std::string_view name : names) {
        if (name.starts_with(group_prefix)) {
            for (const NodeDef* def : nodes_by_id_) {
                // Placeholders have groups of their own, which must not count here. The `|=` keeps
                // what earlier names in the list have matched.
                members[def->id] |= def->known && is_in_groups(*def, name.substr(group_prefix.size()));
            }
            continue;
        }
        // Both the name as written and what it stands for are marked, so an old node's placeholder
        // and its replacement are both members.
        for (const std::string_view spelling : {name, resolve(name)}) {
            if (const auto found = tables_->node_slots.find(spelling); found != tables_->node_slots.end()) {
                members[found->second->id] = true;
            }
        }
    }
}

bool Content::matches(std::string_view item_name, std::string_view pattern) const {
    if (pattern.starts_with(group_prefix)) {
        return is_in_groups(item(item_name), pattern.substr(group_prefix.size()));
    }
    // Resolving both sides makes two old names for the same item match as well.
    return item_name == pattern || resolve(item_name) == resolve(pattern);
}

bool Content::connects(ContentId node, ContentId neighbor, Pos step, int neighbor_param2) const {
    const NodeSet partners =
        tables_->frozen ? tables_->connects_to[node] : node_set(this->node(node).connects_to);
    if (!partners.contains(neighbor)) {
        return false;
    }
    const NodeDef& other = this->node(neighbor);
    const int facing = facing_of(other, neighbor_param2);
    return other.connect_sides.empty() || std::ranges::any_of(other.connect_sides, [&](Pos side) {
               // The neighbor's side, once turned with it, has to point back: for a step of (1, 0,
               // 0) one must become (-1, 0, 0). Rounding turns the rotated vector into whole
               // numbers for the comparison.
               return rotate_by_facedir(side, facing).rounded() == -step;
           });
}

}  // namespace tessalune
