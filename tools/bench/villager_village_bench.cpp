// A village of a hundred houses, each with a bed, a wooden door, a bench and a chest, and three villagers a
// house (the argument) brought in by the NPC Spawner as a player does it: the steps that the villagers cost,
// around noon and across 22:00, when every villager's hour comes in the same step. A player stands among
// them, and the clock runs at 72 times the real one.
#include <algorithm>
#include <chrono>
#include <optional>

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

/// The 99th of 100 in order of time taken.
double p99(std::vector<double> milliseconds) {
    std::ranges::sort(milliseconds);
    return milliseconds.empty() ? 0 : milliseconds[static_cast<std::size_t>(milliseconds.size() * 0.99)];
}

/// Steps for `seconds`; the 99th of 100 counts from the step whose time of day reaches `from_hour`, if given.
void measure_steps(benchmark::State& state, Village& village, double seconds,
                   std::optional<double> from_hour = {}) {
    std::vector<double> milliseconds, counted, between_saves;
    const int steps = static_cast<int>(seconds / step_seconds);
    bool counting = !from_hour;
    for (int step = 0; step < steps; ++step) {
        const auto start = std::chrono::steady_clock::now();
        village.game.step();
        const double taken =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        counting = counting || village.game->clock.time_of_day() * 24 >= *from_hour;
        milliseconds.push_back(taken);
        if (counting)
            counted.push_back(taken);
        // The world saves every five seconds, the villagers with it: one step in a hundred.
        if (village.game->clock.steps() % (5 * steps_per_second) != 0)
            between_saves.push_back(taken);
    }
    double sum = 0;
    for (const double taken : milliseconds)
        sum += taken;
    state.counters["villagers"] =
        static_cast<double>(village.game.entities(tarrowfold_npc::TarrowfoldNpc::villager).size());
    state.counters["spawned"] = village.spawned;
    state.counters["mean_ms"] = sum / steps;
    state.counters["p99_ms"] = p99(counted);
    state.counters["max_ms"] = *std::ranges::max_element(milliseconds);
    state.counters["over_10ms"] =
        static_cast<double>(std::ranges::count_if(milliseconds, [](double taken) { return taken > 10; }));
    // The same without the steps that save.
    state.counters["unsaved_p99_ms"] = p99(between_saves);
    state.counters["unsaved_max_ms"] = *std::ranges::max_element(between_saves);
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

/// The step that holds 22:00, and the 30 s after it: the worst of all, and 99 of 100 from 22:00 on.
void villagers_across_ten_at_night(benchmark::State& state) {
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        Village village(static_cast<int>(state.range(0)));
        village.game->clock.set_time_of_day(21.9 / 24);
        village.game.step(3);
        state.ResumeTiming();
        measure_steps(state, village, 35, 22.0);
    }
}
BENCHMARK(villagers_across_ten_at_night)->Arg(3)->Unit(benchmark::kSecond)->Iterations(1);

/// Each villager's saved state, as the world's save asks for it: the bytes of all. Not inlined, so that a
/// profiler can count each call alone (valgrind --tool=callgrind --dump-after='*save_each_villager*').
[[gnu::noinline]] std::size_t save_each_villager(const std::vector<ObjectRef>& villagers) {
    std::size_t bytes = 0;
    for (const ObjectRef& villager : villagers)
        bytes += villager.as<keldrin::Villager>()->staticdata().size();
    return bytes;
}

/// What the world's save asks of the villagers every five seconds: each one's saved state.
void save_the_villagers_of_the_village(benchmark::State& state) {
    Village village(3);
    const auto villagers = village.game.entities(tarrowfold_npc::TarrowfoldNpc::villager);
    // Every save after the first writes again only what changed in a record's seldom changing parts.
    std::size_t bytes = save_each_villager(villagers);
    for ([[maybe_unused]] auto _ : state)
        bytes = save_each_villager(villagers);
    state.counters["villagers"] = static_cast<double>(villagers.size());
    state.counters["bytes_each"] = static_cast<double>(bytes) / static_cast<double>(villagers.size());
}
BENCHMARK(save_the_villagers_of_the_village)->Unit(benchmark::kMillisecond);

/// One villager of a house and five players who give it what it likes and talk to it, every hour of a whole
/// day: what its saved record weighs then, and after a hundred more right-clicks of each.
void a_villagers_record_after_a_day_with_five_players(benchmark::State& state) {
    for ([[maybe_unused]] auto _ : state) {
        // No monsters, which would kill the villager before the day is out.
        Harness game(game_packages(),
                     {.settings = {"log_level=warning", "time_speed=72", "mobs_spawn=false"}},
                     [](LogLevel, std::string_view) {});
        // Wide enough that its wanderings never take it over the edge.
        game.fill({{-40, -1, -40}, {40, -1, 40}}, "default:stone");
        SimulatedPlayer& builder = game.join("builder", Vec3{2, 0, -4});
        builder.grant("creative");
        const Pos egg = build_house(game, {0, 0, 0});
        builder.place(ItemStack(std::string(tarrowfold_npc::TarrowfoldNpc::spawn_egg)), egg);
        builder.submit({{"building_type", "house"},
                        {"occupation_name", "default_basic"},
                        {"radius", "5"},
                        {"height", "2"},
                        {"exit", "Spawn"},
                        {"quit", "true"}});
        game.step();
        game.leave(builder);
        const auto villagers = game.entities(tarrowfold_npc::TarrowfoldNpc::villager);
        if (villagers.size() != 1) {
            state.SkipWithError("no villager");
            return;
        }
        const ObjectRef& villager = villagers.front();
        auto& record = villager.as<keldrin::Villager>()->record;
        record.can_have_relationship = record.can_receive_gifts = true;
        constexpr int visitors = 5;
        std::vector<SimulatedPlayer*> players;
        players.reserve(visitors);
        for (int i = 0; i < visitors; ++i)
            players.push_back(&game.join(fmt::format("player{}", i), Vec3{1.0 + i * 0.5, 0, -2}));
        // A right-click by each, with the villager's favourite in hand or with nothing; then the form closed.
        const auto visit = [&](bool with_gift) {
            for (SimulatedPlayer* player : players) {
                if (!villager)
                    return;
                player->move_to(villager->position() + Vec3{0, 0, -1.5});
                player->wield(with_gift && record.gift_data.fav1 ? ItemStack(*record.gift_data.fav1)
                                                                 : ItemStack());
                player->click(villager);
                if (!player->form().empty())
                    player->submit({{"yes_option", ""}, {"quit", "true"}});
            }
        };
        game->clock.set_time_of_day(6.0 / 24);
        // A game hour is 50 s at 72 times the real clock.
        for (int hour = 0; hour < 24; ++hour) {
            visit(true);
            visit(false);
            game.step(50);
        }
        if (!villager) {
            state.SkipWithError("the villager is gone");
            return;
        }
        const std::size_t after_day = villager.as<keldrin::Villager>()->staticdata().size();
        for (int round = 0; round < 100; ++round) {
            visit(false);
            game.step(1);
        }
        if (!villager) {
            state.SkipWithError("the villager is gone");
            return;
        }
        state.counters["relationships"] = static_cast<double>(record.relationships.size());
        state.counters["bytes_after_day"] = static_cast<double>(after_day);
        state.counters["bytes_after_100_clicks_more"] =
            static_cast<double>(villager.as<keldrin::Villager>()->staticdata().size());
    }
}
BENCHMARK(a_villagers_record_after_a_day_with_five_players)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace tessalune
