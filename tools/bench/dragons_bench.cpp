// What a crowd of dragons costs the game's thread: twenty fire dragons, twenty ice dragons and twenty jungle
// wyverns, wild and grown, on a flat field of 120 by 120 nodes around one player. Each case runs five times,
// its passes mixed among those of the others (see tools/bench/run), and the middle one is what counts.
#include <benchmark/benchmark.h>

#include "mods/game.h"
#include "tools/bench/step_times.h"
#include "tools/harness/harness.h"

namespace tessalune {
namespace {

constexpr int field_half = 60;
constexpr int each_kind = 20;
constexpr double warm_up_seconds = 5;
constexpr double measured_seconds = 30;

void dragons_on_a_field(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for ([[maybe_unused]] auto _ : state) {
        Harness game(game_packages(),
                     {.settings = {"spawn_mobs=false", "simple_spawning=false",
                                   "wyvern_jungle_spawn_rate=1000000", "log_level=warning"}},
                     [](LogLevel, std::string_view) {});
        game.fill({{-field_half, -1, -field_half}, {field_half - 1, -1, field_half - 1}}, "default:stone");
        game.join("keeper", Vec3{0, 0, 0});
        Random random(3);
        constexpr std::string_view kinds[] = {"ostervane:fire_dragon", "ostervane:ice_dragon",
                                              "ostervane:jungle_wyvern"};
        for (int placed = 0; placed < count; ++placed) {
            const Vec3 pos{random.real(-field_half + 4, field_half - 4), 0,
                           random.real(-field_half + 4, field_half - 4)};
            // Of all ages of activity, as in a world where they came one by one, so their timers are not in
            // step.
            const Value age = Value::map({{"active_time", random.real(0, 900)}});
            game.spawn(kinds[placed % 3], pos, Value::map({{"perm_data", age}}));
        }
        game.step(warm_up_seconds);

        const StepTimes times = time_steps(game, static_cast<int>(measured_seconds / step_seconds));
        state.counters["creatures"] =
            static_cast<double>(std::ranges::count_if(game.entities(), [](const ObjectRef& ref) {
                return ref->entity_name().starts_with("ostervane:");
            }));
        times.count_into(state);
    }
}
// With none: what the field and the player alone cost.
BENCHMARK(dragons_on_a_field)
    ->Args({0})
    ->Args({3 * each_kind})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tessalune
