// Place handlers that more than one package gives its items.
#pragma once

#include "engine/content/item_def.h"
#include "engine/world/world.h"

namespace tessalune {

/// Puts a node of the stack's own name into the cell in front of the pointed face, if that is air and neither
/// cell is protected against the placer, and starts the new node's timer. For creatures that live as nodes.
inline ItemHandler place_into_air(World& world, double timer_seconds) {
    return [&world, timer_seconds](ItemStack& stack, Actor& placer, const PointedThing& pointed) {
        if (!pointed.is_node()) {
            return;
        }
        const std::string& name = placer.player_name();
        if (world.is_protected(pointed.above, name) || world.is_protected(pointed.under, name) ||
            !world.node(pointed.above).is_air()) {
            return;
        }
        world.set_node(pointed.above, stack.name());
        world.start_timer(pointed.above, timer_seconds);
        stack.take(1);
    };
}

}  // namespace tessalune
