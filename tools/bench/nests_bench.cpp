// What the dragons' homes cost the game's thread: one nest or cavern carved into a chunk as the generator
// left it, the draws as it is ordered and the marker as it joins (with the carving on the worker beside it),
// and the steps of a player who flies over new land where every chunk is tried for a nest.

#include <benchmark/benchmark.h>

#include "engine/core/files.h"
#include "engine/server/server.h"
#include "engine/terrain/terrain.h"
#include "mods/game.h"
#include "mods/ostervane/nests.h"
#include "mods/ostervane/ostervane.h"
#include "tools/bench/server_runs.h"
#include "tools/harness/simulated_player.h"

namespace tessalune {
namespace {

/// New chunks as they are before the dragons see them, so that a home can be carved again and again.
using Snapshots = ChunkSnapshots<>;

/// 0: a nest on the surface; 1: a cavern a chunk below the sea. Of a row of chunks, the first that gets a
/// home is carved. The time is the game thread's: the draws as the chunk is ordered, and the joining with
/// its marker; "worker_ms" is the carving in the chunk's making.
void carve_a_home(benchmark::State& state) {
    const bool cavern = state.range(0) == 1;
    const TemporaryFolder folder;
    // The server's own homes leave the land alone, so that each chunk is seen as the generator left it.
    Server server({.folder = folder.path(),
                   .packages = game_snapshotting_before<Snapshots>("ostervane"),
                   .settings = {"nest_spawning=false", "cavern_spawning=false"},
                   .seed = 1,
                   .terrain = "v7",
                   .threads = 0,
                   .log = [](LogLevel, std::string_view) {}});
    server.settings.set("nest_spawn_rate", "1");
    server.settings.set("cavern_spawn_rate", "1");
    server.settings.set("nest_spawning", cavern ? "false" : "true");
    server.settings.set("cavern_spawning", "true");
    ostervane::Nests nests(server.packages.get<ostervane::Ostervane>());
    nests.make_tables();
    const int y = cavern ? -32 - chunk_size : -32;
    Snapshots& snapshots = server.packages.get<Snapshots>();
    std::optional<std::size_t> chosen;
    for (int x = -32; x < 40 * chunk_size && !chosen; x += chunk_size) {
        server.world.generate_area({{x, y, -32}, {x, y, -32}});
        const auto& [chunk, land] = snapshots.before.back();
        if (chunk.area.min != Pos{x, y, -32}) {
            continue;
        }
        NewChunk made{.chunk = chunk, .voxels = land};
        if (const auto attempt = nests.draw_attempt(chunk.area);
            attempt && nests.carve(made, *attempt).home) {
            chosen = snapshots.before.size() - 1;
        }
    }
    if (!chosen) {
        state.SkipWithError("no chunk got a home");
        return;
    }
    // Named, not bound, so that the timed work can capture it.
    const Chunk& chunk = snapshots.before[*chosen].first;
    const VoxelBuffer& land = snapshots.before[*chosen].second;
    double worker_seconds = 0;
    for ([[maybe_unused]] auto _ : state) {
        server.world.write_buffer(land);
        NewChunk made{.chunk = chunk, .voxels = land};
        std::optional<ostervane::Nests::Attempt> attempt;
        double game_thread = seconds_of([&] { attempt = nests.draw_attempt(chunk.area); });
        ostervane::Nests::Carving carving;
        worker_seconds += seconds_of([&] { carving = nests.carve(made, *attempt); });
        game_thread += seconds_of([&] {
            nests.joined(carving);
            if (carving.home) {
                nests.settle(*carving.home);
            }
        });
        state.SetIterationTime(game_thread);
    }
    state.counters["worker_ms"] =
        benchmark::Counter(worker_seconds * 1e3 / static_cast<double>(state.iterations()));
}
// A fixed count: the game thread's share is so small that a count chosen by its time would take long.
BENCHMARK(carve_a_home)->Arg(0)->Arg(1)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

/// A minute in real time, flying at 20 nodes a second over new land in which every chunk is tried for a
/// nest.
void fly_over_nests(benchmark::State& state) {
    constexpr double nodes_per_step = 20 * step_seconds;
    constexpr int height = 60;
    const TemporaryFolder folder;
    Server server({.folder = folder.path(),
                   .packages = game_packages(),
                   .settings = {"nest_spawn_rate=1"},
                   .seed = 1,
                   .terrain = "v7",
                   .log = [](LogLevel, std::string_view) {}});
    SimulatedPlayer flyer(server, "flyer");
    paced_steps(state, server, [&](std::size_t step) {
        flyer.move_to(Vec3{nodes_per_step * static_cast<double>(step), height, 0});
    });
}
BENCHMARK(fly_over_nests)->Iterations(1200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessalune
