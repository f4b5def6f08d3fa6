// What planning a village's people costs the chunk that first meets the village: jobs, homes and a family
// in every bed, for the largest medieval village the catalogue lays out. It runs once per village, inside map
// generation.
#include <benchmark/benchmark.h>

#include "engine/core/files.h"
#include "engine/server/server.h"
#include "mods/game.h"
#include "mods/tarrowfold/layout.h"
#include "mods/tarrowfold/tarrowfold.h"
#include "tools/bench/server_runs.h"

namespace tessalune {
namespace {

void plan_the_people_of_a_large_village(benchmark::State& state) {
    const TemporaryFolder folder;
    Server server(quiet_world(folder.path()));
    auto& villages = server.packages.get<tarrowfold::Tarrowfold>();
    const Translator translate("tarrowfold");
    const tarrowfold::LayoutContext context{villages.config, villages.wseed, villages.design(), translate};
    const tarrowfold::VillageType& type = villages.village_type_data.at("medieval");
    village_records::VillageRecord village{
        .vx = 400, .vz = -240, .vs = type.max, .vh = 5, .village_type = "medieval"};
    tarrowfold::generate_village(village, villages.village_noise(), context);
    int beds = 0;
    for ([[maybe_unused]] auto _ : state) {
        village_records::VillageRecord planned = village;
        villages.inhabitants.assign_mobs(planned, planned.id());
        beds = 0;
        for (const village_records::PlotEntry& plot : planned.to_add_data.bpos) {
            beds += static_cast<int>(plot.beds.size());
        }
        benchmark::DoNotOptimize(beds);
    }
    state.counters["plots"] = static_cast<double>(village.to_add_data.bpos.size());
    state.counters["people"] = beds;
}
BENCHMARK(plan_the_people_of_a_large_village)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessalune
