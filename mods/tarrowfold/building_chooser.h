// The building for one plot: drawn by its weight in the village type, refused when the village holds its
// limit of that building or type or when the plot before carries the same `avoid` tag, then turned by one
// of its allowed orientations and perhaps mirrored. Every draw comes from the caller's seeded source, in a
// fixed order, so that a village comes out the same wherever it is met first.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "mods/tarrowfold/building_catalogue.h"
#include "mods/tarrowfold/village_design.h"

namespace tessalune::tarrowfold {

/// A type that can give only refused buildings gives up after so many draws, and gives none.
constexpr int max_choice_attempts = 50;

class BuildingChooser {
public:
    BuildingChooser(BuildingCatalogue& catalogue, const VillageTypeData& types, const VillageLog& log,
                    const Translator& translate)
        : catalogue_(catalogue), types_(types), log_(log), translate_(translate) {}

    /// A building number for the plot after `plots`; nothing when every draw was refused.
    std::optional<int> choose_building(const std::vector<PlotEntry>& plots, Random& source,
                                       std::string_view village_type) const;
    /// The same, turned against `orientation` and perhaps mirrored. A rotatable building without
    /// orientations of its own is given all four, which it keeps.
    std::optional<ChosenBuilding> choose_building_rot(const std::vector<PlotEntry>& plots, Random& source,
                                                      int orientation, std::string_view village_type);
    /// A plot at `pos` for a package that lays out plots of its own, on road 1, side 1.
    std::optional<PlotEntry> choose_building_rotated(const std::vector<PlotEntry>& plots, Pos pos,
                                                     Random& source, int orientation,
                                                     std::string_view village_type);

private:
    /// The buildings that a draw walks for the type, with their weights, in the order of walking.
    using Walk = std::vector<std::pair<double, int>>;

    std::optional<int> weighted_pick(int drawn, std::string_view village_type) const;
    Walk walk_of(std::string_view village_type, const VillageType& type) const;
    bool is_refused(const std::vector<PlotEntry>& plots, int number) const;

    BuildingCatalogue& catalogue_;
    const VillageTypeData& types_;
    const VillageLog& log_;
    const Translator& translate_;
    /// Each type's walk, once the weights are made, which nothing changes after: a village's plots draw
    /// hundreds of times, and looking up each building and its weight by name cost more than the rest.
    mutable std::map<std::string, Walk, std::less<>> walks_;
};

}  // namespace tessalune::tarrowfold
