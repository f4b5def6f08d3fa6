// Small buildings drawn in text, for the searches: layers from the bottom up, each a row of text for each z
// from 1, a character for each x from 1. A space or '.' is air, which the record leaves out.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "mods/village_records/building_record.h"

namespace tessalune::mob_world_interaction {

struct Plan {
    struct Key {
        std::string name;
        int param2 = 0;
    };
    std::map<char, Key> legend;
    std::vector<std::vector<std::string>> layers;
    std::vector<int> orients = {0};
    int yoff = 0;
};

inline village_records::BuildingRecord building(const Plan& plan) {
    village_records::BuildingRecord record;
    int size_x = 0;
    int size_z = 0;
    for (const auto& layer : plan.layers) {
        size_z = std::max(size_z, static_cast<int>(layer.size()));
        for (const auto& row : layer) {
            size_x = std::max(size_x, static_cast<int>(row.size()));
        }
    }
    record.size = {size_x, static_cast<int>(plan.layers.size()), size_z};
    record.scm_data_cache = village_records::CellGrid(record.size);
    record.orients = plan.orients;
    record.yoff = plan.yoff;
    for (int y = 0; y < static_cast<int>(plan.layers.size()); ++y) {
        for (int z = 0; z < static_cast<int>(plan.layers[y].size()); ++z) {
            const std::string& row = plan.layers[y][z];
            for (int x = 0; x < static_cast<int>(row.size()); ++x) {
                if (row[x] == ' ' || row[x] == '.') {
                    continue;
                }
                const Plan::Key& key = plan.legend.at(row[x]);
                record.scm_data_cache.set(
                    {x, y, z}, {record.name_index(key.name), static_cast<std::uint8_t>(key.param2)});
            }
        }
    }
    return record;
}

}  // namespace tessalune::mob_world_interaction
