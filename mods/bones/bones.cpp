/*
 * Moves a dead player's item lists into a bones node or onto the ground, and governs who may empty
 * that node. The constructor registers the node and hooks on_die, which settles the mode and the
 * place before fill_bones or drop_belongings clears the lists. From then on the node's metadata is
 * the shared state: the items, `owner`, `time` and `infotext`. The node's callbacks work from it:
 * is_owner guards taking and digging, the timer erases `owner` when the time is up, and emptying
 * the node by hand ends in give_bones.
 */
#include "mods/bones/bones.h"

#include "engine/content/rotation.h"
#include "engine/core/text.h"
#include "mods/default/default.h"

namespace tessalune::bones {
namespace {

constexpr std::string_view bones_node = "bones:bones";
// Must match the 8 by 4 list that bones_form draws, or some slots could not be reached through the
// form.
constexpr int bones_slots = 8 * 4;
constexpr double default_share_time = 1200;  // seconds
/// How often fresh bones count the time towards sharing.
constexpr double sharing_tick = 10;  // seconds
/// Dropped belongings are thrown up and a little aside, at most this fast sideways.
constexpr int throw_spread = 10;  // ninths of a node a second
constexpr double throw_up = 5;    // nodes a second

// fill_bones stores the text of this form in the node's metadata, so bones placed from an item
// have no form to open.
Form bones_form() {
    Form form({8, 9});
    form.list(context_node, "main", {0, 0.3}, {8, 4})
        .append(default_::player_inventory_rows(4.85, 6.08))
        .list_ring(context_node, "main")
        .list_ring(current_player, "main");
    return form;
}

}  // namespace

// The early time defaults to a quarter of whatever share time was set: 1200 gives 300, and 0 gives
// 0. This relies on share_time_ being declared before early_share_time_ in the class, since
// members are initialised in that order.
Bones::Bones(const Services& services)
    : Package(services),
      share_time_(settings.number("share_bones_time", default_share_time)),
      early_share_time_(settings.number("share_bones_time_early", share_time_ / 4)) {
    register_bones();
    players.on_die.add([this](Player& player, const HpReason&) { on_die(player); });
}

void Bones::register_bones() {
    content.register_node(
        bones_node,
        {
            .description = translate("Bones"),
            .groups = {{"dig_immediate", 2}},
            .slots = {withstand_blasts()},
        },
        {
            .tiles = {"bones_top.png^[transform2", "bones_bottom.png", "bones_side.png", "bones_side.png",
                      "bones_rear.png", "bones_front.png"},
            .paramtype2 = Param2::facedir,
            .sounds = default_::node_sound_gravel_defaults(),
            .can_dig =
                [this](Pos pos, Actor& digger) {
                    // Even the owner cannot dig bones that still hold something, so digging never
                    // destroys belongings.
                    return is_owner(pos, digger) && world.meta(pos).inventory.is_empty("main");
                },
            .on_punch = [this](Pos pos, Node, Actor& puncher,
                               const PointedThing&) { take_all(pos, puncher); },
            .on_timer = [this](Pos pos, double elapsed) { return count_towards_sharing(pos, elapsed); },
            .inventory_hooks =
                {
                    .allow_put = [](const Transfer&) { return 0; },
                    .allow_take =
                        [this](const Transfer& transfer) {
                            // The hooks answer with the number of items that may move: the whole
                            // stack for somebody entitled to it, 0 to refuse. Putting is refused
                            // to everybody, the owner included.
                            return is_owner(transfer.pos, transfer.actor) ? transfer.stack.count() : 0;
                        },
                    .allow_move =
                        [this](const Transfer& transfer) {
                            return is_owner(transfer.pos, transfer.actor) ? transfer.stack.count() : 0;
                        },
                    .on_take =
                        [this](const Transfer& transfer) { remove_if_empty(transfer.pos, transfer.actor); },
                },
        });
}

// No owner means that anybody counts as one. Bones placed from an item start that way, and
// count_towards_sharing brings fresh bones to the same state by erasing the key.
bool Bones::is_owner(Pos pos, const Actor& actor) const {
    const std::string owner = world.meta(pos).get_string("owner");
    return owner.empty() || owner == actor.player_name() || actor.has_privilege("protection_bypass");
}

void Bones::give_bones(Pos pos, Actor& taker) {
    Inventory* inventory = taker.find_inventory();
    // A full inventory must not cost the taker the bones item, so it then falls to the ground
    // where the node stood.
    if (inventory && inventory->room_for_item("main", std::string(bones_node))) {
        inventory->add_item("main", std::string(bones_node));
    } else {
        drop(pos, std::string(bones_node));
    }
    world.remove_node(pos);
}

// Runs after every take through the form; the node stays as long as one slot is filled.
void Bones::remove_if_empty(Pos pos, Actor& taker) {
    if (world.meta(pos).inventory.is_empty("main")) {
        give_bones(pos, taker);
    }
}

// Bones that a player placed from an item have no hover text, and hold nothing.
void Bones::take_all(Pos pos, Actor& puncher) {
    NodeMeta& meta = world.meta(pos);
    Inventory* inventory = puncher.find_inventory();
    // The hover text tells filled bones from placed ones. Without this test a punch would pick up
    // placed bones at once, as their empty list would send the loop straight to give_bones.
    if (!inventory || meta.get_string("infotext").empty() || !is_owner(pos, puncher)) {
        return;
    }
    for (int slot = 0; slot < meta.inventory.size("main"); ++slot) {
        const ItemStack stack = meta.inventory.stack("main", slot);
        // The first stack that does not fit ends the punch. What was moved before it stays with
        // the puncher, later stacks are not tried, and the node remains for another go.
        if (!inventory->room_for_item("main", stack)) {
            return;
        }
        inventory->add_item("main", stack);
        // Cleared stack by stack, so that an early return leaves no item in both places.
        meta.inventory.set_stack("main", slot, {});
    }
    give_bones(pos, puncher);
}

// Returning true keeps the timer running and false ends it. With a share time of 1200, a saved
// 1190 plus 10 elapsed is no longer below the limit, so the bones are shared on that tick.
bool Bones::count_towards_sharing(Pos pos, double elapsed) {
    NodeMeta& meta = world.meta(pos);
    const double time = meta.get_number("time") + elapsed;
    if (time < share_time_) {
        meta.set_int("time", static_cast<std::int64_t>(time));
        return true;
    }
    // The text needs the owner's name, so it is written before the key is erased.
    meta.set_string("infotext", translate("@1's old bones", meta.get_string("owner")));
    meta.erase("owner");
    return false;
}

void Bones::drop(Pos pos, const ItemStack& stack) {
    if (const ObjectRef item = objects.add_item(pos, stack)) {
        // Whole numbers from -10 to 10 divided by 9 give about -1.11 to 1.11 nodes a second along
        // each horizontal axis.
        const auto sideways = [this] { return random.integer(-throw_spread, throw_spread) / 9.0; };
        const double x = sideways();
        item->set_velocity({x, throw_up, sideways()});
    }
}

bool Bones::has_belongings(const Player& player) const {
    return std::ranges::any_of(player_inventory_lists,
                               [&](const std::string& list) { return !player.inventory.is_empty(list); });
}

// The order of the tests matters. Air is accepted before protection is looked at, so a player who
// dies in the open on protected land still gets bones there, while liquids and plants must pass
// the protection test first.
bool Bones::is_replaceable(Pos pos, Player& player) const {
    const Node node = world.node(pos);
    const NodeDef& def = node.def();
    if (!def.known || node.is_ignore()) {
        return false;
    }
    if (node.is_air()) {
        return true;
    }
    if (world.is_protected(pos, player.player_name())) {
        return false;
    }
    if (def.is_liquid()) {
        return true;
    }
    if (def.can_dig && !def.can_dig(pos, player)) {
        return false;
    }
    return def.buildable_to;
}

void Bones::on_die(Player& player) {
    const std::string mode_name = settings.text("bones_mode", "bones");
    // Any value other than "drop" or "keep" means bones. The settings are read at each death, so a
    // change applies from the next one.
    Mode mode = mode_name == "drop" ? Mode::drop : mode_name == "keep" ? Mode::keep : Mode::bones;
    const bool tells_where = settings.flag("bones_position_message", false);
    const std::string& name = player.player_name();
    const Pos death = player.position().rounded();
    const std::string where = pos_text(death);

    if (mode == Mode::keep || actions.is_creative(name) || !has_belongings(player)) {
        log.action("{} dies at {}. No bones placed", name, where);
        if (tells_where) {
            player.send_chat(translate("@1 died at @2.", name, where));
        }
        return;
    }

    Pos pos = death;
    // If the place itself will not do, one air node within a distance of 1 is tried. Here
    // protection does count, and a protected or missing neighbour turns the mode into a drop at
    // the place of death.
    if (mode == Mode::bones && !is_replaceable(pos, player)) {
        const std::optional<Pos> air = world.find_node_near(pos, 1, "air");
        if (air && !world.is_protected(*air, name)) {
            pos = *air;
        } else {
            mode = Mode::drop;
        }
    }

    if (mode == Mode::drop) {
        drop_belongings(pos, player);
        log.action("{} dies at {}. Inventory dropped", name, where);
        if (tells_where) {
            player.send_chat(translate("@1 died at @2, and dropped their inventory.", name, where));
        }
        return;
    }

    // The node has to stand before fill_bones runs, because that writes into the metadata at this
    // position. The logged place is that of the death, which may be one node away from the bones.
    world.set_node(pos, Node(content.node(bones_node), dir_to_facedir(player.look_dir())));
    log.action("{} dies at {}. Bones placed", name, where);
    if (tells_where) {
        player.send_chat(translate("@1 died at @2, and bones were placed.", name, where));
    }
    fill_bones(pos, player);
}

void Bones::drop_belongings(Pos pos, Player& player) {
    for (const std::string& list : player_inventory_lists) {
        for (const ItemStack& stack : player.inventory.list(list)) {
            if (!stack.empty()) {
                drop(pos, stack);
            }
        }
        // Emptied only after the loop, which is still reading the list until then.
        player.inventory.set_list(list, {});
    }
    drop(pos, std::string(bones_node));
}

void Bones::fill_bones(Pos pos, Player& player) {
    NodeMeta& meta = world.meta(pos);
    // A new node has no "main" list, so without this size nothing would find room and everything
    // would be dropped.
    meta.inventory.set_size("main", bones_slots);
    for (const std::string& list : player_inventory_lists) {
        for (const ItemStack& stack : player.inventory.list(list)) {
            if (stack.empty()) {
                continue;
            }
            if (meta.inventory.room_for_item("main", stack)) {
                meta.inventory.add_item("main", stack);
            } else {
                // Further lists may bring more stacks than the 32 slots take; the surplus lands on
                // the ground instead of being lost.
                drop(pos, stack);
            }
        }
        player.inventory.set_list(list, {});
    }

    const std::string& name = player.player_name();
    meta.set_string("formspec", bones_form().text());
    meta.set_string("owner", name);
    // With a share time of 0 no timer is started, so nothing ever erases the owner. The early time
    // has no effect then either.
    if (share_time_ == 0) {
        meta.set_string("infotext", translate("@1's bones", name));
        return;
    }
    meta.set_string("infotext", translate("@1's fresh bones", name));
    // Early sharing uses the same limit but a clock that starts ahead: 1200 - 300 = 900, which
    // leaves 300 seconds to count.
    const bool shares_early = early_share_time_ != 0 && world.is_protected(pos, name);
    meta.set_int("time", static_cast<std::int64_t>(shares_early ? share_time_ - early_share_time_ : 0));
    world.start_timer(pos, sharing_tick);
}

}  // namespace tessalune::bones
