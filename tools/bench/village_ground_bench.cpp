// What the village protection costs a question, as an explosion asks one for each node of a cube: inside a
// village of forty plots among thirty others, with the switch on and off, and far from every village. And
// what the search for the village where new players start costs once its land is made.
#include <benchmark/benchmark.h>

#include "engine/core/files.h"
#include "engine/server/server.h"
#include "mods/game.h"
#include "mods/tarrowfold/tarrowfold.h"
#include "tools/bench/server_runs.h"

namespace tessalune {
namespace {

using tarrowfold::VillageRecord;

constexpr int cube_side = 16;

/// Argument 0: the switch off; 1: on, in the village; 2: on, far from every village.
void ask_the_village_protection_over_a_cube(benchmark::State& state) {
    const TemporaryFolder folder;
    Server server(quiet_world(folder.path()));
    auto& villages = server.packages.get<tarrowfold::Tarrowfold>();
    for (int other = 1; other <= 30; ++other) {
        villages.store_village(
            {.vx = 500 * other, .vz = -700, .vs = 40, .vh = 0, .village_type = "medieval"});
    }
    VillageRecord village{.vx = 0, .vz = 0, .vs = 60, .vh = 0, .village_type = "medieval"};
    for (int plot = 0; plot < 40; ++plot) {
        village.to_add_data.bpos.push_back({.x = -100 + 12 * (plot % 10),
                                            .z = -40 + 20 * (plot / 10),
                                            .btype = 1,
                                            .bsizex = 9,
                                            .bsizez = 9,
                                            .owner = plot % 3 == 0 ? "ann" : "",
                                            .can_edit = {"bob", "cy"}});
    }
    villages.store_village(village);
    villages.ENABLE_PROTECTION = state.range(0) != 0;
    const Pos corner = state.range(0) == 2 ? Pos{3000, 0, 3000} : Pos{10, -4, 10};
    for ([[maybe_unused]] auto _ : state) {
        int refused = 0;
        for (int x = 0; x < cube_side; ++x) {
            for (int y = 0; y < cube_side; ++y) {
                for (int z = 0; z < cube_side; ++z) {
                    refused += server.world.is_protected(corner + Pos{x, y, z}, "");
                }
            }
        }
        benchmark::DoNotOptimize(refused);
    }
    state.counters["questions"] = benchmark::Counter(cube_side * cube_side * cube_side * state.iterations(),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(ask_the_village_protection_over_a_cube)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void find_the_village_where_players_start(benchmark::State& state) {
    const TemporaryFolder folder;
    Server server({.folder = folder.path(),
                   .packages = game_packages(),
                   .seed = 7,
                   .terrain = "v7",
                   .threads = 0,
                   .log = [](LogLevel, std::string_view) {}});
    auto& villages = server.packages.get<tarrowfold::Tarrowfold>();
    // The first search makes the village's land.
    benchmark::DoNotOptimize(villages.browser().village_spawn_point());
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(villages.browser().village_spawn_point());
    }
}
BENCHMARK(find_the_village_where_players_start)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessalune
