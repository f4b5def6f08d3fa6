/*
 * Checks a building's size before its grid allocates anything, and looks up or adds the node names
 * that the cells refer to by index. The name limit and the grid's cell encoding depend on each
 * other: a cell stores its name's index plus one in 16 bits.
 */
#include "mods/village_records/building_record.h"

#include <algorithm>

#include "engine/core/error.h"

namespace tessalune::village_records {

CellGrid::CellGrid(Pos size) : size_(size) {
    if (size.x < 0 || size.y < 0 || size.z < 0) {
        throw BadData("a building cannot be {} by {} by {} nodes", size.x, size.y, size.z);
    }
    if (size.x > max_side || size.y > max_side || size.z > max_side) {
        throw BadData("a building's side is at most {} nodes, not {} by {} by {}", max_side, size.x, size.y,
                      size.z);
    }
    // Widened before multiplying: with sides capped at 65535 the product stays below 2^48, where a
    // 32-bit int would overflow.
    const std::int64_t volume = std::int64_t{size.x} * size.y * size.z;
    if (volume > max_cells) {
        throw BadData("a building of {} nodes is larger than the {} allowed", volume, max_cells);
    }
    // Zero in both arrays is also what `clear` leaves, so cleared and unset cells compare equal.
    names_.assign(static_cast<std::size_t>(volume), absent);
    param2_.assign(static_cast<std::size_t>(volume), 0);
}

std::int64_t CellGrid::stored() const {
    return static_cast<std::int64_t>(names_.size()) - std::ranges::count(names_, absent);
}

std::optional<std::uint16_t> BuildingRecord::last_name_index(std::string_view name) const {
    // The test comes before the decrement, so an empty list ends at once and index 0 is still
    // visited.
    for (std::size_t index = nodenames.size(); index-- > 0;) {
        if (nodenames[index] == name) {
            return static_cast<std::uint16_t>(index);
        }
    }
    return std::nullopt;
}

std::uint16_t BuildingRecord::name_index(std::string_view name) {
    const auto found = std::ranges::find(nodenames, name);
    if (found != nodenames.end()) {
        return static_cast<std::uint16_t>(found - nodenames.begin());
    }
    // The highest index is thus 65534, stored in a cell as 65535; one more would wrap to 0, which
    // means absent.
    if (nodenames.size() >= CellGrid::max_names) {
        throw BadData("a building names at most {} kinds of node", CellGrid::max_names);
    }
    nodenames.emplace_back(name);
    return static_cast<std::uint16_t>(nodenames.size() - 1);
}

std::size_t BuildingRecord::memory_bytes() const {
    std::size_t bytes =
        sizeof(*this) + scm_data_cache.memory_bytes() + nodenames.capacity() * sizeof(std::string);
    for (const std::string& name : nodenames) {
        bytes += name.capacity();
    }
    bytes += bed_list.capacity() * sizeof(BedEntry);
    return bytes;
}

}  // namespace tessalune::village_records
