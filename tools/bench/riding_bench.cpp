// What riders who breathe cost the game's thread: eight players, each on a grown dragon of their own (four
// fire, four ice) a few nodes above grass, trees, stone and water, hold the dig key with their look 30° down
// for 20 s, which an owned dragon's breath lasts. Each case runs five times, and the middle one counts.
#include <algorithm>
#include <chrono>

#include <benchmark/benchmark.h>

#include "mods/game.h"
#include "mods/ostervane/ostervane.h"
#include "tools/bench/step_times.h"
#include "tools/harness/harness.h"
#include "tools/harness/simulated_player.h"

namespace tessalune {
namespace {

constexpr int field_half = 64;
constexpr int riders = 8;
constexpr double hover_height = 5;
constexpr double ring_radius = 16;
/// Long enough for the sun's shadows to be baked in front of every rider, which is no cost of the dragons.
constexpr double warm_up_seconds = 10;
constexpr double measured_seconds = 20;
constexpr double look_down = radians(30);

/// Four quarters: grass, grass under trees, stone and water.
void lay_the_land(Harness& game) {
    game.fill({{-field_half, -3, -field_half}, {field_half - 1, -2, field_half - 1}}, "default:stone");
    game.fill({{-field_half, -1, -field_half}, {-1, -1, field_half - 1}}, "default:dirt_with_grass");
    game.fill({{0, -1, -field_half}, {field_half - 1, -1, -1}}, "default:stone");
    game.fill({{0, -1, 0}, {field_half - 1, -1, field_half - 1}}, "default:water_source");
    for (int x = -field_half + 3; x < 0; x += 6) {
        for (int z = 3; z < field_half; z += 6) {
            game.fill({{x, 0, z}, {x, 3, z}}, "default:tree");
            game.fill({{x - 2, 4, z - 2}, {x + 2, 6, z + 2}}, "default:leaves");
        }
    }
}

void riders_breathing(benchmark::State& state) {
    for ([[maybe_unused]] auto _ : state) {
        Harness game(game_packages(),
                     {.settings = {"spawn_mobs=false", "simple_spawning=false", "time_speed=0",
                                   "wyvern_jungle_spawn_rate=1000000", "nest_spawning=false",
                                   "cavern_spawning=false", "log_level=warning"}},
                     [](LogLevel, std::string_view) {});
        game->clock.set_time_of_day(0.5);
        lay_the_land(game);
        auto& dragons = game.package<ostervane::Ostervane>();
        std::vector<SimulatedPlayer*> seated;
        std::vector<double> yaws;
        for (int rider = 0; rider < riders; ++rider) {
            // On a ring, each facing out over its own ground: two over each quarter.
            const double yaw = 2 * pi * (rider + 0.5) / riders;
            const Vec3 pos = Vec3{0, hover_height, 0} + yaw_to_dir(yaw) * ring_radius;
            const std::string name = fmt::format("rider{}", rider);
            SimulatedPlayer& player = game.join(name, pos.with_y(0));
            const std::string_view kind = rider % 2 == 0 ? ostervane::fire_dragon : ostervane::ice_dragon;
            const ObjectRef added = dragons.spawn_dragon(pos, kind, false, 100);
            auto* dragon = added.as<ostervane::Dragon>();
            dragon->set_yaw(yaw);
            dragon->set_owner(name);
            dragons.attach_player(*dragon, player.player());
            seated.push_back(&player);
            yaws.push_back(yaw);
        }
        // Each rider looks where they will breathe before the warm-up, so that the shadows baked are those
        // in front of their eyes.
        for (std::size_t rider = 0; rider < seated.size(); ++rider) {
            (*seated[rider])->set_look(yaws[rider], look_down);
        }
        game.step(warm_up_seconds);
        for (SimulatedPlayer* rider : seated) {
            rider->hold({.dig = true});
        }

        const StepTimes times = time_steps(game, static_cast<int>(measured_seconds / step_seconds));
        if (std::getenv("RIDING_BENCH_SLOWEST")) {
            std::vector<std::pair<double, int>> slowest;
            slowest.reserve(times.milliseconds.size());
            for (std::size_t step = 0; step < times.milliseconds.size(); ++step) {
                slowest.emplace_back(times.milliseconds[step], static_cast<int>(step));
            }
            std::ranges::sort(slowest, std::greater<>());
            for (int n = 0; n < 8; ++n) {
                fmt::print(stderr, "{:.1f} ms at step {}\n", slowest[n].first, slowest[n].second);
            }
        }
        state.counters["riders"] = static_cast<double>(dragons.mounted_player_data.size());
        state.counters["scorched"] = static_cast<double>(
            game.count({{-field_half, -1, -field_half},
                        {field_half - 1, -1, field_half - 1}})["ostervane:stone_scorched"] +
            game.count({{-field_half, -1, -field_half},
                        {field_half - 1, -1, field_half - 1}})["ostervane:soil_scorched"]);
        state.counters["frozen"] = static_cast<double>(
            game.count({{0, -1, 0}, {field_half - 1, -1, field_half - 1}})["default:ice"]);
        times.count_into(state);
    }
}
BENCHMARK(riders_breathing)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tessalune
