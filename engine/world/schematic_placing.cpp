/*
 * Stamps a schematic into the world by way of a buffer: the area it may reach is loaded and read,
 * changed in memory, and written back.
 */
#include "engine/world/schematic.h"

#include "engine/world/world.h"

namespace tessalune {

void place_schematic(World& world, Pos pos, const Schematic& schematic, const Placement& placement,
                     Random& random, const Replacements& replacements) {
    // Wide enough for every way that it may be turned.
    const int width = std::max(schematic.size.x, schematic.size.z);
    // At width 7 this is 3, so the reach runs from 3 before pos to 6 after.
    const int back = placement.center_x || placement.center_z ? width / 2 : 0;
    const Area reach{pos.offset(-back, 0, -back), pos.offset(width - 1, schematic.size.y - 1, width - 1)};

    world.load_area(reach);
    VoxelBuffer buffer = world.read_buffer(reach);
    Stamp(schematic, world.map().content(), replacements).place(buffer, pos, placement, random);
    world.write_buffer(buffer);
}

}  // namespace tessalune
