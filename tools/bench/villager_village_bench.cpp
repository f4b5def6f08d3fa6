// A village of a hundred houses, each with a bed, a wooden door, a bench and a chest, and three villagers a
// house (the argument) brought in by the NPC Spawner as a player does it: the steps that the villagers cost,
// around noon and across 22:00, when every villager's hour comes in the same step. A player stands among
// them, and the clock runs at 72 times the real one.
#include <algorithm>
#include <chrono>

#include <benchmark/benchmark.h>

#include "mods/game.h"
#include "mods/keldrin/keldrin.h"
#include "mods/tarrowfold_npc/tarrowfold_npc.h"
#include "tools/harness/harness.h"

namespace tessalune {
namespace {

constexpr int houses_across = 10;
constexpr int house_spacing = 8;
constexpr double step_seconds = 0.05;

/// Walls from `corner` across 5 by 5, the door at the middle of the side toward -z; the egg goes outside it.
Pos build_house(Harness& game, Pos corner) {
    game.fill({corner, corner.offset(4, 2, 4)}, "default:wood");
    game.fill({corner.offset(1, 0, 1), corner.offset(3, 1, 3)}, "air");
    game.set_node(corner.offset(2, 0, 0), "doors:door_wood_a");
    game.set_node(corner.offset(2, 1, 0), "doors:hidden");
    game.set_node(corner.offset(1, 0, 2), "beds:bed_bottom");
    game.set_node(corner.offset(1, 0, 3), "beds:bed_top");
    game.set_node(corner.offset(3, 0, 3), "cottages:bench");
    game.set_node(corner.offset(3, 0, 1), "default:chest");
    return corner.offset(2, 0, -1);
}

struct Village {
    explicit Village(int villagers_per_house)
        : game(game_packages(), {.settings = {"log_level=warning", "time_speed=72"}},
               [](LogLevel, std::string_view) {}) {
        const int extent = houses_across * house_spacing;
        game.fill({{-8, -1, -8}, {extent + 8, -1, extent + 8}}, "default:stone");
        SimulatedPlayer& builder = game.join("builder", Vec3{0, 0, -4});
        builder.grant("creative");
        for (int i = 0; i < houses_across; ++i)
            for (int k = 0; k < houses_across; ++k) {
                const Pos egg = build_house(game, {i * house_spacing, 0, k * house_spacing});
                for (int n = 0; n < villagers_per_house; ++n) {
                    builder.move_to(egg.center() + Vec3{0, 0, -2});
                    builder.place(ItemStack(std::string(tarrowfold_npc::TarrowfoldNpc::spawn_egg)), egg);
                    builder.submit({{"building_type", "house"},
                                    {"occupation_name", n == 2 ? "tarrowfold_npc:farmer" : "default_basic"},
                                    {"radius", "5"},
                                    {"height", "2"},
                                    {"exit", "Spawn"},
                                    {"quit", "true"}});
                    game.step();
                    spawned += near(egg) > n ? 1 : 0;
                }
            }
        game.leave(builder);
        game.join("ada", Vec3{extent / 2.0, 0, extent / 2.0});
    }

    /// The villagers about a house's egg.
    int near(Pos egg) const {
        int count = 0;
        for (const ObjectRef& object : game->objects.in_radius(egg.center(), 4))
            count += object->entity_name() == tarrowfold_npc::TarrowfoldNpc::villager ? 1 : 0;
        return count;
    }

    Harness game;
    /// Those that the eggs brought.
    int spawned = 0;
};

void measure_steps(benchmark::State& state, Village& village, double seconds) {
    std::vector<double> milliseconds;
    const int steps = static_cast<int>(seconds / step_seconds);
    for (int step = 0; step < steps; ++step) {
        const auto start = std::chrono::steady_clock::now();
        village.game.step();
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    double sum = 0;
    for (const double taken : milliseconds)
        sum += taken;
    const double worst = *std::ranges::max_element(milliseconds);
    std::ranges::sort(milliseconds);
    state.counters["villagers"] =
        static_cast<double>(village.game.entities(tarrowfold_npc::TarrowfoldNpc::villager).size());
    state.counters["spawned"] = village.spawned;
    state.counters["mean_ms"] = sum / steps;
    state.counters["p99_ms"] = milliseconds[static_cast<std::size_t>(steps * 0.99)];
    state.counters["max_ms"] = worst;
    // The world saves every five seconds, the villagers with it: one step in a hundred.
    state.counters["over_10ms"] =
        static_cast<double>(std::ranges::count_if(milliseconds, [](double taken) { return taken > 10; }));
}

void villagers_around_noon(benchmark::State& state) {
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        Village village(static_cast<int>(state.range(0)));
        village.game->clock.set_time_of_day(11.5 / 24);
        village.game.step(5);
        state.ResumeTiming();
        measure_steps(state, village, 60);
    }
}
// Without villagers: what the houses and the player cost alone.
BENCHMARK(villagers_around_noon)->Arg(0)->Arg(3)->Unit(benchmark::kSecond)->Iterations(1);

/// The step that holds 22:00, and the 30 s after it.
void villagers_across_ten_at_night(benchmark::State& state) {
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        Village village(static_cast<int>(state.range(0)));
        village.game->clock.set_time_of_day(21.9 / 24);
        village.game.step(3);
        state.ResumeTiming();
        measure_steps(state, village, 35);
    }
}
BENCHMARK(villagers_across_ten_at_night)->Arg(3)->Unit(benchmark::kSecond)->Iterations(1);

/// What the world's save asks of the villagers every five seconds: each one's saved state.
void save_the_villagers_of_the_village(benchmark::State& state) {
    Village village(3);
    const auto villagers = village.game.entities(tarrowfold_npc::TarrowfoldNpc::villager);
    std::size_t bytes = 0;
    for ([[maybe_unused]] auto _ : state) {
        bytes = 0;
        for (const ObjectRef& villager : villagers)
            bytes += villager.as<keldrin::Villager>()->staticdata().size();
    }
    state.counters["villagers"] = static_cast<double>(villagers.size());
    state.counters["bytes_each"] = static_cast<double>(bytes) / static_cast<double>(villagers.size());
}
BENCHMARK(save_the_villagers_of_the_village)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessalune
