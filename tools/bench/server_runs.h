// What the benchmarks that run a whole server share: a silent world of every package, steps taken at the
// game's own pace while a player goes somewhere, and new chunks kept as the generator leaves them.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/clock.h"
#include "engine/server/server.h"
#include "engine/terrain/terrain.h"
#include "mods/game.h"

namespace tessalune {

/// Real seconds that `work` takes.
inline double seconds_of(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Every package over no land, with no workers and no log.
inline ServerOptions quiet_world(const std::filesystem::path& folder) {
    return {.folder = folder,
            .packages = game_packages(),
            .seed = 1,
            .terrain = "none",
            .threads = 0,
            .log = [](LogLevel, std::string_view) {}};
}

/// One step of `server` an iteration, each after `move(step)` and each followed by a sleep for the rest of
/// the step's time, so that the workers make land at the pace a player meets it. Shuts the server down, then
/// counts `99th_percentile_ms` and `max_ms` of the steps.
template <class Move>
void paced_steps(benchmark::State& state, Server& server, Move&& move) {
    std::vector<double> steps;
    for ([[maybe_unused]] auto _ : state) {
        move(steps.size());
        steps.push_back(seconds_of([&] { server.step(); }));
        state.SetIterationTime(steps.back());
        std::this_thread::sleep_for(std::chrono::duration<double>(step_seconds - steps.back()));
    }
    server.shut_down();
    std::ranges::sort(steps);
    state.counters["99th_percentile_ms"] = steps[steps.size() * 99 / 100] * 1000;
    state.counters["max_ms"] = steps.back() * 1000;
}

/// Keeps each new chunk as it is before the packages after it see it, with `shell` nodes of the land around
/// it, so that their work on it can be done again and again on the same land.
template <int shell = 0>
struct ChunkSnapshots : Package {
    explicit ChunkSnapshots(const Services& services) : Package(services) {
        terrain.on_generated.add([this](const Chunk& chunk) {
            before.emplace_back(chunk, world.read_buffer(chunk.area.grown(shell)));
        });
    }
    std::vector<std::pair<Chunk, VoxelBuffer>> before;
};

/// Every package, with `Snapshots` loaded just before `package`.
template <class Snapshots>
std::vector<PackageEntry> game_snapshotting_before(std::string_view package) {
    std::vector<PackageEntry> packages = game_packages();
    const auto place = std::ranges::find(packages, package, &PackageEntry::name);
    packages.insert(place, package_entry<Snapshots>("snapshots"));
    return packages;
}

}  // namespace tessalune
