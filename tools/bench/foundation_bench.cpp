// The costs on which all else builds: registering content, reading a node and moving a body.
#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "engine/content/recipes.h"
#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/physics/collision.h"

namespace tessalune {
namespace {

/// Stone up to the height 0 and air above, 128 nodes across.
struct Plain {
    Plain() {
        content.register_node("bench:stone", {}, {});
        content.freeze();
        // Blocks are 16 nodes wide, so this is -64 to 63 on x and z and -16 to 15 on y. The places
        // and bodies drawn below must keep within it.
        const Area blocks = {{-4, -1, -4}, {3, 0, 3}};
        for (const Pos block : blocks) {
            map.insert(block, Block());
        }
        const ContentId stone = content.id("bench:stone");
        // Voxels are set only once every block has been inserted.
        for (const Pos pos : nodes_of(blocks)) {
            map.set_voxel(pos, {pos.y <= 0 ? stone : air_id});
        }
    }

    Content content;
    Map map{content};
    Random random{1};
};

void read_node(benchmark::State& state) {
    Plain plain;
    std::array<Pos, 4096> places;
    for (Pos& pos : places) {
        // Drawn before the timed loop, so that only the reading is measured. The ranges are
        // exactly the map's: 17 of the 32 levels are stone, so about half the reads find it.
        pos = {plain.random.integer(-64, 63), plain.random.integer(-16, 15), plain.random.integer(-64, 63)};
    }
    std::size_t next = 0;
    for ([[maybe_unused]] auto _ : state) {
        // The index wraps round: after place 4095 comes place 0 again.
        benchmark::DoNotOptimize(plain.map.node(places[next++ % places.size()]).def().walkable);
    }
}
BENCHMARK(read_node);

void move_1000_walking_bodies(benchmark::State& state) {
    Plain plain;
    std::vector<Body> herd(1000);
    for (Body& body : herd) {
        // A node's top face is half a node above its centre, so 0.5 puts the feet on the stone at
        // y = 0. Starting within 60 leaves four nodes to the map's edge.
        body = {.box = {-0.4, 0, -0.4, 0.4, 1, 0.4},
                .position = {plain.random.real(-60, 60), 0.5, plain.random.real(-60, 60)},
                .velocity = yaw_to_dir(plain.random.real(0, 2 * pi)) * 2,
                .acceleration = {0, -9.8, 0},
                .step_height = 1.1};
    }
    for ([[maybe_unused]] auto _ : state) {
        // By value, so that every pass moves each body from the same start and none wanders off.
        // As a pass moves 1000 bodies, its microseconds read as nanoseconds per body.
        for (Body body : herd) {
            benchmark::DoNotOptimize(move_body(plain.map, body, step_seconds));
        }
    }
}
BENCHMARK(move_1000_walking_bodies)->Unit(benchmark::kMicrosecond);

void register_3000_nodes_and_2000_recipes(benchmark::State& state) {
    for ([[maybe_unused]] auto _ : state) {
        // Made anew in each pass, since the same names are registered every time; destroying both
        // is timed as well.
        Content content;
        Recipes recipes(content);
        for (int number = 0; number < 3000; ++number) {
            const std::string name = fmt::format("bench:material_{}", number);
            content.register_node(name, {.groups = {{"cracky", 3}, {"stone", 1}}}, {.tiles = {"stone.png"}});
            // Materials 0 to 1999 each get a two by two recipe with one empty cell. Its group
            // takes in all 3000 nodes, even those registered later.
            if (number < 2000) {
                recipes.shaped({name, 4}, {{name, ""}, {name, "group:stone"}});
            }
        }
        content.freeze();
        recipes.freeze();
    }
}
BENCHMARK(register_3000_nodes_and_2000_recipes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessalune
