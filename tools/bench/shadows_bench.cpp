// What the baked sun shadows cost: one block, and the steps of a player who walks through a forest by day.
#include <algorithm>
#include <chrono>
#include <thread>

#include <benchmark/benchmark.h>

#include "engine/core/files.h"
#include "engine/terrain/terrain.h"
#include "mods/game.h"
#include "mods/shadows/shadows.h"
#include "tools/harness/harness.h"

namespace tessalune {
namespace {

/// The middle of a stretch of forest, found by the climate alone.
Vec3 forest(const Terrain& terrain) {
    for (int x = 0; x < 20000; x += 32) {
        const Pos ground{x, terrain.ground_level(x, 0), 0};
        const Biome* biome = terrain.biome_at(ground);
        const Biome* ahead = terrain.biome_at(ground.offset(160, 0, 0));
        if (biome && ahead && biome->name == "deciduous_forest" && ahead->name == "deciduous_forest") {
            return Vec3(ground).offset(0, 2, 0);
        }
    }
    throw Error("no forest");
}

Harness forest_world(std::vector<PackageEntry> packages) {
    return Harness(std::move(packages), {.settings = {"time_speed=0", "log_level=warning"}, .terrain = "v7"},
                   [](LogLevel, std::string_view) {});
}

std::vector<PackageEntry> without_shadows() {
    std::vector<PackageEntry> packages = game_packages();
    std::erase_if(packages, [](const PackageEntry& package) { return package.name == "shadows"; });
    return packages;
}

double milliseconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// Bakes the blocks around a forest floor again and again, each made to need it anew.
void shadows_bake_forest_block(benchmark::State& state) {
    Harness game = forest_world(game_packages());
    const Vec3 start = forest(game->terrain);
    game.join("ann", start);
    game.step(2);
    auto& shadows = game.package<shadows::Shadows>();
    std::vector<Pos> blocks;
    for (const Pos block : Area::around(block_of(start.rounded()), 1)) {
        blocks.push_back(block);
    }
    std::size_t next = 0;
    for ([[maybe_unused]] auto _ : state) {
        // The same block baked twice changes nothing the second time; spoil it first so each bake writes.
        const Pos block = blocks[next++ % blocks.size()];
        state.PauseTiming();
        const Area nodes = nodes_of(block);
        VoxelBuffer lit = game->world.read_buffer(nodes);
        for (const Pos pos : nodes) {
            lit[lit.index(pos)].light |= 15;
        }
        game->world.write_light(lit, nodes);
        state.ResumeTiming();
        benchmark::DoNotOptimize(shadows.update_shadows(block));
    }
}
BENCHMARK(shadows_bake_forest_block)->Unit(benchmark::kMicrosecond);

/// Walks at 4 nodes a second through a forest at noon and times every step, on the real clock and at the
/// real pace, so that the shadows' time budget is what it is in a game and new land comes when it comes.
/// Once with the shadows and once without them, so that what the rest of the game costs can be told apart.
void shadows_walk_through_forest(benchmark::State& state) {
    const bool with_shadows = state.range(0) != 0;
    const double seconds = 60;
    for ([[maybe_unused]] auto _ : state) {
        const TemporaryFolder folder;
        Server server({.folder = folder.path(),
                       .packages = with_shadows ? game_packages() : without_shadows(),
                       .settings = {"time_speed=0", "log_level=warning"},
                       .seed = 1,
                       .terrain = "v7",
                       .clock = Clock::Mode::real,
                       .log = [](LogLevel, std::string_view) {}});
        server.clock.set_time_of_day(0.5);
        Vec3 at = forest(server.terrain);
        SimulatedPlayer ann(server, "ann");
        ann.move_to(at);
        ann.look({1, -0.2, 0});
        const auto paced_step = [&] {
            const auto start = std::chrono::steady_clock::now();
            server.step();
            const double took = milliseconds_since(start);
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(std::max(0.0, 50 - took)));
            return took;
        };
        // The land around the start first, as a player who has just arrived waits for it.
        while (!server.world.is_loaded(at.rounded().offset(0, -3, 0))) {
            paced_step();
        }
        for (int step = 0; step < 5 * steps_per_second; ++step) {
            paced_step();
        }
        std::vector<double> steps;
        for (int step = 0; step < seconds * steps_per_second; ++step) {
            at.x += 4 * step_seconds;
            at.y = server.terrain.ground_level(static_cast<int>(at.x), static_cast<int>(at.z)) + 1.5;
            ann.move_to(at);
            // A look that sweeps slowly from side to side, as a walker's does.
            ann.look({1, -0.2, 0.6 * std::sin(step * 0.01)});
            steps.push_back(paced_step());
        }
        server.shut_down();
        std::sort(steps.begin(), steps.end());
        state.counters["p50_ms"] = steps[steps.size() / 2];
        state.counters["p99_ms"] = steps[steps.size() * 99 / 100];
        state.counters["max_ms"] = steps.back();
        state.counters["over_25ms"] = static_cast<double>(
            std::count_if(steps.begin(), steps.end(), [](double ms) { return ms >= 25; }));
    }
}
BENCHMARK(shadows_walk_through_forest)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tessalune
