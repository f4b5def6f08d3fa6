// Random loot for the containers of a building written into new land: what each row may put in depends on
// the kind of container and the kind of building. Every container takes its numbers from one source in a
// fixed order, so the same seed fills the same chests alike.
//
//     plandrel.chest_filling.fill_chests(calls.chests, nullptr, "lumberjack");
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "mods/plandrel/building_writer.h"

namespace tessalune {
class Log;
class Packages;
class Random;
}  // namespace tessalune

namespace tessalune::plandrel {

struct ChestContentRow {
    std::string item;
    /// The weight of one try, against a number drawn up to the probability factor.
    int percent = 0;
    /// The largest stack that one try puts in.
    int max_amount = 1;
    int repeats = 1;
    /// The kinds of container and of building that this row fills.
    std::set<std::string, std::less<>> types;
};

class ChestFilling {
public:
    ChestFilling(const Content& content, World& world, const Log& log)
        : content_(content), world_(world), log_(log) {}

    /// The rows whose items are registered by now, each a plain chest's too unless it is a wreck's.
    void build_content_table(const Packages& packages);

    /// Each container of the list, in order, from one source: without one, seeded by the first's x times y.
    void fill_chests(const std::vector<ExtraCalls::Chest>& chests, Random* random,
                     std::optional<std::string_view> building_type);
    /// One container, by its kind and the building's type.
    void fill_chest_random(const ExtraCalls::Chest& chest, Random& random,
                           std::optional<std::string_view> building_type);
    /// The loop over the rows, for an inventory list whose types are known.
    void fill_one_chest_random(Random& random, std::string_view type,
                               std::optional<std::string_view> second_type, Inventory& inventory,
                               int list_size, std::string_view list_name) const;

    /// In order, for the rows draw in order.
    std::vector<ChestContentRow> random_chest_content;
    /// The upper end of the number drawn against a row's percent: larger, and containers are emptier.
    int random_chest_probability_factor = 200;

private:
    const Content& content_;
    World& world_;
    const Log& log_;
};

}  // namespace tessalune::plandrel
