// Flat land in a new chunk for a single building, ship or wreck without a village: the chunk's height map
// searched in one pass for every flat spot of a size, one spot chosen with margins and a random turn, and
// the spot marked as used so that a second building does not take it.
//
//     auto place = plandrel.place_schematic_on_flat_land(chunk.height_map, chunk.area.min, chunk.area.max,
//         {.sizex = 9, .sizez = 7, .lowest = 2, .highest = 40, .front = 3}, {.building = house});
#pragma once

#include <optional>
#include <vector>

#include "engine/core/geometry.h"
#include "mods/plandrel/building_writer.h"

namespace tessalune {
class Random;
}

namespace tessalune::plandrel {

/// The cells, counted from 0 in rows of growing z, each row in growing x, at which a flat area of the
/// searched size ends: the area's corner of the largest x and z. `places_z` for the area turned by a quarter.
struct FlatLandCandidates {
    std::vector<int> places_x, places_z;
};

/// What is searched for: the building's sides, the heights allowed, its margins and its turn as stored.
struct FlatLandSearch {
    int sizex = 1, sizez = 1;
    int lowest = 0, highest = 0;
    int front = 0, back = 0, right = 0, left = 0;
    /// Quarter turns that bring the building's front to its front.
    int initial_rotation = 0;
    /// Heights below 0 count as one level, under water.
    bool floating = false;
};

struct FlatPlace {
    Pos pos;
    /// The cell in the height map.
    int i = 0;
    /// Building and margins.
    Pos plot_start, plot_end;
    /// In degrees: 0, 90, 180 or 270.
    int plot_rotation = 0, build_rotation = 0;
    Pos build_start, build_end;
    /// Once placed: where the writer set the building down.
    std::optional<PlotSite> start_pos;
};

/// What is set down on flat land.
struct FlatLandBuilding {
    /// Read with its grid.
    const BuildingRecord& building;
    /// Only recorded.
    std::string scm;
    /// Extended in place; without one, a new list.
    ReplacementList* replacements = nullptr;
    /// Chooses the loot; "unkown" where none is known.
    std::optional<std::string> typ;
};

/// Nothing where a side is below 1 or above the chunk's width less 3.
std::optional<FlatLandCandidates> find_flat_land_get_candidates_fast(const std::vector<int>& height_map,
                                                                     Pos minp, Pos maxp, int sizex, int sizez,
                                                                     int lowest, int highest, bool floating);

/// One of the flat places, chosen with `random`; nothing where there is none.
std::optional<FlatPlace> find_flat_land_for_building_with_border(const std::vector<int>& height_map, Pos minp,
                                                                 Pos maxp, const FlatLandSearch& search,
                                                                 Random& random);

/// Raises the `sizex` by `sizez` cells whose corner of the largest x and z is `index` above the chunk, so
/// that no later search chooses them.
std::vector<int>& mark_flat_land_as_used(std::vector<int>& height_map, Pos minp, Pos maxp, int index,
                                         int sizex, int sizez);

}  // namespace tessalune::plandrel
