/*
 * Sets one field in the lighting of each player who joins, leaving the others alone.
 */
#include "mods/dynamic_exposure/dynamic_exposure.h"

namespace tessalune::dynamic_exposure {

DynamicExposure::DynamicExposure(const Services& services) : Package(services) {
    players.on_join.add([](Player& player) { player.lighting.edit().exposure = exposure; });
}

}  // namespace tessalune::dynamic_exposure
