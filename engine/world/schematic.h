// A small structure, such as a tree or a house, that can be kept in a .vxm file and set into the world.
//
//     place_schematic(world, corner, Schematic::load("bush.vxm"), {.rotation = Turn::random}, random);
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content.h"
#include "engine/map/voxel_buffer.h"

namespace tessalune {

class Random;
class World;

struct Schematic {
    /// Chances run from 0, never, to this.
    static constexpr std::uint8_t always = 127;

    struct Cell {
        /// An index into `names`.
        std::uint16_t name = 0;
        std::uint8_t chance = always;
        /// Whether it replaces whatever is there, and not just air.
        bool force = false;
        std::uint8_t param2 = 0;

        bool operator==(const Cell&) const = default;
    };

    /// Reads a file of `media_folder()`. Throws Error, naming the file, if it is missing or damaged.
    static Schematic load(std::string_view file_name);
    /// The contents of a .vxm file, both ways. Throws BadData.
    static Schematic decode(std::string_view bytes);
    std::string encode() const;
    /// A copy of the area, air included.
    static Schematic capture(const VoxelBuffer& buffer, const Area& area, const Content& content);

    const Cell& at(Pos pos) const { return cells[(pos.z * size.y + pos.y) * size.x + pos.x]; }
    bool operator==(const Schematic&) const = default;

    Pos size;
    /// From the bottom up. Where a layer is left out, those above it move down.
    std::vector<std::uint8_t> layer_chances;
    std::vector<std::string> names;
    /// x fastest, then y, then z.
    std::vector<Cell> cells;
};

/// About the vertical axis. A quarter turn takes +z to +x.
enum class Turn { none, quarter, half, three_quarters, random };

/// The position that goes with it is that of the lowest corner, after turning.
struct Placement {
    Turn rotation = Turn::none;
    /// Whether the position is instead the middle along the schematic's own x or z.
    bool center_x = false;
    bool center_z = false;
    /// Whether every cell replaces what is there.
    bool force = false;
};

/// From a name in the schematic to the node that takes its place.
using Replacements = std::map<std::string, std::string, std::less<>>;

/// A schematic whose names have been looked up, for placing many times and on any thread. Cells of nodes
/// that nobody has registered are left out.
class Stamp {
public:
    Stamp(const Schematic& schematic, const Content& content, const Replacements& replacements = {});

    /// What falls outside the buffer is dropped.
    void place(VoxelBuffer& buffer, Pos pos, const Placement& placement, Random& random) const;
    /// Before any turn.
    Pos size() const { return size_; }

private:
    struct Mark {
        int x, z;
        ContentId id;
        std::uint8_t chance;
        bool force;
        /// For each number of quarter turns.
        std::array<std::uint8_t, 4> param2;
    };
    struct Layer {
        std::uint8_t chance;
        std::vector<Mark> marks;
    };

    Pos size_;
    std::vector<Layer> layers_;
};

/// A bulk write: no node's handler runs.
void place_schematic(World& world, Pos pos, const Schematic& schematic, const Placement& placement,
                     Random& random, const Replacements& replacements = {});

/// A box of the world kept as a .vxm file, every node placed whatever stands where it is set again. The
/// box is loaded first. Throws Error if the file cannot be written.
void save_schematic(World& world, const Area& box, const std::filesystem::path& file);

}  // namespace tessalune
