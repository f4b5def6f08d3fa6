/*
 * Tests what the base game registers for each map generator and the land that comes out of it.
 * Some tests only read the registered biomes, ores, decorations and schematics; others generate
 * land and count or inspect its nodes. Most worlds run on the packages up to "default", so the
 * expected counts stay independent of later ones. Seeds and areas are fixed, which makes a failure
 * repeatable.
 */
#include <gmock/gmock.h>

#include "tools/testing/test_world.h"

namespace tessalune {
namespace {

/// So that what later packages add to the land does not count.
std::vector<PackageEntry> base_game() {
    std::vector<PackageEntry> packages = game_packages();
    // Erasure begins one past the entry of "default", so that package stays as the last one. The
    // list must contain it.
    packages.erase(std::ranges::find(packages, "default", &PackageEntry::name) + 1, packages.end());
    return packages;
}

/// Every node that the registrations name. Stairs and mushrooms come with later packages.
std::set<std::string> named_nodes(const Terrain& terrain) {
    // A set, since the same node is named by many registrations and needs to be looked up once.
    std::set<std::string> names;
    const auto add = [&](const std::vector<std::string>& more) { names.insert(more.begin(), more.end()); };
    for (const Biome& biome : terrain.biomes()) {
        add({biome.dust, biome.top.node, biome.filler.node, biome.stone, biome.water_top.node,
             biome.river_water, biome.riverbed.node, biome.dungeon.wall, biome.dungeon.alternative});
        add(biome.cave_liquids);
    }
    for (const Ore& ore : terrain.ores()) {
        add({ore.node});
        add(ore.hosts.names);
    }
    for (const Decoration& decoration : terrain.decorations()) {
        add(decoration.nodes);
        add(decoration.place_on.names);
        // A decoration that places a schematic names its nodes in that file, so the file is loaded
        // and its names join the rest.
        if (!decoration.schematic.empty()) {
            add(Schematic::load(decoration.schematic).names);
        }
    }
    // Names that point to no node of the base game are dropped here, as the lookup in the test
    // would fail on them.
    std::erase_if(names,
                  [](const std::string& name) { return name.empty() || name.starts_with("flowers:"); });
    return names;
}

TEST(Mapgen, EachGeneratorGetsItsOwnSetsAndEveryNameInThemExists) {
    // The numbers are exact, so whoever adds or removes a registration must change them here. The
    // v6 row expects no biomes, so its decorations can pass the last loop only if they name none.
    for (const auto& [generator, biomes, ores, decorations] :
         {std::tuple{"v7", 43U, 33U, 42U}, {"v6", 0U, 27U, 8U}}) {
        TestWorld game({.terrain = generator}, base_game());
        const Terrain& terrain = game->terrain;
        EXPECT_EQ(terrain.biomes().size(), biomes);
        EXPECT_EQ(terrain.ores().size(), ores);
        EXPECT_EQ(terrain.decorations().size(), decorations);
        // Generator code may use alias names, and these must lead to the real node.
        EXPECT_EQ(game->content.resolve("mapgen_pine_needles"), "default:pine_needles");
        for (const std::string& name : named_nodes(terrain)) {
            EXPECT_TRUE(game->content.find_node(name)) << name;
        }
        for (const Decoration& decoration : terrain.decorations()) {
            for (const std::string& biome : decoration.biomes) {
                EXPECT_TRUE(terrain.find_biome(biome)) << biome;
            }
        }
    }
}

TEST(Mapgen, BiomesAreStackedByHeightAndTheDeepRockIsTheSameEverywhere) {
    TestWorld game({}, base_game());
    // Each row holds the name, lowest y, highest y, stone and dungeon wall. Neighbours in a stack
    // must meet without a gap or an overlap: tundra ends at 46 and tundra_highland starts at 47,
    // icesheet_ocean ends at -9 and icesheet starts at -8.
    const std::tuple<const char*, int, int, const char*, const char*> cases[] = {
        {"tundra_highland", 47, 31000, "", "default:cobble"},
        {"tundra", 2, 46, "", "default:cobble"},
        {"grassland_dunes", 4, 5, "", "default:cobble"},
        {"icesheet", -8, 31000, "default:cave_ice", "default:ice"},
        {"icesheet_ocean", -255, -9, "", "default:cobble"},
        {"desert_ocean", -255, 3, "default:desert_stone", "default:desert_stone"},
        {"desert_under", -31000, -256, "", "default:cobble"},
    };
    for (const auto& expected : cases) {
        const Biome& biome = *game->terrain.find_biome(std::get<0>(expected));
        // Ties the five fields in the order of the table's columns, so one comparison covers the
        // whole row.
        EXPECT_EQ(std::tie(biome.name, biome.y_min, biome.y_max, biome.stone, biome.dungeon.wall), expected);
    }
}

TEST(Mapgen, APlayerStartsOnDryGroundWithEveryLandBiomeWithinAThousandNodes) {
    for (const std::uint64_t seed : {1, 2, 3}) {
        TestWorld game({.terrain = "v7", .seed = seed}, base_game());
        // Nodes are centred on whole numbers, so feet on top of a node at y 4 are at 4.5, right
        // where rounding turns. The extra 0.1 makes that 4.6, which rounds to 5, the node the feet
        // are in.
        const Pos feet = game.join("ann")->position().offset(0, 0.1, 0).rounded();
        EXPECT_TRUE(game.node(feet.below()).def().walkable);
        EXPECT_FALSE(game.node(feet).def().is_liquid());
        EXPECT_FALSE(game.node(feet.above()).def().walkable);

        std::set<const Biome*> seen;
        // Steps from -20 to 20 times 50 give columns from -1000 to 1000 on both axes, 41 by 41 or
        // 1681 in all. Each is asked for its biome at ground level without generating any land.
        for (const Pos step : Area{{-20, 0, -20}, {20, 0, 20}}) {
            const Pos column = step * 50;
            seen.insert(
                game->terrain.biome_at(column.with_y(game->terrain.ground_level(column.x, column.z))));
        }
        for (const Biome& biome : game->terrain.biomes()) {
            // A biome is expected if it lies wholly at or above the water level, or if it reaches
            // up to 31000. The second half takes in icesheet, which runs from -8 to 31000;
            // desert_ocean, from -255 to 3, is no land biome.
            const bool on_land = biome.y_min >= Terrain::water_level || biome.y_max >= 31000;
            // Biomes are compared by address, so biome_at must point into the same list that
            // biomes() returns.
            EXPECT_TRUE(!on_land || seen.contains(&biome)) << biome.name << " with seed " << seed;
        }
    }
}

TEST(Mapgen, NoCrownHangsOverAPlaceWhereAPlayerMayStart) {
    // A pine forest with clearings, where a crown once hung over the start.
    TestWorld game({.terrain = "v7", .seed = 18}, base_game());
    const Area around{{-100, 0, -36}, {-28, 0, 36}};
    // Land is made 16 nodes beyond each side, so that trees rooted outside the searched area can
    // still hang their crowns into it.
    game->world.generate_area({around.min.offset(-16, 0, -16), around.max.offset(16, 60, 16)});
    int fit = 0;
    // Tries every third column: x from -100 to -28 and z from -36 to 36 give 25 by 25, or 625
    // columns. The inner loop sets x anew for each row.
    for (Pos pos = around.min; pos.z <= around.max.z; pos.z += 3) {
        for (pos.x = around.min.x; pos.x <= around.max.x; pos.x += 3) {
            // No level means that the generator does not offer this column as a start, so there is
            // nothing to check.
            if (const std::optional<int> level = game->terrain.spawn_level(pos.x, pos.z)) {
                ++fit;
                // The player fills two nodes, so both the one at the feet and the one at the head
                // must be free.
                for (const int y : {*level, *level + 1}) {
                    const NodeDef& there = game.node(pos.with_y(y)).def();
                    EXPECT_FALSE(there.walkable || there.is_liquid())
                        << there.name << " at " << pos.x << "," << y << "," << pos.z;
                }
            }
        }
    }
    // Without this the test would also pass if no column were ever fit.
    EXPECT_GT(fit, 10);
}

TEST(Mapgen, ASeedGivesTheSameLandWithItsLightAndTheCallbacksWorkWhateverTheNumberOfWorkers) {
    // Nine chunks around the origin, with every package, so that the chunks' callbacks take part.
    constexpr Area land{{-112, -32, -112}, {127, 47, 127}};
    // Builds the land in a fresh folder each time, so that the second run cannot load what the
    // first one saved. Only the thread count differs between runs.
    const auto make = [&](int threads) {
        const TemporaryFolder folder;
        Server server({.folder = folder.path(),
                       .packages = game_packages(),
                       .seed = 5,
                       .terrain = "v7",
                       .clock = Clock::Mode::simulated,
                       .threads = threads,
                       .log = [](LogLevel, std::string_view) {}});
        server.world.generate_area(land);
        const VoxelBuffer made = server.world.read_buffer(land);
        server.shut_down();
        // Copies the voxels out as one flat run of 240 * 80 * 240 = 4,608,000, so that they
        // outlive the server and its folder.
        return std::vector<Voxel>(&made[0], &made[0] + land.volume());
    };
    const std::vector<Voxel> alone = make(0);
    const std::vector<Voxel> shared = make(4);
    // Stops here on a difference in size, before the contents are compared.
    ASSERT_EQ(alone.size(), shared.size());
    EXPECT_TRUE(alone == shared);
    // Two lands without any light would be equal as well, so some voxel must have full daylight.
    EXPECT_GT(std::ranges::count_if(alone, [](Voxel voxel) { return voxel.day_light() == 15; }), 0);
}

TEST(Mapgen, NewLandHasTreesPlantsAndOres) {
    for (const char* generator : {"v7", "v6"}) {
        SCOPED_TRACE(generator);
        TestWorld game({.terrain = generator}, base_game());
        const Pos spawn = game.join("ann")->position().rounded();
        // The box goes much further down than up, 100 against 30, to take in enough rock for the
        // ore counts below.
        std::map<std::string, int> nodes =
            game.count({spawn.offset(-70, -100, -70), spawn.offset(70, 30, 70)});
        std::map<std::string, int> groups;
        for (const auto& [name, count] : nodes) {
            EXPECT_TRUE(game->content.find_node(name)) << name;
            for (const auto& [group, rating] : game->content.item(name).groups) {
                // A node adds its count to every group it belongs to, so the groups may overlap.
                groups[group] += count;
            }
        }
        for (const char* group : {"soil", "tree", "leaves", "grass"}) {
            EXPECT_GT(groups[group], 10) << group;
        }
        for (const char* ore : {"default:stone_with_coal", "default:stone_with_copper"}) {
            // Indexing gives 0 for an ore that was not found, so a missing ore fails the check
            // like a rare one.
            EXPECT_GT(nodes[ore], 10) << ore;
        }
    }
}

TEST(Mapgen, PreciousOresLieDeep) {
    TestWorld game({.terrain = "flat"}, base_game());
    // Both samples measure 41 by 31 by 41 nodes, so depth is what sets them apart.
    const std::map<std::string, int> shallow = game.count({{0, -30, 0}, {40, 0, 40}});
    const std::map<std::string, int> deep = game.count({{0, -2200, 0}, {40, -2170, 40}});
    EXPECT_TRUE(shallow.contains("default:stone_with_coal"));
    for (const char* ore :
         {"default:stone_with_iron", "default:stone_with_gold", "default:stone_with_diamond"}) {
        EXPECT_FALSE(shallow.contains(ore)) << ore;
        EXPECT_TRUE(deep.contains(ore)) << ore;
    }
}

struct Tree {
    // The schematic's name without its ".vxm" ending, which the test adds.
    std::string file;
    /// Where the sapling stands in it, and how far above that it may reach.
    Pos sapling;
    int reach;
    /// None for leaves that never decay.
    std::optional<int> decay_radius;
};

/// No leaf may be beyond the reach of a trunk, whichever layers are left out.
void expect_lasting_leaves(const Schematic& shape, int radius, const Content& content) {
    const Area area{{}, shape.size};
    // The seed decides which of the optional layers are placed, so three seeds try different forms
    // of the same tree.
    for (std::uint64_t seed = 0; seed < 3; ++seed) {
        Random random(seed);
        VoxelBuffer grown(area);
        Stamp(shape, content).place(grown, {}, {}, random);
        // Trunks are known by the end of their names, which covers tree kinds such as pine_tree
        // and bush stems alike.
        const auto is_trunk = [&](Pos pos) {
            const std::string& name = content.node(grown.get(pos).id).name;
            return name.ends_with("tree") || name.ends_with("stem");
        };
        for (const Pos pos : area) {
            const std::string& name = content.node(grown.get(pos).id).name;
            // Anything but leaves, needles and apples counts as held from the start, so the search
            // below runs only for those.
            bool held = !name.ends_with("leaves") && !name.ends_with("needles") && !name.ends_with("apple");
            // With a radius of 0 the search sees just the node itself, so a shape tested that way
            // must have no leaves at all.
            const Area around = Area::around(pos, radius);
            for (auto near = around.begin(); !held && near != around.end(); ++near) {
                held = is_trunk(*near);
            }
            // ASSERT leaves only this function; the caller goes on with its next tree.
            ASSERT_TRUE(held) << pos_text(pos);
        }
    }
}

TEST(Mapgen, TreesFitTheirSaplingsAndKeepTheirLeaves) {
    TestWorld game({}, base_game());
    const Tree trees[] = {
        {"apple_tree_from_sapling", {3, 1, 3}, 6, 3},
        {"jungle_tree_from_sapling", {2, 1, 2}, 15, 2},
        {"emergent_jungle_tree_from_sapling", {3, 5, 3}, 31, 2},
        {"pine_tree_from_sapling", {2, 1, 2}, 14, 3},
        {"small_pine_tree_from_sapling", {2, 1, 2}, 14, 3},
        {"snowy_pine_tree_from_sapling", {2, 1, 2}, 14, 3},
        {"snowy_small_pine_tree_from_sapling", {2, 1, 2}, 14, 3},
        {"acacia_tree_from_sapling", {4, 1, 4}, 7, 2},
        {"aspen_tree_from_sapling", {2, 1, 2}, 12, 3},
        {"bush", {1, 1, 1}, 1, 1},
        {"acacia_bush", {1, 1, 1}, 1, 1},
        {"pine_bush", {1, 1, 1}, 1, 1},
        {"blueberry_bush", {1, 0, 1}, 1, std::nullopt},
        {"large_cactus", {2, 1, 2}, 5, 0},
    };
    for (const Tree& tree : trees) {
        SCOPED_TRACE(tree.file);
        const Schematic shape = Schematic::load(tree.file + ".vxm");
        // The sapling must be in the middle of the footprint: an offset of 3 calls for a width of
        // 3 * 2 + 1 = 7.
        EXPECT_EQ(shape.size.with_y(0), (tree.sapling * 2).offset(1, 0, 1).with_y(0));
        // The top layer is size.y - 1. For the apple tree it may be at most 1 + 6 = 7, so the
        // shape has no more than 8 layers.
        EXPECT_LE(shape.size.y - 1, tree.sapling.y + tree.reach);
        EXPECT_TRUE(shape.at(tree.sapling).force);
        // The sapling's cell is the only forced one, so no other cell claims the right to replace
        // what is in the way.
        EXPECT_EQ(std::ranges::count(shape.cells, true, &Schematic::Cell::force), 1);
        if (tree.decay_radius) {
            expect_lasting_leaves(shape, *tree.decay_radius, game->content);
        }
    }
    for (const auto& [wild_tree, radius] :
         {std::pair{"apple_tree.vxm", 3}, {"pine_tree.vxm", 3}, {"emergent_jungle_tree.vxm", 2}}) {
        // Wild trees replace no sapling, so only their leaves are checked.
        expect_lasting_leaves(Schematic::load(wild_tree), radius, game->content);
    }
}

TEST(Mapgen, NoTreeOutgrowsTheShellOfItsChunk) {
    TestWorld game({}, base_game());
    const int chunk_top = chunk_around({}).max.y;
    for (const Decoration& decoration : game->terrain.decorations()) {
        if (!decoration.schematic.empty()) {
            // The highest foot that the decoration can have in this chunk: its own upper limit or
            // the chunk's top, whichever is lower, moved by its offset.
            const int foot = std::min(decoration.y_max, chunk_top) + decoration.offset_y;
            // The foot layer counts as part of the height, hence the -1: a foot at 47 with 17
            // layers ends at 63.
            EXPECT_LE(foot + Schematic::load(decoration.schematic).size.y - 1, chunk_top + chunk_shell)
                << decoration.name;
        }
    }
}

}  // namespace
}  // namespace tessalune
