// The catalogue's buildings read by the schematic package, from the baked schematics of the media folder:
// a building's full file name is the folder of its row and its name, and the name alone names its file.
#pragma once

#include "mods/plandrel/plandrel.h"
#include "mods/tarrowfold/building_catalogue.h"
#include "mods/tarrowfold/village_table.h"

namespace tessalune::tarrowfold {

/// The key under which the schematic package caches a catalogue building, which its menu entry ends in.
std::string cache_key(const std::string& file_name);

class PlandrelBuildingReader : public BuildingReader {
public:
    explicit PlandrelBuildingReader(plandrel::BuildingReader& reader) : reader_(reader) {}

    std::optional<village_records::BuildingRecord> analyze_file(
        const std::string& file_name, const village_records::BuildingFacts& facts) override;

private:
    plandrel::BuildingReader& reader_;
};

/// What the schematic package asks of the village generator: the catalogue's buildings and its log.
class CatalogueHost final : public plandrel::VillageHost {
public:
    CatalogueHost(const Buildings& buildings, const VillageLog& log) : buildings_(buildings), log_(log) {}

    const village_records::BuildingRecord* building(int btype) const override;
    void print(int level, std::string_view message) const override { log_.print(level, message); }
    /// The record in `villages`, so that the build chest changes a village's materials in its own list.
    village_records::VillageRecord* all_villages(std::string_view village_id) const override;

    /// The village table, once there is one.
    VillageTable* villages = nullptr;

private:
    const Buildings& buildings_;
    const VillageLog& log_;
};

}  // namespace tessalune::tarrowfold
