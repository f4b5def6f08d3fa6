// Simple rural furniture: a bed of two nodes, sleeping mats, a bench, a table, an open shelf, a stovepipe and
// a washing place. Beds, mats and the bench seat whoever right-clicks them (sitting.cpp); villages count the
// beds and mats as places to sleep and the bench as a seat, and fill the shelf like a chest.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mods/common/callbacks.h"
#include "mods/cottages/modules.h"
#include "mods/default/forms.h"

namespace tessalune::cottages {
namespace {

// Used by the beds and the bench. The table, shelf, stovepipe and washing place take the set
// below, which has no flammable group.
const Groups wooden = {{"snappy", 1}, {"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}};
const Groups plain = {{"snappy", 2}, {"choppy", 2}, {"oddly_breakable_by_hand", 2}};

// The list shows 8 by 3 slots, which must match the 24 that register_shelf gives the inventory.
// The two ring entries link the shelf's list with the player's.
Form shelf_form(Pos pos) {
    const std::string inventory = node_inventory(pos);
    return Form({8, 8})
        .list(inventory, "main", {0, 0}, {8, 3})
        .append(default_::player_inventory_rows(4, 5.08))
        .list_ring(inventory, "main")
        .list_ring(current_player, "main");
}

/// Villages place shelves by the hundred, and each writes its form: made once for a stand-in position, cut
/// where that position is named (a list names it as it is, a ring with its commas escaped), and each
/// shelf's text is put together with its own position, as making the form anew would give it.
class ShelfForms {
public:
    ShelfForms() {
        const std::string text = shelf_form(stand_in).text();
        const std::string plain = node_inventory(stand_in);
        const std::string escaped = form_escape(plain);
        std::size_t from = 0;
        while (true) {
            const std::size_t at_plain = text.find(plain, from);
            const std::size_t at_escaped = text.find(escaped, from);
            // npos is the largest value of its type, so the minimum is whichever spelling comes
            // next, and it is npos only when neither is left.
            const std::size_t at = std::min(at_plain, at_escaped);
            // In the last round `at` is npos, the count is far too large, and substr stops at the
            // end of the text, which gives the remaining tail. The piece is stored before the loop
            // ends, so there is always one more piece than there are cuts.
            pieces_.push_back(text.substr(from, at - from));
            if (at == std::string::npos) {
                break;
            }
            escaped_after_.push_back(at == at_escaped);
            from = at + (at == at_escaped ? escaped : plain).size();
        }
    }

    // Joins the pieces again with this shelf's position in each gap. A form cut as A, plain, B,
    // escaped, C has the pieces A, B, C and the flags false, true. The first piece always exists,
    // as the constructor stores at least one.
    std::string text(Pos pos) const {
        const std::string plain = node_inventory(pos);
        const std::string escaped = form_escape(plain);
        std::string text = pieces_.front();
        for (std::size_t index = 0; index < escaped_after_.size(); ++index) {
            text += escaped_after_[index] ? escaped : plain;
            text += pieces_[index + 1];
        }
        return text;
    }

private:
    /// Far from any land, and with numbers found nowhere else in the form.
    static constexpr Pos stand_in{-30917, -30923, -30931};

    // The text between the cuts, always one entry longer than escaped_after_, which is what makes
    // the access to index + 1 in text() valid.
    std::vector<std::string> pieces_;
    // Entry i tells which spelling of the position goes between pieces i and i + 1.
    std::vector<bool> escaped_after_;
};

void register_beds(Cottages& cottages) {
    const Box mattress = {-0.5, 0, -0.5, 0.5, 0.3, 0.5};
    const Box bed_selection = {-0.5, -0.5, -0.5, 0.5, 0.3, 0.5};
    const std::string& wood = cottages.texture_furniture;
    const std::string side = "cottages_beds_bed_side.png";
    // The foot has its posts at the -z end and the head at the +z end, and both mattresses fill
    // the whole depth. With equal facing, the head therefore belongs on the +z side of the foot,
    // where the two mattresses meet without a gap.
    NodeDef foot = facing_boxes(cottages, "Bed (foot region)", wooden,
                                {"cottages_beds_bed_top_bottom.png", wood, side, side, side, side},
                                {mattress,
                                 {-0.5, -0.5, -0.5, -0.4, 0.5, -0.4},
                                 {0.4, -0.5, -0.5, 0.5, 0.5, -0.4},
                                 {-0.4, 0.3, -0.5, 0.4, 0.5, -0.4}},
                                bed_selection);
    NodeDef head = facing_boxes(cottages, "Bed (head region)", wooden,
                                {"cottages_beds_bed_top_top.png", wood, "cottages_beds_bed_side_top_r.png",
                                 "cottages_beds_bed_side_top_l.png", wood, side},
                                {mattress,
                                 {-0.5, -0.5, 0.4, -0.4, 0.5, 0.5},
                                 {0.4, -0.5, 0.4, 0.5, 0.5, 0.5},
                                 {-0.4, 0.3, 0.4, 0.4, 0.5, 0.5}},
                                bed_selection);

    // The mat is 1/16 of a node thick. The selection box is twice that, up to -0.375, which is
    // also the top of the pillow, so both mats can share it.
    const Box mat = {-0.48, -0.5, -0.48, 0.48, -0.4375, 0.48};
    const Box mat_selection = {-0.48, -0.5, -0.48, 0.48, -0.375, 0.48};
    const std::string mat_texture = "cottages_sleepingmat.png";
    NodeDef sleeping_mat =
        facing_boxes(cottages, "sleeping mat", {{"snappy", 3}}, {mat_texture}, {mat}, mat_selection);
    // Set on the plain mat only; the one with the pillow keeps the default.
    sleeping_mat.walkable = false;
    NodeDef with_pillow = facing_boxes(cottages, "sleeping mat with pillow", {{"snappy", 3}}, {mat_texture},
                                       {mat, {-0.34, -0.4375, -0.12, 0.34, -0.375, 0.34}}, mat_selection);
    for (NodeDef* def : {&sleeping_mat, &with_pillow}) {
        def->inventory_image = mat_texture;
        def->wield_image = mat_texture;
        def->sunlight_propagates = true;
        def->sounds = cottages.sounds.leaves;
    }
    foot.sounds = cottages.sounds.wood;
    head.sounds = cottages.sounds.wood;

    // The definitions must be complete by now, sounds and images included, as this loop registers
    // them.
    for (auto& [name, def] : {std::pair{"cottages:bed_foot", &foot},
                              {"cottages:bed_head", &head},
                              {"cottages:sleeping_mat", &sleeping_mat},
                              {"cottages:sleeping_mat_head", &with_pillow}}) {
        def->on_rightclick = [&cottages](Pos pos, Node node, Actor& clicker, ItemStack&,
                                         const PointedThing&) { cottages.sleep_in_bed(pos, node, clicker); };
        // Frees whoever is on the node when it goes. Otherwise the player would still be recorded
        // as sitting or lying on a node that is no longer there.
        def->after_destruct = [&cottages](Pos pos, Node) { cottages.release_seated_at(pos); };
        cottages.content.register_node(name, *def);
    }
}

void register_bench(Cottages& cottages) {
    NodeDef bench = facing_boxes(cottages, "simple wooden bench", wooden, {"cottages_minimal_wood.png"},
                                 {{-0.5, -0.15, 0.1, 0.5, -0.05, 0.5},
                                  {-0.4, -0.5, 0.2, -0.3, -0.15, 0.4},
                                  {0.3, -0.5, 0.2, 0.4, -0.15, 0.4}},
                                 Box{-0.5, -0.5, 0, 0.5, 0, 0.5});
    bench.sounds = cottages.sounds.wood;
    bench.on_rightclick = [&cottages](Pos pos, Node node, Actor& clicker, ItemStack&, const PointedThing&) {
        cottages.sit_on_bench(pos, node, clicker);
    };
    bench.after_destruct = [&cottages](Pos pos, Node) { cottages.release_seated_at(pos); };
    cottages.content.register_node("cottages:bench", bench);
}

void register_table(Cottages& cottages) {
    NodeDef table = facing_boxes(cottages, "table", plain, {"cottages_minimal_wood.png"},
                                 {{-0.1, -0.5, -0.1, 0.1, 0.3, 0.1}, {-0.5, 0.4, -0.5, 0.5, 0.48, 0.5}},
                                 Box{-0.5, -0.5, -0.5, 0.5, 0.4, 0.5});
    // An outside workbench lends the table its top and its work.
    if (const NodeDef* bench = cottages.content.find_node("workbench:3x3")) {
        // The lookup finds only a workbench registered before this point. One without tiles lends
        // a blank tile, which avoids reading the first entry of an empty list.
        table.tiles = {bench->tiles.empty() ? Tile() : bench->tiles[0], "cottages_minimal_wood.png"};
        table.on_rightclick = bench->on_rightclick;
    }
    if (const NodeDef* bench = cottages.content.find_node("workbench:work_bench_birch")) {
        // If both workbenches are present, this is the top taken from the first one, and it moves
        // to second place behind the new top. The table then keeps the first bench's right click
        // and gets the construction, digging rule and inventory hooks of the second.
        const Tile previous_top = table.tiles[0];
        table.tiles = {bench->tiles.empty() ? Tile() : bench->tiles[0], previous_top};
        table.on_construct = bench->on_construct;
        table.can_dig = bench->can_dig;
        table.inventory_hooks.on_put = bench->inventory_hooks.on_put;
        table.inventory_hooks.on_take = bench->inventory_hooks.on_take;
        table.inventory_hooks.on_move = bench->inventory_hooks.on_move;
    }
    cottages.content.register_node("cottages:table", table);
}

void register_shelf(Cottages& cottages) {
    NodeDef shelf = facing_boxes(cottages, "open storage shelf", plain, {"cottages_minimal_wood.png"},
                                 {{-0.5, -0.5, -0.3, -0.4, 0.5, 0.5},
                                  {0.4, -0.5, -0.3, 0.5, 0.5, 0.5},
                                  {-0.5, -0.2, -0.3, 0.5, -0.1, 0.5},
                                  {-0.5, 0.3, -0.3, 0.5, 0.4, 0.5}},
                                 full_node_box);
    // The form is cut up once, at registration, and copies of this handler share the result
    // through the pointer. Sharing works because ShelfForms is constant after its constructor.
    shelf.on_construct = [&cottages, forms = std::make_shared<const ShelfForms>()](Pos pos) {
        NodeMeta& meta = cottages.world.meta(pos);
        meta.set_string("formspec", forms->text(pos));
        meta.set_string("infotext", cottages.S("open storage shelf"));
        // Has to equal the 8 by 3 slots drawn by shelf_form.
        meta.inventory.set_size("main", 24);
    };
    // A shelf that still holds something cannot be dug, so its contents are not lost with the
    // node.
    shelf.can_dig = [&cottages](Pos pos, Actor&) {
        return cottages.world.meta(pos).inventory.is_empty("main");
    };
    // No look at the inventory is needed here, since a put leaves at least one item on the shelf.
    shelf.inventory_hooks.on_put = [&cottages](const Transfer& put) {
        cottages.world.meta(put.pos).set_string("infotext", cottages.S("open storage shelf (in use)"));
    };
    shelf.inventory_hooks.on_take = [&cottages](const Transfer& take) {
        NodeMeta& meta = cottages.world.meta(take.pos);
        // Taking part of the contents leaves the label as it is; it changes only when the last
        // item goes.
        if (meta.inventory.is_empty("main")) {
            meta.set_string("infotext", cottages.S("open storage shelf (empty)"));
        }
    };
    // Filled or emptied by others than players (a village's chest filling, a villager): labelled by what it
    // now holds, as a player's put or take would have left it.
    shelf.slots.set(OnContentsChanged([&cottages](Pos pos) {
        // The callback is given a position and not what happened there, so the label is worked out
        // from the inventory and both cases are written.
        NodeMeta& meta = cottages.world.meta(pos);
        meta.set_string("infotext",
                        cottages.S(meta.inventory.is_empty("main") ? "open storage shelf (empty)"
                                                                   : "open storage shelf (in use)"));
    }));
    cottages.content.register_node("cottages:shelf", shelf);
}

void register_washing_place(Cottages& cottages) {
    // The boxes leave a shaft open from top to bottom, x -0.4 to 0.4 and z -0.1 to 0.4, so water
    // in the node below shows through.
    NodeDef washing = facing_boxes(cottages, "washing place", plain, {"cottages_clay.png"},
                                   {{-0.5, -0.5, -0.5, 0.5, -0.2, -0.2},
                                    {-0.5, -0.5, -0.2, -0.4, 0.2, 0.5},
                                    {0.4, -0.5, -0.2, 0.5, 0.2, 0.5},
                                    {-0.4, -0.5, 0.4, 0.4, 0.2, 0.5},
                                    {-0.4, -0.5, -0.2, 0.4, 0.2, -0.1}},
                                   Box{-0.5, -0.5, -0.5, 0.5, 0.2, 0.5});
    washing.on_rightclick = [&cottages](Pos pos, Node, Actor& clicker, ItemStack&, const PointedThing&) {
        const std::optional<Node> below = cottages.world.loaded_node(pos.below());
        // Source and flowing water both count. If the node below is not loaded there is no value,
        // and the player gets the message about missing water.
        const bool has_water =
            below && (below->is("default:water_source") || below->is("default:water_flowing"));
        clicker.send_chat(
            has_water
                ? cottages.S("You feel much cleaner after some washing.")
                : cottages.S("Sorry. This washing place is out of water. Please place it above water!"));
    };
    cottages.content.register_node("cottages:washing", washing);
}

void register_recipes(Cottages& cottages) {
    // These refer to the strings chosen by the adaptions, so the recipes follow whatever was
    // settled before registration began.
    const std::string& wool = cottages.craftitem_wool;
    const std::string& wood = cottages.craftitem_wood;
    const std::string& stick = cottages.craftitem_stick;
    const std::string& slab = cottages.craftitem_slab_wood;
    const std::string& steel = cottages.craftitem_steel;
    const std::string _;
    cottages.recipes.shaped("cottages:bed_foot", {{wool, _, _}, {wood, _, _}, {stick, _, _}});
    cottages.recipes.shaped("cottages:bed_head", {{_, _, wool}, {_, stick, wood}, {_, _, stick}});
    cottages.recipes.shaped("cottages:sleeping_mat 3",
                            {{"cottages:wool_tent", "cottages:straw_mat", "cottages:straw_mat"}});
    // This goes one way: a mat and a straw mat become one mat with a pillow, and no recipe here
    // turns it back.
    cottages.recipes.shaped("cottages:sleeping_mat_head", {{"cottages:sleeping_mat", "cottages:straw_mat"}});
    cottages.recipes.shaped("cottages:table", {{_, slab, _}, {_, stick, _}});
    cottages.recipes.shaped("cottages:bench", {{_, wood, _}, {stick, _, stick}});
    cottages.recipes.shaped("cottages:shelf",
                            {{stick, wood, stick}, {stick, wood, stick}, {stick, _, stick}});
    cottages.recipes.shaped("cottages:washing 2", {{stick}, {cottages.craftitem_clay}});
    cottages.recipes.shaped("cottages:stovepipe 2", {{steel, _, steel}});
}

}  // namespace

void register_furniture(Cottages& cottages) {
    register_beds(cottages);
    register_bench(cottages);
    register_table(cottages);
    register_shelf(cottages);
    // The pipe stands in the +x, +z corner, 0.25 wide, and fills the full height, so pipes stacked
    // with the same facing join up. No selection box is passed for it.
    cottages.content.register_node("cottages:stovepipe",
                                   facing_boxes(cottages, "stovepipe", plain, {"cottages_steel_block.png"},
                                                {{0.20, -0.5, 0.20, 0.45, 0.5, 0.45}}));
    register_washing_place(cottages);
    register_recipes(cottages);
}

}  // namespace tessalune::cottages
