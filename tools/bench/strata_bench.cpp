// What the strata of the extra stones cost each new chunk, on land as the generator leaves it.
#include <chrono>

#include <benchmark/benchmark.h>

#include "engine/core/files.h"
#include "engine/server/server.h"
#include "mods/game.h"
#include "mods/gloamery/gloamery.h"
#include "mods/gloamery/strata.h"
#include "tools/bench/server_runs.h"

namespace tessalune {
namespace {

/// New chunks and the land around them as they are before the strata are laid, so that they can be laid
/// again and again.
using Snapshots = ChunkSnapshots<chunk_shell>;

/// The argument is the chunk's storey: 0 spans the sea level, 1 lies below it, and so on. Its neighbours are
/// made first, as they mostly are in play, so that the strata read and write the land around it too.
void strata_of_a_chunk(benchmark::State& state) {
    const TemporaryFolder folder;
    Server server({.folder = folder.path(),
                   .packages = game_snapshotting_before<Snapshots>("gloamery"),
                   .seed = 1,
                   .terrain = "v7",
                   .threads = 0,
                   .log = [](LogLevel, std::string_view) {}});
    const Pos corner{-32, -32 - chunk_size * static_cast<int>(state.range(0)), -32};
    for (const Pos neighbor : Area::around({}, 1)) {
        if (neighbor != Pos{}) {
            const Pos other = corner + neighbor * chunk_size;
            server.world.generate_area({other, other});
        }
    }
    server.world.generate_area({corner, corner});
    const auto& [chunk, land] = server.packages.get<Snapshots>().before.back();
    gloamery::Strata strata(server.packages.get<gloamery::Gloamery>());
    for ([[maybe_unused]] auto _ : state) {
        server.world.write_buffer(land);
        const auto start = std::chrono::steady_clock::now();
        strata.generate(chunk);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(strata_of_a_chunk)->DenseRange(0, 5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessalune
