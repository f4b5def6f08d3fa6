// What a blast and a fire cost the game's thread, step by step: the worst step is the one a player feels.
#include <algorithm>
#include <chrono>

#include <benchmark/benchmark.h>

#include "mods/default/default.h"
#include "mods/fire/fire.h"
#include "mods/game.h"
#include "mods/tnt/tnt.h"
#include "tools/harness/harness.h"

namespace tessalune {
namespace {

void ignore_log(LogLevel, std::string_view) {}

/// Steps the game for so long, timing each step, and reports the spread.
void time_steps(benchmark::State& state, Harness& game, double seconds,
                const std::function<void()>& between = {}) {
    std::vector<double> milliseconds;
    for (int step = 0; step < static_cast<int>(seconds * steps_per_second); ++step) {
        const auto start = std::chrono::steady_clock::now();
        game.step();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        milliseconds.push_back(took.count());
        if (between) {
            between();
        }
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["steps"] = static_cast<double>(milliseconds.size());
    state.counters["p99_ms"] = milliseconds[milliseconds.size() * 99 / 100];
    state.counters["worst_ms"] = milliseconds.back();
}

/// 200 TNT in the ground, lit at one end; each blast reaches the next TNT. The argument is the layout:
/// 0 a line one node apart, 1 a slab of 20 by 10, 2 a block of 5 by 8 by 5.
void chain_of_200_tnt(benchmark::State& state) {
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        Harness game(game_packages(), {.settings = {"enable_damage=false"}}, ignore_log);
        const bool is_line = state.range(0) == 0;
        constexpr int keg_count = 200;
        std::vector<Pos> kegs;
        kegs.reserve(keg_count);
        for (int each = 0; each < keg_count; ++each) {
            kegs.push_back(is_line               ? Pos{each, 0, 0}
                           : state.range(0) == 1 ? Pos{each % 20, 0, each / 20}
                                                 : Pos{each % 5, -(each / 25), each / 5 % 5});
        }
        game.fill({{-15, -15, -15}, {is_line ? 215 : 35, 0, 25}}, "default:stone");
        for (const Pos keg : kegs) {
            game.set_node(keg, "tnt:tnt");
        }
        game.join("ann", Vec3(kegs.front()).offset(0, 12, 0));
        game.package<tnt::Tnt>().burn(kegs.front());
        int left = 0;
        state.ResumeTiming();
        // The players follow the chain along, so that its land stays awake.
        time_steps(state, game, 40, [&] {
            for (const Pos keg : kegs) {
                if (game->world.node(keg).is("tnt:tnt")) {
                    game.player("ann")->set_position(Vec3(keg).offset(0, 12, 0));
                    break;
                }
            }
        });
        for (const Pos keg : kegs) {
            left += game->world.node(keg).is("tnt:tnt");
        }
        state.counters["tnt_left"] = left;
    }
}
BENCHMARK(chain_of_200_tnt)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

/// 100 apple trees, five nodes apart on grass, each set alight at its foot, burning for five minutes.
void burning_forest_of_100_trees(benchmark::State& state) {
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        Harness game(game_packages(), {.settings = {"enable_damage=false"}}, ignore_log);
        game.fill({{-10, -3, -10}, {60, -1, 60}}, "default:dirt");
        game.fill({{-10, 0, -10}, {60, 0, 60}}, "default:dirt_with_grass");
        auto& base = game.package<default_::Default>();
        for (int x = 0; x < 10; ++x) {
            for (int z = 0; z < 10; ++z) {
                base.grow_new_apple_tree({x * 5, 1, z * 5});
            }
        }
        game.join("ann", Vec3{25, 30, 25});
        for (int x = 0; x < 10; ++x) {
            for (int z = 0; z < 10; ++z) {
                game.set_node({x * 5 + 1, 1, z * 5}, fire::basic_flame);
            }
        }
        const int trunks = game.count({{-3, 1, -3}, {50, 12, 50}})["default:tree"];
        state.counters["trunks"] = trunks;
        state.ResumeTiming();
        time_steps(state, game, 300);
        state.PauseTiming();
        const std::map<std::string, int> left = game.count({{-3, 1, -3}, {50, 12, 50}});
        const auto found = [&](const std::string& name) { return left.contains(name) ? left.at(name) : 0; };
        state.counters["trunks_left"] = found("default:tree");
        state.counters["flames"] = found(fire::basic_flame);
        state.ResumeTiming();
    }
}
BENCHMARK(burning_forest_of_100_trees)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tessalune
