// What the village catalogue adds to starting a world: reading every building, numbering it and filing it
// under its village types. Measured as whole starts of a world with the game's packages, with and without
// the village generator, so that the difference is the catalogue's.
#include <benchmark/benchmark.h>

#include "engine/core/files.h"
#include "engine/server/server.h"
#include "mods/game.h"
#include "mods/tarrowfold/tarrowfold.h"

namespace tessalune {
namespace {

void start_a_world(benchmark::State& state, bool with_villages) {
    std::vector<PackageEntry> packages = game_packages();
    if (!with_villages) {
        // The generator with its path search, and the villagers that cannot load without it.
        std::erase_if(packages, [](const PackageEntry& entry) {
            return entry.name == "tarrowfold" || entry.name == "mob_world_interaction" ||
                   entry.name == "tarrowfold_npc";
        });
    }
    const TemporaryFolder folder;
    for ([[maybe_unused]] auto _ : state) {
        Server server({.folder = folder.path(),
                       .packages = packages,
                       .seed = 1,
                       .terrain = "v7",
                       .threads = 0,
                       .log = [](LogLevel, std::string_view) {}});
        benchmark::DoNotOptimize(&server);
    }
}

void start_a_world_with_villages(benchmark::State& state) {
    start_a_world(state, true);
}
void start_a_world_without_villages(benchmark::State& state) {
    start_a_world(state, false);
}

/// The chooser over the shipped catalogue: one building for a plot of a medieval village.
void choose_a_building(benchmark::State& state) {
    const TemporaryFolder folder;
    Server server({.folder = folder.path(),
                   .packages = game_packages(),
                   .seed = 1,
                   .threads = 0,
                   .log = [](LogLevel, std::string_view) {}});
    auto& villages = server.packages.get<tarrowfold::Tarrowfold>();
    tarrowfold::VillageDesign& design = villages.design();
    Random source(1);
    const std::vector<village_records::PlotEntry> plots(20, {.btype = 1});
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(design.choose_building(plots, source, 0, "medieval"));
    }
}

}  // namespace

BENCHMARK(start_a_world_with_villages)->Unit(benchmark::kMillisecond);
BENCHMARK(start_a_world_without_villages)->Unit(benchmark::kMillisecond);
BENCHMARK(choose_a_building)->Unit(benchmark::kMicrosecond);

}  // namespace tessalune
