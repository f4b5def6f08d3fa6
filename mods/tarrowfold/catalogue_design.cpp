/*
 * Answers the questions of village siting and layout by passing them on to the catalogue, chooser,
 * materials and content it was given. Asking for the village types or for a building first makes
 * the catalogue's weights, which fixes the set of types from then on. The one state kept here is a
 * table of default types for names that are not registered.
 */
#include "mods/tarrowfold/catalogue_design.h"

#include <algorithm>

namespace tessalune::tarrowfold {

const std::vector<std::string>& CatalogueDesign::village_types() const {
    parts_.catalogue.init_weights();
    return *parts_.catalogue.village_types();
}

// A registered type goes before a default kept under the same name.
const VillageType* CatalogueDesign::village_type(std::string_view name) const {
    if (const auto found = parts_.types.find(name); found != parts_.types.end()) {
        return &found->second;
    }
    const auto found = unregistered_types_.find(name);
    return found == unregistered_types_.end() ? nullptr : &found->second;
}

// The default takes its size range from the configuration at the first question and keeps it. Map
// entries stay in place as others are added, so the returned reference remains valid.
const VillageType& CatalogueDesign::village_type_or_default(std::string_view name) {
    if (const VillageType* found = village_type(name)) {
        return *found;
    }
    return unregistered_types_
        .try_emplace(std::string(name), VillageType{.min = parts_.config.VILLAGE_MIN_SIZE,
                                                    .max = parts_.config.VILLAGE_MAX_SIZE})
        .first->second;
}

std::optional<CatalogueBuilding> CatalogueDesign::building(int number) const {
    if (number == PlotEntry::road) {
        return std::nullopt;
    }
    // `std::as_const` selects the read-only overload of `building`.
    const Building* found = std::as_const(parts_.catalogue).building(number);
    if (!found) {
        return std::nullopt;
    }
    CatalogueBuilding facts{
        .typ = found->row.typ, .inh = found->row.inh, .farming_plus = found->row.farming_plus};
    // Lists each type with a positive weight, registered or not: {"single": 2, "medieval": 1,
    // "fields": 0} gives just "medieval".
    for (const auto& [type, weight] : found->row.weight) {
        if (type != "single" && weight > 0) {
            facts.village_types.push_back(type);
        }
    }
    return facts;
}

std::optional<ChosenBuilding> CatalogueDesign::choose_building(const std::vector<PlotEntry>& plots,
                                                               Random& source, int orientation,
                                                               std::string_view village_type) {
    // Without the weights the chooser's walk would be empty, and each pick would fall back to the
    // highest-numbered building of the type.
    parts_.catalogue.init_weights();
    return parts_.chooser.choose_building_rot(plots, source, orientation, village_type);
}

ReplacementList CatalogueDesign::replacement_list(std::string_view village_type, Random& source) {
    ReplacementList list = parts_.materials.get_replacement_list(village_type, source, parts_.types);
    // Needs the finished list, so it comes after the draws from `source`.
    parts_.materials.get_replacement_table(list);
    return list;
}

ContentId CatalogueDesign::content_id_replaced(std::string_view name,
                                               const ReplacementList& replacements) const {
    return get_content_id_replaced(parts_.content, parts_.groups, name, replacements);
}

std::optional<ContentId> CatalogueDesign::registered_node(std::string_view name) const {
    // Checked first, because the result of `find_node` is dereferenced below without a test.
    if (!is_registered_node(parts_.content, name)) {
        return std::nullopt;
    }
    return parts_.content.find_node(name)->id;
}

}  // namespace tessalune::tarrowfold
