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

class BuildingScan {
public:
    BuildingScan(const World& world, const Places& places, const PathFinder& path_finder,
                 const KeldrinLog& log)
        : world_(world), places_(places), path_finder_(path_finder), log_(log) {}

    /// The box between the corners, in any order. Workplace markers are looked for in the box widened by 20
    /// nodes on x and z. Where the first corner is a village plot marker, the workplaces are the plot's,
    /// which the village has not handed over yet: there are none.
    NodeData scan_area_for_usable_nodes(Pos first, Pos second) const;

    /// One entry for each node of the names in the box, in the order of the area search.
    std::vector<NodeEntry> get_nodes_by_type(Pos low, Pos high, const std::vector<std::string>& names) const;

    /// The door nearest `outside` on the way from the first bed that has a way out through a door.
    std::optional<Entrance> find_building_entrance(const std::vector<NodeEntry>& beds, Pos outside) const;
    /// The door nearest the bed on its way out: its room's door, or the front door in the entrance room.
    std::optional<Entrance> find_bedroom_entrance(const NodeEntry& bed, Pos outside) const;

    /// The walker that the searches are for: two nodes tall, up one node and down two.
    static constexpr WalkingBody walker{.height = 2, .jump_height = 1, .fear_height = 2};
    static constexpr int workplace_reach = 20;

private:
    /// The path from the bed to `outside` with the bed's own position first.
    std::optional<std::vector<Pos>> way_out(Pos bed, Pos outside) const;
    std::vector<NodeEntry> nodes_of(const Area& area, std::string_view category) const;

    const World& world_;
    const Places& places_;
    const PathFinder& path_finder_;
    const KeldrinLog& log_;
};

}  // namespace tessalune::keldrin
