#include "mods/village_records/plot_transform.h"

namespace tessalune::village_records {

Mirror facing_mirror(const PlotEntry& plot, const BuildingFrame& building) {
    if (!plot.mirror) {
        return Mirror::none;
    }
    // Mirrored along both of its axes, a building is turned a half: see `transform_coordinates`.
    if (building.axis == 3) {
        return Mirror::none;
    }
    return building.axis == 1 ? Mirror::x : Mirror::z;
}

WorldPosition transform_coordinates(const BuildingPosition& place, const PlotEntry& plot,
                                    const BuildingFrame& building, const FacedirTurn& turn) {
    const int turns = plot.brotate & 3;
    const bool is_turned_sideways = turns % 2 == 1;
    // From 0 along the building, and the plot's far edges.
    int rx = place.x - 1;
    int rz = place.z - 1;
    const int sx = plot.bsizex - 1;
    const int sz = plot.bsizez - 1;

    // As placement mirrors its cells: along the building's own x where its record's `axis` says 1 (a
    // building stored turned by a quarter), along both for 3, else along z. On a plot that is turned sideways
    // the building's own extents are the plot's swapped.
    const bool mirror_x = plot.mirror && (building.axis == 1 || building.axis == 3);
    const bool mirror_z = plot.mirror && building.axis != 1;
    if (mirror_x) {
        rx = (is_turned_sideways ? sz : sx) - rx;
    }
    if (mirror_z) {
        rz = (is_turned_sideways ? sx : sz) - rz;
    }

    // One quarter turn takes the building's +z to the world's +x.
    const auto [dx, dz] = [&]() -> std::pair<int, int> {
        switch (turns) {
        case 0: return {rx, rz};
        case 1: return {rz, sz - rx};
        case 2: return {sx - rx, sz - rz};
        default: return {sx - rz, rx};
        }
    }();
    WorldPosition world{.pos = {plot.x + dx, plot.y + building.yoff + place.y - 1, plot.z + dz}};

    if (place.facing && *place.facing >= 0 && *place.facing <= 23 && turn) {
        world.p2 = turn(*place.facing, mirror_x && mirror_z ? (turns + 2) % 4 : turns,
                        facing_mirror(plot, building));
    }
    return world;
}

}  // namespace tessalune::village_records
