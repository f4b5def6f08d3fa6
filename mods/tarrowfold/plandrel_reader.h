// The catalogue's buildings read by the schematic package, from the baked schematics of the media folder:
// a building's full file name is the folder of its row and its name, and the name alone names its file.
#pragma once

#include "mods/plandrel/plandrel.h"
#include "mods/tarrowfold/building_catalogue.h"
#include "mods/tarrowfold/materials.h"
#include "mods/tarrowfold/village_table.h"

namespace tessalune::tarrowfold {

/// The key under which the schematic package caches a catalogue building, which its menu entry ends in.
std::string cache_key(const std::string& file_name);

class PlandrelBuildingReader : public BuildingReader {
public:
    explicit PlandrelBuildingReader(plandrel::BuildingReader& reader) : reader_(reader) {}

    std::optional<village_records::BuildingRecord> analyze_file(const std::string& file_name,
                                                                const village_records::BuildingFacts& facts,
                                                                std::optional<Pos> we_origin) override;

private:
    plandrel::BuildingReader& reader_;
};

/// The parts of the village generator that the schematic package reads through its host.
struct CatalogueHostParts {
    const Buildings& buildings;
    const VillageLog& log;
    const Materials& materials;
    const VillageTypeData& types;
    VillageTable& villages;
    /// Set once the village nodes are registered.
    const ContentId& road_node;
};

/// What the schematic package asks of the village generator: the catalogue's buildings, its log, the
/// materials of a village, the village road and the village table.
class CatalogueHost final : public plandrel::VillageHost {
public:
    explicit CatalogueHost(CatalogueHostParts parts) : parts_(parts) {}

    const village_records::BuildingRecord* building(int btype) const override;
    void print(int level, std::string_view message) const override { parts_.log.print(level, message); }
    village_records::ReplacementList get_replacement_list(std::string_view village_type,
                                                          Random& random) const override;
    /// Without a list, an empty one: what a village's buildings are written with is its own stored list.
    plandrel::ReplacementTable get_replacement_table(
        std::string_view village_type, Random* random,
        const village_records::ReplacementList* list) const override;
    ContentId road_node() const override { return parts_.road_node; }
    village_records::VillageRecord* all_villages(std::string_view village_id) const override;

private:
    CatalogueHostParts parts_;
};

}  // namespace tessalune::tarrowfold
