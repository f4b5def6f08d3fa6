// What a night fight with skeletons costs the game's thread: v7 land at midnight, four players 200 nodes
// apart, each in a stone pen two nodes high, five nodes out, with one gap. Around each, twelve or thirteen
// sword skeletons 8 to 14 nodes away go for the player and must find the gap, and twelve or thirteen
// skeletons of the three kinds stand 30 to 40 away, out of view. The players' health comes back every second,
// so that the fight goes on.
#include <algorithm>
#include <numbers>

#include <benchmark/benchmark.h>

#include "engine/terrain/terrain.h"
#include "mods/game.h"
#include "mods/mobs/mob_class.h"
#include "tools/bench/step_times.h"
#include "tools/harness/harness.h"

namespace tessalune {
namespace {

constexpr int players = 4;
constexpr int player_spacing = 200;
/// Each kind of crowd, shared among the players.
constexpr int attackers = 50, bystanders = 50;
/// Nodes from the player on x and z: the pen's wall, and where each crowd stands.
constexpr int pen_radius = 5;
constexpr double attackers_nearest = 8, attackers_farthest = 14;
constexpr double bystanders_nearest = 30, bystanders_farthest = 40;
/// A player's place is looked for so far along z from the line of players.
constexpr int search_reach = 400;
/// Columns tried for one skeleton before it is left out.
constexpr int most_tries = 400;
constexpr double warm_up_seconds = 10, measured_seconds = 60;

constexpr std::string_view sword = "mobs_skeletons:skeleton";
constexpr std::string_view kinds[] = {"mobs_skeletons:skeleton", "mobs_skeletons:skeleton_archer",
                                      "mobs_skeletons:skeleton_archer_dark"};

/// Where a player stands on dry, open, level ground, the nearest such column to (x, 0) along z.
Pos player_place(const Terrain& terrain, int x) {
    for (int offset = 0; offset <= search_reach; ++offset) {
        for (const int z : {offset, -offset}) {
            if (const std::optional<int> level = terrain.spawn_level(x, z)) {
                return {x, *level, z};
            }
        }
    }
    throw Error("no open ground for a player");
}

/// Stone two nodes high on the ring five out, from a little below the floor so that nothing crawls under,
/// with an opening on the +x side.
void build_pen(Harness& game, Pos floor) {
    for (int dz = -pen_radius; dz <= pen_radius; ++dz) {
        for (int dx = -pen_radius; dx <= pen_radius; ++dx) {
            if (std::max(std::abs(dx), std::abs(dz)) != pen_radius) {
                continue;
            }
            const Pos column = floor.offset(dx, 0, dz);
            const bool gap = dx == pen_radius && dz == 0;
            game.fill({column.offset(0, -2, 0), column.offset(0, gap ? -1 : 1, 0)}, "default:stone");
            if (gap) {
                game.fill({column, column.offset(0, 2, 0)}, "air");
            }
        }
    }
}

/// A skeleton on open ground in the ring around the player; nothing if none was found.
ObjectRef place_skeleton(Harness& game, Random& random, std::string_view kind, Pos center, double nearest,
                         double farthest) {
    for (int attempt = 0; attempt < most_tries; ++attempt) {
        const double angle = random.real(-std::numbers::pi, std::numbers::pi);
        const double away = random.real(nearest, farthest);
        const int x = center.x + static_cast<int>(std::lround(std::cos(angle) * away));
        const int z = center.z + static_cast<int>(std::lround(std::sin(angle) * away));
        if (const std::optional<int> level = game->terrain.spawn_level(x, z)) {
            return game.spawn(kind, {double(x), *level - 0.5, double(z)});
        }
    }
    return {};
}

void skeletons_night_fight(benchmark::State& state) {
    for ([[maybe_unused]] auto _ : state) {
        Harness game(game_packages(),
                     {.settings = {"time_speed=0", "mobs_spawn=false", "enable_damage=true",
                                   "spawn_mobs=false", "pollimar_mapgen_spawning=false",
                                   // The banshees of a taiga would join in at night.
                                   "mob_limit=0", "log_level=warning"},
                      .terrain = "v7",
                      .seed = 7},
                     [](LogLevel, std::string_view) {});
        game->clock.set_time_of_day(0);
        std::vector<SimulatedPlayer*> people;
        std::vector<Pos> places;
        people.reserve(players);
        places.reserve(players);
        for (int index = 0; index < players; ++index) {
            const Pos place = player_place(game->terrain, index * player_spacing);
            places.push_back(place);
            people.push_back(&game.join(fmt::format("player{}", index), place.center().offset(0, -0.5, 0)));
        }
        game.step();
        for (const Pos place : places) {
            build_pen(game, place);
        }

        Random random(9);
        int placed_attackers = 0, placed_bystanders = 0;
        for (int placed = 0; placed < attackers; ++placed) {
            const int owner = placed % players;
            const ObjectRef skeleton =
                place_skeleton(game, random, sword, places[owner], attackers_nearest, attackers_farthest);
            if (auto* mob = skeleton.as<mobs::MobClass>()) {
                mob->do_attack(people[owner]->player().ref());
                ++placed_attackers;
            }
        }
        for (int placed = 0; placed < bystanders; ++placed) {
            const std::string_view kind = kinds[placed % std::size(kinds)];
            if (place_skeleton(game, random, kind, places[placed % players], bystanders_nearest,
                               bystanders_farthest)) {
                ++placed_bystanders;
            }
        }
        game.step(warm_up_seconds);

        int hp_lost = 0;
        const StepTimes times = time_steps(
            static_cast<int>(measured_seconds / step_seconds), [&](int) { measured_step(game); },
            restoring_health(people, hp_lost));
        // Those inside the pens at the end, who found the gap.
        int inside = 0;
        for (const ObjectRef& skeleton : game.entities(sword)) {
            for (const Pos place : places) {
                const Vec3 off = skeleton->position() - place.center();
                inside += std::max(std::abs(off.x), std::abs(off.z)) < pen_radius ? 1 : 0;
            }
        }
        state.SetLabel(fmt::format("players at {},{} {},{} {},{} {},{}", places[0].x, places[0].z,
                                   places[1].x, places[1].z, places[2].x, places[2].z, places[3].x,
                                   places[3].z));
        state.counters["attackers"] = placed_attackers;
        state.counters["bystanders"] = placed_bystanders;
        state.counters["skeletons_left"] =
            static_cast<double>(std::ranges::count_if(game.entities(), [](const ObjectRef& ref) {
                return ref->entity_name().starts_with("mobs_skeletons:skeleton");
            }));
        state.counters["inside_pens"] = inside;
        // Health that the players lost over the measured minute, restored each second.
        state.counters["hp_lost"] = hp_lost;
        times.count_into(state);
    }
}
BENCHMARK(skeletons_night_fight)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tessalune
