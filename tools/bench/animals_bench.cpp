// What a crowd of animals costs the game's thread: farm animals of every kind grazing, flocking and wandering
// on generated land around one player, and then every kind together: pets, foxes and rats on the ground,
// birds, bats and owls in the air, fish in the water. A single pass varies by a third from one to the next,
// so each case runs nine times, its passes mixed among those of the others (see tools/bench/run), and the
// middle one is what counts.
#include <algorithm>
#include <chrono>
#include <map>
#include <span>

#include <malloc.h>
#include <time.h>

#include <benchmark/benchmark.h>

#include "mods/game.h"
#include "tools/bench/lines/line_count.h"
#include "tools/bench/step_times.h"
#include "tools/harness/harness.h"

namespace tessalune {
namespace {

constexpr std::string_view farm_kinds[] = {"ferrowen:chicken", "ferrowen:cow", "ferrowen:pig",
                                           "ferrowen:sheep", "ferrowen:turkey"};
/// Every kind of the game.
constexpr std::string_view all_kinds[] = {
    "ferrowen:bat", "ferrowen:bird",  "ferrowen:cat",    "ferrowen:chicken", "ferrowen:cow",
    "ferrowen:fox", "ferrowen:frog",  "ferrowen:horse",  "ferrowen:owl",     "ferrowen:pig",
    "ferrowen:rat", "ferrowen:sheep", "ferrowen:turkey", "ferrowen:wolf",    "ferrowen:tropical_fish",
};
constexpr std::string_view fliers[] = {"ferrowen:bat", "ferrowen:bird", "ferrowen:owl"};
/// Well within the active blocks around the player.
constexpr int pasture_radius = 56;
/// Far enough apart that no animal is near two players.
constexpr int herd_spacing = 400;
constexpr double warm_up_seconds = 10;
/// Where each herd's pond lies, diagonally from its player, how far it reaches each way, and its depth.
constexpr int pond_offset = 24, pond_radius = 10, pond_depth = 3;
/// Columns tried for one kind before it gives up its turn.
constexpr int max_misses = 60;
constexpr double measured_seconds = 30;

/// The top of the land in a column, if it is dry and not under leaves; for a swimmer, the water's middle.
std::optional<Vec3> ground_at(Harness& game, int x, int z, bool swims = false) {
    for (int y = 60; y > -10; --y) {
        const Node node = game.node({x, y, z});
        if (node.id() == air_id) {
            continue;
        }
        const std::string& name = node.name();
        if (swims) {
            if (name.find("water") == std::string::npos) {
                return std::nullopt;
            }
            return Vec3{double(x), y - 1.0, double(z)};
        }
        if (name.find("dirt") == std::string::npos && name.find("sand") == std::string::npos) {
            return std::nullopt;
        }
        return Vec3{double(x), y + 0.5, double(z)};
    }
    return std::nullopt;
}

/// Arguments: how many animals, around how many players (each herd as crowded as the others), whether of
/// every kind or only farm animals, and the place of the first herd. Herds stand at places 0, 1, ... along
/// the x axis, and the land differs from one to the next: two herds are compared with one at each of
/// their places.
void animals_on_generated_land(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int herds = static_cast<int>(state.range(1));
    const bool every_kind = state.range(2) != 0;
    const int first_place = static_cast<int>(state.range(3));
    const auto herd_x = [&](int herd) { return (first_place + herd) * herd_spacing; };
    const std::span<const std::string_view> kinds = every_kind
                                                        ? std::span<const std::string_view>(all_kinds)
                                                        : std::span<const std::string_view>(farm_kinds);
    for ([[maybe_unused]] auto _ : state) {
        Harness game(game_packages(),
                     {.settings = {"spawn_mobs=false", "pollimar_mapgen_spawning=false", "log_level=warning"},
                      .terrain = "v7",
                      .seed = 7},
                     [](LogLevel, std::string_view) {});
        Random random(11);
        int placed = 0;
        for (int herd = 0; herd < herds; ++herd) {
            game.join(fmt::format("herder{}", herd), Vec3{double(herd_x(herd)), 40, 0});
        }
        if (every_kind) {
            // The land there has no water of its own: each herd gets a pond for its fish.
            for (int herd = 0; herd < herds; ++herd) {
                const int x = herd_x(herd) + pond_offset;
                for (int y = 60; y > -10; --y) {
                    if (game.node({x, y, pond_offset}).id() != air_id) {
                        game.fill({{x - pond_radius, y - pond_depth, pond_offset - pond_radius},
                                   {x + pond_radius, y, pond_offset + pond_radius}},
                                  "default:water_source");
                        break;
                    }
                }
            }
        }
        std::map<std::string_view, int> placed_by_kind;
        std::size_t turn = 0;
        int misses = 0;
        for (int attempt = 0; placed < count && attempt < count * 40; ++attempt) {
            const int x = herd_x(placed % herds) + random.integer(-pasture_radius, pasture_radius);
            const int z = random.integer(-pasture_radius, pasture_radius);
            // A kind keeps its turn until a column suits it, or until the land seems to have none.
            const std::string_view kind = kinds[turn % kinds.size()];
            if (++misses > max_misses) {
                ++turn;
                misses = 0;
                continue;
            }
            const bool swims = kind == "ferrowen:tropical_fish";
            if (std::optional<Vec3> ground = ground_at(game, x, z, swims)) {
                if (std::ranges::find(fliers, kind) != std::end(fliers)) {
                    ground->y += 3;
                }
                // Of all ages, as in a world where they came one by one, so their timers are not in step.
                const Value age = Value::map({{"active_time", random.real(0, 900)}});
                game.spawn(kind, *ground, Value::map({{"perm_data", age}}));
                ++placed;
                ++placed_by_kind[kind];
                ++turn;
                misses = 0;
            }
        }
        game.step(warm_up_seconds);

        const int steps = static_cast<int>(measured_seconds / step_seconds);
        // In a build that counts lines: those of each step, and those of the entities' own objects.
        std::size_t lines = 0, object_lines = 0;
        if constexpr (line_count::enabled) {
            for (const ObjectRef& ref : game.entities()) {
                void* object = dynamic_cast<void*>(&*ref);
                line_count::watch(object, malloc_usable_size(object));
            }
        }
        const StepTimes times = time_steps(
            steps,
            [&](int) {
                line_count::begin();
                measured_step(game);
                const line_count::Counts counted = line_count::end();
                lines += counted.lines;
                object_lines += counted.watched;
            },
            [](int) {});
        state.counters["animals"] = static_cast<double>(game.entities().size());
        state.counters["placed"] = placed;
        // Hunters take some of the prey while the crowd settles; these are the animals that were measured.
        state.counters["living"] =
            static_cast<double>(std::ranges::count_if(game.entities(), [](const ObjectRef& ref) {
                return ref->entity_name().starts_with("ferrowen:");
            }));
        state.counters["kinds"] = static_cast<double>(placed_by_kind.size());
        times.count_into(state);
        if constexpr (line_count::enabled) {
            line_count::forget_watched();
            state.counters["lines"] = static_cast<double>(lines) / steps;
            state.counters["object_lines"] = static_cast<double>(object_lines) / steps;
        }
    }
}
// With no animals: what the land alone costs, to take off the others.
BENCHMARK(animals_on_generated_land)
    ->Args({0, 1, 0, 0})
    ->Args({0, 2, 0, 0})
    ->Args({1000, 1, 0, 0})
    ->Args({1000, 1, 0, 1})
    ->Args({2000, 1, 0, 0})
    ->Args({2000, 2, 0, 0})
    ->Args({1000, 1, 1, 0})
    ->Args({1000, 1, 1, 1})
    ->Args({2000, 1, 1, 0})
    ->Args({2000, 2, 1, 0})
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kSecond);

/// The animals' spawn rules at work around players who stand apart on generated land, among herds already
/// grown as in a world that has been played for a while. Arguments: how many players, and by how much the
/// rules' chances are raised, so that their matches (rather than the draws) can be weighed. Besides the
/// times it counts the groups that the rules spawned, and a digest of their logged kinds, sizes and places,
/// which stays the same for as long as the rules spawn the same animals in the same places.
void animals_spawn_around_players(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    const int raised = static_cast<int>(state.range(1));
    for ([[maybe_unused]] auto _ : state) {
        std::vector<std::string> settings = {"pollimar_mapgen_spawning=false", "log_level=action"};
        for (const auto& [key, chance] : {std::pair{"ferrowen_common_chance", 20000},
                                          {"ferrowen_ambient_chance", 6000},
                                          {"ferrowen_predator_chance", 30000}}) {
            settings.push_back(fmt::format("{}={}", key, chance / raised));
        }
        bool measuring = false;
        std::uint64_t digest = 0;
        int groups = 0;
        Harness game(game_packages(), {.settings = settings, .terrain = "v7", .seed = 7},
                     [&](LogLevel, std::string_view line) {
                         if (measuring && line.find("[ABM Spawning]") != std::string_view::npos) {
                             digest = mix_seed(digest, std::hash<std::string_view>{}(line));
                             ++groups;
                         }
                     });
        for (int player = 0; player < players; ++player) {
            game.join(fmt::format("walker{}", player), Vec3{double(player * herd_spacing), 40, 0});
        }
        Random random(11);
        constexpr int herd = 60;
        for (int player = 0; player < players; ++player) {
            for (int placed = 0, attempt = 0; placed < herd && attempt < herd * 40; ++attempt) {
                const int x = player * herd_spacing + random.integer(-pasture_radius, pasture_radius);
                const int z = random.integer(-pasture_radius, pasture_radius);
                if (const std::optional<Vec3> ground = ground_at(game, x, z)) {
                    game.spawn(farm_kinds[placed % std::size(farm_kinds)], *ground);
                    ++placed;
                }
            }
        }
        game.step(warm_up_seconds);
        measuring = true;
        double spawning_ms = 0, most_spawning_ms = 0;
        const int steps = static_cast<int>(measured_seconds * 2 / step_seconds);
        const StepTimes times = time_steps(
            steps,
            [&](int) {
                measured_step(game);
                double taken = 0;
                for (const auto& [part, ms] : game->world.laps.laps()) {
                    taken += part == "actions ferrowen" ? ms : 0;
                }
                spawning_ms += taken;
                most_spawning_ms = std::max(most_spawning_ms, taken);
            },
            [](int) {});
        state.counters["groups"] = groups;
        state.counters["digest"] = static_cast<double>(digest % 1'000'000);
        state.counters["ferrowen_mean_ms"] = spawning_ms / steps;
        state.counters["ferrowen_max_ms"] = most_spawning_ms;
        times.count_into(state);
    }
}
BENCHMARK(animals_spawn_around_players)->Args({4, 1})->Args({4, 20})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tessalune
