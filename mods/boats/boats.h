// A rowing boat: it floats on water, carries one player who steers it with the movement keys, and goes back
// into the inventory with a punch.
#pragma once

#include "engine/server/package.h"
#include "mods/player_api/player_api.h"

namespace tessalune::boats {

class Boats : public Package {
public:
    explicit Boats(const Services& services);

    player_api::PlayerApi& player_api;

private:
    void place_boat(ItemStack& stack, Actor& placer, const PointedThing& pointed);
};

}  // namespace tessalune::boats
