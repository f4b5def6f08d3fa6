// The two halves of a bed: how they are placed, taken away, dug and turned, and the game's two beds.

#include "engine/content/rotation.h"
#include "mods/beds/beds.h"
#include "mods/default/default.h"

namespace tessalune::beds {
namespace {

// The boxes are measured from each half's own centre, so the two lists have to join where the
// halves meet: the mattress runs to z 0.5 in the foot and starts at z -0.5 in the head. The
// selection box belongs to the foot alone and reaches z 1.5, one node further, because the head
// cannot be pointed at.
BedDef fancy_bed(const Translator& translate) {
    return {
        .description = translate("Fancy Bed"),
        .inventory_image = "beds_bed_fancy.png",
        .wield_image = "beds_bed_fancy.png",
        .tiles =
            {
                .bottom = {"beds_bed_top1.png", "beds_bed_under.png", "beds_bed_side1.png",
                           "beds_bed_side1.png^[transformFX", "beds_bed_foot.png", "beds_bed_foot.png"},
                .top = {"beds_bed_top2.png", "beds_bed_under.png", "beds_bed_side2.png",
                        "beds_bed_side2.png^[transformFX", "beds_bed_head.png", "beds_bed_head.png"},
            },
        .nodebox =
            {
                // Two posts, the rail between them, the side rails and the mattress.
                .bottom =
                    {
                        {-0.5, -0.5, -0.5, -0.375, -0.065, -0.4375},
                        {0.375, -0.5, -0.5, 0.5, -0.065, -0.4375},
                        {-0.5, -0.375, -0.5, 0.5, -0.125, -0.4375},
                        {-0.5, -0.375, -0.5, -0.4375, -0.125, 0.5},
                        {0.4375, -0.375, -0.5, 0.5, -0.125, 0.5},
                        {-0.4375, -0.3125, -0.4375, 0.4375, -0.0625, 0.5},
                    },
                // Two taller posts, the headboard, the rail below it, the side rails and the mattress.
                .top =
                    {
                        {-0.5, -0.5, 0.4375, -0.375, 0.1875, 0.5},
                        {0.375, -0.5, 0.4375, 0.5, 0.1875, 0.5},
                        {-0.5, 0, 0.4375, 0.5, 0.125, 0.5},
                        {-0.5, -0.375, 0.4375, 0.5, -0.125, 0.5},
                        {-0.5, -0.375, -0.5, -0.4375, -0.125, 0.5},
                        {0.4375, -0.375, -0.5, 0.5, -0.125, 0.5},
                        {-0.4375, -0.3125, -0.5, 0.4375, -0.0625, 0.4375},
                    },
            },
        .selectionbox = {-0.5, -0.5, -0.5, 0.5, 0.06, 1.5},
        .recipe = {{"", "", "group:stick"},
                   {"wool:white", "wool:white", "wool:white"},
                   {"group:wood", "group:wood", "group:wood"}},
    };
}

// The top of both boxes, 0.0625, stays just under the 0.07 at which lying_position puts a sleeper,
// whichever the bed; a higher box would let the player sink into it.
BedDef simple_bed(const Translator& translate) {
    return {
        .description = translate("Simple Bed"),
        .inventory_image = "beds_bed.png",
        .wield_image = "beds_bed.png",
        .tiles =
            {
                .bottom = {"beds_bed_top_bottom.png^[transformR90", "beds_bed_under.png",
                           "beds_bed_side_bottom_r.png", "beds_bed_side_bottom_r.png^[transformfx",
                           "beds_transparent.png", "beds_bed_side_bottom.png"},
                .top = {"beds_bed_top_top.png^[transformR90", "beds_bed_under.png", "beds_bed_side_top_r.png",
                        "beds_bed_side_top_r.png^[transformfx", "beds_bed_side_top.png",
                        "beds_transparent.png"},
            },
        .nodebox =
            {
                .bottom = {{-0.5, -0.5, -0.5, 0.5, 0.0625, 0.5}},
                .top = {{-0.5, -0.5, -0.5, 0.5, 0.0625, 0.5}},
            },
        .selectionbox = {-0.5, -0.5, -0.5, 0.5, 0.0625, 1.5},
        .recipe = {{"wool:white", "wool:white", "wool:white"}, {"group:wood", "group:wood", "group:wood"}},
    };
}

/// The step from the foot half to the head half.
Pos towards_head(int facing) {
    // Facings 0 to 3 give one node along +z, +x, -z and -x, so a foot at (0, 0, 0) with facing 1
    // has its head at (1, 0, 0). The foot is found from the head by subtracting the same step,
    // which works only while both halves hold the same param2.
    return facedir_to_dir(facing);
}

}  // namespace

// Runs in the constructor, before the saved respawn points are read. Fuel is registered under the
// foot names, as the foot is the item that players carry.
void Beds::register_beds() {
    register_bed("beds:fancy_bed", fancy_bed(translate));
    register_bed("beds:bed", simple_bed(translate));
    recipes.fuel("beds:fancy_bed_bottom", 13);
    recipes.fuel("beds:bed_bottom", 12);
    // The names of an older bed package.
    content.register_alias("beds:bed_bottom_red", "beds:bed_bottom");
    // The head needs an alias of its own, since destroy_partner looks for the other half by name.
    content.register_alias("beds:bed_top_red", "beds:bed_top");
}

// The hooks hold the other half's name by value, since they run long after this call has returned.
// They also keep `this`, so the package has to outlive the use of its nodes.
void Beds::register_bed(const std::string& name, const BedDef& def) {
    const std::string foot = name + "_bottom";
    const std::string head = name + "_top";
    const NodeSounds sounds = def.sounds.value_or(default_::node_sound_wood_defaults());
    // The value of the bed group tells the halves apart: 1 is the foot, and the head overrides it
    // with 2, which rotate checks before it moves anything.
    const Groups groups = {{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}, {"bed", 1}};

    content.register_node(
        foot,
        {
            .description = def.description,
            .inventory_image = def.inventory_image,
            .wield_image = def.wield_image,
            .groups = groups,
            .stack_max = 1,
            // Two nodes are placed, which the client cannot foresee.
            .node_placement_prediction = "",
            .on_place = std::bind_front(&Beds::place_bed, this, foot, head),
            .slots = {OnRotate([this](Pos pos, Node node, Actor& user, RotateMode, int new_param2) {
                // The mode is dropped, as the resulting param2 alone decides whether and how the
                // bed turns.
                return rotate(pos, node, user, new_param2);
            })},
        },
        {
            .drawtype = DrawType::nodebox,
            .tiles = def.tiles.bottom,
            .alpha = Alpha::clip,
            .holds_light = true,
            .paramtype2 = Param2::facedir,
            .node_box = fixed_boxes(def.nodebox.bottom),
            .selection_box = fixed_box(def.selectionbox),
            .is_ground_content = false,
            .sounds = sounds,
            .on_destruct = [this, head](Pos pos) { destroy_partner(pos, true, head); },
            .can_dig = [this](Pos pos, Actor&) { return can_dig(pos); },
            .on_rightclick =
                [this](Pos pos, Node, Actor& clicker, ItemStack&, const PointedThing&) {
                    // An actor that is no player cannot lie down, so its click does nothing.
                    if (Player* sleeper = clicker.as_player()) {
                        on_rightclick(pos, *sleeper);
                    }
                },
        });
    // A dug head drops the foot item, while the partner goes by remove_node, which drops nothing,
    // so a bed gives back one item whichever half is dug. Sleepers are recorded by foot, so
    // can_dig first steps back: a head at (1, 0, 0) with param2 1 asks about (0, 0, 0).
    content.register_node(
        head,
        {
            .description = def.description,
            .groups = groups.with({{"bed", 2}, {"not_in_creative_inventory", 1}}),
            .stack_max = 1,
        },
        {
            .drawtype = DrawType::nodebox,
            .tiles = def.tiles.top,
            .alpha = Alpha::clip,
            .holds_light = true,
            .paramtype2 = Param2::facedir,
            .node_box = fixed_boxes(def.nodebox.top),
            .pointable = false,
            .is_ground_content = false,
            .drop = foot,
            .sounds = sounds,
            .on_destruct = [this, foot](Pos pos) { destroy_partner(pos, false, foot); },
            .can_dig = [this](Pos pos,
                              Actor&) { return can_dig(pos - towards_head(world.node(pos).param2)); },
        });
    content.register_alias(name, foot);
    recipes.shaped(foot, def.recipe);
}

// Protection is tested first, so an attempt in a protected cell is recorded even if the cell is
// occupied. A cell that is not loaded, or that holds an unknown node, counts as taken.
bool Beds::is_free_for(Pos pos, Actor& placer) {
    const std::string& name = placer.player_name();
    if (world.is_protected(pos, name) && !placer.has_privilege("protection_bypass")) {
        world.record_protection_violation(pos, name);
        return false;
    }
    const std::optional<Node> node = world.loaded_node(pos);
    return node && node->def().known && node->def().buildable_to;
}

// Both cells are checked before either is changed, so a refusal leaves the nodes and the stack as
// they were. The head lies beyond the foot as the player looks: a look along +x gives facing 1.
void Beds::place_bed(const std::string& foot, const std::string& head, ItemStack& stack, Actor& placer,
                     const PointedThing& pointed) {
    if (!pointed.is_node() || actions.forward_rightclick(stack, placer, pointed)) {
        return;
    }
    const Pos foot_at = world.node(pointed.under).def().buildable_to ? pointed.under : pointed.above;
    if (!is_free_for(foot_at, placer)) {
        return;
    }
    const int facing = dir_to_facedir(placer.look_dir());
    const Pos head_at = foot_at + towards_head(facing);
    if (!is_free_for(head_at, placer)) {
        return;
    }

    // Read before set_node overwrites the cell, because the listeners of on_place are told what
    // stood there.
    const Node old_node = world.node(foot_at);
    const Node placed(content.node(foot), facing);
    world.set_node(foot_at, placed);
    world.set_node(head_at, Node(content.node(head), facing));
    if (const auto& sound = placed.def().sounds.place) {
        effects.play_sound(*sound, {.pos = foot_at});
    }
    // One item pays for both nodes, and the listeners below see the stack after it was taken.
    if (!actions.is_creative(placer.player_name())) {
        stack.take();
    }
    actions.on_place.emit(foot_at, placed, placer, old_node, stack, pointed);
}

// Only the other half of the same bed goes: a lone half must not take a stranger's node with it. Whoever
// lies in the bed gets up, or they would be held where no bed is any more.
void Beds::destroy_partner(Pos pos, bool is_foot, std::string_view partner) {
    // Removing the partner runs this hook for the partner too, which would turn back and remove
    // the first half again; the flag ends that second call here.
    if (is_destroying_) {
        return;
    }
    // The hook runs while the node is still in place, so its param2 can still be read.
    const Node own = world.node(pos);
    const Pos step = towards_head(own.param2);
    const Pos partner_at = is_foot ? pos + step : pos - step;
    const Node other = world.node(partner_at);
    if (other.is(partner) && other.param2 == own.param2) {
        is_destroying_ = true;
        world.remove_node(partner_at);
        is_destroying_ = false;
    }
    actions.check_for_falling(partner_at);
    // A sleeper's point lies on the border of the halves, (0.5, 0.07, 0) for a foot at the origin
    // with facing 1. It could round to either, so both cells are cleared.
    remove_spawns_at(pos);
    remove_spawns_at(partner_at);
    stand_up_sleepers_of(is_foot ? pos : partner_at);
}

void Beds::stand_up_sleepers_of(Pos bed) {
    // The names are gathered first, since get_up leads to on_released, which erases from
    // bed_position and would invalidate the loop over it.
    std::vector<std::string> sleepers;
    for (const auto& [name, at] : bed_position) {
        if (at == bed) {
            sleepers.push_back(name);
        }
    }
    for (const std::string& name : sleepers) {
        if (Player* sleeper = players.find(name)) {
            get_up(*sleeper);
        }
    }
}

// The sleepers' respawn points go along with the bed.
Rotation Beds::rotate(Pos pos, Node node, Actor& user, int new_param2) {
    const Pos head_at = pos + towards_head(node.param2);
    const std::optional<Node> head = world.loaded_node(head_at);
    if (!head || head->group("bed") != 2 || head->param2 != node.param2) {
        return Rotation::refused;
    }
    // Only the upright facings 0 to 3 pass. The facing is the lower five bits of param2, so 5 is
    // refused.
    if (actions.violates_protection(head_at, user) || new_param2 % 32 > 3) {
        return Rotation::refused;
    }
    const Pos new_head_at = pos + towards_head(new_param2);
    const std::optional<Node> target = world.loaded_node(new_head_at);
    if (!target || !target->def().known || !target->def().buildable_to ||
        actions.violates_protection(new_head_at, user)) {
        return Rotation::refused;
    }

    // Clearing the old head runs its on_destruct, which without the flag would take the foot
    // along. The foot is swapped, not set, so that its own hooks stay out of the turn.
    is_destroying_ = true;
    world.set_node(head_at, "air");
    world.swap_node(pos, Node(node.def(), new_param2));
    world.set_node(new_head_at, Node(head->def(), new_param2));
    is_destroying_ = false;
    bool has_moved_spawns = false;
    for (auto& [name, at] : spawn) {
        // The old point may round to either old cell. Turning a foot at the origin from facing 1
        // to 0 moves it from (0.5, 0.07, 0) to (0, 0.07, 0.5).
        if (at.rounded() == pos || at.rounded() == head_at) {
            at = lying_position(pos, new_param2);
            has_moved_spawns = true;
        }
    }
    if (has_moved_spawns) {
        save_spawns();
    }
    return Rotation::done;
}

}  // namespace tessalune::beds
