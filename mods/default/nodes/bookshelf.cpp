// The bookshelf, which holds only books and tells how many.

#include "mods/common/callbacks.h"
#include "mods/default/modules.h"

namespace tessalune::default_ {
namespace {

constexpr int columns = 8;
constexpr int rows = 2;
constexpr Vec2 shelf_corner = {0, 0.3};

Form bookshelf_form(const std::vector<ItemStack>& books) {
    Form form({8, 7});
    form.list(context_node, "books", shelf_corner, {columns, rows})
        .append(player_inventory_rows(2.85, 4.08))
        .list_ring(context_node, "books")
        .list_ring(current_player, "main");
    for (int slot = 0; slot < std::ssize(books); ++slot) {
        if (books[slot].empty()) {
            const int row = slot / columns;
            form.image({shelf_corner.x + slot % columns, shelf_corner.y + row, 1, 1},
                       "default_bookshelf_slot.png");
        }
    }
    return form;
}

// Metadata keeps no empty texts, so a book that was saved without one is known by its owner.
bool is_written(const ItemStack& book) {
    return book.meta.has("text") || book.meta.has("owner");
}

void update_bookshelf(Default& base, Pos pos) {
    NodeMeta& meta = base.world.meta(pos);
    const std::vector<ItemStack>& books = meta.inventory.list("books");
    int written = 0;
    int empty = 0;
    for (const ItemStack& book : books) {
        (is_written(book) ? written : empty) += book.count();
    }
    meta.set_string("formspec", bookshelf_form(books).text());
    meta.set_string("infotext",
                    written + empty == 0
                        ? base.translate("Empty Bookshelf")
                        : base.translate("Bookshelf (@1 written, @2 empty books)", written, empty));
}

InventoryHooks shelving_rules(Default& base) {
    InventoryHooks hooks;
    hooks.allow_put = [&base](const Transfer& put) {
        return base.content.group(put.stack.name(), "book") != 0 ? put.stack.count() : 0;
    };
    base.set_inventory_action_loggers(hooks, "bookshelf");
    for (auto* notice : {&hooks.on_put, &hooks.on_take, &hooks.on_move}) {
        *notice = [&base, log = *notice](const Transfer& transfer) {
            log(transfer);
            update_bookshelf(base, transfer.pos);
        };
    }
    return hooks;
}

}  // namespace

void register_bookshelf(Default& base) {
    const OnBlast spill = [&base](Pos pos, double) {
        std::vector<ItemStack> drops;
        base.get_inventory_drops(pos, "books", drops);
        drops.emplace_back("default:bookshelf");
        base.world.remove_node(pos);
        return drops;
    };
    const auto furnish = [&base](Pos pos) {
        base.world.meta(pos).inventory.set_size("books", columns * rows);
        update_bookshelf(base, pos);
    };
    const Tile planks = "default_wood.png";
    base.content.register_node(
        "default:bookshelf",
        {
            .description = base.translate("Bookshelf"),
            .groups = {{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}},
            .slots = {spill},
        },
        {
            .tiles = {planks, planks, planks, planks, "default_bookshelf.png"},
            .paramtype2 = Param2::facedir,
            .is_ground_content = false,
            .sounds = node_sound_wood_defaults(),
            .on_construct = furnish,
            .can_dig = [&base](Pos pos, Actor&) { return base.world.meta(pos).inventory.is_empty("books"); },
            .inventory_hooks = shelving_rules(base),
        });
}

}  // namespace tessalune::default_
