// Opening and closing doors for a walker, through each door's own right click, as if nobody in particular
// clicked: a door with an owner stays shut.

#include <cmath>

#include "mods/mob_world_interaction/mob_world_interaction.h"

namespace tessalune::mob_world_interaction {
namespace {

/// A door of the doors package that has swung open already; its closed sides are "_a" and "_b".
bool is_swung_open(std::string_view name) {
    return name.starts_with("doors:") && (name.ends_with("_c") || name.ends_with("_d"));
}

void right_click(Services& services, Pos pos) {
    const Node node = services.world.node(pos);
    if (node.def().on_rightclick) {
        ItemStack nothing;
        node.def().on_rightclick(pos, node, Actor::nobody(), nothing,
                                 PointedThing::at_node(pos, pos.above()));
    }
}

}  // namespace

void MobWorldInteraction::open_door(Walker& walker, Pos door, std::optional<Pos> target) {
    const NodeRecord node = get_node(door);
    const std::optional<DoorKind> kind = door_kind(node.name);
    if (!kind) {
        return;
    }
    switch (*kind) {
    case DoorKind::door_a_b: {
        if (!walker.pos || !target || is_swung_open(node.name)) {
            return;
        }
        // A door's stored state depends on how it was placed; its facing tells which way it stands.
        const bool along_z = std::abs(walker.pos->z - target->z) > std::abs(walker.pos->x - target->x);
        const bool is_even = node.param2 % 2 == 0;
        if (along_z == is_even) {
            right_click(*this, door);
            walker._door_pos = door;
        }
        return;
    }
    case DoorKind::gate_closed:
    case DoorKind::trapdoor_closed:
    case DoorKind::trapdoor_param2:
        right_click(*this, door);
        walker._gate_pos = door;
        return;
    default: return;
    }
}

void MobWorldInteraction::close_door(Walker&, std::optional<Pos> door) {
    if (!door) {
        return;
    }
    const Node node = world.node(*door);
    if (!node.def().known || node.is_ignore()) {
        return;
    }
    const std::optional<DoorKind> kind = door_kind(node.name());
    if (kind == DoorKind::door_a_b || kind == DoorKind::gate_open || kind == DoorKind::trapdoor_open) {
        right_click(*this, *door);
    }
}

}  // namespace tessalune::mob_world_interaction
