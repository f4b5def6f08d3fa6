// What a building holds for its villagers, and where its doors are: the scan of a box for beds, seats,
// furnaces, chests, doors and workplaces, and the searches for the way in along a villager's path from a
// bed. The spawner hands the results to each new villager, whose places they become (places.h).
//
//     const NodeData found = scan.scan_area_for_usable_nodes(low, high);
//     const auto entrance = scan.find_building_entrance(found.bed_type, outside);   // its front door
#pragma once

#include <optional>
#include <vector>

#include "mods/keldrin/path_finder.h"
#include "mods/keldrin/places.h"
#include "mods/village_records/village.h"

namespace tessalune::tarrowfold {
class Tarrowfold;
}  // namespace tessalune::tarrowfold

namespace tessalune::keldrin {

/// A workplace marker that a scan found.
struct WorkplaceEntry {
    Pos node_pos;
    /// The building type that the marker was set up for; empty when it was not.
    std::string building_type;
    /// It belongs to a building around the scanned one.
    bool surrounding_workplace = false;
    /// An `npc_id`; empty when nobody has taken it.
    std::string owner;
    /// The occupation that a spawn chose it for, for the length of that spawn.
    std::optional<std::string> occupation;
    /// The village's own record of it, where it came from a plot marker.
    std::optional<village_records::Workplace> workplace;
};

/// The usable nodes of a building, each list in the order of the area search.
struct NodeData {
    std::vector<NodeEntry> bed_type, sittable_type, furnace_type, storage_type, openable_type;
    std::vector<WorkplaceEntry> workplace_type;
};

/// A door on the way in, and the path's positions on either side of it; a side is missing where the door
/// was the path's first or last position.
struct Entrance {
    Pos door;
    std::optional<Pos> inside, outside;

    bool complete() const { return inside && outside; }
};

/// What a village plot marker stands for: its village and plot, and the plot's building.
struct PlotBuildingData {
    std::string village_id;
    int plot_nr = 0;
    /// The building's type ("house", "farm_full", ...); empty where the village knows no such building.
    std::string building_type;
    /// The height of its building.
    std::optional<int> building_ysize;
    /// A copy of the plot's entry; none where the village knows no such plot.
    std::optional<village_records::PlotEntry> building_pos_data;
};

/// A plot marker that a search found, with what its village knows of it.
struct PlotMarkerRecord {
    Pos pos;
    std::string name;
    int plot_nr = 0;
    std::string village_id;
    std::string building_type;
    std::optional<village_records::PlotEntry> building_pos_data;
    /// The plot's workplace markers; empty when it has none.
    std::vector<village_records::Workplace> workplaces;
};

/// A stair's place in a flight of stairs.
enum class Staircase { unknown = -1, none = 0, bottom = 1, middle = 2, top = 3 };

/// Frees every bed, seat, furnace, chest and door of the node data, whoever owned it, and clears the work of
/// its workplaces. How many nodes it reset; 0 without node data.
int clear_metadata_usable_nodes_in_area(World& world, const NodeData* node_data);

class BuildingScan {
public:
    BuildingScan(const World& world, const Places& places, const PathFinder& path_finder,
                 const KeldrinLog& log)
        : world_(world), places_(places), path_finder_(path_finder), log_(log) {}

    /// Where the village generator is installed, at load: the plot markers' lookups ask it.
    void set_village_generator(tarrowfold::Tarrowfold* villages) { villages_ = villages; }

    /// The box between the corners, in any order. Where the first corner is a village plot marker, the
    /// workplaces are those that the marker keeps: its plot's own, then its neighbours'. Otherwise
    /// workplace markers are looked for in the box widened by 20 nodes on x and z.
    NodeData scan_area_for_usable_nodes(Pos first, Pos second) const;

    // The village's plot markers; without the village generator they know nothing.

    /// The marker's village, plot and building, as the village knows them.
    PlotBuildingData get_tarrowfold_building_data(Pos marker) const;
    /// The workplaces that the marker keeps ("building_pos_data" and "nearby_plotmarkers"): its plot's,
    /// then those of the plots around it.
    std::vector<WorkplaceEntry> get_all_workplaces_from_plotmarker(Pos marker) const;
    /// The plot markers within `radius` on x and z and 1 up and down, in the order of the area search;
    /// with `exclude`, not the one at `pos`.
    std::vector<PlotMarkerRecord> find_plotmarkers(Pos pos, int radius, bool exclude) const;

    /// One entry for each node of the names in the box, in the order of the area search.
    std::vector<NodeEntry> get_nodes_by_type(Pos low, Pos high, const std::vector<std::string>& names) const;

    /// The door nearest `outside` on the way from the first bed that has a way out through a door.
    std::optional<Entrance> find_building_entrance(const std::vector<NodeEntry>& beds, Pos outside) const;
    /// The door nearest the bed on its way out: its room's door, or the front door in the entrance room.
    std::optional<Entrance> find_bedroom_entrance(const NodeEntry& bed, Pos outside) const;

    /// The elements no higher than `floor_height` above the ground.
    static std::vector<NodeEntry> filter_first_floor_nodes(const std::vector<NodeEntry>& elements, Pos ground,
                                                           int floor_height = 2);
    /// Seats within `radius` each way; a stair only where it is no step of a staircase.
    std::vector<Pos> find_sittable_nodes_nearby(Pos pos, int radius) const;
    /// Where a stair stands in a flight: none for a stair alone, bottom, middle or top; unknown for a stair
    /// turned on its side, whose neighbours tell nothing. Nothing for a node that is no stair.
    std::optional<Staircase> is_in_staircase(Pos pos) const;
    /// The node behind the door, the way it opens, and the one in front: `{behind, in_front}`.
    std::pair<Pos, Pos> find_node_in_front_and_behind_door(Pos door) const;

    /// The walker that the searches are for: two nodes tall, up one node and down two.
    static constexpr WalkingBody walker{.height = 2, .jump_height = 1, .fear_height = 2};
    static constexpr int workplace_reach = 20;

private:
    /// The path from the bed to `outside` with the bed's own position first.
    std::optional<std::vector<Pos>> way_out(Pos bed, Pos outside) const;
    std::vector<NodeEntry> nodes_of(const Area& area, std::string_view category) const;

    const World& world_;
    tarrowfold::Tarrowfold* villages_ = nullptr;
    const Places& places_;
    const PathFinder& path_finder_;
    const KeldrinLog& log_;
};

}  // namespace tessalune::keldrin
