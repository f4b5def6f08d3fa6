// The hand mill grinds what its product table lists, seeds into flour, a few at each punch, and turns a
// quarter turn with every turn that grinds something.

#include "mods/cottages/modules.h"
#include "mods/cottages/workshop_nodes.h"
#include "mods/default/forms.h"

namespace tessalune::cottages {
namespace {

// Registers a node that turns the contents of its seeds slot into flour when it is punched. The
// node's metadata holds the state: both inventory lists, the owner and the form text. A punch runs
// grind, which looks the seeds up in cottages.handmill_product, the same table that the slot's
// accept rule consults. The form is built in one place and used at construction, by a punch that
// finds nothing to grind, and through make_workshop.
Form handmill_form(const Cottages& cottages, const std::string& owner) {
    const auto& S = cottages.S;
    return workshop_header(cottages, "Mill", owner)
        .label({1, 0.7}, S("Wheat seeds:"))
        .image({0, 1.2, 1, 1}, cottages.texture_wheat_seed)
        .list(context_node, "seeds", {1, 1.2}, {1, 1})
        .label({3.6, 1.2}, S("Flour:"))
        .list(context_node, "flour", {4.6, 0.9}, {2, 2})
        .label({0, 3.2}, S("Punch this hand-driven mill"))
        .label({0, 3.55}, S("to convert wheat seeds into flour."))
        .append(default_::player_inventory_rows(4, 5.08));
}

void grind(Cottages& cottages, Pos pos, Node node, Actor& puncher) {
    NodeMeta& meta = cottages.world.meta(pos);
    Inventory& inventory = meta.inventory;
    // A copy taken before the lists change: the count left over and the item's description are
    // worked out from it after the seeds have been removed.
    const ItemStack input = inventory.stack("seeds", 0);
    const auto product = cottages.handmill_product.find(input.name());
    if (input.empty() || product == cottages.handmill_product.end()) {
        if (!input.empty()) {
            puncher.send_chat("Nothing happens...");
        }
        meta.set_string("formspec", handmill_form(cottages, meta.get_string("owner")).text());
        return;
    }
    // The draw is capped by what is in the slot: with a draw of 4 the turn asks for 5 seeds, but a
    // slot of 3 gives 3 and is then empty.
    const int ground = std::min(input.count(), 1 + cottages.random.integer(cottages.handmill_min_per_turn,
                                                                           cottages.handmill_max_per_turn));
    const ItemStack yield_of_one(product->second);
    // The table's value is read as a stack whose count is the yield of one seed: a count of 2 and
    // 5 seeds ground make 10.
    const ItemStack made(yield_of_one.name(), ground * yield_of_one.count());
    // Room for the whole yield is checked before anything moves, so a full flour list ends the
    // turn with the seeds untouched.
    if (!inventory.room_for_item("flour", made)) {
        return;
    }
    inventory.add_item("flour", made);
    inventory.remove_item("seeds", input.with_count(ground));
    const std::string description = cottages.content.description(input);
    const int left = input.count() - ground;
    if (left > 0) {
        puncher.send_chat(
            Cottages::fill(Cottages::fill(cottages.S("You have ground a %s (%s are left)."), description),
                           std::to_string(left)));
    } else {
        puncher.send_chat(Cottages::fill(cottages.S("You have ground the last %s."), description));
    }
    // Only the four upright facings turn the mill about its axis.
    const int facing = node.param2 >= 0 && node.param2 < 3 ? node.param2 + 1 : 0;
    // A param2 of 0, 1 or 2 goes up by one, and 3 or anything else goes to 0. The node is swapped,
    // not set anew, so that its metadata with seeds, flour and owner stays.
    cottages.world.swap_node(pos, node.name(), facing);
}

}  // namespace

void register_handmill(Cottages& cottages) {
    const NodeBox shape = fixed_box({-0.5, -0.5, -0.5, 0.5, 0.25, 0.5});
    NodeDef def;
    def.description = cottages.S("mill, powered by punching");
    def.groups = {{"cracky", 2}};
    def.drawtype = DrawType::mesh;
    def.mesh = "cottages_handmill.obj";
    def.tiles = {"cottages_stone.png"};
    def.holds_light = true;
    def.paramtype2 = Param2::facedir;
    def.selection_box = shape;
    def.collision_box = shape;
    def.is_ground_content = false;
    def.on_construct = [&cottages](Pos pos) {
        NodeMeta& meta = cottages.world.meta(pos);
        meta.set_string("infotext", cottages.S("Public mill, powered by punching"));
        // These sizes must match the form, which draws one slot for seeds and two by two for
        // flour; grind reads seed slot 0 alone.
        meta.inventory.set_size("seeds", 1);
        meta.inventory.set_size("flour", 4);
        meta.set_string("formspec", handmill_form(cottages, "").text());
        meta.set_string("public", "public");
    };
    def.on_punch = [&cottages](Pos pos, Node node, Actor& puncher, const PointedThing&) {
        grind(cottages, pos, node, puncher);
    };
    make_workshop(cottages, def, "mill, powered by punching",
                  {
                      .input = "seeds",
                      .accepts =
                          [&cottages](const ItemStack& stack) {
                              return cottages.handmill_product.contains(stack.name());
                          },
                      .outputs = {"flour"},
                  },
                  [&cottages](const std::string& owner) { return handmill_form(cottages, owner); });
    cottages.content.register_node("cottages:handmill", def);

    const std::string& stone = cottages.craftitem_stone;
    cottages.recipes.shaped(
        "cottages:handmill",
        {{cottages.craftitem_stick, stone, ""}, {"", cottages.craftitem_steel, ""}, {"", stone, ""}});
}

}  // namespace tessalune::cottages
