/*
 * Assembles the base package. The constructor reads its settings, hooks into joining players and
 * then runs the register functions of the other modules one after another, passing itself so that
 * they can reach the services and fill in its replaceable functions. The remaining methods are
 * helpers for containers and crafting; they return or register callbacks that capture what they
 * need and run long after the call.
 */
#include "mods/default/default.h"

#include "mods/default/mapgen/mapgen.h"
#include "mods/default/modules.h"

namespace tessalune::default_ {
namespace {

// Has to be a template: only where the type is a template parameter does a missing method make the
// expression false instead of an error of its own, so that the message below can appear.
template <class Registry>
constexpr bool wears_by_uses = requires(Registry& content, ItemStack& stack) {
    content.add_wear_by_uses(stack, 1);
};

static_assert(wears_by_uses<Content>,
              "\nThis version of tessalune Game is incompatible with your engine version (which is too old). "
              "You should download a version of tessalune Game that matches the installed engine version.\n");

constexpr double tall_fence_extra = 3.0 / 8;  // nodes

// Leaf decay comes last because the trunks and leaves that it ties together must be registered by
// then.
void register_nodes(Default& base) {
    register_ground_nodes(base);
    register_tree_nodes(base);
    register_mineral_nodes(base);
    register_plant_nodes(base);
    register_bush_nodes(base);
    register_sea_bed_nodes(base);
    register_liquid_nodes(base);
    register_bookshelf(base);
    register_signs(base);
    register_building_nodes(base);
    register_base_leafdecay(base);
}

}  // namespace

Default::Default(const Services& services)
    : Package(services),
      log_non_player_actions_(settings.flag("log_non_player_actions", false)),
      fence_collision_extra_(settings.flag("enable_fence_tall", false) ? tall_fence_extra : 0) {
    players.on_join.add(dress_interface);
    // Sets the same node again with the param2 that marks it as placed. Leaves put there by an
    // actor that is no player stay unmarked and can decay.
    after_place_leaves = [this](Pos pos, Actor& placer) {
        if (placer.is_player()) {
            world.set_node(pos, Node(world.node(pos).def(), placed_by_player));
        }
    };

    register_world_processes(*this);
    register_tree_growth(*this);
    register_nodes(*this);
    register_chests(*this);
    register_furnace(*this);
    register_torches(*this);
    register_tools(*this);
    register_burning_items(*this);
    register_craftitems(*this);
    make_books_writable(*this);
    register_crafting(*this);
    register_mapgen(*this);
}

// Adds to what `drops` already holds, so a caller can collect several lists in turn. Empty slots
// are skipped.
void Default::get_inventory_drops(Pos pos, std::string_view list, std::vector<ItemStack>& drops) const {
    for (const ItemStack& stack : world.meta(pos).inventory.list(list)) {
        if (!stack.empty()) {
            drops.push_back(stack);
        }
    }
}

// The callback owns its copies of the names, as it outlives this call. It also holds `this`, so
// the package must live as long as the nodes that use it.
OnBlast Default::spill_on_blast(std::vector<std::string> lists, std::string item) const {
    return [this, lists = std::move(lists), item = std::move(item)](Pos pos, double) {
        std::vector<ItemStack> drops;
        for (const std::string& list : lists) {
            get_inventory_drops(pos, list, drops);
        }
        drops.emplace_back(item);
        // Must follow the reading of the lists, since the inventory goes away with the node.
        world.remove_node(pos);
        return drops;
    };
}

// The recipe alone would use up the original and give a blank copy. The callback moves the
// metadata onto the copy and puts the original back into the grid.
void Default::register_craft_metadata_copy(const std::string& ingredient, const std::string& result) {
    recipes.shapeless(result, {ingredient, result});
    actions.on_craft.add([result](ItemStack& crafted, Player& player,
                                  const std::vector<ItemStack>& old_grid) {
        // Searches from the last slot, so the last match counts if there are several.
        const auto original = std::find_if(old_grid.rbegin(), old_grid.rend(),
                                           [&](const ItemStack& stack) { return stack.name() == result; });
        if (crafted.name() == result && original != old_grid.rend()) {
            crafted.meta = original->meta;
            // Turns the reverse iterator into an index from the front. In a grid of nine with the
            // match in slot 4, rend() - original is 5, and less one gives 4.
            player.inventory.set_stack("craft", static_cast<int>(old_grid.rend() - original) - 1, *original);
        }
    });
}

}  // namespace tessalune::default_
