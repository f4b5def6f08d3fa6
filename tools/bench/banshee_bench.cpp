// What banshees cost the game's thread: a taiga of v7 land at midnight, four players standing in it 64 nodes
// or more apart, and twelve or thirteen banshees around each, 8 to 24 nodes away, who drift, pursue, swoop
// and strike. Their spawn rules run as in the game, and find the limit reached. The players' health comes
// back every second, so that the hunt goes on.
#include <benchmark/benchmark.h>

#include "engine/terrain/terrain.h"
#include "mods/banshee/banshee.h"
#include "mods/game.h"
#include "tools/bench/step_times.h"
#include "tools/harness/harness.h"

namespace tessalune {
namespace {

constexpr int players = 4;
constexpr int banshees = 50;
/// Nodes between players at the least, and the farthest that one may be from the first.
constexpr int least_spacing = 64, most_spread = 320;
/// Banshees come this far from their player, on x and z, and so high above the ground.
constexpr double nearest = 8, farthest = 24, lowest = 1, highest = 4;
/// The taiga is looked for on a grid of this spacing, so far from the origin.
constexpr int search_step = 16, search_reach = 4096;
constexpr double warm_up_seconds = 10, measured_seconds = 60;

/// Places on dry, open ground in taiga: the first that has three more such places round it, each 64 or
/// more from the others.
std::vector<Vec3> taiga_places(const Terrain& terrain) {
    std::vector<Vec3> candidates;
    for (int z = -search_reach; z <= search_reach; z += search_step) {
        for (int x = -search_reach; x <= search_reach; x += search_step) {
            // The biome first: it is cheaper to tell than whether the ground is open.
            const Biome* biome = terrain.biome_at({x, terrain.ground_level(x, z) + 1, z});
            if (!biome || biome->name != "taiga") {
                continue;
            }
            if (const std::optional<int> level = terrain.spawn_level(x, z)) {
                candidates.push_back({double(x), double(*level) - 0.5, double(z)});
            }
        }
    }
    for (const Vec3 first : candidates) {
        std::vector<Vec3> chosen = {first};
        for (const Vec3 other : candidates) {
            const bool apart = std::ranges::all_of(
                chosen, [&](Vec3 taken) { return distance(taken, other) >= least_spacing; });
            if (apart && distance(first, other) <= most_spread) {
                chosen.push_back(other);
            }
            if (chosen.size() == players) {
                return chosen;
            }
        }
    }
    throw Error("no taiga wide enough for four players");
}

void banshees_hunting_in_a_taiga(benchmark::State& state) {
    for ([[maybe_unused]] auto _ : state) {
        Harness game(game_packages(),
                     {.settings = {"time_speed=0", "spawn_mobs=false", "pollimar_mapgen_spawning=false",
                                   "mobs_spawn=false", "log_level=warning"},
                      .terrain = "v7",
                      .seed = 7},
                     [](LogLevel, std::string_view) {});
        game->clock.set_time_of_day(0);
        const std::vector<Vec3> places = taiga_places(game->terrain);
        std::vector<SimulatedPlayer*> people;
        people.reserve(players);
        for (int index = 0; index < players; ++index) {
            people.push_back(&game.join(fmt::format("player{}", index), places[index]));
        }
        Random random(5);
        for (int placed = 0; placed < banshees; ++placed) {
            const double angle = random.real(-3.14159, 3.14159);
            const double away = random.real(nearest, farthest);
            const Vec3 at = places[placed % players];
            game.spawn(banshee::banshee_name, at.offset(std::cos(angle) * away, random.real(lowest, highest),
                                                        std::sin(angle) * away));
        }
        game.step(warm_up_seconds);

        int hp_lost = 0;
        const StepTimes times = time_steps(
            static_cast<int>(measured_seconds / step_seconds), [&](int) { measured_step(game); },
            restoring_health(people, hp_lost));
        state.SetLabel(fmt::format("players at {},{} {},{} {},{} {},{}", places[0].x, places[0].z,
                                   places[1].x, places[1].z, places[2].x, places[2].z, places[3].x,
                                   places[3].z));
        state.counters["banshees"] = static_cast<double>(game.entities(banshee::banshee_name).size());
        // Health that the players lost over the measured minute, restored each second.
        state.counters["hp_lost"] = hp_lost;
        times.count_into(state);
    }
}
BENCHMARK(banshees_hunting_in_a_taiga)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tessalune
