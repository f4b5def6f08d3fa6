// What the skeletons' spawn rules cost a world where none can spawn: v7 land at noon around four players, the
// rules registered and every attempt refused by `mob_nospawn_range`, against the same world without the mob
// framework and its skeletons.
#include <benchmark/benchmark.h>

#include "mods/game.h"
#include "tools/bench/step_times.h"
#include "tools/harness/harness.h"

namespace tessalune {
namespace {

constexpr int players = 4;
constexpr int player_spacing = 200;
constexpr double warm_up_seconds = 10;
constexpr double measured_seconds = 600;

/// The height above the top of the land in a column.
double ground_height(Harness& game, int x, int z) {
    for (int y = 80; y > -20; --y) {
        if (game.node({x, y, z}).id() != air_id) {
            return y + 0.5;
        }
    }
    return 0;
}

/// Argument: whether the world has the mob framework and its skeletons.
void skeletons_idle(benchmark::State& state) {
    const bool with_skeletons = state.range(0) != 0;
    std::vector<PackageEntry> packages = game_packages();
    // The villagers are creatures of the mob framework: both worlds go without them, so that the one without
    // the framework can load and the two differ by the framework and its skeletons alone.
    std::erase_if(packages, [](const PackageEntry& package) {
        return package.name == "keldrin" || package.name == "tarrowfold_npc";
    });
    if (!with_skeletons) {
        std::erase_if(packages, [](const PackageEntry& package) {
            return package.name == "mobs" || package.name == "mobs_skeletons";
        });
    }
    for ([[maybe_unused]] auto _ : state) {
        Harness game(packages,
                     {.settings = {"spawn_mobs=false", "pollimar_mapgen_spawning=false",
                                   "mob_nospawn_range=200", "log_level=warning"},
                      .terrain = "v7",
                      .seed = 7},
                     [](LogLevel, std::string_view) {});
        for (int player = 0; player < players; ++player) {
            const int x = player * player_spacing;
            SimulatedPlayer& walker = game.join(fmt::format("watcher{}", player), Vec3{double(x), 40, 0});
            game.step();
            walker.move_to({double(x), ground_height(game, x, 0), 0});
        }
        game.step(warm_up_seconds);

        const StepTimes times = time_steps(game, static_cast<int>(measured_seconds / step_seconds));
        state.counters["mobs"] = static_cast<double>(std::ranges::count_if(
            game.entities(), [](const ObjectRef& ref) { return ref->entity_name().starts_with("mobs"); }));
        times.count_into(state);
    }
}
BENCHMARK(skeletons_idle)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tessalune
