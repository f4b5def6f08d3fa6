/*
 * Works out a facing from where the placer stands and where they hit the node, then hands it to
 * the placing actions. Facings 0 to 3 are upright and 20 to 23 hang. place_slab falls back on
 * rotate_and_place unless it meets a slab.
 */
#include "mods/stairs/placement.h"

namespace tessalune::stairs {
namespace {

/// The first of the four facings whose top points down.
constexpr int upside_down = 20;

int stair_facing(const Actor& placer, const PointedThing& pointed) {
    if (placer.is_nobody()) {
        return 0;
    }
    const Vec3 away = pointed.above - placer.position();
    const bool at_side = pointed.above.y == pointed.under.y;
    // Leaning over an edge, the placer is building a stair that leads down from where they stand.
    const bool underfoot = at_side && away.y < 0 && std::abs(away.x) <= 0.5 && std::abs(away.z) <= 0.5;
    // With feet at x 0.7 and the new node at x 1, away points to +x, facing 1, and two quarter
    // turns make it 3.
    const int facing = (dir_to_facedir(away) + (underfoot ? 2 : 0)) % 4;

    // A node's middle is at a whole height, so 0.2 is in the upper half, and -0.2 gives 0.8, in
    // the lower.
    const double above_middle = pointed.point.y - std::floor(pointed.point.y);
    const bool at_upper_half = at_side && above_middle > 0 && above_middle < 0.5;
    return at_upper_half || pointed.above == pointed.under.below() ? turned_over(facing) : facing;
}

int facing_beside_slab(int slab_facing, const PointedThing& pointed) {
    if (slab_facing >= upside_down && pointed.above == pointed.under.above()) {
        return slab_facing - upside_down;
    }
    if (slab_facing < 4 && pointed.above == pointed.under.below()) {
        return slab_facing + upside_down;
    }
    return slab_facing;
}

}  // namespace

int turned_over(int facedir) {
    // Hanging reverses the sense of the turn, so 1 and 3 change places: 1 gives 23, 3 gives 21,
    // and 2 gives 22.
    return upside_down + (facedir == 1 || facedir == 3 ? 4 - facedir : facedir);
}

void rotate_and_place(const Services& game, ItemStack& stack, Actor& placer, const PointedThing& pointed) {
    game.actions.item_place(stack, placer, pointed, stair_facing(placer, pointed));
}

void place_slab(const Services& game, ItemStack& stack, Actor& placer, const PointedThing& pointed) {
    const Node under = game.world.node(pointed.under);
    if (!pointed.is_node() || !under.name().starts_with("stairs:slab_")) {
        rotate_and_place(game, stack, placer, pointed);
        return;
    }
    // A separate stack of one is placed, so a refused placement leaves the player's stack whole.
    ItemStack slab(stack.name(), 1);
    if (game.actions.place_node(slab, placer, pointed, facing_beside_slab(under.param2, pointed)) &&
        !game.actions.is_creative(placer.player_name())) {
        stack.take();
    }
}

}  // namespace tessalune::stairs
