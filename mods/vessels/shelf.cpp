// The shelf, which takes only vessels and tells how many it holds.

#include "mods/common/callbacks.h"
#include "mods/default/default.h"
#include "mods/vessels/vessels.h"

namespace tessalune::vessels {
namespace {

constexpr const char* shelf = "vessels:shelf";
constexpr std::string_view shelf_list = "vessels";
constexpr int columns = 8;
constexpr int rows = 2;
// Used for the list and for the overlays of its empty slots, so that the two stay in line.
constexpr double list_top = 0.3;
constexpr double burn_seconds = 30;

}  // namespace

void Vessels::register_shelf() {
    // The stacks are collected while the node still stands, because the inventory belongs to the
    // metadata at its position. The shelf itself comes last in the result.
    const auto blow_apart = [this](Pos pos, double) {
        std::vector<ItemStack> drops;
        packages.get<default_::Default>().get_inventory_drops(pos, shelf_list, drops);
        drops.emplace_back(shelf);
        world.remove_node(pos);
        return drops;
    };
    // A new shelf holds nothing, so the form written here has an overlay on all 16 slots and the
    // text for an empty shelf.
    const auto construct = [this](Pos pos) {
        update_shelf(pos);
        world.meta(pos).inventory.set_size(shelf_list, columns * rows);
    };
    const Tile wood = "default_wood.png";
    content.register_node(
        shelf,
        {
            .description = translate("Vessels Shelf"),
            .groups = {{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}},
            .slots = {OnBlast(blow_apart)},
        },
        {
            .tiles = {wood, wood, wood, wood, "vessels_shelf.png"},
            .paramtype2 = Param2::facedir,
            .is_ground_content = false,
            .sounds = default_::node_sound_wood_defaults(),
            .on_construct = construct,
            .can_dig = [this](Pos pos, Actor&) { return world.meta(pos).inventory.is_empty(shelf_list); },
            .inventory_hooks = shelf_hooks(),
        });

    const RecipeRow boards = {"group:wood", "group:wood", "group:wood"};
    recipes.shaped(shelf, {boards, {"group:vessel", "group:vessel", "group:vessel"}, boards});
    recipes.fuel(shelf, burn_seconds);
}

InventoryHooks Vessels::shelf_hooks() {
    InventoryHooks hooks;
    // The result is how many items may enter: 5 bottles give 5, and a stack outside the group
    // gives 0, which refuses it.
    hooks.allow_put = [this](const Transfer& put) {
        return content.group(put.stack.name(), "vessel") != 0 ? put.stack.count() : 0;
    };
    packages.get<default_::Default>().set_inventory_action_loggers(hooks, "vessels shelf");
    // Each hook is wrapped after the loggers are in place, and the wrapper holds a copy of the
    // logger it replaces. Moves count too: they leave the total alone but change which slots are
    // empty.
    for (auto* notice : {&hooks.on_put, &hooks.on_take, &hooks.on_move}) {
        *notice = [this, write_log = *notice](const Transfer& transfer) {
            write_log(transfer);
            update_shelf(transfer.pos);
        };
    }
    return hooks;
}

// The form and the text are stored in the metadata, not made when someone looks, so this has to
// run after every change to the list.
void Vessels::update_shelf(Pos pos) {
    Form form({columns, 7});
    form.list(context_node, shelf_list, {0, list_top}, {columns, rows})
        .append(default_::player_inventory_rows(2.85, 4.08))
        .list_ring(context_node, shelf_list)
        .list_ring(current_player, "main");

    NodeMeta& meta = world.meta(pos);
    int total = 0;
    for (int slot = 0; slot < columns * rows; ++slot) {
        const int count = meta.inventory.stack(shelf_list, slot).count();
        total += count;
        if (count == 0) {
            // Slot 15 lands in column 15 % 8 = 7 and row 15 / 8 = 1, at height 1.3. The division
            // must stay one of whole numbers.
            form.image({static_cast<double>(slot % columns), list_top + slot / columns, 1, 1},
                       "vessels_shelf_slot.png");
        }
    }
    meta.set_string("formspec", form.text());
    meta.set_string("infotext", total == 0 ? translate("Empty Vessels Shelf")
                                           : translate("Vessels Shelf (@1 items)", total));
}

}  // namespace tessalune::vessels
