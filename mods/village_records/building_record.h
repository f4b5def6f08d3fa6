// A building as the schematic package reads it and the village generator plans with it: its size, the node
// names it uses, and a grid of cells that name them, with what is known of its beds, rotation and burial.
//
//     const auto record = plandrel.analyze_file("house_1_0");
//     if (const auto cell = record->scm_data_cache.get({2, 0, 3})) { record->nodenames[cell->name]; }
//
// Grid positions count from 0 at the building's lower corner, before any turn. A cell may be absent, which
// places air; the binary reader leaves air out, so a building costs memory for its walls, not its rooms.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"

namespace tessalune::village_records {

/// The nodes of a building, [y][x][z]. Each cell is absent or names an entry of its record's `nodenames`.
/// A cell takes three bytes, absent or not; nothing is allocated to read one.
class CellGrid {
public:
    struct Cell {
        /// An index into `nodenames`, from 0.
        std::uint16_t name = 0;
        std::uint8_t param2 = 0;

        bool operator==(const Cell&) const = default;
    };

    /// A side of a schematic file, and the most cells that a building may have.
    static constexpr int max_side = 65535;
    static constexpr std::int64_t max_cells = std::int64_t{1} << 24;
    /// A cell names one of at most so many names.
    static constexpr std::size_t max_names = 65535;

    CellGrid() = default;
    /// Every cell absent. Throws BadData for a negative side, or more than `max_side` or `max_cells`.
    explicit CellGrid(Pos size);

    Pos size() const { return size_; }
    bool empty() const { return names_.empty(); }
    bool contains(Pos pos) const {
        return pos.x >= 0 && pos.y >= 0 && pos.z >= 0 && pos.x < size_.x && pos.y < size_.y &&
               pos.z < size_.z;
    }

    /// Nothing where the cell is absent or outside the grid.
    std::optional<Cell> get(Pos pos) const {
        if (!contains(pos)) {
            return std::nullopt;
        }
        return at(index(pos));
    }
    /// Outside the grid, does nothing.
    void set(Pos pos, Cell cell) {
        if (contains(pos)) {
            const int slot = index(pos);
            names_[slot] = static_cast<std::uint16_t>(cell.name + 1);
            param2_[slot] = cell.param2;
        }
    }
    void clear(Pos pos) {
        if (contains(pos)) {
            names_[index(pos)] = absent;
            param2_[index(pos)] = 0;
        }
    }

    // For walks over every cell: z fastest, then x, then y. The position must lie in the grid.
    int index(Pos pos) const { return (pos.y * size_.x + pos.x) * size_.z + pos.z; }
    std::optional<Cell> at(int index) const {
        if (names_[index] == absent) {
            return std::nullopt;
        }
        return Cell{static_cast<std::uint16_t>(names_[index] - 1), param2_[index]};
    }

    /// The cells that are not absent.
    std::int64_t stored() const;
    /// What the grid holds on the heap.
    std::size_t memory_bytes() const { return names_.capacity() * sizeof(names_[0]) + param2_.capacity(); }

    bool operator==(const CellGrid&) const = default;

private:
    static constexpr std::uint16_t absent = 0;

    Pos size_;
    /// One more than the index of the name, or `absent`.
    std::vector<std::uint16_t> names_;
    std::vector<std::uint8_t> param2_;
};

/// A bed node of a building, as its reader met it.
struct BedEntry {
    /// In the grid.
    Pos pos;
    std::uint8_t param2 = 0;
    /// Into `nodenames`.
    std::uint16_t name = 0;

    bool operator==(const BedEntry&) const = default;
};

/// Node metadata to restore once a building is placed; also one entry of a ".meta" file.
struct MetadataEntry {
    /// From the building's lower corner, before any turn.
    Pos pos;
    std::map<std::string, std::string> fields;
    /// Each list's item strings, slot by slot.
    std::map<std::string, std::vector<std::string>> inventory;

    bool operator==(const MetadataEntry&) const = default;
};

/// What a caller knows of a building before it is read: the village catalogue's entry, or the build chest's.
/// Each fact that is set goes into the record; what is not set, the reader derives.
struct BuildingFacts {
    /// The file's short name and its folder.
    std::string scm, vxm_path;
    /// The quarter turns in which it may be placed: 0 as stored, up to 3.
    std::optional<std::vector<int>> orients;
    /// 1: it mirrors along x, not z. 3: along both.
    std::optional<int> axis;
    /// The height of the lowest level over the plot's ground.
    std::optional<int> yoff;
    /// A ship floats on water; a submerged building (a wreck) rests on the sea floor.
    bool is_ship = false;
    bool is_submerged = false;
    /// Grows the fruit of its plot in place of its cotton.
    bool farming_plus = false;
};

struct BuildingRecord {
    /// The extent of the grid.
    Pos size;
    /// The kinds of node, in the order in which the reader met them.
    std::vector<std::string> nodenames;
    /// The cells.
    CellGrid scm_data_cache;
    /// The names of `nodenames` whose nodes have a construction or after-placement handler, in that order.
    std::vector<std::string> on_constr;
    std::vector<std::string> after_place_list;
    /// The turn in which it was stored, in degrees: 0, 90, 180 or 270.
    int rotated = 0;
    /// How many of its lowest levels lie in the ground, 0 to 20.
    int burried = 0;
    std::vector<BedEntry> bed_list;
    /// Only what a WorldEdit or NBT file carried.
    std::optional<std::vector<MetadataEntry>> metadata;

    /// Whether it has no grid and could be placed only as a file by the engine, which placement refuses.
    bool is_vxm = false;
    std::vector<int> orients;
    /// 1: it mirrors along x, not z, for it was stored turned by a quarter. 3: along both. 0: along z.
    int axis = 0;
    /// The height of the lowest level over the plot's ground: 1 minus the burial, negative if it is sunk.
    int yoff = 0;
    bool is_ship = false;
    bool is_submerged = false;
    bool farming_plus = false;
    std::string scm, vxm_path;
    /// Made by a building generator, not read from a file: its cells are no map positions.
    bool is_fake_vm = false;

    int sizex() const { return size.x; }
    int ysize() const { return size.y; }
    int sizez() const { return size.z; }
    int bed_count() const { return static_cast<int>(bed_list.size()); }
    /// The index of the last entry of that name.
    std::optional<std::uint16_t> last_name_index(std::string_view name) const;
    /// The index of that name, appended if it is new. Throws BadData once `CellGrid::max_names` are used.
    std::uint16_t name_index(std::string_view name);
    /// Grid and names, for a comparison of the memory a building costs against the cells it stores.
    std::size_t memory_bytes() const;
};

}  // namespace tessalune::village_records
