// What the dragons' homes cost the game's thread: carving one nest or cavern into a chunk as the generator
// left it, buffer and marker included, and the steps of a player who flies over new land where every chunk
// is tried for a nest.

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
/// home is carved.
void carve_a_home(benchmark::State& state) {
    const bool cavern = state.range(0) == 1;
    const TemporaryFolder folder;
    Server server({.folder = folder.path(),
                   .packages = game_snapshotting_before<Snapshots>("ostervane"),
                   .seed = 1,
                   .terrain = "v7",
                   .threads = 0,
                   .log = [](LogLevel, std::string_view) {}});
    server.settings.set("nest_spawn_rate", "1");
    server.settings.set("cavern_spawn_rate", "1");
    server.settings.set("nest_spawning", cavern ? "false" : "true");
    ostervane::Nests nests(server.packages.get<ostervane::Ostervane>());
    const int y = cavern ? -32 - chunk_size : -32;
    Snapshots& snapshots = server.packages.get<Snapshots>();
    std::optional<std::size_t> chosen;
    for (int x = -32; x < 40 * chunk_size && !chosen; x += chunk_size) {
        server.world.generate_area({{x, y, -32}, {x, y, -32}});
        const auto& [chunk, land] = snapshots.before.back();
        if (chunk.area.min != Pos{x, y, -32}) {
            continue;
        }
        server.world.write_buffer(land);
        if (nests.carve(chunk)) {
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
    for ([[maybe_unused]] auto _ : state) {
        server.world.write_buffer(land);
        state.SetIterationTime(seconds_of([&] {
            if (const std::optional<ostervane::Nests::Home> home = nests.carve(chunk)) {
                nests.settle(*home);
            }
        }));
    }
}
BENCHMARK(carve_a_home)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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
