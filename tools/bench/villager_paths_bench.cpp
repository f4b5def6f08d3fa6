// What one of the villagers' searches through a house costs at its worst: on flat land a wall too long to go
// round lies between the villager and its goal, so the search gives up once more than a hundred positions are
// open. A search that finds its way is cheaper.
#include <benchmark/benchmark.h>

#include "mods/game.h"
#include "mods/keldrin/keldrin.h"
#include "tools/harness/harness.h"

namespace tessalune {
namespace {

void villager_path_search_to_its_limit(benchmark::State& state) {
    Harness game(game_packages(), {.settings = {"log_level=warning"}}, [](LogLevel, std::string_view) {});
    game.fill({{-40, -1, -40}, {40, -1, 40}}, "default:stone");
    game.fill({{-40, 0, 2}, {40, 1, 2}}, "default:stone");
    const auto& villagers = game.package<keldrin::Keldrin>();
    const keldrin::WalkingBody body = keldrin::WalkingBody::villager({{-0.2, 0, -0.2}, {0.2, 1.8, 0.2}}, 3);
    for ([[maybe_unused]] auto _ : state) {
        auto path = villagers.path_finder.find_decorated_path({0, 0, 0}, {0, 0, 4}, body);
        benchmark::DoNotOptimize(path);
    }
}
BENCHMARK(villager_path_search_to_its_limit)->Unit(benchmark::kMicrosecond);

void villager_path_search_through_a_door(benchmark::State& state) {
    Harness game(game_packages(), {.settings = {"log_level=warning"}}, [](LogLevel, std::string_view) {});
    game.fill({{-40, -1, -40}, {40, -1, 40}}, "default:stone");
    game.fill({{-40, 0, 2}, {40, 1, 2}}, "default:stone");
    game.set_node({0, 0, 2}, "doors:door_wood_a");
    game.set_node({0, 1, 2}, "doors:hidden");
    const auto& villagers = game.package<keldrin::Keldrin>();
    const keldrin::WalkingBody body = keldrin::WalkingBody::villager({{-0.2, 0, -0.2}, {0.2, 1.8, 0.2}}, 3);
    for ([[maybe_unused]] auto _ : state) {
        auto path = villagers.path_finder.find_decorated_path({-6, 0, -5}, {6, 0, 8}, body);
        benchmark::DoNotOptimize(path);
        if (!path) {
            state.SkipWithError("no path");
        }
    }
}
BENCHMARK(villager_path_search_through_a_door)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessalune
