// What one save of the dragons' five stored tables costs the game's thread with a thousand dragons in the
// registry: grown, owned and named, each with its full saved state and a queue of up to three places where
// stale copies may lie. The stored text of "dragons" is counted too.
#include <benchmark/benchmark.h>

#include "mods/game.h"
#include "mods/ostervane/ostervane.h"
#include "tools/harness/harness.h"

namespace tessalune {
namespace {

constexpr int registry_entries = 1000;
constexpr int most_queued = 3;

void dragon_storage_save(benchmark::State& state) {
    Harness game(game_packages(),
                 {.settings = {"spawn_mobs=false", "simple_spawning=false",
                               "wyvern_jungle_spawn_rate=1000000", "log_level=warning"}},
                 [](LogLevel, std::string_view) {});
    game.fill({{-8, -1, -8}, {8, -1, 8}}, "default:stone");
    game.join("keeper", Vec3{0, 0, 0});
    auto& package = game.package<ostervane::Ostervane>();
    Random random(5);
    for (int made = 0; made < registry_entries; ++made) {
        // A grown dragon of its own, whose state is what such a dragon saves.
        const ObjectRef dragon = package.spawn_dragon(
            Vec3{0, 0, 0}, made % 2 ? ostervane::fire_dragon : ostervane::ice_dragon, false, 100);
        auto* body = dragon.as<ostervane::Dragon>();
        body->set_owner(fmt::format("keeper_{}", made % 40));
        body->nametag = fmt::format("Dragon {}", made);
        body->memorize("nametag", body->nametag);
        game.step();
        ostervane::DragonEntry& entry = package.registry.entry(body->dragon_id);
        entry.owner = body->owner;
        entry.set_staticdata(body->staticdata());
        for (int queued = 0; queued < made % (most_queued + 1); ++queued) {
            entry.removal_queue.push_back(
                {random.real(-3000, 3000), random.real(-20, 80), random.real(-3000, 3000)});
        }
        const std::string id = body->dragon_id;
        body->remove();
        game.step();
        package.registry.bonded_dragons[entry.owner].push_back(id);
    }
    for (int reader = 0; reader < 40; ++reader) {
        package.libri_font_size[fmt::format("keeper_{}", reader)] = 0.75;
        package.aux_key_setting[fmt::format("keeper_{}", reader)] = "pov";
    }
    for ([[maybe_unused]] auto _ : state) {
        package.save_storage();
        benchmark::ClobberMemory();
    }
    state.counters["entries"] = static_cast<double>(package.registry.dragons().size());
    state.counters["dragons_bytes"] = static_cast<double>(package.storage.get_string("dragons").size());
}
BENCHMARK(dragon_storage_save)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tessalune
