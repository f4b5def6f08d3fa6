/*
 * Handles a right click on a node with an item in hand: the node's own handler gets the click
 * first, and otherwise the item is placed as a node. Placing picks the target, checks protection
 * and support, sets the node, runs the hooks and only then takes the item. `rotate_and_place`
 * merely computes a facing and passes it down the same path as `param2`.
 */
#include "engine/content/placement.h"
#include "engine/content/rotation.h"
#include "engine/server/actions.h"
#include "engine/world/world.h"

namespace tessalune {
namespace {

/// The facing that points a node's top and back these ways.
int facedir_with(Pos top, Pos back) {
    // Tries facings from 0 upwards until both directions match. Nothing else ends the loop, so
    // `top` and `back` must be unit axes at right angles to each other.
    int facedir = 0;
    while (rotate_by_facedir({0, 1, 0}, facedir).rounded() != top || facedir_to_dir(facedir) != back) {
        ++facedir;
    }
    return facedir;
}

}  // namespace

bool Actions::forward_rightclick(ItemStack& stack, Actor& actor, const PointedThing& pointed) {
    return !actor.controls().sneak && rightclick_node(stack, actor, pointed);
}

bool Actions::rightclick_node(ItemStack& stack, Actor& actor, const PointedThing& pointed) {
    if (!pointed.is_node()) {
        return false;
    }
    const Node node = world_.node(pointed.under);
    if (!node.def().on_rightclick) {
        return false;
    }
    // The click counts as handled even if the handler faults, so nothing is placed after it.
    guard_.run(node.name(), [&] { node.def().on_rightclick(pointed.under, node, actor, stack, pointed); });
    return true;
}

std::optional<Pos> Actions::item_place(ItemStack& stack, Actor& placer, const PointedThing& pointed,
                                       std::optional<int> param2) {
    if (forward_rightclick(stack, placer, pointed)) {
        return std::nullopt;
    }
    return place_node(stack, placer, pointed, param2);
}

std::optional<Pos> Actions::place_node(ItemStack& stack, Actor& placer, const PointedThing& pointed,
                                       std::optional<int> param2) {
    const NodeDef* def = stack.empty() ? nullptr : content_.find_node(stack.name());
    if (!def || !pointed.is_node()) {
        return std::nullopt;
    }
    const std::optional<Pos> target =
        placement_target(pointed, world_.node(pointed.under), world_.node(pointed.above));
    if (!target) {
        return std::nullopt;
    }
    const Pos pos = *target;
    if (violates_protection(pos, placer)) {
        log_.action("{} tried to place {} at protected position {}", placer.player_name(), def->name, pos);
        return std::nullopt;
    }
    // The vector from the placer to the target decides the orientation; for a nobody the look
    // direction stands in.
    const Vec3 away = placer.is_nobody() ? placer.look_dir() : pointed.above - placer.position();
    const Node node =
        placed_node(content_, *def, pointed, away, param2, [&](Pos at) { return world_.node(at); });
    if (node.group("attached_node") != 0 && !is_supported(pos, node)) {
        return std::nullopt;
    }

    const NodeDef& placed = node.def();
    log_.action("{} places node {} at {}", placer.player_name(), placed.name, pos);
    // Read before the node is set, because the `on_place` hooks are told what was replaced.
    const Node old_node = world_.node(pos);
    world_.set_node(pos, node);
    play_node_sound(placed.sounds.place, pos, placer);

    bool keeps_item = false;
    if (placed.after_place_node) {
        guard_.run(placed.name, [&] { keeps_item = placed.after_place_node(pos, placer, stack, pointed); });
    }
    // `|=` does not short-circuit, so the hooks run even when `after_place_node` has already kept
    // the item. If that callback faults, it keeps nothing.
    keeps_item |= on_place.any(pos, node, placer, old_node, stack, pointed);
    if (!keeps_item) {
        stack.take();
    }
    check_for_falling(pos);
    return pos;
}

std::optional<Pos> Actions::rotate_and_place(ItemStack& stack, Actor& placer, const PointedThing& pointed) {
    constexpr Pos up{0, 1, 0};
    const Pos ahead = facedir_to_dir(dir_to_facedir(placer.look_dir()));
    const bool replaces_pointed = world_.node(pointed.under).def().buildable_to;
    // A pointed node that gives way to building is not a wall to lean on, so the new node stands
    // there upright.
    const bool against_side = pointed.above.y == pointed.under.y && !replaces_pointed;
    const bool under_ceiling = pointed.above.y < pointed.under.y;

    // Sneaking flips the choice. Against a wall the node lies with its top towards the player, and
    // stands when sneaking; on a floor it is the other way round.
    const bool lies = against_side != placer.controls().sneak;
    const int facedir = lies ? facedir_with(-ahead, up) : facedir_with(under_ceiling ? -up : up, ahead);
    return item_place(stack, placer, pointed, facedir);
}

ItemHandler Actions::rotating_placement() {
    // The handler holds `this`, so it must not outlive the Actions it came from.
    return [this](ItemStack& stack, Actor& placer, const PointedThing& pointed) {
        rotate_and_place(stack, placer, pointed);
    };
}

}  // namespace tessalune
