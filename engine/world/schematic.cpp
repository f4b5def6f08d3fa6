/*
 * Copies boxes of voxels into schematics and sets schematics into voxel buffers. A Stamp does the
 * costly part once: it resolves names, drops cells that could never be placed, and works out
 * param2 for all four turns. Placing then only picks a turn, rolls the chances and writes, without
 * needing the node definitions. Saving a box of the world goes through capture as well.
 */
#include "engine/world/schematic.h"

#include "engine/content/rotation.h"
#include "engine/core/files.h"
#include "engine/core/random.h"
#include "engine/world/world.h"

namespace tessalune {
namespace {

// A full chance draws no number, so it leaves the random sequence untouched. Otherwise 64 succeeds
// 64 times in 127, and 0 never does.
bool happens(std::uint8_t chance, Random& random) {
    return chance >= Schematic::always || random.integer(1, Schematic::always) <= chance;
}

/// Where a cell of the ground plan ends up, measured from the lowest corner of the turned plan.
Pos turned(int x, int z, Pos size, int quarter_turns) {
    // The results stay at zero or above. In a plan of 3 by 2, one quarter turn takes cell (0, 0)
    // to (0, 2) and cell (2, 1) to (1, 0), within a plan of 2 by 3.
    switch (quarter_turns) {
    case 1: return {z, 0, size.x - 1 - x};
    case 2: return {size.x - 1 - x, 0, size.z - 1 - z};
    case 3: return {size.z - 1 - z, 0, x};
    default: return {x, 0, z};
    }
}

Pos lowest_corner(Pos pos, Pos size, const Placement& placement, int quarter_turns) {
    const int back_x = placement.center_x ? (size.x - 1) / 2 : 0;
    const int back_z = placement.center_z ? (size.z - 1) / 2 : 0;
    // After an odd number of turns the schematic's own x lies along the world's z, so the two
    // distances change places. A plan of 5 by 3, centered both ways, steps back by 2 and 1
    // unturned, but by 1 and 2 after a quarter turn, and its middle cell lands on pos either way.
    return quarter_turns % 2 == 0 ? pos.offset(-back_x, 0, -back_z) : pos.offset(-back_z, 0, -back_x);
}

}  // namespace

Schematic Schematic::capture(const VoxelBuffer& buffer, const Area& area, const Content& content) {
    Schematic schematic{.size = area.size(), .layer_chances = std::vector(area.size().y, always)};
    std::map<ContentId, std::uint16_t> name_of;
    for (const Pos pos : area) {
        const Voxel voxel = buffer.get(pos);
        // The count of names so far is the index that a new name is about to get.
        const auto [entry, is_new] = name_of.try_emplace(voxel.id, schematic.names.size());
        if (is_new) {
            schematic.names.push_back(content.node(voxel.id).name);
        }
        schematic.cells.push_back({.name = entry->second, .param2 = voxel.param2});
    }
    return schematic;
}

Stamp::Stamp(const Schematic& schematic, const Content& content, const Replacements& replacements)
    : size_(schematic.size) {
    std::vector<const NodeDef*> nodes;
    for (const std::string& name : schematic.names) {
        const auto replacement = replacements.find(name);
        nodes.push_back(content.find_node(replacement == replacements.end() ? name : replacement->second));
    }
    for (const std::uint8_t chance : schematic.layer_chances) {
        layers_.push_back({chance, {}});
    }
    for (const Pos pos : Area{{}, size_.offset(-1, -1, -1)}) {
        const Schematic::Cell& cell = schematic.at(pos);
        const NodeDef* node = nodes[cell.name];
        // A cell left out here leaves the world as it is. Air is not left out: where force
        // applies, it clears what stands there.
        if (!node || node->id == ignore_id || cell.chance == 0) {
            continue;
        }
        Mark mark{pos.x, pos.z, node->id, cell.chance, cell.force, {cell.param2}};
        for (int turns = 1; turns < 4; ++turns) {
            mark.param2[turns] = static_cast<std::uint8_t>(rotate_param2(*node, cell.param2, turns));
        }
        layers_[pos.y].marks.push_back(mark);
    }
}

void Stamp::place(VoxelBuffer& buffer, Pos pos, const Placement& placement, Random& random) const {
    const int turns =
        placement.rotation == Turn::random ? random.integer(0, 3) : static_cast<int>(placement.rotation);
    Pos corner = lowest_corner(pos, size_, placement, turns);
    for (const Layer& layer : layers_) {
        // Skipping also passes over the step up at the end of the loop, so if the second of three
        // layers is left out, the third takes its height.
        if (!happens(layer.chance, random)) {
            continue;
        }
        for (const Mark& mark : layer.marks) {
            const Pos target = corner + turned(mark.x, mark.z, size_, turns);
            const ContentId there = buffer.get(target).id;
            const bool may_replace = placement.force || mark.force || there == air_id || there == ignore_id;
            // The chance is rolled only for cells that may be written, so the numbers drawn depend
            // on what the buffer already holds.
            if (may_replace && happens(mark.chance, random)) {
                buffer.set(target, mark.id, mark.param2[turns]);
            }
        }
        ++corner.y;
    }
}

}  // namespace tessalune

namespace tessalune {

void save_schematic(World& world, const Area& box, const std::filesystem::path& file) {
    world.load_area(box);
    Schematic schematic = Schematic::capture(world.read_buffer(box), box, world.map().content());
    // Air cells are marked too, so that setting the box again also clears what has since been put
    // in its empty places.
    for (Schematic::Cell& cell : schematic.cells) {
        cell.force = true;
    }
    replace_file(file, schematic.encode());
}

}  // namespace tessalune
