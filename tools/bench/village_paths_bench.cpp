// What the analysis for inhabitants costs at start-up: every building of the village catalogue, as the
// schematic package reads it, given its beds, places to stand, front doors and workplaces. With the ways out
// already known, as the shipped path info gives them, it only copies lists; without them, it searches every
// building.
#include <benchmark/benchmark.h>

#include "engine/core/files.h"
#include "engine/server/server.h"
#include "mods/game.h"
#include "mods/mob_world_interaction/mob_world_interaction.h"
#include "mods/tarrowfold/tarrowfold.h"
#include "tools/bench/server_runs.h"
#include "tools/path_info/catalogue_paths.h"

namespace tessalune {
namespace {

/// Argument 1: with the ways out known; 0: searched.
void analyse_the_village_catalogue_for_inhabitants(benchmark::State& state) {
    const TemporaryFolder folder;
    Server server(quiet_world(folder.path()));
    auto& villages = server.packages.get<tarrowfold::Tarrowfold>();
    auto& paths = server.packages.get<mob_world_interaction::MobWorldInteraction>();
    const auto buildings = path_info::read_catalogue(server);
    tarrowfold::PathInfo known;
    if (state.range(0) == 1) {
        const tarrowfold::BuildingAnalysis search{known, &paths, server.log, villages.village_log()};
        for (auto [key, building] : buildings) {
            search.update_paths(key, building);
        }
    }
    for ([[maybe_unused]] auto _ : state) {
        tarrowfold::PathInfo path_info = known;
        const tarrowfold::BuildingAnalysis analysis{path_info, &paths, server.log, villages.village_log()};
        for (auto [key, building] : buildings) {
            analysis.analyze(building, key);
            benchmark::DoNotOptimize(building.bed_count);
        }
    }
    state.counters["buildings"] = static_cast<double>(buildings.size());
}
BENCHMARK(analyse_the_village_catalogue_for_inhabitants)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessalune
