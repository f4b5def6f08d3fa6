// Which way round a stair or a slab goes.
#pragma once

#include "engine/server/package.h"

namespace tessalune::stairs {

/// The upside-down facing whose back points the same way as that of an upright one.
int turned_over(int facedir);

/// The high side goes away from the placer, and the shape hangs if they aim high on a side or at a ceiling.
void rotate_and_place(const Services& game, ItemStack& stack, Actor& placer, const PointedThing& pointed);

/// Against another slab, it continues that slab's half or rests flush against it. Elsewhere, like a stair.
void place_slab(const Services& game, ItemStack& stack, Actor& placer, const PointedThing& pointed);

}  // namespace tessalune::stairs
