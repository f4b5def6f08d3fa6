// How fast new land is made, and what making it does to the length of a step.

#include <benchmark/benchmark.h>

#include "engine/core/files.h"
#include "engine/server/server.h"
#include "mods/game.h"
#include "tools/bench/server_runs.h"
#include "tools/harness/simulated_player.h"

namespace tessalune {
namespace {

/// 75 chunks.
constexpr Area box{{-192, -112, -192}, {207, 127, 207}};

ServerOptions new_world(const TemporaryFolder& folder, int threads) {
    return {.folder = folder.path(),
            .packages = game_packages(),
            .seed = 1,
            .terrain = "v7",
            .threads = threads,
            .log = [](LogLevel, std::string_view) {}};
}

/// With ores, decorations and light. The first argument is the number of workers, and the second whether
/// the packages that come after the base game, with their callbacks, take part.
void generate_box(benchmark::State& state) {
    for ([[maybe_unused]] auto _ : state) {
        const TemporaryFolder folder;
        ServerOptions options = new_world(folder, static_cast<int>(state.range(0)));
        while (state.range(1) == 0 && options.packages.back().name != "default") {
            options.packages.pop_back();
        }
        Server server(std::move(options));
        state.SetIterationTime(seconds_of([&] { server.world.generate_area(box); }));
    }
    state.SetItemsProcessed(state.iterations() * box.volume());
}
BENCHMARK(generate_box)->Args({0, 0})->Args({7, 1})->UseManualTime()->Unit(benchmark::kMillisecond);

/// Twenty seconds in real time, at several times a player's speed.
void run_into_new_land(benchmark::State& state) {
    constexpr double nodes_per_step = 1;
    const TemporaryFolder folder;
    Server server(new_world(folder, Workers::default_count()));
    SimulatedPlayer runner(server, "runner");
    paced_steps(state, server, [&](std::size_t step) {
        const int x = round_to_int(nodes_per_step * static_cast<double>(step));
        runner.move_to(Pos{x, std::max(server.terrain.ground_level(x, 0), Terrain::water_level) + 1, 0});
    });
}
BENCHMARK(run_into_new_land)->Iterations(400)->UseManualTime()->Unit(benchmark::kMillisecond);

void biome_at_a_point(benchmark::State& state) {
    const TemporaryFolder folder;
    const Server server(new_world(folder, 0));
    int x = 0;
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(server.terrain.biome_at({x++ % world_limit, 8, 0}));
    }
}
BENCHMARK(biome_at_a_point);

/// What the search for a new player's start costs for each column that it tries.
void spawn_level_of_a_column(benchmark::State& state) {
    const TemporaryFolder folder;
    const Server server(new_world(folder, 0));
    int x = 0;
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(server.terrain.spawn_level(x, 0));
        x += 12;
    }
}
BENCHMARK(spawn_level_of_a_column);

}  // namespace
}  // namespace tessalune
