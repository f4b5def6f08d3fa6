// The world's base: its rocks, soils, trees, plants, ores and liquids, the tools and recipes, chests and the
// furnace, and the services that nearly every other package builds on.
#pragma once

#include "engine/server/package.h"
#include "mods/common/callbacks.h"
#include "mods/default/chests.h"
#include "mods/default/forms.h"
#include "mods/default/sounds.h"

namespace tessalune::default_ {

constexpr int LIGHT_MAX = max_source_light;
/// The param2 of leaves and fruit that never decay.
constexpr int placed_by_player = 1;

/// Ties leaves to the trunks that keep them alive.
struct LeafDecay {
    std::vector<std::string> trunks;
    /// Leaves, needles and fruit.
    std::vector<std::string> leaves;
    /// Nodes along each axis.
    int radius = 0;
};

/// What a fence, a fence rail or a mese post is made of.
struct Joinery {
    std::string description;
    /// The recipe's ingredient.
    std::string material;
    std::string texture;
    /// If absent, none for a fence and those of wood for a mese post. Likewise the sounds.
    std::optional<Groups> groups;
    std::optional<NodeSounds> sounds;
    /// Has the last word on the definition.
    std::function<void(NodeDef&)> adjust;
};

class Default : public Package {
public:
    explicit Default(const Services& services);

    // Owned nodes and containers.

    /// Whether the actor may use a node with the metadata "owner": its owner may, and so may whoever wields
    /// a key to it. Reports nothing.
    bool can_interact_with_node(const Actor& actor, Pos pos) const;
    /// Whether the actor wields a key to the node.
    bool wields_key_to(const Actor& actor, Pos pos) const;
    /// An owned node's answer to a skeleton key. Anyone but the owner is sent the `refusal`.
    OnSkeletonKeyUse offer_lock(std::string description, std::string refusal) const;
    /// A container's answer to an explosion: it goes, and drops what the lists hold and then `item`.
    OnBlast spill_on_blast(std::vector<std::string> lists, std::string item) const;
    /// Appends the stacks of one of the node's lists.
    void get_inventory_drops(Pos pos, std::string_view list, std::vector<ItemStack>& drops) const;

    /// Logs the actor's name and the parts, which are texts or positions.
    template <class... Parts>
    void log_player_action(const Actor& actor, const Parts&... parts) const {
        log_action(actor, {fmt::format("{}", parts)...});
    }
    /// Replaces the three notices with log lines that call the container `name`.
    void set_inventory_action_loggers(InventoryHooks& hooks, const std::string& name) const;

    /// `ingredient` and `result` together craft a second `result` with the first one's metadata.
    void register_craft_metadata_copy(const std::string& ingredient, const std::string& result);

    // Kinds of node.

    void register_fence(const std::string& name, const Joinery& fence);
    void register_fence_rail(const std::string& name, const Joinery& rail);
    void register_mesepost(const std::string& name, const Joinery& post);
    /// How far above the node the collision boxes of fences, gates and walls reach.
    double fence_collision_extra() const { return fence_collision_extra_; }

    /// The nodes must be registered already. Throws Error if a field is missing.
    void register_leafdecay(const LeafDecay& decay);
    /// Digs the column of the same node above `pos`, as `digger`.
    void dig_up(Pos pos, Node node, Actor& digger);

    Chests chest{*this};

    // Saplings.

    /// Plants one, unless the tree would reach into what is protected against the placer. The offsets bound
    /// the grown tree, and `interval` is the greatest spacing of the protection tests between them.
    void sapling_on_place(ItemStack& stack, Actor& placer, const PointedThing& pointed,
                          std::string_view sapling_name, Pos min_offset, Pos max_offset, int interval);
    /// Starts the node's timer with the minutes that a sapling or a fruit takes to grow.
    void start_growth_timer(Pos pos);
    /// Whether a sapling here has soil and light.
    bool can_grow(Pos pos) const;

    // The trees of the generator "v6".
    void grow_tree(Pos pos, bool is_apple_tree);
    void grow_jungle_tree(Pos pos);
    void grow_pine_tree(Pos pos, bool snow);

    // What other packages may replace.

    std::function<void(Pos, Node)> cool_lava;
    /// These tell whether the column grew.
    std::function<bool(Pos, Node)> grow_cactus, grow_papyrus;
    /// Marks leaves that a player has placed, so that they never decay.
    std::function<void(Pos, Actor& placer)> after_place_leaves;
    /// What a sapling's timer does: grows its tree if it can, and else waits again.
    std::function<void(Pos)> grow_sapling;
    /// These set the grown plant in place of its sapling, and ask nothing.
    std::function<void(Pos)> grow_new_apple_tree, grow_new_jungle_tree, grow_new_emergent_jungle_tree,
        grow_new_pine_tree, grow_new_snowy_pine_tree, grow_new_acacia_tree, grow_new_aspen_tree, grow_bush,
        grow_blueberry_bush, grow_acacia_bush, grow_pine_bush, grow_large_cactus;

private:
    void log_action(const Actor& actor, std::initializer_list<std::string> parts) const;

    const bool log_non_player_actions_;
    const double fence_collision_extra_;
    bool is_digging_up_ = false;
};

}  // namespace tessalune::default_
