/*
 * Fills the map that says, for each column of a chunk, which village owns it and what it is there.
 * Plots and dirt roads write their codes over whatever is present. The noise pass then fills the
 * columns not yet marked, and at its end each lone house claims land whose code is still
 * untouched. Owners are numbered by their place in the chunk's village list, from 1, so every pass
 * must be given positions from the same list.
 */
#include "mods/tarrowfold/area_map.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessalune::tarrowfold {

// Both ends of the area count, hence the + 1: from -16 to 95 there are 112 columns. `side_x_` is
// declared before `entries_`, so it is ready when the size is worked out.
VillageAreaMap::VillageAreaMap(const Area& working)
    : working_(working),
      side_x_(working.max.x - working.min.x + 1),
      entries_(static_cast<std::size_t>(side_x_) * (working.max.z - working.min.z + 1)) {}

bool VillageAreaMap::has_owner() const {
    // Looks at the owner and not at `marked`, since the noise pass also marks columns that no
    // village reaches.
    return std::ranges::any_of(entries_, [](const AreaEntry& entry) { return entry.list_position > 0; });
}

void village_area_mark_buildings(VillageAreaMap& map, int list_position, const std::vector<PlotEntry>& bpos,
                                 bool keep_height) {
    for (const PlotEntry& plot : bpos) {
        const double base = plot.is_road() ? area_code::road : area_code::building;
        // Runs one column past the plot on each side: a plot 5 wide covers dx 0 to 4, and -1 and 5
        // are its ring.
        for (int dx = -1; dx <= plot.bsizex; ++dx) {
            for (int dz = -1; dz <= plot.bsizez; ++dz) {
                const bool ring = dx == -1 || dx == plot.bsizex || dz == -1 || dz == plot.bsizez;
                // Relies on each border code being one above its own: road 2 and 3, building 4 and
                // 5.
                AreaEntry entry{.list_position = list_position, .code = ring ? base + 1 : base};
                // Replaces the code of the ring as well, and of roads, so the whole plot stands at
                // its own height.
                if (keep_height) {
                    entry.code = area_code::kept_height;
                    entry.kept_height = plot.y;
                }
                map.set(plot.x + dx, plot.z + dz, entry);
            }
        }
    }
}

void village_area_mark_dirt_roads(VillageAreaMap& map, int list_position,
                                  const std::vector<DirtRoad>& dirt_roads) {
    for (const DirtRoad& road : dirt_roads) {
        for (int x = road.x; x < road.x + road.bsizex; ++x) {
            for (int z = road.z; z < road.z + road.bsizez; ++z) {
                // Makes a fresh entry, so a kept height that a plot had set on this column is
                // dropped.
                map.set(x, z, {.list_position = list_position, .code = area_code::dirt_road});
            }
        }
    }
}

NoiseParams lone_house_blend_params() {
    return noise_params(0, 1, 12, 38393, 3, 0.67);
}

void village_area_mark_inside_village_area(VillageAreaMap& map, const std::vector<VillageRecord*>& villages,
                                           const VillageNoise& noise, const Noise& blend_noise,
                                           bool terrain_blend) {
    const Area& working = map.working();
    const std::vector<float> values = noise.map_2d(working);
    const int side = working.size().x;
    for (int x = working.min.x; x <= working.max.x; ++x) {
        for (int z = working.min.z; z <= working.max.z; ++z) {
            // Plots and tracks marked earlier keep their codes.
            if (map.at(x, z).marked) {
                continue;
            }
            AreaEntry entry;
            // The values lie row by row with x running fastest, as in the map itself.
            const double n = values[(z - working.min.z) * side + (x - working.min.x)];
            // There is no early exit, so a later village's blend ring replaces even an earlier
            // village's core.
            for (std::size_t index = 0; index < villages.size(); ++index) {
                const VillageRecord& village = *villages[index];
                if (village.is_single_house) {
                    continue;
                }
                // Counted over the full list, including the lone houses skipped above, so
                // positions agree between the passes.
                const int position = static_cast<int>(index) + 1;
                const double v = village_value(x, z, n, village);
                if (v <= village_core) {
                    entry = {.list_position = position, .code = area_code::free_core};
                } else if (v <= village_area) {
                    entry = {.list_position = position, .code = area_code::flat_land};
                } else if (v <= village_blend_ring && terrain_blend) {
                    // Where the noise is low the land is a cliff that nothing reshapes.
                    const double eased = (v - village_area) / village_area;
                    // Squaring keeps the code near 0 close to the edge: halfway, 0.5 becomes
                    // -0.25. With n at -0.5 or below the column has an owner but code 0, so it
                    // counts as neither inside nor blend.
                    entry = {.list_position = position, .code = n > -0.5 ? -(eased * eased) : 0.0};
                }
            }
            // Also marks columns that no village reached, with owner 0.
            map.set(x, z, entry);
        }
    }
    // Has to follow the loop above, because a lone house takes only what the villages left at code
    // 0.
    for (std::size_t index = 0; index < villages.size(); ++index) {
        const VillageRecord& village = *villages[index];
        if (village.is_single_house && !village.to_add_data.bpos.empty()) {
            village_area_mark_single_house_area(map, village.to_add_data.bpos.front(),
                                                static_cast<int>(index) + 1, village, blend_noise);
        }
    }
}

void village_area_mark_single_house_area(VillageAreaMap& map, const PlotEntry& plot, int list_position,
                                         const VillageRecord& house, const Noise& blend_noise) {
    // The side along z is made half as long again for rotations 0 and 2, otherwise the side along
    // x. The half is rounded down: 9 becomes 9 + 4 = 13.
    const bool faces_x = plot.brotate == 0 || plot.brotate == 2;
    const int xdim = faces_x ? plot.bsizex : plot.bsizex + plot.bsizex / 2;
    const int zdim = faces_x ? plot.bsizez + plot.bsizez / 2 : plot.bsizez;
    const Area& working = map.working();
    // The square around the centre is cut to the working area; if they do not meet, the loops do
    // not run.
    const int x_low = std::max(house.vx - house.vs, working.min.x);
    const int x_high = std::min(house.vx + house.vs, working.max.x);
    const int z_low = std::max(house.vz - house.vs, working.min.z);
    const int z_high = std::min(house.vz + house.vs, working.max.z);
    constexpr double infinite = std::numeric_limits<double>::infinity();
    for (int x = x_low; x <= x_high; ++x) {
        for (int z = z_low; z <= z_high; ++z) {
            // Tests the code and not `marked`, which is set everywhere by now. Where two lone
            // houses overlap, the first in the list keeps the column.
            if (map.at(x, z).code != area_code::untouched) {
                continue;
            }
            const double xr = x - house.vx;
            const double zr = z - house.vz;
            const double d = std::sqrt(xr * xr + zr * zr);
            // How far the offset must be stretched to reach the rectangle's side; with no offset
            // along an axis that side is never met. The smaller factor gives the edge met first.
            // For a rectangle of 10 by 16 and the offset (3, 4), d is 5, the factors are 1.67 and
            // 2, and the edge lies 8.33 away.
            const double along_x = xr == 0 ? infinite : xdim / (2 * std::abs(xr));
            const double along_z = zr == 0 ? infinite : zdim / (2 * std::abs(zr));
            const double flat_radius = d * std::min(along_x, along_z);
            const double a = std::abs(blend_noise.at(x, z));
            // The same noise pushes the flat edge out and pulls the outer edge in: a = 1.5 moves
            // both by 3.
            const double flat = flat_radius + 2 * a;
            const double blend = house.vs - 2 * a;
            const bool in_reserve = x >= plot.x - 1 && x <= plot.x + plot.bsizex + 1 && z >= plot.z - 1 &&
                                    z <= plot.z + plot.bsizez + 1;
            // Tested first, so the plot counts as building wherever the flat edge falls. At the
            // centre the radius is 0 times infinity, not a number, and its comparisons fail; the
            // test for zero offsets catches that column.
            if (in_reserve) {
                map.set(x, z, {.list_position = list_position, .code = area_code::building});
            } else if (d <= flat || (xr == 0 && zr == 0)) {
                map.set(x, z, {.list_position = list_position, .code = area_code::flat_land});
            } else if (d <= blend) {
                // Falls evenly from 0 at the flat edge to -1 at the outer one: with edges at 10
                // and 20, a distance of 15 gives -0.5. Being here means flat < d <= blend, so the
                // divisor is above 0.
                map.set(x, z, {.list_position = list_position, .code = -(d - flat) / (blend - flat)});
            }
        }
    }
}

}  // namespace tessalune::tarrowfold
