// The threshing floor: harvested wheat, punched with a stick, gives as much straw and as many seeds, 10 to
// 40 at a punch, and a picture on the thresher's screen shows the turn.

#include "mods/cottages/modules.h"
#include "mods/cottages/workshop_nodes.h"
#include "mods/default/forms.h"

namespace tessalune::cottages {
namespace {

constexpr std::string_view wheat = "farming:wheat";
// A punch takes 10 plus a random 0 to 30, so 10 to 40 where there is enough wheat.
constexpr int least_per_punch = 10, most_extra_per_punch = 30;
constexpr double shown_seconds = 2;
constexpr Color green = Color::rgb(0x00cc00);

// Built afresh for each owner, whose name goes into the header. The lists refer to the node the
// form is opened on, so the text holds no position. Their grids match the sizes set in
// on_construct: 2 × 1 for the harvest, 2 × 2 for straw and for seeds.
Form threshing_form(const Cottages& cottages, const std::string& owner) {
    const auto& S = cottages.S;
    return workshop_header(cottages, "Threshing floor", owner)
        .image({1.5, 0.7, 1, 1}, cottages.texture_stick)
        .label({0, 1.5}, S("Harvested wheat:"))
        .image({0, 2.1, 1, 1}, "farming_wheat.png")
        .list(context_node, "harvest", {1, 2.1}, {2, 1})
        .label({3.6, 0.7}, S("Straw:"))
        .list(context_node, "straw", {3.6, 1.2}, {2, 2})
        .label({5.9, 0.7}, S("Seeds:"))
        .list(context_node, "seeds", {5.9, 1.2}, {2, 2})
        .label({0, 3.2}, S("Punch threshing floor with a stick"))
        .label({0, 3.55}, S("to get straw and seeds from wheat."))
        .append(default_::player_inventory_rows(4, 5.08));
}

// Adds seven elements to the player's screen and schedules their removal. Their order matters to
// the tests, which pick them out by index.
void show_turn(Cottages& cottages, Player& player, int threshed, int left) {
    const auto image = [](Vec2 at, double scale, std::string texture) {
        return HudElement{.position = at, .scale = {scale, scale}, .text = std::move(texture)};
    };
    const auto text = [](Vec2 at, std::string words) {
        return HudElement{.type = HudElement::Type::text,
                          .position = at,
                          .scale = {100, 100},
                          .text = std::move(words),
                          .color = green};
    };
    const std::string ground = "cottages_junglewood.png";
    // With no wheat left the harvest picture is bare wood. Threshing 5 of 5 shows that, with "0",
    // "+ 5 straw" and "+ 5 seeds" in the text elements.
    const std::vector<HudElement> elements = {
        image({0.5, 0.5}, 38, ground + "^[colorize:#888888:128"),
        image({0.4, 0.5}, 15, left == 0 ? ground : ground + "^farming_wheat.png"),
        image({0.6, 0.35}, 15, ground + "^" + cottages.straw_texture),
        image({0.6, 0.65}, 15, ground + "^" + cottages.texture_wheat_seed),
        text({0.4, 0.5}, std::to_string(left)),
        text({0.6, 0.35}, fmt::format("+ {} straw", threshed)),
        text({0.6, 0.65}, fmt::format("+ {} seeds", threshed)),
    };
    std::vector<HudId> shown;
    shown.reserve(elements.size());
    for (const HudElement& element : elements) {
        shown.push_back(player.hud_add(element));
    }
    // The player may leave before the two seconds are over, so the callback keeps a reference and
    // looks the player up again instead of holding on to the object. The ids are copied because
    // the local list is gone by then.
    cottages.schedule.after(shown_seconds, [viewer = player.ref(), shown] {
        if (auto* still_here = viewer.as<Player>()) {
            for (HudId id : shown) {
                still_here->hud_remove(id);
            }
        }
    });
}

// Makes its checks before it changes any stack, so a punch either does the whole exchange or
// leaves the wheat, straw and seeds as they were.
void thresh(Cottages& cottages, Pos pos, Actor& puncher) {
    const ItemDef* tool = cottages.content.find_item(puncher.wielded_item().name());
    // Goes by the item's group, so other items in the stick group thresh too. An item without a
    // definition does nothing.
    if (!tool || tool->group("stick") == 0) {
        return;
    }
    NodeMeta& meta = cottages.world.meta(pos);
    Inventory& inventory = meta.inventory;
    const std::vector<ItemStack>& harvest = inventory.list("harvest");
    // Empty slots pass this test, so a harvest with nothing in it would count as pure wheat. That
    // is why emptiness is asked separately below.
    const bool only_wheat = std::all_of(harvest.begin(), harvest.end(), [](const ItemStack& stack) {
        return stack.empty() || stack.name() == wheat;
    });
    if (inventory.is_empty("harvest") || !only_wheat) {
        // Nothing to thresh, or something else among the wheat: the form is written again for the
        // present owner and the stacks stay put.
        meta.set_string("formspec", threshing_form(cottages, meta.get_string("owner")).text());
        return;
    }
    int found = 0;
    for (const ItemStack& stack : harvest) {
        found += stack.count();
    }
    // With 100 wheat and a draw of 17, 27 are threshed and 73 left. With 5 wheat the smaller
    // number wins and all 5 go.
    const int threshed = std::min(found, least_per_punch + cottages.random.integer(0, most_extra_per_punch));
    const ItemStack straw("cottages:straw_mat", threshed);
    const ItemStack seeds(cottages.craftitem_seed_wheat, threshed);
    // Without room for all of it nothing is threshed, and nothing is shown that would claim otherwise.
    if (!inventory.room_for_item("straw", straw) || !inventory.room_for_item("seeds", seeds)) {
        return;
    }
    inventory.add_item("straw", straw);
    inventory.add_item("seeds", seeds);
    // The wheat goes only after both products have been added. The total in found was taken
    // earlier, so found - threshed is what remains.
    inventory.remove_item("harvest", ItemStack(wheat, threshed));
    // Whoever punches gets the products made, but only a player has a screen to show the turn on.
    if (Player* player = puncher.as_player()) {
        show_turn(cottages, *player, threshed, found - threshed);
    }
}

}  // namespace

// Builds the node in steps: shape, construction, punch, then the shared workshop rules, and
// registers the finished definition last.
void register_threshing_floor(Cottages& cottages) {
    const std::string ground = "cottages_junglewood.png";
    // The boxes are a floor slab up to -0.4 and four rims up to -0.2. The single box at the end
    // encloses them at the same outer size.
    NodeDef def = facing_boxes(cottages, "threshing floor", {{"cracky", 2}, {"choppy", 2}},
                               {ground + "^farming_wheat.png", ground, ground + "^" + cottages.texture_stick},
                               {
                                   {-0.5, -0.5, -0.5, 0.5, -0.4, 0.5},
                                   {-0.5, -0.4, -0.5, -0.45, -0.2, 0.5},
                                   {0.45, -0.4, -0.5, 0.5, -0.2, 0.5},
                                   {-0.45, -0.4, -0.5, 0.45, -0.2, -0.45},
                                   {-0.45, -0.4, 0.45, 0.45, -0.2, 0.5},
                               },
                               Box{-0.5, -0.5, -0.5, 0.5, -0.2, 0.5});
    // Describes a floor that nobody owns, as when the node is set without a placer: public, with
    // an empty owner in the form.
    def.on_construct = [&cottages](Pos pos) {
        NodeMeta& meta = cottages.world.meta(pos);
        meta.set_string("infotext", cottages.S("Public threshing floor"));
        meta.inventory.set_size("harvest", 2);
        meta.inventory.set_size("straw", 4);
        meta.inventory.set_size("seeds", 4);
        meta.set_string("formspec", threshing_form(cottages, "").text());
        meta.set_string("public", "public");
    };
    def.on_punch = [&cottages](Pos pos, Node, Actor& puncher, const PointedThing&) {
        thresh(cottages, pos, puncher);
    };
    // Has to come before register_node, since def is what gets registered. The wheat rule here
    // governs what is put in by hand. thresh checks again, because stacks can also reach the list
    // by other ways, as the tests do.
    make_workshop(cottages, def, "threshing floor",
                  {
                      .input = "harvest",
                      .accepts = [](const ItemStack& stack) { return stack.name() == wheat; },
                      .outputs = {"straw", "seeds"},
                  },
                  [&cottages](const std::string& owner) { return threshing_form(cottages, owner); });
    cottages.content.register_node("cottages:threshing_floor", def);

    // The ingredients come from the cottages settings rather than fixed names, so the recipe
    // follows whatever they are set to.
    const std::string& junglewood = cottages.craftitem_junglewood;
    cottages.recipes.shaped("cottages:threshing_floor",
                            {{junglewood, cottages.craftitem_chest_locked, junglewood},
                             {junglewood, cottages.craftitem_stone, junglewood}});
}

}  // namespace tessalune::cottages
