/*
 * Builds the fixed biomes and plants of the classic generator from small tables. Each zone becomes
 * two biomes, land and shore, and two more without a zone lie beneath them all. Trees are drawn in
 * code as schematics and tied to their zone by name, so a zone's name in the plant table must
 * match the one in the biome table.
 */
#include "engine/terrain/classic.h"

namespace tessalune {
namespace {

constexpr int lava_below = -256;
constexpr int highest_beach = 2;

struct Zone {
    const char* name;
    double heat, humidity;
    const char *top, *filler, *stone, *dust, *shore;
    BiomeLayer water_top;
};

struct TreeKind {
    const char *trunk, *leaves, *fruit;
    int trunk_height;
    /// The radius of each layer of the crown, which ends one node above the trunk.
    std::vector<int> crown;
};

// Draws the tree cell by cell. For a trunk of 5 and a crown of {2, 2, 1} the height is 7: the
// trunk fills y = 1 to 5, the crown y = 4 to 6, and fruit may hang at y = 3 around the trunk.
// Layer 0, level with the ground, stays empty. Crown radii must not exceed `radius`, or the box
// cuts them off.
Schematic draw_tree(const TreeKind& kind) {
    constexpr int radius = 2;
    constexpr std::uint8_t fringe_chance = 70;
    constexpr std::uint8_t fruit_chance = 20;
    // The order must match that of `names` below, which these values index.
    enum Name : std::uint16_t { trunk, leaves, fruit };

    const int height = kind.trunk_height + 2;
    Schematic tree{.size = {2 * radius + 1, height, 2 * radius + 1},
                   .layer_chances = std::vector(height, Schematic::always),
                   .names = {kind.trunk, kind.leaves, kind.fruit}};
    // This layer lies below the crown of each kind in classic_plants, so its lower chance bears on
    // the trunk and not on the leaves.
    tree.layer_chances[2] = Schematic::always / 2;
    for (const Pos pos : Area{{-radius, 0, -radius}, {radius, height - 1, radius}}) {
        const int layer = pos.y - (height - static_cast<int>(kind.crown.size()));
        const int reach = layer >= 0 ? kind.crown[layer] : -1;
        const int far = std::max(std::abs(pos.x), std::abs(pos.z));
        // Without the test for `far > 0`, the single leaf of a layer of radius 0 would count as a
        // corner and could be missing.
        const bool corner = far > 0 && far == reach && std::abs(pos.x) == std::abs(pos.z);
        Schematic::Cell cell{.name = leaves, .chance = 0};
        // Tested before the crown, so that the trunk runs on up through the leaves.
        if (far == 0 && pos.y > 0 && pos.y <= kind.trunk_height) {
            cell = {.name = trunk, .force = true};
        } else if (far <= reach) {
            cell.chance = corner ? fringe_chance : Schematic::always;
        } else if (layer == -1 && far == 1) {
            cell = {.name = fruit, .chance = fruit_chance};
        }
        // Cells carry no position, so an empty one is pushed too; skipping it would shift all that
        // follow.
        tree.cells.push_back(cell);
    }
    return tree;
}

// Only the zone's land biome is named, so its "_shore" twin gets no trees.
ClassicPlant tree(const char* zone, double density, double variation, const TreeKind& kind) {
    return {{.place_on = {"mapgen_dirt_with_grass", "mapgen_dirt_with_snow"},
             .noise = noise_params(density, variation, 140, 3119, 2),
             .biomes = {zone},
             .placement = {.center_x = true, .center_z = true}},
            draw_tree(kind)};
}

}  // namespace

std::vector<Biome> classic_biomes() {
    const Zone zones[] = {
        {"meadow", 52, 45, "mapgen_dirt_with_grass", "mapgen_dirt", "", "", "mapgen_sand"},
        {"jungle", 88, 78, "mapgen_dirt_with_grass", "mapgen_dirt", "", "", "mapgen_sand"},
        {"desert", 95, 18, "mapgen_desert_sand", "mapgen_desert_sand", "mapgen_desert_stone", "",
         "mapgen_sand"},
        {"taiga", 8, 65, "mapgen_dirt_with_snow", "mapgen_dirt", "", "mapgen_snow", "mapgen_gravel"},
        {"tundra", 0, 20, "mapgen_snowblock", "mapgen_dirt", "", "", "mapgen_gravel", {"mapgen_ice", 2}},
    };
    const DungeonNodes cobble{"mapgen_cobble", "mapgen_mossycobble", "mapgen_stair_cobble"};
    const DungeonNodes temple{"mapgen_desert_stone", "", "mapgen_stair_desert_stone"};

    std::vector<Biome> biomes;
    // The heights join without gaps: land from 3 up, shore from -32 to 2, then the two common
    // layers from -256 to -33 and from -257 down.
    for (const Zone& zone : zones) {
        Biome land{.name = zone.name,
                   .y_min = highest_beach + 1,
                   .heat_point = zone.heat,
                   .humidity_point = zone.humidity,
                   .dust = zone.dust,
                   .top = {zone.top, 1},
                   .filler = {zone.filler, 3},
                   .stone = zone.stone,
                   .water_top = zone.water_top,
                   .dungeon = std::string_view(zone.stone).empty() ? cobble : temple};
        // Copied before the land is adjusted below, so the shore keeps the zone's climate, stone
        // and dungeon nodes, while the later changes to one do not reach the other.
        Biome shore = land;
        shore.name += "_shore";
        shore.y_min = -32;
        shore.y_max = highest_beach;
        // One node serves as both layers, which makes the shore 4 nodes deep.
        shore.top = shore.filler = {zone.shore, 2};
        // In the green zones the grass runs right down to the water.
        if (land.top.node == "mapgen_dirt_with_grass") {
            land.y_min = 1;
            shore.y_max = 0;
            shore.vertical_blend = 2;
        }
        biomes.insert(biomes.end(), {land, shore});
    }
    biomes.push_back({.y_min = lava_below, .y_max = -33, .top = {"mapgen_gravel", 2}, .dungeon = cobble});
    biomes.push_back({.y_max = lava_below - 1,
                      .cave_liquids = {"mapgen_water_source", "mapgen_lava_source"},
                      .dungeon = cobble});
    return biomes;
}

std::vector<ClassicPlant> classic_plants() {
    // The last entry has no shape and sets a single node. At a ratio of 0.12, a square of 16 by 16
    // nodes gets about 31 of them.
    return {
        tree("meadow", 0.002, 0.004, {"mapgen_tree", "mapgen_leaves", "mapgen_apple", 5, {2, 2, 1}}),
        tree("meadow", 0.004, 0.016, {"mapgen_tree", "mapgen_leaves", "", 5, {1, 2, 2, 1}}),
        tree("jungle", 0.05, 0.02, {"mapgen_jungletree", "mapgen_jungleleaves", "", 11, {1, 2, 2, 2, 1}}),
        tree("taiga", 0.014, 0.014, {"mapgen_pine_tree", "mapgen_pine_needles", "", 9, {2, 1, 2, 1, 1, 0}}),
        {{.place_on = "mapgen_dirt_with_grass",
          .fill_ratio = 0.12,
          .biomes = {"jungle"},
          .nodes = {"mapgen_junglegrass"}}},
    };
}

}  // namespace tessalune
