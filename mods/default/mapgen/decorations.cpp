// What grows and lies on new land. The order matters: patches of ground come before what stands on them, and
// large plants before small ones.
#include "mods/default/mapgen/mapgen.h"

#include "engine/terrain/terrain.h"

namespace tessalune::default_ {
namespace {

using Names = std::vector<std::string>;

constexpr const char* grass = "default:dirt_with_grass";
constexpr const char* dry_grass = "default:dry_dirt_with_dry_grass";
constexpr const char* snowy_dirt = "default:dirt_with_snow";
constexpr const char* needle_litter = "default:dirt_with_coniferous_litter";
constexpr const char* jungle_litter = "default:dirt_with_rainforest_litter";
constexpr const char* sand = "default:sand";
constexpr const char* desert_sand = "default:desert_sand";
constexpr const char* stony_permafrost = "default:permafrost_with_stones";
constexpr const char* mossy_permafrost = "default:permafrost_with_moss";

constexpr Placement centered = {.center_x = true, .center_z = true};
constexpr Placement turned = {.rotation = Turn::random, .center_x = true, .center_z = true};
// Lowest and highest are equal, so every dry shrub has the same shape.
constexpr IntRange dry_shrub_shape = {4, 4};
constexpr int least_chunksize_for_giants = 5;

/// Where something grows.
struct Habitat {
    // Names of ground nodes; a decoration is placed only on these. The heights below are those of
    // the ground, not of the plant.
    Names ground;
    Names biomes;
    int y_min = 1;
    int y_max = any_height;
};

/// How thickly: by a noise, or evenly over the whole chunk.
struct Density {
    // Both constructors are implicit on purpose: a caller may pass a bare noise or a bare number
    // as the density. A noise is sampled per square of 16 unless told otherwise, and a number
    // leaves `noise` unset.
    Density(const NoiseParams& noise, int square = 16) : noise(noise), square(square) {}
    Density(double fill_ratio) : fill_ratio(fill_ratio), square(80) {}

    std::optional<NoiseParams> noise;
    double fill_ratio = 0;
    int square;
};

/// Completes `rest`. The name is given without its package, and may be empty.
Decoration decoration(std::string_view name, const Habitat& habitat, const Density& density,
                      Decoration rest) {
    // An empty name stays empty and does not turn into "default:". The fields set from here on
    // overwrite whatever `rest` held, so callers use `rest` only for the others, such as nodes,
    // schematic, height or placement.
    rest.name = name.empty() ? "" : fmt::format("default:{}", name);
    rest.place_on = habitat.ground;
    rest.square = density.square;
    rest.fill_ratio = density.fill_ratio;
    rest.noise = density.noise;
    rest.biomes = habitat.biomes;
    rest.y_min = habitat.y_min;
    rest.y_max = habitat.y_max;
    return rest;
}

/// The node of that name.
Decoration plant(std::string_view name, const Habitat& habitat, const Density& density,
                 Decoration rest = {}) {
    // One name serves as both decoration and node, and any nodes in `rest` are replaced.
    rest.nodes = {fmt::format("default:{}", name)};
    return decoration(name, habitat, density, std::move(rest));
}

/// The schematic of that name.
Decoration structure(std::string_view name, const Habitat& habitat, const Density& density,
                     Placement placement, int offset_y = 0) {
    // The file is named after the decoration: "apple_tree" loads "apple_tree.vxm". Where the two
    // differ, as for the jungle tree of the swamp, `decoration` is called directly.
    return decoration(
        name, habitat, density,
        {.schematic = fmt::format("{}.vxm", name), .placement = placement, .offset_y = offset_y});
}

/// Logs lie only where their ground is all around.
Decoration fallen_log(std::string_view name, const Habitat& habitat, const Density& density) {
    Decoration log = structure(name, habitat, density, {.rotation = Turn::random, .center_x = true}, 1);
    log.neighbors = habitat.ground;
    // Eight is the full ring of neighbours, so a log does not hang over a ledge or lie across a
    // change of ground.
    log.neighbor_count = 8;
    return log;
}

/// Takes the place of the ground itself.
Decoration patch(std::string_view name, const Habitat& habitat, const Density& density, Names nodes,
                 IntRange param2 = {}) {
    // The offset of -1 lowers the node from above the ground into it, and `force` lets it replace
    // the solid node there. Either one alone would not swap the ground.
    return decoration(
        name, habitat, density,
        {.nodes = std::move(nodes), .param2 = param2, .placement = {.force = true}, .offset_y = -1});
}

// The order of the list is the order of registration, so moving an entry changes which plant gets
// the space first.
void register_each(Terrain& terrain, std::initializer_list<Decoration> decorations) {
    for (const Decoration& each : decorations) {
        terrain.register_decoration(each);
    }
}

/// The woods share one noise: where one kind of tree thins out, the kind with the opposite scale takes over.
constexpr NoiseParams woods(double offset, double scale) {
    // Density is offset plus scale times noise, and nothing grows at or below zero. With pines at
    // a noise of 0.5, the large get 0.01 + 0.024 = 0.034 and the small 0.01 - 0.024 = -0.014, so
    // only large ones stand there; at -0.5 it is the other way round. All callers must share the
    // seed and spread for this to work.
    return noise_params(offset, scale, 250, 2, 3, 0.66);
}

void register_trees(Terrain& terrain) {
    const Habitat broadleaf{{grass}, {"deciduous_forest"}};
    const Habitat jungle{{jungle_litter}, {"rainforest"}};
    // The swamp biome spans just y -1 and 0, so the default lower limit of 1 would leave it
    // without trees.
    const Habitat swamp{{"default:dirt"}, {"rainforest_swamp"}, -1, 0};
    const Habitat conifers{{snowy_dirt, needle_litter}, {"taiga", "coniferous_forest"}, 4};
    const Habitat savanna{{dry_grass}, {"savanna"}};

    register_each(terrain, {structure("apple_tree", broadleaf, woods(0.024, 0.015), turned),
                            fallen_log("apple_log", broadleaf, woods(0.0012, 0.0007))});
    // Decided at compile time: with smaller chunks this tree is not registered at all. It comes
    // ahead of the common jungle trees, grows only on ground from 1 to 32, and is sunk four nodes
    // deep.
    if constexpr (Terrain::chunksize >= least_chunksize_for_giants) {
        terrain.register_decoration(structure("emergent_jungle_tree", {jungle.ground, jungle.biomes, 1, 32},
                                              {noise_params(0, 0.0025, 250, 2685, 3, 0.7), 80}, turned, -4));
    }
    // In the swamp the scale is negative, so trees need a noise below zero. The papyrus there uses
    // the same seed and spread but needs one above about 0.43, which tends to keep the two apart.
    register_each(terrain, {
                               structure("jungle_tree", jungle, 0.1, turned),
                               decoration("jungle_tree(swamp)", swamp, noise_params(0, -0.1, 200, 354, 1),
                                          {.schematic = "jungle_tree.vxm", .placement = turned}),
                               fallen_log("jungle_log", jungle, 0.005),
                               structure("pine_tree", conifers, woods(0.01, 0.048), centered),
                               structure("small_pine_tree", conifers, woods(0.01, -0.048), centered),
                               fallen_log("pine_log", conifers, 0.0018),
                               structure("acacia_tree", savanna, woods(0, 0.002), turned),
                               fallen_log("acacia_log", savanna, woods(0, 0.001)),
                               structure("aspen_tree", broadleaf, woods(0, -0.015), centered),
                               fallen_log("aspen_log", broadleaf, woods(0, -0.0008)),
                           });
}

void register_shrubs(Terrain& terrain) {
    const Habitat desert{{desert_sand}, {"desert"}, 4};
    // Positive only where the noise passes one third. Both kinds of cactus use it and so share the
    // same stretches of desert, with the large one placed first.
    constexpr NoiseParams cacti = noise_params(-0.0003, 0.0009, 200, 230, 3, 0.6);
    constexpr NoiseParams reeds = noise_params(-0.3, 0.7, 200, 354, 3, 0.7);
    // Bushes need a noise above 0.4. The seed sets where that happens: the blueberry has its own,
    // so in the grassland it does not simply follow the common bush.
    const auto bushes = [](int seed) { return noise_params(-0.004, 0.01, 100, seed, 3, 0.7); };
    register_each(
        terrain,
        {
            structure("large_cactus", desert, cacti, turned),
            plant("cactus", desert, cacti, {.height = {2, 5}}),
            structure("papyrus_on_dirt", {{"default:dirt"}, {"rainforest_swamp"}, 0, 0}, reeds, {}),
            structure("papyrus_on_dry_dirt", {{"default:dry_dirt"}, {"savanna_shore"}, 0, 0}, reeds, {}),
            structure("bush", {{grass}, {"grassland", "deciduous_forest"}}, bushes(137), centered),
            structure("blueberry_bush", {{grass, snowy_dirt}, {"grassland", "snowy_grassland"}}, bushes(697),
                      centered, 1),
            structure("acacia_bush", {{dry_grass}, {"savanna"}}, bushes(90155), centered),
            structure("pine_bush", {{snowy_dirt}, {"taiga", "snowy_grassland"}, 4}, bushes(137), centered),
        });
}

/// Longest first. Where the noise falls, the long grass thins out before the short.
void register_grasses(Terrain& terrain) {
    struct Sward {
        int length;
        double offset, scale;
    };
    // All lengths of a family share one seed and spread, so they read the same noise at a place
    // and differ only in offset and scale. That is what grades them from long to short.
    const auto register_family = [&](std::string_view family, const Habitat& habitat,
                                     std::initializer_list<Sward> swards) {
        for (const Sward& sward : swards) {
            terrain.register_decoration(plant(fmt::format("{}_{}", family, sward.length), habitat,
                                              noise_params(sward.offset, sward.scale, 200, 329, 3, 0.6)));
        }
    };
    // At a noise of 1 all five have a density of 0.06. At 0.5 the longest has 0.015 and the
    // shortest 0.045, at 0 the longest three are gone, and at -1 nothing is left.
    register_family("grass", {{grass}, {"grassland", "deciduous_forest"}},
                    {{5, -0.03, 0.09}, {4, -0.015, 0.075}, {3, 0, 0.06}, {2, 0.015, 0.045}, {1, 0.03, 0.03}});
    // These also meet at 0.06 for a noise of 1, but the two shortest have negative scales and
    // thicken as the noise falls. At -1 the longest two are gone, while the shortest reaches 0.12,
    // so the savanna is not left bare.
    register_family("dry_grass", {{dry_grass}, {"savanna"}},
                    {{5, 0.01, 0.05}, {4, 0.03, 0.03}, {3, 0.05, 0.01}, {2, 0.07, -0.01}, {1, 0.09, -0.03}});
    // Each size has its own seed, so unlike the grasses the ferns mix without any order of length.
    for (const auto& [fern, seed] : {std::pair{"fern_3", 14936}, {"fern_2", 801}, {"fern_1", 5}}) {
        terrain.register_decoration(plant(fern, {{needle_litter}, {"coniferous_forest"}, 6},
                                          noise_params(0, 0.2, 100, seed, 3, 0.7)));
    }

    // With the absolute value, density is -0.7 + 4 times the size of the noise, so the grass grows
    // on both sides of zero and leaves gaps only where the noise is within 0.175 of it. The spread
    // of 16 is fine, so it is sampled per square of 4; the usual 16 would blur the tussocks.
    NoiseParams tussocks = noise_params(-0.7, 4, 16, 513337, 1, 0);
    tussocks.absolute = true;
    register_each(
        terrain,
        {
            plant("junglegrass", {{jungle_litter}, {"rainforest"}}, 0.1),
            plant("dry_shrub",
                  {{desert_sand, sand, "default:silver_sand"},
                   {"desert", "sandstone_desert", "cold_desert"},
                   2},
                  noise_params(0, 0.02, 200, 329, 3, 0.6), {.param2 = dry_shrub_shape}),
            decoration(
                "marram_grass", {{sand}, {"coniferous_forest_dunes", "grassland_dunes"}, 4, 6}, {tussocks, 4},
                {.nodes = {"default:marram_grass_1", "default:marram_grass_2", "default:marram_grass_3"}}),
        });
}

void register_tundra_cover(Terrain& terrain) {
    // Mossy permafrost is listed because the patches below have already turned some of the stony
    // ground into it, and snow is to lie on both.
    const Habitat cold_ground{{mossy_permafrost, stony_permafrost, "default:stone", "default:gravel"},
                              {"tundra", "tundra_beach"},
                              1,
                              50};
    // Moss starts where the noise passes 0.4 and reaches full cover at 0.9. Snow needs only a
    // noise above zero, from a different seed, so it crosses the moss patches freely.
    register_each(terrain, {
                               patch("", {{stony_permafrost}, {"tundra"}, 2, 50},
                                     {noise_params(-0.8, 2, 100, 53995, 3, 1), 4}, {mossy_permafrost}),
                               decoration("", cold_ground, {noise_params(0, 1, 100, 172555, 3, 1), 4},
                                          {.nodes = {"default:snow"}}),
                           });
}

void register_sea_life(Terrain& terrain) {
    // These names must match the climates with "_ocean" added. The seas of the ice sheet and the
    // tundra are in neither list and get neither coral nor kelp.
    const Names warm_seas{"desert_ocean", "savanna_ocean", "rainforest_ocean"};
    const Names cool_seas{"taiga_ocean",
                          "snowy_grassland_ocean",
                          "grassland_ocean",
                          "coniferous_forest_ocean",
                          "deciduous_forest_ocean",
                          "sandstone_desert_ocean",
                          "cold_desert_ocean"};
    // The height of kelp is kept in param2 in sixteenths of a node: 48 is three nodes and 96 is
    // six.
    constexpr IntRange kelp_sixteenths = {48, 96};
    // Coral needs a noise above 1 and covers the ground fully from 1.25, which makes reefs rare
    // but dense. Both patches replace the sand of the sea floor itself.
    register_each(
        terrain, {
                     patch("corals", {{sand}, warm_seas, -8, -2}, {noise_params(-4, 4, 50, 7013, 3, 0.7), 4},
                           {"default:coral_green", "default:coral_pink", "default:coral_cyan",
                            "default:coral_brown", "default:coral_orange", "default:coral_skeleton"}),
                     patch("kelp", {{sand}, cool_seas, -10, -5}, noise_params(-0.04, 0.1, 200, 87112, 3, 0.7),
                           {"default:sand_with_kelp"}, kelp_sixteenths),
                 });
}

}  // namespace

void register_decorations(Terrain& terrain) {
    // Must come first: it turns the grassy ground to plain dry dirt, on which the savanna's trees,
    // bushes and grasses are not placed. It needs a noise below -1, and shares its seed and spread
    // with the dry grass, so the bare spots tend to fall where only short grass would grow.
    terrain.register_decoration(patch("", {{dry_grass}, {"savanna"}},
                                      {noise_params(-1.5, -1.5, 200, 329, 4, 1), 4}, {"default:dry_dirt"}));
    register_trees(terrain);
    register_shrubs(terrain);
    register_grasses(terrain);
    register_tundra_cover(terrain);
    register_sea_life(terrain);
}

void register_mgv6_decorations(Terrain& terrain) {
    // No biomes are named here, so ground and height alone decide where these plants grow.
    const auto lowland = [](Names ground) { return Habitat{std::move(ground), {}, 1, 30}; };
    // Papyrus is held to ground at exactly y 1 and asks for water beside it.
    register_each(terrain,
                  {
                      plant("papyrus", {{grass}, {}, 1, 1}, noise_params(-0.3, 0.7, 100, 354, 3, 0.7),
                            {.neighbors = "default:water_source", .height = {2, 4}}),
                      plant("cactus", lowland({desert_sand}), noise_params(-0.012, 0.024, 100, 230, 3, 0.6),
                            {.height = {3, 4}}),
                  });
    // All five lengths have the same noise and density, so here they grow mixed together, not
    // graded as in `register_grasses`.
    for (int length = 1; length <= 5; ++length) {
        terrain.register_decoration(plant(fmt::format("grass_{}", length), lowland({grass}),
                                          noise_params(0, 0.007, 100, 329, 3, 0.6)));
    }
    terrain.register_decoration(plant("dry_shrub", lowland({desert_sand, snowy_dirt}),
                                      noise_params(0, 0.035, 100, 329, 3, 0.6), {.param2 = dry_shrub_shape}));
}

}  // namespace tessalune::default_
