/*
 * Points the generators' role names at nodes of the game, then empties the terrain's biomes, ores
 * and decorations and fills it anew. The generator's name picks the set: "v6" gets ores and
 * decorations of its own, while the others get biomes as well. The clearing has to come before the
 * registering, or it would wipe the new entries too.
 */
#include "mods/default/mapgen/mapgen.h"

#include "engine/server/package.h"
#include "engine/terrain/terrain.h"

namespace tessalune::default_ {
namespace {

/// "mapgen_stone" stands for "default:stone", and so on.
constexpr std::string_view roles[] = {
    "default:stone",
    "default:water_source",
    "default:river_water_source",
    "default:lava_source",
    "default:dirt",
    "default:dirt_with_grass",
    "default:sand",
    "default:gravel",
    "default:desert_stone",
    "default:desert_sand",
    "default:dirt_with_snow",
    "default:snowblock",
    "default:snow",
    "default:ice",
    "default:tree",
    "default:leaves",
    "default:apple",
    "default:jungletree",
    "default:jungleleaves",
    "default:junglegrass",
    "default:pine_tree",
    "default:pine_needles",
    "default:cobble",
    "stairs:stair_cobble",
    "default:mossycobble",
    "stairs:stair_desert_stone",
};

}  // namespace

void register_mapgen(Services& services) {
    for (const std::string_view node : roles) {
        // The cut falls after the colon, so "stairs:stair_cobble" is reached as
        // "mapgen_stair_cobble", without its package.
        services.content.register_alias(fmt::format("mapgen_{}", node.substr(node.find(':') + 1)), node);
    }

    Terrain& terrain = services.terrain;
    terrain.clear_biomes();
    terrain.clear_ores();
    terrain.clear_decorations();
    if (terrain.mg_name() == "v6") {
        register_mgv6_ores(terrain);
        register_mgv6_decorations(terrain);
    } else {
        register_biomes(terrain);
        register_ores(terrain);
        register_decorations(terrain);
    }
}

}  // namespace tessalune::default_
