// What a crowd of animals costs the game's thread: farm animals of every kind grazing, flocking and wandering
// on generated land around one player.
#include <algorithm>
#include <chrono>

#include <benchmark/benchmark.h>

#include "mods/game.h"
#include "tools/harness/harness.h"

namespace tessalune {
namespace {

constexpr std::string_view kinds[] = {"ferrowen:chicken", "ferrowen:cow", "ferrowen:pig", "ferrowen:sheep",
                                      "ferrowen:turkey"};
/// Well within the active blocks around the player.
constexpr int pasture_radius = 56;
/// Far enough apart that no animal is near two players.
constexpr int herd_spacing = 400;
constexpr double warm_up_seconds = 10;
constexpr double measured_seconds = 30;

/// The top of the land in a column, if it is dry and not under leaves.
std::optional<Vec3> ground_at(Harness& game, int x, int z) {
    for (int y = 60; y > -10; --y) {
        const Node node = game.node({x, y, z});
        if (node.id() == air_id) {
            continue;
        }
        const std::string& name = node.name();
        if (name.find("dirt") == std::string::npos && name.find("sand") == std::string::npos) {
            return std::nullopt;
        }
        return Vec3{double(x), y + 0.5, double(z)};
    }
    return std::nullopt;
}

/// Arguments: how many animals, and around how many players (each herd as crowded as the others).
void animals_on_generated_land(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int herds = static_cast<int>(state.range(1));
    for (auto _ : state) {
        Harness game(game_packages(),
                     {.settings = {"spawn_mobs=false", "pollimar_mapgen_spawning=false", "log_level=warning"},
                      .terrain = "v7",
                      .seed = 7},
                     [](LogLevel, std::string_view) {});
        Random random(11);
        int placed = 0;
        for (int herd = 0; herd < herds; ++herd) {
            game.join(fmt::format("herder{}", herd), Vec3{double(herd * herd_spacing), 40, 0});
        }
        for (int attempt = 0; placed < count && attempt < count * 20; ++attempt) {
            const int x = placed % herds * herd_spacing + random.integer(-pasture_radius, pasture_radius);
            const int z = random.integer(-pasture_radius, pasture_radius);
            if (const std::optional<Vec3> ground = ground_at(game, x, z)) {
                // Of all ages, as in a world where they came one by one, so their timers are not in step.
                const Value age = Value::map({{"active_time", random.real(0, 900)}});
                game.spawn(kinds[placed % std::size(kinds)], *ground, Value::map({{"perm_data", age}}));
                ++placed;
            }
        }
        game.step(warm_up_seconds);

        std::vector<double> milliseconds;
        const int steps = static_cast<int>(measured_seconds / step_seconds);
        for (int step = 0; step < steps; ++step) {
            const auto start = std::chrono::steady_clock::now();
            game.step();
            milliseconds.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::ranges::sort(milliseconds);
        double sum = 0;
        for (const double taken : milliseconds) {
            sum += taken;
        }
        state.counters["animals"] = static_cast<double>(game.entities().size());
        state.counters["mean_ms"] = sum / steps;
        state.counters["p99_ms"] = milliseconds[static_cast<std::size_t>(steps * 0.99)];
        state.counters["median_ms"] = milliseconds[steps / 2];
        state.counters["max_ms"] = milliseconds.back();
    }
}
// With no animals: what the land alone costs, to take off the others.
BENCHMARK(animals_on_generated_land)
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1000, 1})
    ->Args({2000, 1})
    ->Args({2000, 2})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tessalune
