// The draconic forges. A fire forge melts a full stack of steel into a dragonstone crucible while a fire
// dragon breathes on it, then lets the crucible cool into one ingot; an ice forge freezes a full crucible
// into an ice-forged ingot while an ice dragon breathes on it. Each works only at the heart of its structure
// of dragonstone, and ticks once a second while there is work. A breath leaves a mark in the forge's
// metadata, which the next tick takes up.
#include <algorithm>

#include "engine/forms/form.h"
#include "mods/ostervane/ostervane.h"

namespace tessalune::ostervane {
namespace {

// Registers both forges and runs their work through the node's timer, with all state kept in the
// node's metadata and inventory. The inventory hooks decide what may enter and start or stop the
// timer. A breath passes through forge_breath, which checks structure and contents and leaves a
// mark; forge_tick turns marks into progress and calls melt_ingots or cool_crucible when a bar is
// full. After a change update_forge_form redraws the form from the stored percentages, so these
// must be saved before it is called.
constexpr double tick_seconds = 1;
// At 5 a tick, 20 ticks fill a bar and the tick after that does the conversion, so each stage
// takes at least 21 ticks.
constexpr int progress_step = 5;
constexpr int full_progress = 100;

/// The structure around the forge, dy from 3 down to -2; in each layer dz from -2 to 2, each row dx from -2
/// to 2. B is core, K shell, O a node that one can pass through, F the forge, and a dot is not tested.
constexpr std::array<std::array<std::string_view, 5>, 6> structure = {{
    {".....", ".BKB.", ".KOK.", ".BKB.", "....."},
    {".....", ".BKB.", ".KOK.", ".BKB.", "....."},
    {"BKKKB", "KBBBK", "KBOBK", "KBBBK", "BKKKB"},
    {"BK.KB", "KB.BK", "..F..", "KB.BK", "BK.KB"},
    {"BKKKB", "KBBBK", "KBBBK", "KBBBK", "BKKKB"},
    {"BOOOB", "OKKKO", "OKKKO", "OKKKO", "BOOOB"},
}};
// The height of the first layer above the forge. Layer 0 lies at dy 3, layer 3 holds the forge at
// dy 0, and layer 5 lies at dy -2.
constexpr int top_layer = 3;

/// Calls back with each tested place of the structure and its letter.
template <class Visit>
bool each_place(Pos forge, Visit&& visit) {
    // Goes from top to bottom and stops at the first place that the visitor refuses; the result is
    // true only if none was refused. The table has 45 places of core and 49 of shell, so what
    // digging hands back must agree with it.
    for (int layer = 0; layer < static_cast<int>(structure.size()); ++layer) {
        for (int dz = -2; dz <= 2; ++dz) {
            for (int dx = -2; dx <= 2; ++dx) {
                const char letter = structure[layer][dz + 2][dx + 2];
                if (letter != '.' && letter != 'F' &&
                    !visit(forge.offset(dx, top_layer - layer, dz), letter)) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Null for a node that is no forge; callers that dereference the result must know that a forge
// stands there.
const ForgeKind* forge_kind(std::string_view name) {
    for (const ForgeKind& forge : forge_kinds) {
        if (forge.name == name) {
            return &forge;
        }
    }
    return nullptr;
}

// Matches by prefix, so the empty crucible passes and so does any item whose name continues its
// name.
bool is_crucible(const ItemStack& stack) {
    return stack.name().starts_with(crucible);
}

// Lays the lowest percent of the full picture over the empty one, then turns both together. The
// bar thus grows from the bottom before the turn: sideways after a rotation, downward after a
// flip.
std::string bar(std::string_view empty, std::string_view full, int percent, std::string_view turn) {
    if (percent <= 0) {
        return fmt::format("{}^{}", empty, turn);
    }
    return fmt::format("{}^[lowpart:{}:{}^{}", empty, percent, full, turn);
}

}  // namespace

void Ostervane::register_forges() {
    for (const ForgeKind& forge : forge_kinds) {
        const std::string block = fmt::format("ostervane_dragonstone_block_{}.png", forge.element);
        InventoryHooks hooks{
            .allow_put =
                [this, &forge](const Transfer& put) {
                    // The number returned is how many items may go in. The output list matches
                    // neither case below, so nothing can be put there by hand.
                    if (world.is_protected(put.pos, put.actor.player_name())) {
                        return 0;
                    }
                    const bool takes =
                        (put.to.list == "input" && forge.melts && put.stack.name() == steel_ingot) ||
                        (put.to.list == "crucible" && is_crucible(put.stack));
                    return takes ? put.stack.count() : 0;
                },
            .allow_take =
                [this](const Transfer& take) {
                    return world.is_protected(take.pos, take.actor.player_name()) ? 0 : take.stack.count();
                },
            .allow_move = [](const Transfer&) { return 0; },
            .on_put =
                [this, &forge](const Transfer& put) {
                    Inventory& inventory = world.meta(put.pos).inventory;
                    // Without room for a product the forge halts here, before the form is redrawn
                    // or a timer started.
                    if (!inventory.room_for_item("output", ItemStack(forge.product))) {
                        world.stop_timer(put.pos);
                        return;
                    }
                    update_forge_form(put.pos, forge);
                    // A full crucible put into a fire forge cools without any breath, so the timer
                    // starts at once. In an ice forge the first breath starts it.
                    if (forge.melts && inventory.stack("crucible", 0).name() == crucible_full) {
                        world.start_timer(put.pos, tick_seconds);
                    }
                },
            .on_take =
                [this, &forge](const Transfer& take) {
                    NodeMeta& meta = world.meta(take.pos);
                    Inventory& inventory = meta.inventory;
                    const ItemStack held = inventory.stack("crucible", 0);
                    if (!is_crucible(held)) {
                        // Without a crucible there is nothing to melt into or to cool, so all
                        // progress is dropped, not only that of the list that was emptied.
                        if (forge.melts) {
                            meta.set_int("melt_perc", 0);
                        }
                        meta.set_int("cool_perc", 0);
                        world.stop_timer(take.pos);
                    } else if (forge.melts && inventory.stack("input", 0).name() != steel_ingot) {
                        meta.set_int("melt_perc", 0);
                        // A full crucible still cools by itself while the output has room.
                        const bool waits = held.name() == crucible_full &&
                                           inventory.room_for_item("output", ItemStack(forge.product));
                        // This is the case after the finished ingot is taken out: the output has
                        // room again, and a timer that had stopped must be started for the cooling
                        // to go on.
                        if (waits) {
                            if (!world.is_timer_started(take.pos)) {
                                world.start_timer(take.pos, tick_seconds);
                            }
                        } else if (meta.get_int("cool_perc") < 1) {
                            world.stop_timer(take.pos);
                        }
                    }
                    update_forge_form(take.pos, forge);
                },
        };
        content.register_node(
            forge.name,
            {
                .description = std::string(forge.description),
                .groups = {{"cracky", 1}, {"level", 2}},
                .slots = {OnBreath([this, &forge](Pos pos, const std::string& dragon_id) {
                    forge_breath(pos, dragon_id, forge);
                })},
            },
            {
                .tiles = {Tile(block), Tile(block),
                          Tile(fmt::format("ostervane_draconic_forge_{}.png", forge.element))},
                .paramtype2 = Param2::facedir,
                .place_param2 = 0,
                .is_ground_content = false,
                .sounds = sounds.stone,
                // The lists are made whatever stands around it, so that the structure may be finished later.
                .on_construct =
                    [this, &forge](Pos pos) {
                        Inventory& inventory = world.meta(pos).inventory;
                        if (forge.melts) {
                            inventory.set_size("input", 1);
                        }
                        inventory.set_size("crucible", 1);
                        inventory.set_size("output", 1);
                        update_forge_form(pos, forge);
                    },
                .can_dig =
                    [this](Pos pos, Actor&) {
                        const Inventory& inventory = world.meta(pos).inventory;
                        // A forge can be dug only when all of its lists are empty, so digging
                        // never destroys contents.
                        return std::ranges::all_of(inventory.lists(), [&](const auto& list) {
                            return inventory.is_empty(list.first);
                        });
                    },
                .on_dig = [this, &forge](Pos pos, Node node,
                                         Actor& digger) { return dig_forge(pos, node, digger, forge); },
                .on_timer = [this, &forge](Pos pos, double) { return forge_tick(pos, forge); },
                .inventory_hooks = std::move(hooks),
            });
    }
    // Runs once all content is registered and takes the first item whose name fits. If none does,
    // the preset name stays. The hooks read the member at each call, so they see the name chosen
    // here.
    schedule.on_loaded.add([this] {
        for (const ItemDef* item : content.items()) {
            const std::string& name = item->name;
            if (name.find(":steel_ingot") != std::string::npos ||
                name.find(":ingot_steel") != std::string::npos ||
                name.find(":iron_ingot") != std::string::npos ||
                name.find(":ingot_iron") != std::string::npos) {
                steel_ingot = name;
                break;
            }
        }
    });
    // Looked up at once, not after loading, so default:steel_ingot must already be registered for
    // its stack size to be taken over.
    if (const ItemDef* steel = content.find_item("default:steel_ingot")) {
        steel_stack_size = steel->stack_max;
    }
}

// Finds the kind from the node at the position, so it is false once the forge itself is gone. Core
// and shell must match by name; an open place only needs a node that is not walkable.
bool Ostervane::get_forge_structure(Pos pos) const {
    const ForgeKind* forge = forge_kind(world.node(pos).name());
    if (!forge) {
        return false;
    }
    return each_place(pos, [&](Pos place, char letter) {
        const Node node = world.node(place);
        switch (letter) {
        case 'B': return node.name() == forge->core;
        case 'K': return node.name() == forge->shell;
        default: return !framework.nodes.get_node_def(place).walkable;
        }
    });
}

// Removes whatever stands at the core and shell places without looking at it, so the structure
// must have been verified before. Open places and the forge itself are left alone.
void Ostervane::remove_forge_structure(Pos pos) {
    each_place(pos, [&](Pos place, char letter) {
        if (letter == 'B' || letter == 'K') {
            world.remove_node(place);
        }
        return true;
    });
}

bool Ostervane::dig_forge(Pos pos, Node node, Actor& digger, const ForgeKind& forge) {
    // Tested before the digging, because the forge's own node tells which structure to look for.
    const bool whole = get_forge_structure(pos);
    if (!actions.node_dig(pos, node, digger)) {
        return false;
    }
    Inventory* inventory = digger.find_inventory();
    if (!whole || !digger.controls().sneak || !inventory) {
        return true;
    }
    // The structure may stand in someone else's land even where the forge does not.
    const std::string& name = digger.player_name();
    // Only core and shell places are tested for protection, since the open ones are not removed.
    if (!each_place(pos, [&](Pos place, char letter) {
            return (letter != 'B' && letter != 'K') || !world.is_protected(place, name);
        })) {
        return true;
    }
    const ItemStack shell(forge.shell, forge_shell_count);
    const ItemStack core(forge.core, forge_core_count);
    // Both stacks are tried on a copy, one after the other, so that they must fit together. If
    // anything is left over, the structure stays standing and only the forge has been dug.
    Inventory trial = *inventory;
    if (!trial.add_item("main", shell).empty() || !trial.add_item("main", core).empty()) {
        return true;
    }
    remove_forge_structure(pos);
    inventory->add_item("main", shell);
    inventory->add_item("main", core);
    return true;
}

void Ostervane::forge_breath(Pos pos, const std::string& dragon_id, const ForgeKind& forge) {
    if (!get_forge_structure(pos)) {
        return;
    }
    NodeMeta& meta = world.meta(pos);
    const Inventory& inventory = meta.inventory;
    const std::string held = inventory.stack("crucible", 0).name();
    // A fire forge needs an empty crucible and some steel; that the stack is full is tested only
    // in melt_ingots. An ice forge needs a full crucible. In any other state the breath yields
    // smoke and leaves no mark.
    const bool ready = forge.melts ? inventory.stack("input", 0).name() == steel_ingot && held == crucible
                                   : held == crucible_full;
    if (!ready) {
        update_forge_form(pos, forge);
        forge_particle(pos, "pollimar_smoke_particle.png", true);
        return;
    }
    // A running timer is left alone: starting it anew at each breath would put the tick off, and
    // frequent breaths could keep it from ever coming.
    if (!world.is_timer_started(pos)) {
        world.start_timer(pos, tick_seconds);
    }
    // For an ice forge this is the mark, and the dragon's id serves only to name the ingot. For a
    // fire forge the id itself is the mark, so an empty id would count as no breath.
    if (!forge.melts) {
        meta.set_string("cooling_init", "true");
    }
    meta.set_string("dragon_id", dragon_id);
    forge_particle(pos, forge.melts ? "fire_basic_flame.png" : "ostervane_ice_particle_1.png");
}

// The result says whether the timer goes on. Percentages are worked on in local copies and written
// back at the end, which overrides the zero that cool_crucible stores.
bool Ostervane::forge_tick(Pos pos, const ForgeKind& forge) {
    NodeMeta& meta = world.meta(pos);
    const ItemStack product(forge.product);
    if (!forge.melts) {
        const bool full = meta.inventory.stack("crucible", 0).name() == crucible_full;
        const bool marked = !meta.get_string("cooling_init").empty();
        int cool = meta.get_int("cool_perc");
        // Tested before the mark, so once the bar stands at 100 the next tick makes the ingot even
        // without another breath.
        if (cool >= full_progress) {
            cool = 0;
            cool_crucible(pos, forge);
        }
        // Several breaths within one tick count once. A tick without a mark, or without room in
        // the output, takes 5 back: from 40, two marked ticks and one unmarked lead to 45. With no
        // room the mark is kept for a later tick.
        if (marked && meta.inventory.room_for_item("output", product)) {
            cool += progress_step;
            meta.erase("cooling_init");
        } else if (cool > 0) {
            cool -= progress_step;
        }
        meta.set_int("cool_perc", cool);
        update_forge_form(pos, forge);
        return full;
    }

    ItemStack held = meta.inventory.stack("crucible", 0);
    const std::string mark = meta.get_string("dragon_id");
    int melt = meta.get_int("melt_perc");
    int cool = meta.get_int("cool_perc");
    const int melt_before = melt;
    // Unlike the ice forge, the last step here needs a breath too: at 100 without a mark the bar
    // falls back to 95. With one, the steel melts, and the same mark then lifts the new bar from 0
    // to 5.
    if (melt >= full_progress && !mark.empty()) {
        melt = 0;
        melt_ingots(pos, mark);
    }
    if (cool >= full_progress) {
        cool = 0;
        cool_crucible(pos, forge);
        // Read again because the crucible is now empty; the old copy would start a new cooling at
        // 5 and keep the timer running. After melt_ingots the copy is not renewed, so cooling
        // begins one tick after the melting.
        held = meta.inventory.stack("crucible", 0);
    }
    if (!mark.empty() && melt < full_progress) {
        melt += progress_step;
        meta.erase("dragon_id");
    } else if (melt > 0) {
        melt -= progress_step;
    }
    const bool full = held.name() == crucible_full;
    // Cooling needs no breath and never falls back. While the output is full it stands still, but
    // the timer runs on.
    if (full && meta.inventory.room_for_item("output", product)) {
        forge_particle(pos, "pollimar_smoke_particle.png", true);
        cool += progress_step;
    }
    meta.set_int("melt_perc", melt);
    meta.set_int("cool_perc", cool);
    update_forge_form(pos, forge);
    // Goes on while the melting bar has still to sink to 0, while a full crucible cools, or if
    // this tick used a mark. The mark is tested on the copy, as the one in the metadata may be
    // erased.
    return (melt > 0 && melt <= melt_before) || full || !mark.empty();
}

// Checks the contents again, since the breath did not test the amount of steel. Exactly one full
// stack is used and any surplus stays. The dragon's id goes into the crucible itself, so it is
// still known if the crucible is carried to another forge.
void Ostervane::melt_ingots(Pos pos, const std::string& dragon_id) {
    Inventory& inventory = world.meta(pos).inventory;
    const ItemStack steel = inventory.stack("input", 0);
    if (steel.name() == steel_ingot && steel.count() >= steel_stack_size &&
        inventory.stack("crucible", 0).name() == crucible) {
        inventory.set_stack("input", 0, steel.with_count(steel.count() - steel_stack_size));
        ItemStack melted(crucible_full);
        melted.meta.set_string("dragon_id", dragon_id);
        inventory.set_stack("crucible", 0, std::move(melted));
    }
    update_forge_form(pos, *forge_kind(world.node(pos).name()));
}

// Leaves the empty crucible in its place, ready for the next melting. The ticks add progress only
// while the output has room, so the ingot has a place to go when this is called.
void Ostervane::cool_crucible(Pos pos, const ForgeKind& forge) {
    NodeMeta& meta = world.meta(pos);
    const ItemStack held = meta.inventory.stack("crucible", 0);
    if (held.name() != crucible_full) {
        update_forge_form(pos, forge);
        return;
    }
    // A fire forge names the dragon whose breath melted the steel, from the crucible. An ice forge
    // names the one that last breathed on the forge, whatever the crucible says.
    const std::string id = forge.melts ? held.meta.get_string("dragon_id") : meta.get_string("dragon_id");
    meta.inventory.set_stack("crucible", 0, ItemStack(crucible));
    // A dragon without an entry or without a name yields the common placeholder in the
    // description, while the ingot keeps the id.
    const DragonEntry* entry = registry.find(id);
    const std::string name = entry && !entry->name.empty() ? entry->name : std::string(unnamed_dragon);
    ItemStack ingot(forge.product);
    ingot.meta.set_string("dragon_id", id);
    ingot.meta.set_string("description",
                          fmt::format("{}\n(Forged by {})", content.item(forge.product).description, name));
    meta.inventory.add_item("output", std::move(ingot));
    meta.set_int("cool_perc", 0);
    update_forge_form(pos, forge);
}

void Ostervane::update_forge_form(Pos pos, const ForgeKind& forge) {
    NodeMeta& meta = world.meta(pos);
    const int melt = meta.get_int("melt_perc");
    const int cool = meta.get_int("cool_perc");
    // One cooling percentage fills two joined pictures in turn, each taking half of it. At 30 the
    // upper shows 60 and the lower 0; at 70 the upper is full and the lower shows 40.
    const int upper = std::min(cool * 2, full_progress);
    const int lower = std::clamp(cool * 2 - full_progress, 0, full_progress);
    Form form({11, 10}, 3);
    form.image({0, 0, 11, 10}, "ostervane_form_forge_bg.png");
    if (forge.melts) {
        form.image({3.475, 1.3, 1.56, 0.39}, bar("ostervane_form_fire_empty.png",
                                                 "ostervane_form_fire_full.png", melt, "[transformR270"));
    }
    form.image({6.35, 1.325, 1.95, 0.39},
               bar("ostervane_form_fire_elbow_up_empty.png", "ostervane_form_fire_elbow_up_full.png",
                   cool > 0 ? upper : 0, "[transformR270"));
    form.image({7.91, 1.7, 0.39, 1.69},
               bar("ostervane_form_fire_elbow_down_empty.png", "ostervane_form_fire_elbow_down_full.png",
                   lower, "[transformFY"));
    form.list(current_player, "main", {0.65, 5}, {8, 4});
    if (forge.melts) {
        form.list(context_node, "input", {2.325, 1.05}, {1, 1});
    }
    form.list(context_node, "crucible", {5.175, 1.05}, {1, 1});
    form.list(context_node, "output", {7.65, 3.5}, {1, 1});
    // The player's list stands between the forge's lists in the ring, so a quick move out of any
    // of them goes to the player and not to another forge list, which allow_move would refuse.
    form.list_ring(current_player, "main");
    if (forge.melts) {
        form.list_ring(context_node, "input");
        form.list_ring(current_player, "main");
    }
    form.list_ring(context_node, "crucible");
    form.list_ring(current_player, "main");
    form.list_ring(context_node, "output");
    form.list_ring(current_player, "main");
    meta.set_string("formspec", form.text());
}

void Ostervane::forge_particle(Pos pos, std::string_view texture, bool animated) {
    // Drawn anew for each bound of the sideways acceleration, so every puff drifts differently
    // while it rises.
    const auto draw = [this] { return static_cast<double>(random.integer(-3, 3)); };
    const Vec3 above = pos.center().offset(0, 1, 0);
    effects.add_particles({
        .amount = 6,
        .time = 1,
        .pos = above,
        .velocity = {{0, 2, 0}, {0, 3, 0}},
        .acceleration = {{draw(), 2, draw()}, {draw(), 6, draw()}},
        .lifetime = {0.5, 1.5},
        .size = {5, 8},
        .collides = false,
        .vertical = false,
        .glow = 16,
        .texture = std::string(texture),
        .animation =
            animated ? std::optional(TileAnimation{.aspect_w = 4, .aspect_h = 4, .length = 1}) : std::nullopt,
    });
}

}  // namespace tessalune::ostervane
