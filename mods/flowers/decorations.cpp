// Where flowers, mushrooms and waterlilies grow in new land.

#include "engine/terrain/terrain.h"
#include "mods/flowers/flowers.h"

namespace tessalune::flowers {
namespace {

constexpr int highest_ground = 31000;
constexpr int highest_v6_ground = 30;
// Bare names, to which on_grass adds the prefix. The table of the same name in flowers.cpp does
// not clash, as both are in unnamed namespaces.
constexpr std::string_view mushrooms[] = {"mushroom_brown", "mushroom_red"};

// The common start for flowers and mushrooms. Callers then narrow the returned copy by biome,
// ground or neighbor.
Decoration on_grass(std::string_view plant, const NoiseParams& density, int y_max) {
    const std::string node = fmt::format("flowers:{}", plant);
    return {
        .name = node,
        .place_on = "default:dirt_with_grass",
        .noise = density,
        .y_min = 1,
        .y_max = y_max,
        .nodes = {node},
    };
}

/// On water that is one node deep.
Decoration waterlilies(std::string name, double spread, std::vector<std::string> biomes) {
    // With both y limits at 0, only a dirt bed at exactly that height counts. The offset lifts the
    // lily one node further, out of the water and onto it. The param2 range turns it one of four
    // ways, as place_waterlily does.
    return {
        .name = std::move(name),
        .place_on = "default:dirt",
        .noise = noise_params(-0.12, 0.3, spread, 33, 3, 0.7),
        .biomes = std::move(biomes),
        .y_min = 0,
        .y_max = 0,
        .nodes = {"flowers:waterlily_waving"},
        .param2 = {0, 3},
        .offset_y = 1,
    };
}

}  // namespace

void Flowers::register_decorations() {
    for (const Flower& flower : datas) {
        // Each flower brings its own seed, so the kinds have their patches in different places.
        Decoration patch =
            on_grass(flower.name, noise_params(-0.02, 0.04, 200, flower.seed, 3, 0.6), highest_ground);
        patch.biomes = {"grassland", "deciduous_forest"};
        terrain.register_decoration(patch);
    }
    for (const std::string_view mushroom : mushrooms) {
        // Both mushrooms share one noise and so favour the same places.
        Decoration patch = on_grass(mushroom, noise_params(0, 0.006, 250, 2, 3, 0.66), highest_ground);
        patch.place_on = {"default:dirt_with_grass", "default:dirt_with_coniferous_litter"};
        patch.biomes = {"deciduous_forest", "coniferous_forest"};
        terrain.register_decoration(patch);
    }
    terrain.register_decoration(waterlilies("default:waterlily", 200,
                                            {"rainforest_swamp", "savanna_shore", "deciduous_forest_shore"}));
}

void Flowers::register_mgv6_decorations() {
    for (const Flower& flower : datas) {
        // Leaves out the green chrysanthemum and the black tulip. The other six share one noise,
        // and their own seeds are not used here.
        if (flower.grows_in_v6) {
            terrain.register_decoration(
                on_grass(flower.name, noise_params(0, 0.006, 100, 436, 3, 0.6), highest_v6_ground));
        }
    }
    for (const std::string_view mushroom : mushrooms) {
        Decoration patch = on_grass(mushroom, noise_params(0, 0.04, 100, 7133, 3, 0.6), highest_v6_ground);
        // The tree trunk stands in for the biome list that keeps mushrooms to forests in the other
        // method.
        patch.neighbors = "default:tree";
        terrain.register_decoration(patch);
    }
    terrain.register_decoration(waterlilies("flowers:waterlily", 100, {}));
}

}  // namespace tessalune::flowers
