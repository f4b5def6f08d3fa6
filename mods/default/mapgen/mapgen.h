// What the map generators build the world from: the nodes for their roles, the biomes, the ores and the
// decorations. Packages that load later add to these.
#pragma once

namespace tessalune {
struct Services;
class Terrain;
}  // namespace tessalune

namespace tessalune::default_ {

/// Registers the aliases, drops what earlier packages told the terrain, and registers the sets that suit the
/// world's generator.
void register_mapgen(Services& services);

void register_biomes(Terrain& terrain);
void register_ores(Terrain& terrain);
void register_decorations(Terrain& terrain);

// For the generator "v6", which has no biomes.
void register_mgv6_ores(Terrain& terrain);
void register_mgv6_decorations(Terrain& terrain);

/// The limit of every range of heights that is open at that end.
constexpr int any_height = 31000;

}  // namespace tessalune::default_
