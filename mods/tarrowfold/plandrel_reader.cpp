#include "mods/tarrowfold/plandrel_reader.h"

#include "engine/core/files.h"

namespace tessalune::tarrowfold {

std::string cache_key(const std::string& file_name) {
    const std::size_t slash = file_name.rfind('/');
    const std::string bare = slash == std::string::npos ? file_name : file_name.substr(slash + 1);
    return (media_folder() / bare).string();
}

std::optional<village_records::BuildingRecord> PlandrelBuildingReader::analyze_file(
    const std::string& file_name, const village_records::BuildingFacts& facts) {
    const std::shared_ptr<village_records::BuildingRecord> record =
        reader_.analyze_file(cache_key(file_name), {.building_data = facts, .no_build_chest_entry = true});
    if (!record || record->sizex() <= 0 || record->sizez() <= 0) {
        return std::nullopt;
    }
    // The catalogue keeps a copy of its own, apart from the build chest's.
    return *record;
}

const village_records::BuildingRecord* CatalogueHost::building(int btype) const {
    const auto found = buildings_.find(btype);
    return found == buildings_.end() ? nullptr : &found->second.data;
}

village_records::VillageRecord* CatalogueHost::all_villages(std::string_view village_id) const {
    if (!villages) {
        return nullptr;
    }
    const auto found = villages->find(village_id);
    return found == villages->end() ? nullptr : &found->second;
}

}  // namespace tessalune::tarrowfold
