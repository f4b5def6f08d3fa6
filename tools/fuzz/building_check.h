// What the fuzzers of the schematic package's readers ask of a building record that a reader gave.
#pragma once

#include "engine/world/schematic.h"
#include "mods/village_records/building_record.h"
#include "tools/fuzz/fuzzing.h"

namespace tessalune::fuzz {

/// Every cell, bed and metadata entry lies in the grid and names one of the record's names; the record is
/// then written as a .vxm file, absent cells as air, as the build chest keeps it, and that file reads back
/// cell by cell.
inline void check_building(const village_records::BuildingRecord& record) {
    const Pos size = record.size;
    require(record.scm_data_cache.size() == size, "the grid has the record's size");
    for (const auto& bed : record.bed_list) {
        require(record.scm_data_cache.contains(bed.pos) && bed.name < record.nodenames.size(),
                "a bed lies in the grid and names a node");
    }
    if (record.metadata) {
        for (const auto& entry : *record.metadata) {
            require(record.scm_data_cache.contains(entry.pos), "metadata lies in the grid");
        }
    }
    // Nothing to compare in a building without a cell, though its other two sides may be long. A building
    // of millions of cells, which a few nodes far apart make, takes seconds to keep and compare here, and
    // goes through the same code as a smaller one.
    const std::int64_t cells = std::int64_t{size.x} * size.y * size.z;
    if (cells == 0 || cells > std::int64_t{1} << 18) {
        return;
    }
    Schematic schematic;
    schematic.size = size;
    schematic.layer_chances.assign(size.y, Schematic::always);
    schematic.names = record.nodenames;
    const auto air = static_cast<std::uint16_t>(schematic.names.size());
    schematic.names.emplace_back("air");
    for (int z = 0; z < size.z; ++z) {
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) {
                const auto cell = record.scm_data_cache.get({x, y, z});
                require(!cell || cell->name < record.nodenames.size(), "a cell names a node");
                schematic.cells.push_back(
                    {.name = cell ? cell->name : air, .param2 = cell ? cell->param2 : std::uint8_t{0}});
            }
        }
    }
    std::string file;
    try {
        file = schematic.encode();
    } catch (const BadData&) {
        // Too many names, or a name too long, for a .vxm file: the build chest says so and keeps none.
        return;
    }
    require(Schematic::decode(file) == schematic, "a building reads back from its .vxm file");
}

}  // namespace tessalune::fuzz
