// What siting and layout ask of the village types, the building catalogue and the materials. The package
// answers from its catalogue; a test answers from a few made-up buildings.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/node_def.h"
#include "engine/core/random.h"
#include "mods/tarrowfold/village_type.h"

namespace tessalune::tarrowfold {

using village_records::PlotEntry;

/// What a plan needs to know of one catalogue building.
struct CatalogueBuilding {
    /// Its building type: "house", "well", "tower".
    std::string typ;
    /// How many live in it; -1 where somebody works but nobody lives. Absent: nobody.
    std::optional<int> inh;
    /// It grows a crop of its own.
    bool farming_plus = false;
    /// The village types, other than "single", that weigh it, in a fixed order.
    std::vector<std::string> village_types;
};

/// A building for a plot, turned and perhaps mirrored.
struct ChosenBuilding {
    int number = 0;
    /// Quarter turns, 0 to 3.
    int rotation = 0;
    /// The footprint along world x and z, after turning; 0 when the building has no size.
    int sizex = 0, sizez = 0;
    bool mirror = false;
};

class VillageDesign {
public:
    virtual ~VillageDesign() = default;

    /// The types that villages are drawn from, in a fixed order.
    virtual const std::vector<std::string>& village_types() const = 0;
    virtual const VillageType* village_type(std::string_view name) const = 0;
    /// A type without a record gets the default size range, which it keeps.
    virtual const VillageType& village_type_or_default(std::string_view name) = 0;
    virtual std::optional<CatalogueBuilding> building(int number) const = 0;

    /// A building for the next plot after `plots`, facing `orientation`, with the draws from `source`.
    /// Nothing when the type can give only buildings that the plots refuse.
    virtual std::optional<ChosenBuilding> choose_building(const std::vector<PlotEntry>& plots, Random& source,
                                                          int orientation, std::string_view village_type) = 0;
    /// The village's materials, drawn from `source`.
    virtual ReplacementList replacement_list(std::string_view village_type, Random& source) = 0;
    /// The node that placement puts for `name` with these materials.
    virtual ContentId content_id_replaced(std::string_view name,
                                          const ReplacementList& replacements) const = 0;
    /// The one in p chance of a sapling around a village, before the type's divisor.
    virtual int sapling_probability(ContentId sapling) const = 0;
    /// The crops that farms draw from; empty when no crop package is installed.
    virtual const std::vector<std::string>& fruit_list() const = 0;
    /// Whether a node of that name is registered.
    virtual std::optional<ContentId> registered_node(std::string_view name) const = 0;
};

}  // namespace tessalune::tarrowfold
