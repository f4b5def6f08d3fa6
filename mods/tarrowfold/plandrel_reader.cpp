#include "mods/tarrowfold/plandrel_reader.h"

#include "engine/core/files.h"

namespace tessalune::tarrowfold {

std::string cache_key(const std::string& file_name) {
    const std::size_t slash = file_name.rfind('/');
    const std::string bare = slash == std::string::npos ? file_name : file_name.substr(slash + 1);
    return (media_folder() / bare).string();
}

std::optional<village_records::BuildingRecord> PlandrelBuildingReader::analyze_file(
    const std::string& file_name, const village_records::BuildingFacts& facts, std::optional<Pos> we_origin) {
    // A schematic read from text is read from text again at the next start: the media folder is the
    // build's, and takes no converted copies.
    const std::shared_ptr<village_records::BuildingRecord> record = reader_.analyze_file(
        cache_key(file_name),
        {.origin_offset = we_origin, .building_data = facts, .no_build_chest_entry = true});
    if (!record || record->sizex() <= 0 || record->sizez() <= 0) {
        return std::nullopt;
    }
    // The catalogue keeps a copy of its own, apart from the build chest's.
    return *record;
}

const village_records::BuildingRecord* CatalogueHost::building(int btype) const {
    const auto found = parts_.buildings.find(btype);
    return found == parts_.buildings.end() ? nullptr : &found->second.data;
}

village_records::ReplacementList CatalogueHost::get_replacement_list(std::string_view village_type,
                                                                     Random& random) const {
    return parts_.materials.get_replacement_list(village_type, random, parts_.types);
}

plandrel::ReplacementTable CatalogueHost::get_replacement_table(
    std::string_view, Random*, const village_records::ReplacementList* list) const {
    village_records::ReplacementList pairs = list ? *list : village_records::ReplacementList{};
    parts_.materials.get_replacement_table(pairs);
    return plandrel::ReplacementTable::from_list(std::move(pairs));
}

village_records::VillageRecord* CatalogueHost::all_villages(std::string_view village_id) const {
    const auto found = parts_.villages.find(village_id);
    return found == parts_.villages.end() ? nullptr : &found->second;
}

}  // namespace tessalune::tarrowfold
