// The village design of the game: siting and layout asking the package's own village types, building
// catalogue, chooser and materials. The weights are made on the first question that needs them, since
// other packages may add types and buildings until the packages have loaded.
#pragma once

#include <functional>

#include "engine/content/content.h"
#include "mods/tarrowfold/building_chooser.h"
#include "mods/tarrowfold/materials.h"
#include "mods/tarrowfold/village_design.h"

namespace tessalune::tarrowfold {

struct CatalogueDesignParts {
    const Configuration& config;
    const Content& content;
    VillageTypeData& types;
    BuildingCatalogue& catalogue;
    BuildingChooser& chooser;
    const Materials& materials;
    const MaterialGroups& groups;
    std::function<int(ContentId sapling)> sapling_probability;
    const std::vector<std::string>& fruit_list;
};

class CatalogueDesign : public VillageDesign {
public:
    explicit CatalogueDesign(CatalogueDesignParts parts) : parts_(std::move(parts)) {}

    const std::vector<std::string>& village_types() const override;
    const VillageType* village_type(std::string_view name) const override;
    const VillageType& village_type_or_default(std::string_view name) override;
    std::optional<CatalogueBuilding> building(int number) const override;
    std::optional<ChosenBuilding> choose_building(const std::vector<PlotEntry>& plots, Random& source,
                                                  int orientation, std::string_view village_type) override;
    ReplacementList replacement_list(std::string_view village_type, Random& source) override;
    ContentId content_id_replaced(std::string_view name, const ReplacementList& replacements) const override;
    int sapling_probability(ContentId sapling) const override { return parts_.sapling_probability(sapling); }
    const std::vector<std::string>& fruit_list() const override { return parts_.fruit_list; }
    std::optional<ContentId> registered_node(std::string_view name) const override;

private:
    CatalogueDesignParts parts_;
    /// Types that villages name but nobody registered, with the default size range they keep.
    std::map<std::string, VillageType, std::less<>> unregistered_types_;
};

}  // namespace tessalune::tarrowfold
