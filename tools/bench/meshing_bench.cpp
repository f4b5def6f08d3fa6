// What a worker spends on one block of the land's surface, from the snapshot to the finished vertices.
#include <benchmark/benchmark.h>

#include "client/meshing/block_mesh.h"
#include "engine/core/files.h"
#include "engine/core/noise.h"
#include "engine/core/random.h"

namespace tessalune::client {
namespace {

// Grows one piece of land from fixed seeds and times how its surface blocks become quads.
// grow_land fills a map with soil, grass and trees, and mesh_surface_block then snapshots and
// meshes the same 16 blocks, 4 by 4, over and over with the map unchanged. Meadow and forest
// differ only in how rare the trees are.
constexpr Area measured_blocks = {{0, 0, 0}, {3, 0, 3}};

/// Rolling grassland whose surface lies in the blocks at height 0, with a tree on one column in so many.
void grow_land(Map& map, int tree_rarity) {
    const Content& content = map.content();
    // One block more on every side, above and below included, gives each measured block all its
    // neighbours: 6 by 3 by 6, so 108 blocks.
    for (const Pos block : measured_blocks.grown(1)) {
        map.insert(block, Block({air_id, sunlight}));
    }
    const Noise relief({.offset = 5, .scale = 3, .spread = {20, 20, 20}}, 1);
    Random random(1);
    const Area nodes = nodes_of(measured_blocks.grown(1));
    for (const Pos column : Area{nodes.min, nodes.max.with_y(nodes.min.y)}) {
        const Pos ground = column.with_y(round_to_int(relief.at(column.x, column.z)));
        const auto fill = [&](Area area, const char* name, std::uint8_t light) {
            const Voxel voxel = {content.id(name), light};
            for (const Pos pos : area) {
                map.set_voxel(pos, voxel);
            }
        };
        fill({column, ground}, "bench:soil", 0);
        if (random.one_in(tree_rarity)) {
            // The leaves, 5 by 3 by 5, go in first because the trunk then replaces those in its
            // way, at 4 and 5 above the ground.
            fill({ground.offset(-2, 4, -2), ground.offset(2, 6, 2)}, "bench:leaves", 13);
            fill({ground, ground.above(5)}, "bench:soil", 0);
        } else if (random.one_in(8)) {
            fill({ground.above(), ground.above()}, "bench:grass", sunlight);
        }
    }
}

void mesh_surface_block(benchmark::State& state, int tree_rarity) {
    Content content;
    content.register_node("bench:soil", {}, {});
    content.register_node("bench:grass", {},
                          {.drawtype = DrawType::plantlike, .waving = Waving::plant, .holds_light = true});
    content.register_node("bench:leaves", {},
                          {.drawtype = DrawType::allfaces, .waving = Waving::leaves, .holds_light = true});
    content.freeze();
    Map map(content);
    grow_land(map, tree_rarity);
    const TemporaryFolder no_media;
    const Log silent([](LogLevel, std::string_view) {});
    Assets assets(no_media.path(), silent);
    const NodeLooks looks(content, assets);

    std::size_t quads = 0;
    // A pass counts as 16 iterations, so the time shown is for one block. The quads are divided by
    // the same count: 32000 in a pass would show as 2000.
    while (state.KeepRunningBatch(measured_blocks.volume())) {
        for (const Pos block : measured_blocks) {
            quads += mesh_block(BlockSnapshot(map, block), looks).quads.size();
        }
    }
    state.counters["quads"] = benchmark::Counter(double(quads), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(mesh_surface_block, meadow, 400)->Unit(benchmark::kMicrosecond);
// A canopy covers 25 columns, so before overlaps leaves stand over 25 columns in 40 here, against
// 25 in 400 in the meadow.
BENCHMARK_CAPTURE(mesh_surface_block, forest, 40)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessalune::client
