/*
 * Builds shelf nodes whose form and pointing text follow their contents. Both texts are kept in
 * the node's metadata and do not renew themselves, so whatever changes the inventory has to lead
 * to update_look. The inventory hooks, the contents callback and the construction of the node all
 * do so.
 */
#include "mods/default/shelf.h"

namespace tessalune::default_ {
namespace {

constexpr int columns = 8;
constexpr int rows = 2;
constexpr Vec2 shelf_corner = {0, 0.3};

Form shelf_form(const Shelf& shelf, const std::vector<ItemStack>& stacks) {
    Form form({8, 7});
    form.list(context_node, shelf.list, shelf_corner, {columns, rows})
        .append(player_inventory_rows(2.85, 4.08))
        .list_ring(context_node, shelf.list)
        .list_ring(current_player, "main");
    // Marks the empty slots with a picture. Slot 10 is in row 1, column 2, so its picture is at
    // (2, 1.3), on the same grid as the list.
    for (int slot = 0; slot < std::ssize(stacks); ++slot) {
        if (stacks[slot].empty()) {
            const int row = slot / columns;
            form.image({shelf_corner.x + slot % columns, shelf_corner.y + row, 1, 1}, shelf.slot_image);
        }
    }
    return form;
}

void update_look(const Shelf& shelf, NodeMeta& meta) {
    const std::vector<ItemStack>& stacks = meta.inventory.list(shelf.list);
    meta.set_string("formspec", shelf_form(shelf, stacks).text());
    meta.set_string("infotext", shelf.info_text(stacks));
}

InventoryHooks shelving_rules(Default& base, const Shelf& shelf) {
    InventoryHooks hooks;
    // The return value is how many items may go in: the whole stack if it belongs to the group,
    // else none.
    hooks.allow_put = [&base, group = shelf.group](const Transfer& put) {
        return base.content.group(put.stack.name(), group) != 0 ? put.stack.count() : 0;
    };
    base.set_inventory_action_loggers(hooks, shelf.log_name);
    // The loggers must be set first, because each is copied into the hook that replaces it. The
    // log is written, and then the look is redone from the new contents.
    for (auto* notice : {&hooks.on_put, &hooks.on_take, &hooks.on_move}) {
        *notice = [&base, shelf, log = *notice](const Transfer& transfer) {
            log(transfer);
            update_look(shelf, base.world.meta(transfer.pos));
        };
    }
    return hooks;
}

}  // namespace

void register_shelf(Default& base, const std::string& name, const Shelf& shelf) {
    // The list needs its 16 slots before the look is made, or the form would have no empty slots
    // to mark.
    const auto furnish = [&base, shelf](Pos pos) {
        base.world.meta(pos).inventory.set_size(shelf.list, columns * rows);
        update_look(shelf, base.world.meta(pos));
    };
    // Bars digging while anything is on the shelf. A blast is handled apart, by spilling the
    // contents.
    const auto is_empty = [&base, list = shelf.list](Pos pos, Actor&) {
        return base.world.meta(pos).inventory.is_empty(list);
    };
    const Tile planks = "default_wood.png";
    base.content.register_node(
        name,
        {
            .description = shelf.description,
            .groups = {{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}},
            .slots = {base.spill_on_blast({shelf.list}, name), OnContentsChanged([&base, shelf](Pos pos) {
                          update_look(shelf, base.world.meta(pos));
                      })},
        },
        {
            .tiles = {planks, planks, planks, planks, shelf.front_image},
            .paramtype2 = Param2::facedir,
            .is_ground_content = false,
            .sounds = node_sound_wood_defaults(),
            .on_construct = furnish,
            .can_dig = is_empty,
            .inventory_hooks = shelving_rules(base, shelf),
        });
}

}  // namespace tessalune::default_
