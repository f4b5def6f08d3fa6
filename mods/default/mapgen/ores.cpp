// What lies in the rock. An ore keeps its place against those that follow: strata, then blobs, then veins.
#include "mods/default/mapgen/mapgen.h"

#include "engine/terrain/terrain.h"

namespace tessalune::default_ {
namespace {

// Besides being hosts in the tables below, these names decide what may still be replaced: a node
// that one ore has turned into something else is no longer a host for the next.
constexpr const char* stone = "default:stone";
constexpr const char* desert_stone = "default:desert_stone";

constexpr const char* coal = "default:stone_with_coal";
constexpr const char* tin = "default:stone_with_tin";
constexpr const char* copper = "default:stone_with_copper";
constexpr const char* iron = "default:stone_with_iron";
constexpr const char* gold = "default:stone_with_gold";
constexpr const char* mese_crystal = "default:stone_with_mese";
constexpr const char* diamond = "default:stone_with_diamond";
constexpr const char* mese_block = "default:mese";

constexpr int top = any_height;
constexpr int bottom = -any_height;

// One layer of rock in one biome. `middle` is the height around which the layer waves, and `host`
// is the only node it replaces.
struct Stratum {
    const char *node, *host, *biome;
    int middle, thickness;
};

// The desert has three layers, with middles at 28, 24 and 21. The first two are 4 apart and half
// their thicknesses add up to 2 + 1 = 3, so layers centred there stay apart. The next pair is 3
// apart against 1 + 1 = 2.
constexpr Stratum strata[] = {
    {"default:silver_sandstone", stone, "cold_desert", 28, 4},
    {"default:silver_sandstone", stone, "cold_desert", 24, 2},
    {"default:desert_sandstone", desert_stone, "desert", 28, 4},
    {"default:desert_sandstone", desert_stone, "desert", 24, 2},
    {"default:sandstone", desert_stone, "desert", 21, 2},
};

// One range of heights with its own density. Bands of one vein may overlap or leave gaps: outside
// "v6", coal has none from 65 to 1024.
struct Band {
    /// The mean distance between clusters, in nodes.
    int spacing;
    int count, size, y_min, y_max;
};

// The bands are in a vector because their number varies: under "v6" the mese block has two, the
// other veins three.
struct Vein {
    const char* node;
    /// High, middle and deep.
    std::vector<Band> bands;
};

// Makes one ore of each band, in the order of the table. The host is plain stone alone, so veins
// do not enter desert stone, nor the blobs placed before them.
void register_veins(Terrain& terrain, std::initializer_list<Vein> veins) {
    for (const Vein& vein : veins) {
        for (const Band& band : vein.bands) {
            // Scarcity is a volume, hence the cube: a spacing of 8 gives 8 * 8 * 8 = 512 nodes for
            // each cluster, one of 16 would give 4096.
            terrain.register_ore({
                .node = vein.node,
                .hosts = stone,
                .y_min = band.y_min,
                .y_max = band.y_max,
                .scarcity = band.spacing * band.spacing * band.spacing,
                .count = band.count,
                .size = band.size,
            });
        }
    }
}

/// The two generators differ in the sand, and in where dirt may lie.
void register_blobs(Terrain& terrain, Ore sand, std::vector<std::string> dirt_biomes) {
    // An array of its own, not a list of constants, since the loop below completes the entries and
    // moves them out. "v6" passes no biomes for the dirt, as it has none.
    std::pair<Ore, int> blobs_and_seeds[] = {
        {{.node = "default:clay", .hosts = "default:sand", .y_min = -15, .y_max = 0}, -316},
        {std::move(sand), 2316},
        {{.node = "default:dirt",
          .hosts = stone,
          .y_min = -31,
          .y_max = top,
          .biomes = std::move(dirt_biomes)},
         17676},
        {{.node = "default:gravel", .hosts = stone, .y_min = bottom, .y_max = top}, 766},
    };
    // Fills in what the four blobs share, so the caller's sand leaves these fields out; whatever
    // it put there would be overwritten. Just the seed differs, which keeps the shapes of one
    // material from following those of another.
    for (auto& [blob, seed] : blobs_and_seeds) {
        blob.kind = OreKind::blob;
        blob.scarcity = 16 * 16 * 16;
        blob.size = 5;
        blob.noise = noise_params(0.5, 0.2, 5, seed, 1, 0);
        terrain.register_ore(std::move(blob));
    }
}

}  // namespace

void register_ores(Terrain& terrain) {
    // The strata share one noise, so they run parallel.
    constexpr int undulation = 16;
    // The range must hold the whole wave. With one octave the noise moves 16 to either side of the
    // middle, and 2 more is half the greatest thickness, 4. For a middle of 28 that gives 10 to
    // 46; a thicker stratum would need a wider margin or be cut off.
    for (const Stratum& stratum : strata) {
        terrain.register_ore({
            .kind = OreKind::stratum,
            .node = stratum.node,
            .hosts = stratum.host,
            .y_min = stratum.middle - undulation - 2,
            .y_max = stratum.middle + undulation + 2,
            .biomes = {stratum.biome},
            .thickness = stratum.thickness,
            .noise = noise_params(stratum.middle, undulation, 128, 90122, 1),
        });
    }
    // Silver sand may lie at every height, while the dirt is held to these biomes. The names have
    // to match those that the biomes are registered under.
    register_blobs(terrain, {.node = "default:silver_sand", .hosts = stone, .y_min = bottom, .y_max = top},
                   {"taiga", "snowy_grassland", "grassland", "coniferous_forest", "deciduous_forest",
                    "deciduous_forest_shore", "rainforest", "rainforest_swamp"});
    // clang-format off
    register_veins(terrain, {
        {coal,         {{8,  9,  3, 1025, top}, {8,  8, 3, -127,  64},    {12, 30, 5, bottom, -128}}},
        {tin,          {{10, 5,  3, 1025, top}, {13, 4, 3, -127,  -64},   {10, 5,  3, bottom, -128}}},
        {copper,       {{9,  5,  3, 1025, top}, {12, 4, 3, -127,  -64},   {9,  5,  3, bottom, -128}}},
        {iron,         {{9,  12, 3, 1025, top}, {7,  5, 3, -255,  -128},  {12, 29, 5, bottom, -256}}},
        {gold,         {{13, 5,  3, 1025, top}, {15, 3, 2, -511,  -256},  {13, 5,  3, bottom, -512}}},
        {mese_crystal, {{14, 5,  3, 1025, top}, {18, 3, 2, -1023, -512},  {14, 5,  3, bottom, -1024}}},
        {diamond,      {{15, 4,  3, 1025, top}, {17, 4, 3, -2047, -1024}, {15, 4,  3, bottom, -2048}}},
        {mese_block,   {{36, 3,  2, 1025, top}, {36, 3, 2, -4095, -2048}, {28, 5,  3, bottom, -4096}}},
    });
    // clang-format on
}

// There are no strata here, and the sand goes into desert stone as well. The middle and deep bands
// of coal and iron overlap: from 0 downwards coal is registered twice, so its larger clusters come
// on top of the smaller ones there.
void register_mgv6_ores(Terrain& terrain) {
    register_blobs(terrain,
                   {.node = "default:sand", .hosts = {stone, desert_stone}, .y_min = -31, .y_max = 0}, {});
    // clang-format off
    register_veins(terrain, {
        {coal,         {{8,  9,  3, 1025, top}, {8,  8, 3, bottom, 64},   {24, 27, 6, bottom, 0}}},
        {iron,         {{9,  12, 3, 1025, top}, {7,  5, 3, bottom, 0},    {24, 27, 6, bottom, -64}}},
        {copper,       {{9,  5,  3, 1025, top}, {12, 4, 3, -63,    -16},  {9,  5,  3, bottom, -64}}},
        {tin,          {{10, 5,  3, 1025, top}, {13, 4, 3, -127,   -32},  {10, 5,  3, bottom, -128}}},
        {gold,         {{13, 5,  3, 1025, top}, {15, 3, 2, -255,   -64},  {13, 5,  3, bottom, -256}}},
        {mese_crystal, {{14, 5,  3, 1025, top}, {18, 3, 2, -255,   -64},  {14, 5,  3, bottom, -256}}},
        {diamond,      {{15, 4,  3, 1025, top}, {17, 4, 3, -255,   -128}, {15, 4,  3, bottom, -256}}},
        {mese_block,   {{36, 3,  2, 1025, top},                           {36, 3,  2, bottom, -1024}}},
    });
    // clang-format on
}

}  // namespace tessalune::default_
