// What each column of a chunk's working area is to a village while the chunk is made: whose it is, and
// whether it is road, building, flat land, or part of the ring where the land is eased back to its own
// height. Every later step of the chunk (the height choice, shaping, repair and planting) reads only this.
// The map lives for one chunk and is never stored.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/noise.h"
#include "mods/tarrowfold/seeds.h"

namespace tessalune::tarrowfold {

using village_records::DirtRoad;
using village_records::PlotEntry;

/// What a column is. A positive code means "inside the village": shaped to its height and repaired.
/// Negative codes, from -1 to 0, are the blend ring: near 0 at the village's edge, -1 where the land keeps
/// its own height.
namespace area_code {
constexpr double untouched = 0;
constexpr double flat_land = 1;
constexpr double road = 2;
constexpr double road_border = 3;
constexpr double building = 4;
constexpr double building_border = 5;
constexpr double free_core = 6;
constexpr double dirt_road = 8;
constexpr double kept_height = 11;
}  // namespace area_code

struct AreaEntry {
    /// The owner's place in the chunk's village list, from 1; 0 for none.
    int list_position = 0;
    double code = area_code::untouched;
    /// Only with `area_code::kept_height`: the plot's own ground.
    std::optional<int> kept_height;
    bool marked = false;

    bool is_inside() const { return list_position > 0 && code > 0; }
    bool is_blend() const { return list_position > 0 && code < 0; }
};

class VillageAreaMap {
public:
    /// Over the columns of `working`; whatever lies outside is neither kept nor read.
    explicit VillageAreaMap(const Area& working);

    const Area& working() const { return working_; }
    /// An unmarked entry outside the working area.
    const AreaEntry& at(int x, int z) const { return contains(x, z) ? entries_[index(x, z)] : outside_; }
    void set(int x, int z, AreaEntry entry) {
        if (contains(x, z)) {
            entry.marked = true;
            entries_[index(x, z)] = entry;
        }
    }
    /// Whether any column of the working area belongs to a village.
    bool has_owner() const;
    bool contains(int x, int z) const {
        return x >= working_.min.x && x <= working_.max.x && z >= working_.min.z && z <= working_.max.z;
    }

private:
    int index(int x, int z) const { return (z - working_.min.z) * side_x_ + (x - working_.min.x); }

    Area working_;
    int side_x_;
    std::vector<AreaEntry> entries_;
    AreaEntry outside_;
};

/// Each plot with its ring of one column: road and road border, building and building border, or, for a
/// village that keeps its houses' heights, the plot's own height. A later plot wins where they overlap.
void village_area_mark_buildings(VillageAreaMap& map, int list_position, const std::vector<PlotEntry>& bpos,
                                 bool keep_height);
/// The field tracks, without a ring, over whatever the plots marked.
void village_area_mark_dirt_roads(VillageAreaMap& map, int list_position,
                                  const std::vector<DirtRoad>& dirt_roads);

/// The noise that makes the edges of a lone house's land irregular.
NoiseParams lone_house_blend_params();

/// Gives every column still unmarked its band of the village value, the last village of the list that
/// reaches it winning; then marks the land of each lone house. `villages` is the chunk's list.
void village_area_mark_inside_village_area(VillageAreaMap& map, const std::vector<VillageRecord*>& villages,
                                           const VillageNoise& noise, const Noise& blend_noise,
                                           bool terrain_blend);
/// The reserve box, the flat land in front and the blend ring of one lone house, on untouched columns only.
void village_area_mark_single_house_area(VillageAreaMap& map, const PlotEntry& plot, int list_position,
                                         const VillageRecord& house, const Noise& blend_noise);

}  // namespace tessalune::tarrowfold
