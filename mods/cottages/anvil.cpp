// The anvil and the steel hammer: a worn tool in the workpiece slot loses wear with every punch of the
// hammer, and the smith sees its condition for a moment. The anvil belongs to its placer; others may use
// only the workpiece slot.

#include "mods/cottages/modules.h"
#include "mods/default/forms.h"

namespace tessalune::cottages {
namespace {

// A tool with 12000 wear needs three punches: 7000, 2000, then 0.
constexpr int repair_per_punch = 5000;
constexpr int hammer_wear_per_punch = 100;
constexpr double shown_seconds = 2;
/// The condition that a new tool shows: twenty icons of the stat bar.
constexpr int full_condition = 40;
// Forty steps of 1638 make 65520, so the bar is empty from that wear on.
constexpr int wear_per_condition = 1638;

bool is_can(std::string_view name) {
    return name == "technic:water_can" || name == "technic:lava_can";
}

// The division rounds down: a wear of 5000 takes off 3 and shows 37, while anything below 1638
// still shows the full 40.
int condition_of(int wear) {
    return full_condition - wear / wear_per_condition;
}

// The text is stored in the node's metadata, so whoever changes the owner has to build and store
// it again. An empty owner leaves its line out.
Form anvil_form(Cottages& cottages, const std::string& owner) {
    const auto& S = cottages.S;
    Form form({8, 8});
    form.label({0, 0}, S("Anvil"));
    if (!owner.empty()) {
        form.label({2.5, 0}, Cottages::fill(S("Owner: %s"), owner));
    }
    form.label({0, 0.5}, S("Workpiece:"))
        .list(context_node, "input", {0, 1}, {1, 1})
        .list(context_node, "hammer", {4.5, 1}, {1, 1})
        .label({5.5, 0.6}, S("Optional"))
        .label({5.5, 1.0}, S("storage for"))
        .label({5.5, 1.4}, S("your hammer"))
        .image({7, 0.5, 1, 1}, "hemmrig_tool_steelhammer.png")
        .label({0, 2.4}, S("Punch anvil with hammer to"))
        .label({0, 2.8}, S("repair tool in workpiece-slot."))
        .append(default_::player_inventory_rows(3.85, 5.08))
        .list_ring(context_node, "input")
        .list_ring(current_player, "main");
    return form;
}

// Holds no state of an anvil: owner, slots and form live in the metadata at each position, so one
// instance serves them all.
class Anvil {
public:
    explicit Anvil(Cottages& cottages) : cottages_(cottages) {}

    bool is_owner(const Actor& actor, Pos pos) const {
        return actor.player_name() == cottages_.world.meta(pos).get_string("owner");
    }
    /// Only the owner may reach past the workpiece slot.
    bool is_barred(const Actor& actor, Pos pos, std::string_view list) const {
        return actor.is_player() && !is_owner(actor, pos) && list != "input";
    }

    // The result is the number of items let in, 0 being a refusal; only the refusal of an unfit
    // workpiece is explained to the actor.
    int allow_put(const Transfer& put, bool tells_why) const {
        if (is_barred(put.actor, put.pos, put.to.list)) {
            return 0;
        }
        if (put.to.list == "hammer" && put.stack.name() != "cottages:hammer") {
            return 0;
        }
        if (put.to.list == "input" && (put.stack.wear() == 0 || is_can(put.stack.name()))) {
            if (tells_why) {
                put.actor.send_chat(cottages_.S("The workpiece slot is for damaged tools only."));
            }
            return 0;
        }
        return put.stack.count();
    }

    // The source list is checked here, and the hammer slot as a target by allow_put. A stranger
    // who drags a hammer from the workpiece slot to the hammer slot passes the first check and
    // gets 0 from the second.
    int allow_move(const Transfer& move) const {
        if (is_barred(move.actor, move.pos, move.from.list)) {
            return 0;
        }
        // Into the hammer slot as into it from outside: whoever may not take it out again may not put it
        // there.
        return move.to.list == "hammer" ? allow_put(move, false) : move.stack.count();
    }

    int allow_take(const Transfer& take) const {
        return is_barred(take.actor, take.pos, take.from.list) ? 0 : take.stack.count();
    }

    // Both slots must be empty, and only players may dig. Unlike is_owner, this accepts any player
    // for an anvil that has no owner stored.
    bool can_dig(Pos pos, const Actor& digger) const {
        const NodeMeta& meta = cottages_.world.meta(pos);
        const std::string owner = meta.get_string("owner");
        return meta.inventory.is_empty("input") && meta.inventory.is_empty("hammer") && digger.is_player() &&
               (owner.empty() || owner == digger.player_name());
    }

    void punch(Pos pos, Actor& puncher) const {
        // A copy: the wear added below counts only once set_wielded_item has put it back.
        ItemStack hammer = puncher.wielded_item();
        if (hammer.name() != "cottages:hammer") {
            return;
        }
        NodeMeta& meta = cottages_.world.meta(pos);
        ItemStack workpiece = meta.inventory.stack("input", 0);
        // With nothing to repair here, the punch rebuilds the stored form from the current owner
        // instead.
        if (workpiece.empty() || is_can(workpiece.name())) {
            meta.set_string("formspec", anvil_form(cottages_, meta.get_string("owner")).text());
            return;
        }
        // Comes before the repair, so the smith sees the condition that this punch found: a wear
        // of 5000 shows 37 although it is 0 afterwards.
        if (Player* player = puncher.as_player()) {
            show_condition(*player, workpiece);
        }
        // An undamaged tool has been shown by now, but it costs the hammer no wear.
        if (workpiece.wear() == 0) {
            return;
        }
        // Clamped because the last punch may exceed what is left: 3000 less 5000 would be -2000.
        // The hammer pays its full 100 all the same.
        workpiece.set_wear(std::max(0, workpiece.wear() - repair_per_punch));
        meta.inventory.set_stack("input", 0, workpiece);
        cottages_.content.add_wear(hammer, hammer_wear_per_punch);
        puncher.set_wielded_item(hammer);
    }

private:
    void show_condition(Player& player, const ItemStack& workpiece) const {
        // Null for a name with no item definition, in which case the picture's texture is left
        // empty.
        const ItemDef* item = cottages_.content.find_item(workpiece.name());
        std::vector<HudId> shown = {player.hud_add({
            .type = HudElement::Type::image,
            .position = {0.5, 0.5},
            .scale = {15, 15},
            .text = item ? item->inventory_image : "",
        })};
        if (workpiece.wear() > 0) {
            // Both bars share place and size: the red one is full, and the green one, shorter by
            // the wear, leaves the loss showing in red.
            const auto bar = [&](std::string color, int value) {
                return player.hud_add({
                    .type = HudElement::Type::statbar,
                    .position = {0.5, 0.65},
                    .offset = {-320, 0},
                    .text = fmt::format("default_cloud.png^[colorize:{}:256", color),
                    .number = value,
                    .size = {32, 32},
                });
            };
            shown.push_back(bar("#ff0000", full_condition));
            shown.push_back(bar("#00ff00", condition_of(workpiece.wear())));
        }
        // Runs after this call has returned, so it holds copies of the ids and a reference that
        // yields null if the player is gone. Each punch removes only its own elements, even when
        // several overlap in time.
        cottages_.schedule.after(shown_seconds, [viewer = player.ref(), shown] {
            if (auto* still_here = viewer.as<Player>()) {
                for (HudId id : shown) {
                    still_here->hud_remove(id);
                }
            }
        });
    }

    Cottages& cottages_;
};

}  // namespace

void register_anvil(Cottages& cottages) {
    const auto& S = cottages.S;
    cottages.content.register_tool(
        "cottages:hammer",
        {
            .description = S("Steel hammer for repairing tools on the anvil"),
            .inventory_image = "hemmrig_tool_steelhammer.png",
            .tool_capabilities =
                ToolCapabilities{
                    .full_punch_interval = 0.8,
                    .max_drop_level = 1,
                    .dig_groups = {{"cracky", {.times = {{2, 2.00}, {3, 1.20}}, .uses = 30, .max_level = 1}}},
                    .damage_groups = {{"fleshy", 6}},
                },
        });

    // The callbacks share ownership of this, since it has to live on after register_anvil returns;
    // cottages is held by reference and must outlive them.
    const auto anvil = std::make_shared<Anvil>(cottages);
    const NodeBox shape = fixed_boxes({
        {-0.5, -0.5, -0.3, 0.5, -0.4, 0.3},
        {-0.35, -0.4, -0.25, 0.35, -0.3, 0.25},
        {-0.3, -0.3, -0.15, 0.3, -0.1, 0.15},
        {-0.35, -0.1, -0.2, 0.35, 0.1, 0.2},
    });
    cottages.content.register_node(
        "cottages:anvil", {.description = S("anvil"), .groups = {{"cracky", 2}}},
        {
            .drawtype = DrawType::nodebox,
            .tiles = {"cottages_stone.png"},
            .holds_light = true,
            .paramtype2 = Param2::facedir,
            .node_box = shape,
            .selection_box = shape,
            .is_ground_content = false,
            .on_construct =
                [&cottages](Pos pos) {
                    // The slots need the names that the form and the hooks use. Until
                    // after_place_node stores an owner, the form names none and any player may
                    // dig.
                    NodeMeta& meta = cottages.world.meta(pos);
                    meta.set_string("infotext", cottages.S("Anvil"));
                    meta.inventory.set_size("input", 1);
                    meta.inventory.set_size("hammer", 1);
                    meta.set_string("formspec", anvil_form(cottages, "").text());
                },
            .after_place_node =
                [&cottages](Pos pos, Actor& placer, ItemStack&, const PointedThing&) {
                    NodeMeta& meta = cottages.world.meta(pos);
                    const std::string& owner = placer.player_name();
                    meta.set_string("owner", owner);
                    meta.set_string("infotext", Cottages::fill(cottages.S("Anvil (owned by %s)"), owner));
                    meta.set_string("formspec", anvil_form(cottages, owner).text());
                    return false;
                },
            .can_dig = [anvil](Pos pos, Actor& digger) { return anvil->can_dig(pos, digger); },
            .on_punch = [anvil](Pos pos, Node, Actor& puncher,
                                const PointedThing&) { anvil->punch(pos, puncher); },
            .inventory_hooks =
                {
                    .allow_put = [anvil](const Transfer& put) { return anvil->allow_put(put, true); },
                    .allow_take = [anvil](const Transfer& take) { return anvil->allow_take(take); },
                    .allow_move = [anvil](const Transfer& move) { return anvil->allow_move(move); },
                },
        });

    const std::string& steel = cottages.craftitem_steel;
    cottages.recipes.shaped("cottages:anvil",
                            {{steel, steel, steel}, {"", steel, ""}, {steel, steel, steel}});
    // Takes a whole anvil of seven steel besides the steel on top.
    cottages.recipes.shaped("cottages:hammer", {{steel}, {"cottages:anvil"}, {cottages.craftitem_stick}});
    // One for one in both directions, so either package's anvil can be turned into the other.
    if (cottages.packages.is_installed("castle")) {
        cottages.recipes.shaped("cottages:anvil", {{"castle:anvil"}});
        cottages.recipes.shaped("castle:anvil", {{"cottages:anvil"}});
    }
}

}  // namespace tessalune::cottages
