// What a search costs in the recipe guide and in the creative catalogue, when a large game registers
// thousands of items: from the player's submission to their new inventory form. The quick preset leaves the
// packages unoptimised, several times slower than a player finds them: measure with the release preset.
#include <benchmark/benchmark.h>

#include "mods/game.h"
#include "mods/quendry_craftguide/quendry_craftguide.h"
#include "tools/harness/harness.h"

namespace tessalune {
namespace {

constexpr int extra_items = 3000;

/// Items with plain descriptions, each made from dirt, so that every one of them is in both lists.
class Warehouse : public Package {
public:
    explicit Warehouse(const Services& services) : Package(services) {
        for (int number = 0; number < extra_items; ++number) {
            const std::string name = fmt::format("warehouse:crate_{:04}", number);
            content.register_item(name, {.description = fmt::format("Crate {} of Goods", number)});
            recipes.shapeless(name, {"default:dirt"});
        }
    }
};

/// Two broad searches in turn, so that each is a change: nearly every item holds an "e" or an "o".
void search(benchmark::State& state, bool creative) {
    Harness harness(
        [] {
            std::vector<PackageEntry> entries = game_packages();
            entries.insert(entries.begin(), package_entry<Warehouse>("warehouse"));
            return entries;
        }(),
        {}, [](LogLevel, std::string_view) {});
    SimulatedPlayer& player = harness.join("ann");
    if (creative) {
        player.grant("creative");
        harness.step();
        player.submit({{"creative:all", "All"}});
    } else {
        player.submit({{"quendry_craftguide:craftguide", "Recipes"}});
    }
    const std::string field = creative ? "creative_filter" : "filter";
    const std::string button = creative ? "creative_search" : "search";
    const char* filters[] = {"e", "o"};
    int turn = 0;
    for ([[maybe_unused]] auto _ : state) {
        player.submit({{field, filters[++turn % 2]}, {button, ""}});
    }
    // A search that went astray would be quick and prove nothing: every crate holds both letters.
    const std::size_t found =
        creative ? harness->detached.find("creative_ann")->inventory.list("main").size()
                 : harness.package<quendry_craftguide::QuendryCraftguide>().state("ann")->items->size();
    if (found < extra_items) {
        state.SkipWithError("the search did not find the crates");
    }
    state.counters["items"] = static_cast<double>(harness->content.items().size());
    state.counters["found"] = static_cast<double>(found);
}

void search_the_recipe_guide(benchmark::State& state) {
    search(state, false);
}
BENCHMARK(search_the_recipe_guide)->Unit(benchmark::kMillisecond);

void search_the_creative_catalogue(benchmark::State& state) {
    search(state, true);
}
BENCHMARK(search_the_creative_catalogue)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessalune
