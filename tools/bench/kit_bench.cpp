// What the behaviour kit's creatures cost the game's thread: walkers that roam, and hunt the players they
// see, around four players on flat stone. No creature of the game is a plain kit creature, so the bench
// defines its own; with none, the figure is what the players and the land cost alone.
#include <algorithm>

#include <benchmark/benchmark.h>

#include "mods/game.h"
#include "mods/gantrell/gantrell.h"
#include "tools/bench/step_times.h"
#include "tools/harness/harness.h"

namespace tessalune {
namespace {

constexpr int players = 4;
constexpr double player_spacing = 64;
/// Creatures stand this far from their player, and the field reaches beyond them.
constexpr int nearest = 8, farthest = 24, field_radius = 40;
constexpr double warm_up_seconds = 10, measured_seconds = 60;

/// Hunts what it sees, and roams otherwise.
class Kennel : public Package {
public:
    explicit Kennel(const Services& services) : Package(services) {
        schedule.on_loaded.add([this] {
            packages.get<gantrell::Gantrell>().register_entity(
                "kennel:hound",
                {.properties = {.physical = true, .collision_box = {{-0.3, -0.5, -0.3}, {0.3, 0.5, 0.3}}},
                 .logic = [](gantrell::KitEntity& self) { think(self); },
                 .view_range = 16,
                 .max_speed = 3,
                 .attack = gantrell::Attack{{.damage_groups = {{"fleshy", 2}}}, 1.2}});
        });
    }

private:
    static void think(gantrell::KitEntity& self) {
        self.vitals();
        if (self.get_queue_priority() >= 10) {
            return;
        }
        if (const ObjectRef player = self.get_nearby_player()) {
            gantrell::hq_hunt(self, 10, player);
        } else if (self.is_queue_empty_high()) {
            gantrell::hq_roam(self, 0);
        }
    }
};

/// Argument: how many creatures, shared among the players.
void kit_creatures_on_flat_land(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for ([[maybe_unused]] auto _ : state) {
        std::vector<PackageEntry> packages = game_packages();
        packages.push_back(package_entry<Kennel>("kennel"));
        Harness game(packages, {.settings = {"time_speed=0", "log_level=warning"}},
                     [](LogLevel, std::string_view) {});
        Random random(5);
        std::vector<SimulatedPlayer*> people;
        for (int index = 0; index < players; ++index) {
            const Vec3 at = {index * player_spacing, -0.5, 0};
            const Pos center = at.rounded();
            game.fill({center.offset(-field_radius, -4, -field_radius),
                       center.offset(field_radius, -1, field_radius)},
                      "default:stone");
            people.push_back(&game.join(fmt::format("player{}", index), at));
        }
        for (int placed = 0; placed < count; ++placed) {
            const double angle = random.real(-3.14159, 3.14159);
            const double away = random.real(nearest, farthest);
            const Vec3 at = people[placed % players]->player().position();
            game.spawn("kennel:hound", at.offset(std::cos(angle) * away, 0.5, std::sin(angle) * away));
        }
        game.step(warm_up_seconds);

        int hp_lost = 0;
        const StepTimes times = time_steps(
            static_cast<int>(measured_seconds / step_seconds), [&](int) { measured_step(game); },
            restoring_health(people, hp_lost));
        state.counters["creatures"] = static_cast<double>(game.entities("kennel:hound").size());
        times.count_into(state);
    }
}
BENCHMARK(kit_creatures_on_flat_land)
    ->Arg(0)
    ->Arg(50)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace tessalune
