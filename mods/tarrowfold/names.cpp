/*
 * Builds a village name from random syllables and, for a lone house, can extend or replace it to
 * tell what the building is. The choices all come from the `Random` passed in, so the number and
 * order of draws are part of the result: one draw added, dropped or moved changes the names a seed
 * yields.
 */
#include "mods/tarrowfold/names.h"

#include <cctype>
#include <iterator>

namespace tessalune::tarrowfold::namegen {
namespace {

template <class List>
std::string_view draw_from(Random& source, const List& list) {
    // `integer` draws from 1 up to the list's size, hence the minus one; the list must not be
    // empty.
    return list[source.integer(1, static_cast<int>(std::size(list))) - 1];
}

}  // namespace

std::string generate_village_name(Random& source) {
    int syllables = source.integer(2, 5);
    std::string_view prefix;
    std::string_view suffix;
    if (source.integer(1, 8) == 1) {
        prefix = draw_from(source, prefixes);
        syllables -= 1;
    }
    if (source.integer(1, 4) == 1) {
        suffix = draw_from(source, suffixes);
        syllables -= 2;
    }
    // A beginning costs one syllable and an ending two: with 3 drawn and both chosen, 3 - 1 - 2 =
    // 0 is raised to 2.
    syllables = std::max(syllables, 2);

    std::string name(prefix);
    for (int i = 0; i < syllables; ++i) {
        name += draw_from(source, silben);
    }
    name += suffix;
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

std::string generate_village_name_with_prefix(Random& source, const village_records::VillageRecord& village,
                                              const VillageDesign& design, const Translator& translate) {
    // The name is stored in the village table and shown as it stands, so it holds no translation marks.
    std::string name = generate_village_name(source);
    const auto& plots = village.to_add_data.bpos;
    if (!village.is_single_house || plots.empty()) {
        return name;
    }
    const std::optional<CatalogueBuilding> building = design.building(plots.front().btype);
    if (!building) {
        return plain_text(translate("Abandoned building"));
    }
    const VillageType* type = design.village_type(building->typ);
    if (type && (!type->name_prefix.empty() || !type->name_postfix.empty())) {
        return type->name_prefix + name + type->name_postfix;
    }
    return plain_text(translate("House")) + " " + name;
}

}  // namespace tessalune::tarrowfold::namegen
