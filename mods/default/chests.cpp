/*
 * Runs each chest as two nodes, one closed and one with its lid up, and swaps them as players look
 * in. A right click records the player in open_chests, raises the lid and shows the form a moment
 * later. Closing the form or leaving removes the record and, once nobody else is looking in,
 * lowers the lid. That map decides whether a chest is in use, so a viewer's record must be gone
 * before the lid can fall. Locked chests add an access check, and chests with an older inventory
 * list are converted as they load.
 */
#include "mods/default/chests.h"

#include "mods/default/modules.h"

namespace tessalune::default_ {
namespace {

constexpr const char* form_name = "default:chest";
constexpr int slot_count = 8 * 4;
/// Between the lid and the form, both ways.
constexpr double lid_seconds = 0.2;

SoundParams lid_sound_at(Pos pos) {
    return {.pos = pos, .gain = 0.3, .max_hear_distance = 10};
}

// Turns the five outer tiles of the kind into the six faces of a cube: one side is mirrored, the
// plain side also serves as the back, and the front comes last. The sixth tile, the inside, is
// left to the open form.
NodeDef closed_form_of(NodeDef def) {
    // These names refer into def.tiles. The braced list below copies them before the assignment
    // replaces what they refer to.
    const auto [top, bottom, side, other_side, front] =
        std::tie(def.tiles[0], def.tiles[1], def.tiles[2], def.tiles[3], def.tiles[4]);
    def.tiles = {top, bottom, side.image + "^[transformFX", other_side, side, front};
    return def;
}

// Works on its own copy of the definition, so the closed node stays diggable. The open one can't
// be dug, is kept out of the catalogue and would drop the closed chest.
NodeDef open_form_of(NodeDef def, const std::string& closed_name) {
    def.drawtype = DrawType::mesh;
    def.mesh = "chest_open.obj";
    for (Tile& tile : def.tiles) {
        // Fills in only tiles that leave the choice open; an explicit false stays.
        tile.backface_culling = tile.backface_culling.value_or(true);
    }
    def.drop = closed_name;
    def.groups.set("not_in_creative_inventory", 1);
    def.selection_box = fixed_box({-0.5, -0.5, -0.5, 0.5, 3.0 / 16, 0.5});
    def.can_dig = [](Pos, Actor&) { return false; };
    def.slots.set(withstand_blasts());
    return def;
}

}  // namespace

Chests::Chests(Default& base) : Services(base), base_(base) {
    players.on_receive_fields.add([this](Player& player, const std::string& name, const Fields& fields) {
        // The lid answers only to this form, and only to a player on record; other submissions are
        // passed on.
        const bool closes = name == form_name && fields.quit() && open_chests.contains(player.player_name());
        if (closes) {
            chest_lid_close(player.player_name());
        }
        return closes;
    });
    players.on_leave.add([this](Player& player) { chest_lid_close(player.player_name()); });
    // A delayed call dies with the server, and an open lid would stay up for good: at the end they fall at
    // once.
    schedule.on_shutdown.add([this] {
        // The map is emptied before the loop, because lower_lid leaves a lid up while any record
        // still points at its chest.
        for (const auto& [viewer, chest] : std::exchange(open_chests, {})) {
            lower_lid(chest);
        }
    });
}

void Chests::register_chest(const std::string& name, const ChestKind& kind) {
    NodeDef def{
        {.description = kind.description, .groups = kind.groups},
        {
            .tiles = {kind.tiles.begin(), kind.tiles.end()},
            .holds_light = true,
            .paramtype2 = Param2::facedir,
            .is_ground_content = false,
            .sounds = kind.sounds,
        },
    };
    // Both nodes inherit this handler, so a second player can look into a chest that is already
    // open. The record names the closed node, whichever was clicked.
    def.on_rightclick = [this, name, kind](Pos pos, Node node, Actor& clicker, ItemStack&,
                                           const PointedThing&) {
        if (!kind.is_protected || base_.can_interact_with_node(clicker, pos)) {
            open(node, clicker, kind.sound_open, {pos, kind.sound_close, name});
        }
    };
    if (kind.is_protected) {
        make_locked(def);
    } else {
        make_plain(def, name);
    }
    // Must follow make_locked, which assigns inventory_hooks as a whole and would wipe out loggers
    // set earlier.
    base_.set_inventory_action_loggers(def.inventory_hooks, "chest");

    content.register_node(name, closed_form_of(def));
    // The suffix is a convention: open and lower_lid build the same name from the closed one.
    content.register_node(name + "_open", open_form_of(def, name));
    if (name == "default:chest" || name == "default:chest_locked") {
        convert_old_chests(name);
    }
}

void Chests::make_plain(NodeDef& def, const std::string& name) {
    def.on_construct = [this](Pos pos) {
        world.meta(pos).set_string("infotext", translate("Chest"));
        world.meta(pos).inventory.set_size("main", slot_count);
    };
    def.can_dig = [this](Pos pos, Actor&) { return world.meta(pos).inventory.is_empty("main"); };
    def.slots.set(base_.spill_on_blast({"main"}, name));
}

void Chests::make_locked(NodeDef& def) {
    // Who places the chest isn't known here, so the owner is filled in by after_place_node.
    def.on_construct = [this](Pos pos) {
        world.meta(pos).set_string("infotext", translate("Locked Chest"));
        world.meta(pos).inventory.set_size("main", slot_count);
    };
    def.after_place_node = [this](Pos pos, Actor& placer, ItemStack&, const PointedThing&) {
        world.meta(pos).set_string("owner", placer.player_name());
        world.meta(pos).set_string("infotext", translate("Locked Chest (owned by @1)", placer.player_name()));
        return false;
    };
    def.can_dig = [this](Pos pos, Actor& digger) {
        return world.meta(pos).inventory.is_empty("main") && base_.can_interact_with_node(digger, pos);
    };
    // Returns how many items may move: the whole stack with access, otherwise 0.
    const auto allow_with_access = [this](const Transfer& transfer) {
        return base_.can_interact_with_node(transfer.actor, transfer.pos) ? transfer.stack.count() : 0;
    };
    def.inventory_hooks = {allow_with_access, allow_with_access, allow_with_access};
    def.slots = {
        withstand_blasts(),
        base_.offer_lock(translate("a locked chest"), translate("You do not own this chest.")),
        OnKeyUse([this](Pos pos, Actor& user) {
            // A key shows the contents without touching the lid. This form has another name and no
            // record is made, so closing it doesn't reach chest_lid_close.
            if (user.as_player() && base_.wields_key_to(user, pos)) {
                user.as_player()->show_form("default:chest_locked", get_chest_formspec(pos));
            }
        }),
    };
}

Form Chests::get_chest_formspec(Pos pos) {
    const std::string inventory = node_inventory(pos);
    return Form({8, 9})
        .list(inventory, "main", {0, 0.3}, {8, 4})
        .append(player_inventory_rows(4.85, 6.1))
        .list_ring(inventory, "main")
        .list_ring(current_player, "main");
}

// Air, signs, torches and boxes mounted on a wall leave room for the lid; anything else above,
// such as a full cube, keeps it shut.
bool Chests::chest_lid_obstructed(Pos pos) const {
    const NodeDef& above = world.node(pos.above()).def();
    const bool is_flat = above.drawtype == DrawType::airlike || above.drawtype == DrawType::signlike ||
                         above.drawtype == DrawType::torchlike;
    const bool hangs_on_wall = above.drawtype == DrawType::nodebox && above.paramtype2 == Param2::wallmounted;
    return !is_flat && !hangs_on_wall;
}

void Chests::open(Node node, Actor& clicker, const std::string& sound_open, const OpenChest& record) {
    // Only a player in the game can close the form again, so only one may raise the lid: an open chest
    // cannot be dug.
    if (!clicker.as_player()) {
        return;
    }
    const Pos pos = record.pos;
    effects.play_sound({sound_open}, lid_sound_at(pos));
    // Under an obstacle the chest still opens, with its lid down. On closing, lower_lid then finds
    // the closed node and leaves it alone.
    if (!chest_lid_obstructed(pos)) {
        world.swap_node(pos, record.swap + "_open", node.param2);
    }
    open_chests[clicker.player_name()] = record;
    // The player may leave before the delay is over, so a reference is kept and resolved again
    // when the call runs.
    schedule.after(lid_seconds, [viewer = clicker.ref(), pos] {
        if (auto* player = viewer.as<Player>()) {
            player->show_form(form_name, get_chest_formspec(pos));
        }
    });
}

bool Chests::is_looked_into(Pos pos) const {
    return std::any_of(open_chests.begin(), open_chests.end(),
                       [&](const auto& entry) { return entry.second.pos == pos; });
}

void Chests::chest_lid_close(const std::string& player_name) {
    // Taking out the player's own record first means that is_looked_into asks about the others.
    // With two viewers, the first to close changes nothing and the second lowers the lid. A player
    // without a record gives an empty handle.
    const auto entry = open_chests.extract(player_name);
    if (!entry || is_looked_into(entry.mapped().pos)) {
        return;
    }
    const OpenChest& chest = entry.mapped();
    effects.play_sound({chest.sound}, lid_sound_at(chest.pos));
    // The record is captured by copy, since the extracted entry ends with this function.
    schedule.after(lid_seconds, [this, chest] { lower_lid(chest); });
}

void Chests::lower_lid(const OpenChest& chest) {
    // By now it may have been dug, blasted, or opened again.
    const Node node = world.node(chest.pos);
    if (node.is(chest.swap + "_open") && !is_looked_into(chest.pos)) {
        // Keeping param2 leaves the chest facing the same way.
        world.swap_node(chest.pos, chest.swap, node.param2);
    }
}

// For "default:chest" the conversion is named "default:upgrade_chest_v2".
void Chests::convert_old_chests(const std::string& name) {
    world.register_load_conversion({
        .name = replace_all(name, ":", ":upgrade_") + "_v2",
        .nodes = name,
        .action =
            [this](Pos pos, Node) {
                constexpr const char* old_list = "default:chest";
                NodeMeta& meta = world.meta(pos);
                meta.erase("formspec");
                // The old list is sized to 0 at the end, so a chest that has been converted skips
                // this on later loads and its present contents aren't overwritten. "main" needs
                // its size before it can take the items.
                if (meta.inventory.size(old_list) > 0) {
                    meta.inventory.set_size("main", slot_count);
                    meta.inventory.set_list("main", meta.inventory.list(old_list));
                    meta.inventory.set_size(old_list, 0);
                }
            },
    });
}

void register_chests(Default& base) {
    // The last tile, the inside, is seen only on the open mesh; closed_form_of drops it.
    const auto wooden = [&](std::string_view description, const char* front, bool is_protected) {
        const Tile top = "default_chest_top.png";
        const Tile side = "default_chest_side.png";
        return ChestKind{
            .description = base.translate(description),
            .tiles = {top, top, side, side, front, "default_chest_inside.png"},
            .groups = {{"choppy", 2}, {"oddly_breakable_by_hand", 2}},
            .sounds = node_sound_wood_defaults(),
            .sound_open = "default_chest_open",
            .sound_close = "default_chest_close",
            .is_protected = is_protected,
        };
    };
    base.chest.register_chest("default:chest", wooden("Chest", "default_chest_front.png", false));
    base.chest.register_chest("default:chest_locked", wooden("Locked Chest", "default_chest_lock.png", true));

    const std::string wood = "group:wood";
    base.recipes.shaped("default:chest", {{wood, wood, wood}, {wood, "", wood}, {wood, wood, wood}});
    base.recipes.shaped("default:chest_locked",
                        {{wood, wood, wood}, {wood, "default:steel_ingot", wood}, {wood, wood, wood}});
    base.recipes.shapeless("default:chest_locked", {"default:chest", "default:steel_ingot"});
    base.recipes.fuel("default:chest", 30);
    base.recipes.fuel("default:chest_locked", 30);
}

}  // namespace tessalune::default_
