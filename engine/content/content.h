// The registry of items, nodes, tools and aliases.
//
// Definitions can be registered and edited until start-up completes. Then they are frozen, and any thread
// may read them. "air", "ignore" and the hand (the item with the empty name) are there from the start.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/node_def.h"

namespace tessalune {

class Random;

/// A set of nodes, for tests in hot loops. One that is made during loading fills when start-up completes.
class NodeSet {
public:
    NodeSet() = default;
    explicit NodeSet(const std::vector<std::uint8_t>& members) : members_(&members) {}

    bool contains(ContentId id) const { return members_ && id < members_->size() && (*members_)[id]; }
    bool contains(Node node) const { return contains(node.id()); }

private:
    const std::vector<std::uint8_t>* members_ = nullptr;
};

/// Some nodes, by name or as "group:name": `"air"`, `{"default:snow", "group:grass"}`, or a NodeSet.
struct NodeFilter {
    NodeFilter() = default;
    NodeFilter(const char* name) : names{name} {}
    NodeFilter(std::string name) : names{std::move(name)} {}
    NodeFilter(std::initializer_list<std::string> names) : names(names) {}
    NodeFilter(std::vector<std::string> names) : names(std::move(names)) {}
    NodeFilter(NodeSet set) : set(set) {}

    bool empty() const { return names.empty() && !set; }

    std::vector<std::string> names;
    std::optional<NodeSet> set;
};

/// The facts that light, liquids and collision ask of every node, packed into one small table.
struct NodeFlags {
    bool holds_light : 1;
    bool sunlight_propagates : 1;
    bool walkable : 1;
    /// Walkable, and collides as exactly one whole cube.
    bool solid_cube : 1;
    bool liquid : 1;
    bool floodable : 1;
    bool buildable_to : 1;
    bool is_ground_content : 1;
    std::uint8_t light_source;
};

class Content {
public:
    /// What starts a filter or an ingredient that names groups.
    static constexpr std::string_view group_prefix = "group:";
    /// The bare hand's, in nodes.
    static constexpr double default_reach = 4;

    /// `known_nodes` is the world's stored `node_names()`, if it has any.
    explicit Content(std::vector<std::string> known_nodes = {});
    ~Content();

    // A name is "package:item". Registering one again replaces its definition, or an alias of that name.
    // These throw Error for a malformed name and once start-up is complete.
    void register_item(std::string_view name, ItemDef def);
    void register_tool(std::string_view name, ItemDef def);
    void register_node(std::string_view name, ItemDef item, NodeTraits traits);
    void register_node(std::string_view name, const NodeDef& def) { register_node(name, def, def); }
    /// Does nothing if `alias` is a registered item. The target may be registered later, or never.
    void register_alias(std::string_view alias, std::string_view target);
    /// Removes the item of that name, if there is one.
    void force_alias(std::string_view alias, std::string_view target);

    /// For changing another package's definition during start-up. Throws Error if there is none.
    ItemDef& edit_item(std::string_view name);
    NodeDef& edit_node(std::string_view name);

    /// A number for the group `connect_to_raillike`: rails of one kind join up with each other.
    int raillike_group(std::string_view kind);

    /// Ends the time of registration.
    void freeze();

    // Looking up by name follows aliases. Definitions never move, so pointers to them may be kept.
    const ItemDef* find_item(std::string_view name) const;
    const NodeDef* find_node(std::string_view name) const;
    /// For a name without a definition, that of the unknown item.
    const ItemDef& item(std::string_view name) const;
    /// Throws Error for a name that is no node.
    const NodeDef& node(std::string_view name) const;
    ContentId id(std::string_view name) const { return node(name).id; }
    int group(std::string_view item_name, std::string_view group) const {
        return item(item_name).groups[group];
    }
    /// The end of the chain of aliases; `name` itself if it is no alias.
    std::string_view resolve(std::string_view name) const;
    /// Renames a stack whose name is an alias.
    void resolve_alias(ItemStack& stack) const;

    // Looking up by id. It must be below `id_count()`; `flags` needs start-up to be complete.
    const NodeDef& node(ContentId id) const { return *nodes_by_id_[id]; }
    Node node(Voxel voxel) const { return {node(voxel.id), voxel.param2}; }
    NodeFlags flags(ContentId id) const { return flags_[id]; }
    std::size_t id_count() const { return nodes_by_id_.size(); }
    /// Every id's name, for the world to store.
    std::vector<std::string> node_names() const;
    /// What a stored id stands for today: its name may have become an alias.
    ContentId current_id(ContentId stored) const;

    /// In order of registration. Items include the nodes.
    std::vector<const ItemDef*> items() const;
    std::vector<const NodeDef*> nodes() const;
    const std::map<std::string, std::string, std::less<>>& aliases() const;

    /// Remembered, so that asking again costs one lookup. Only for the game's thread.
    NodeSet node_set(const NodeFilter& filter) const;
    /// Whether the item has that name, or every group of "group:a,b".
    bool matches(std::string_view item_name, std::string_view pattern) const;
    /// Whether a connected box joins up with the node that lies `step` away. The sides at which that node
    /// may be joined turn with it by its `neighbor_param2`.
    bool connects(ContentId node, ContentId neighbor, Pos step, int neighbor_param2 = 0) const;

    int stack_max(const ItemStack& stack) const { return item(stack.name()).stack_max; }
    /// The stack's own description, else its item's, else its name.
    std::string description(const ItemStack& stack) const;
    /// Moves as much of `from` onto `onto` as fits there.
    void merge(ItemStack& onto, ItemStack& from) const;
    /// Only tools wear. The amount may be negative. A tool that breaks leaves the stack empty.
    void add_wear(ItemStack& stack, int amount) const;
    /// Wears the tool so that it breaks on exactly its `uses`th use.
    void add_wear_by_uses(ItemStack& stack, int uses) const;

    // `hand` is what the actor has in slot 1 of the list "hand". What the wielded item does not say, that
    // item says, and after it the item with the empty name. A stack's own capabilities in its metadata
    // (tool_meta.h) come before its definition's.
    ToolCapabilities tool_capabilities(const ItemStack& wielded, const ItemStack& hand = {}) const;
    double reach(const ItemStack& wielded, const ItemStack& hand = {}) const;
    /// With the wielded item if that can dig the node, else with the hand and without wear.
    std::optional<DigParams> dig_params(const NodeDef& node, const ItemStack& wielded,
                                        const ItemStack& hand = {}) const;

    /// Rolls what the node yields.
    std::vector<ItemStack> node_drops(Node node, Random& random) const;

private:
    struct Tables;

    NodeDef& node_slot(std::string_view name);
    void register_plain_item(std::string_view name, ItemDef def, ItemType type);
    void register_built_ins();
    void fill(std::vector<std::uint8_t>& members, const std::vector<std::string>& names) const;

    std::unique_ptr<Tables> tables_;
    std::vector<const NodeDef*> nodes_by_id_;
    std::vector<NodeFlags> flags_;
};

}  // namespace tessalune
