// What the tests of the other formats' readers share: the writers of those formats, and a record's cells by
// name.
#pragma once

#include <functional>

#include "mods/plandrel/tests/fixture.h"
#include "mods/plandrel/tests/other_format_texts.h"

namespace tessalune::plandrel {

/// Each cell's node name and rotation value, air and absent cells alike left out.
inline std::map<Pos, std::pair<std::string, int>> cells_by_name(const BuildingRecord& record) {
    std::map<Pos, std::pair<std::string, int>> cells;
    for (int y = 0; y < record.size.y; ++y) {
        for (int x = 0; x < record.size.x; ++x) {
            for (int z = 0; z < record.size.z; ++z) {
                if (const auto cell = record.scm_data_cache.get({x, y, z});
                    cell && record.nodenames[cell->name] != "air") {
                    cells[{x, y, z}] = {record.nodenames[cell->name], cell->param2};
                }
            }
        }
    }
    return cells;
}

}  // namespace tessalune::plandrel
