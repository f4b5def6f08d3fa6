// Twelve climates. Heat and humidity choose the climate, and height the biome within it: from the top down
// its land, perhaps a shore, its sea, and the deep rock.
#include "mods/default/mapgen/mapgen.h"

#include "engine/terrain/terrain.h"

namespace tessalune::default_ {
namespace {

// The lowest y of every sea, so the deep rock of each climate starts at -256.
constexpr int deepest_sea = -255;
constexpr const char* water = "default:water_source";
constexpr const char* snow = "default:snow";
constexpr const char* sand = "default:sand";
constexpr const char* dirt = "default:dirt";
constexpr const char* gravel = "default:gravel";
constexpr const char* ice = "default:ice";
constexpr const char* snowblock = "default:snowblock";

// The biomes must stand in descending order of `y_min`, because `register_biomes` works out each
// upper limit from the entry before it.
struct Climate {
    std::string name;
    double heat, humidity;
    /// From the top down. Each biome ends where the one above begins, and its name is added to the climate's.
    std::vector<Biome> biomes;
    /// For all but the deep rock.
    std::string dust, stone;
    BiomeLayer riverbed = {sand, 2};
    std::optional<DungeonNodes> dungeon;
};

// The name stays empty, so the land bears the climate's name alone, such as "taiga".
Biome land(int y_min, const char* top, BiomeLayer filler) {
    return {.y_min = y_min, .top = {top, 1}, .filler = std::move(filler)};
}

Biome shore(const char* suffix, int y_min, const char* soil, int filler_depth, int blend = 0) {
    return {.name = suffix,
            .y_min = y_min,
            .top = {soil, 1},
            .filler = {soil, filler_depth},
            .vertical_blend = blend};
}

Biome ocean(int blend) {
    // A sea is a shore of sand that reaches down to `deepest_sea`. Its caves hold water only; lava
    // is left to the deep rock.
    Biome sea = shore("_ocean", deepest_sea, sand, 3, blend);
    sea.cave_liquids = {water};
    return sea;
}

// Stone, river and dungeon are set on the sheet alone, which spans y -8 and up, so the sea below
// it from -9 does not get them. The empty braces at the end replace the default sand riverbed with
// none, and only the sheet has its gravel.
Climate ice_sheet() {
    Biome sheet = land(-8, snowblock, {snowblock, 3});
    sheet.stone = "default:cave_ice";
    sheet.river_water = ice;
    sheet.riverbed = {gravel, 2};
    sheet.dungeon = {ice, "", "stairs:stair_ice"};
    Biome sea = ocean(0);
    sheet.water_top = sea.water_top = {ice, 10};
    return {"icesheet", 0, 73, {sheet, sea}, snowblock, "", {}};
}

Climate tundra() {
    // The highland names no top or filler, only snow as dust. It begins at 47, which leaves 2 to
    // 46 to the lowland, -3 to 1 to the beach and -4 downwards to the sea.
    const Biome highland{.name = "_highland", .y_min = 47, .dust = snow};
    Biome lowland = land(2, "default:permafrost_with_stones", {"default:permafrost", 1});
    lowland.vertical_blend = 4;
    return {"tundra", 0,  40,         {highland, lowland, shore("_beach", -3, gravel, 2, 1), ocean(1)},
            "",       "", {gravel, 2}};
}

// Names are joined from climate and suffix, and the decorations refer to the results, such as
// "grassland_dunes". Renaming a climate or a suffix here means changing them there too.
std::vector<Climate> climates() {
    constexpr const char* grass = "default:dirt_with_grass";
    constexpr const char* snowy_dirt = "default:dirt_with_snow";
    constexpr const char* dry_dirt = "default:dry_dirt";
    constexpr const char* desert_sand = "default:desert_sand";
    constexpr const char* desert_stone = "default:desert_stone";
    constexpr const char* silver_sand = "default:silver_sand";
    // clang-format off
    return {
        ice_sheet(),
        tundra(),
        {"taiga", 25, 70, {land(4, snowy_dirt, {dirt, 3}), ocean(1)}, snow},
        {"snowy_grassland", 20, 35, {land(4, snowy_dirt, {dirt, 1}), ocean(1)}, snow},
        {"grassland", 50, 35, {land(6, grass, {dirt, 1}), shore("_dunes", 4, sand, 2, 1), ocean(0)}},
        {"coniferous_forest", 45, 70,
         {land(6, "default:dirt_with_coniferous_litter", {dirt, 3}), shore("_dunes", 4, sand, 3, 1), ocean(0)}},
        {"deciduous_forest", 60, 68, {land(1, grass, {dirt, 3}), shore("_shore", -1, dirt, 3), ocean(1)}},
        {.name = "desert", .heat = 92, .humidity = 16,
         .biomes = {land(4, desert_sand, {desert_sand, 1}), ocean(1)}, .stone = desert_stone,
         .dungeon = {{desert_stone, "", "stairs:stair_desert_stone"}}},
        {.name = "sandstone_desert", .heat = 60, .humidity = 0,
         .biomes = {land(4, sand, {sand, 1}), ocean(0)}, .stone = "default:sandstone",
         .dungeon = {{"default:sandstonebrick", "", "stairs:stair_sandstone_block"}}},
        {"cold_desert", 40, 0, {land(4, silver_sand, {silver_sand, 1}), ocean(1)}},
        {"savanna", 89, 42,
         {land(1, "default:dry_dirt_with_dry_grass", {dry_dirt, 1}), shore("_shore", -1, dry_dirt, 3), ocean(1)}},
        {"rainforest", 86, 65,
         {land(1, "default:dirt_with_rainforest_litter", {dirt, 3}), shore("_swamp", -1, dirt, 3), ocean(1)}},
    };
    // clang-format on
}

/// Gives the biome what its climate says, where it does not say otherwise.
void inherit(Biome& biome, const Climate& climate) {
    if (biome.dust.empty()) {
        biome.dust = climate.dust;
    }
    if (biome.stone.empty()) {
        biome.stone = climate.stone;
    }
    if (biome.riverbed.node.empty()) {
        biome.riverbed = climate.riverbed;
    }
    // Unlike the fields above, a dungeon given by the climate replaces the biome's own. The ice
    // sheet therefore sets its dungeon on the biome and leaves the climate's unset.
    if (climate.dungeon) {
        biome.dungeon = *climate.dungeon;
    }
}

}  // namespace

void register_biomes(Terrain& terrain) {
    for (const Climate& climate : climates()) {
        // Starts afresh for each climate, so its topmost biome has no upper limit but
        // `any_height`.
        int y_max = any_height;
        const auto add = [&](Biome biome) {
            biome.name = climate.name + biome.name;
            // Hands over the current limit and stores the next one in a single step. For the
            // deciduous forest the land gets 1 and up, the shore -1 to 0, the sea -255 to -2, and
            // the deep rock -256 and below.
            biome.y_max = std::exchange(y_max, biome.y_min - 1);
            biome.heat_point = climate.heat;
            biome.humidity_point = climate.humidity;
            // An empty wall means that neither biome nor climate chose a dungeon.
            if (biome.dungeon.wall.empty()) {
                biome.dungeon = {"default:cobble", "default:mossycobble", "stairs:stair_cobble"};
            }
            terrain.register_biome(std::move(biome));
        };
        // Taken by copy, since the climate is const and `inherit` writes to the biome.
        for (Biome biome : climate.biomes) {
            inherit(biome, climate);
            add(std::move(biome));
        }
        // Added without `inherit`, so it has no dust, stone or riverbed from its climate, and its
        // dungeons are of cobble even under a desert.
        add({.name = "_under", .y_min = -any_height, .cave_liquids = {water, "default:lava_source"}});
    }
}

}  // namespace tessalune::default_
