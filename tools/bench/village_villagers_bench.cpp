// A generated medieval village with its people: the nearest to the origin of a "v7" world whose plan holds at
// least 25 houses, farms, huts and lumberjack houses, its land made, and one player at its centre while its
// plot markers bring every villager. Then the steps that the village costs around noon, and across 22:00,
// when all of them go to bed in the same hour. The clock runs at 72 times the real one.
#include <algorithm>

#include <benchmark/benchmark.h>

#include "mods/game.h"
#include "mods/keldrin/keldrin.h"
#include "mods/tarrowfold/layout.h"
#include "mods/tarrowfold/tarrowfold.h"
#include "mods/tarrowfold_npc/tarrowfold_npc.h"
#include "tools/bench/step_times.h"
#include "tools/harness/harness.h"

namespace tessalune {
namespace {

constexpr double step_seconds = 0.05;
constexpr int wanted_buildings = 25;
/// How far from the origin the village is looked for, in chunks of 80 nodes.
constexpr int search_chunks = 12;

bool is_inhabited(const tarrowfold::Tarrowfold& villages, const village_records::PlotEntry& plot) {
    if (plot.is_road())
        return false;
    const auto building = villages.BUILDINGS.find(plot.btype);
    if (building == villages.BUILDINGS.end())
        return false;
    const auto& types = villages.packages.get<keldrin::Keldrin>().spawner.tarrowfold_supported_building_types;
    return std::ranges::find(types, building->second.row.typ) != types.end();
}

struct PeopledVillage {
    PeopledVillage()
        : game(game_packages(),
               {.settings = {"log_level=warning", "time_speed=72"}, .terrain = "v7", .seed = 1},
               [](LogLevel, std::string_view) {}) {
        auto& villages = game.package<tarrowfold::Tarrowfold>();
        villages.init_weights();
        const Translator translate("tarrowfold");
        const tarrowfold::LayoutContext layout{villages.config, villages.wseed, villages.design(), translate};
        std::optional<village_records::VillageRecord> chosen;
        for (int i = -search_chunks; i <= search_chunks; ++i)
            for (int k = -search_chunks; k <= search_chunks; ++k)
                for (village_records::VillageRecord candidate : villages.pipeline().villages_in_mapchunk(
                         {-32 + 80 * i, -32, -32 + 80 * k}, chunk_size)) {
                    if (candidate.village_type != "medieval" || candidate.is_single_house)
                        continue;
                    if (chosen &&
                        std::hypot(candidate.vx, candidate.vz) >= std::hypot(chosen->vx, chosen->vz))
                        continue;
                    tarrowfold::generate_village(candidate, villages.village_noise(), layout);
                    const auto count =
                        std::ranges::count_if(candidate.to_add_data.bpos,
                                              [&](const auto& plot) { return is_inhabited(villages, plot); });
                    if (count >= wanted_buildings)
                        chosen = candidate;
                }
        if (!chosen)
            return;
        const int reach = chosen->vs + 24;
        game->world.generate_area(
            {{chosen->vx - reach, -32, chosen->vz - reach}, {chosen->vx + reach, 127, chosen->vz + reach}});
        const village_records::VillageRecord& village = villages.all_villages.at(chosen->id());
        buildings = static_cast<int>(std::ranges::count_if(
            village.to_add_data.bpos, [&](const auto& plot) { return is_inhabited(villages, plot); }));
        centre = Pos{village.vx, village.vh + 1, village.vz};
        game->clock.set_time_of_day(0.5);
        game.join("ada", centre);
        // Every marker adapted within ten seconds, and its villagers within ten seconds each after it.
        game.step(20);
        game.step_until([&] { return markers_complete() == markers_spawning(); }, 300);
        villagers = static_cast<int>(game.entities(tarrowfold_npc::TarrowfoldNpc::villager).size());
    }

    /// The plot markers that are spawners, and those of them that have brought all their villagers.
    int markers_spawning() const { return marker_counts().first; }
    int markers_complete() const { return marker_counts().second; }
    std::pair<int, int> marker_counts() const {
        int spawning = 0, complete = 0;
        const Vec3 r{120, 40, 120};
        for (const Pos pos : game->world.find_nodes_in_area(
                 Area::between((centre - r).rounded(), (centre + r).rounded()), "tarrowfold:plotmarker")) {
            const NodeMeta* meta = game->world.find_meta(pos);
            if (!meta || meta->get_string("replaced") != "true")
                continue;
            ++spawning;
            complete += meta->get_int("spawned_npc_count") >= meta->get_int("npc_count") ? 1 : 0;
        }
        return {spawning, complete};
    }

    Harness game;
    Vec3 centre;
    int buildings = 0;
    int villagers = 0;
};

void measure_steps(benchmark::State& state, PeopledVillage& village, double seconds) {
    const StepTimes times = time_steps(village.game, static_cast<int>(seconds / step_seconds));
    times.count_into(state);
    state.counters["buildings"] = village.buildings;
    state.counters["spawners"] = village.markers_spawning();
    state.counters["complete"] = village.markers_complete();
    state.counters["villagers"] = village.villagers;
}

/// The village from `hour` on: a warm-up of `warm_up` seconds, then `seconds` measured.
void run_the_village(benchmark::State& state, double hour, double warm_up, double seconds) {
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        PeopledVillage village;
        if (village.buildings < wanted_buildings) {
            state.SkipWithError("no medieval village of 25 inhabited buildings near the origin");
            return;
        }
        village.game->clock.set_time_of_day(hour / 24);
        village.game.step(warm_up);
        state.ResumeTiming();
        measure_steps(state, village, seconds);
    }
}

void village_villagers_around_noon(benchmark::State& state) {
    run_the_village(state, 11.5, 5, 60);
}
BENCHMARK(village_villagers_around_noon)->Unit(benchmark::kSecond)->Iterations(1);

/// From 21:54 over the step that holds 22:00, and the 30 s after it.
void village_villagers_across_ten_at_night(benchmark::State& state) {
    run_the_village(state, 21.9, 3, 35);
}
BENCHMARK(village_villagers_across_ten_at_night)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace tessalune
