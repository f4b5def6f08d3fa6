/*
 * Collects the usable nodes in a box and finds doors by walking a path from a bed to a point
 * outside. The scan fills one list for each node category, then takes the workplaces either from a
 * plot marker at the first corner or from a wider search. Both door searches share one path, which
 * starts at the bed, and differ in the end they read it from. A door's inner and outer sides are
 * therefore its neighbours on the path, and its own facing is not consulted.
 */
#include "mods/keldrin/building_scan.h"

#include "engine/core/text.h"

namespace tessalune::keldrin {

namespace {

constexpr std::string_view plot_marker = "tarrowfold:plotmarker";

// The path must run from inside to outside. With the door at index 2, index 1 is the inside and
// index 3 the outside.
Entrance entrance_at(const std::vector<Pos>& path, std::size_t door) {
    Entrance found{.door = path[door]};
    if (door > 0)
        found.inside = path[door - 1];
    if (door + 1 < path.size())
        found.outside = path[door + 1];
    return found;
}

}  // namespace

std::vector<NodeEntry> BuildingScan::get_nodes_by_type(Pos low, Pos high,
                                                       const std::vector<std::string>& names) const {
    std::vector<NodeEntry> entries;
    for (const Pos pos : places_.find_node_in_area(low, high, names))
        entries.push_back({pos, ""});
    return entries;
}

std::vector<NodeEntry> BuildingScan::nodes_of(const Area& area, std::string_view category) const {
    const auto names = places_.nodes.find(category);
    // A category without registered names yields an empty list and no area search.
    if (names == places_.nodes.end())
        return {};
    return get_nodes_by_type(area.min, area.max, names->second);
}

NodeData BuildingScan::scan_area_for_usable_nodes(Pos first, Pos second) const {
    if (const auto beds = places_.nodes.find("bed"); beds != places_.nodes.end()) {
        Value names = Value::list();
        for (const std::string& name : beds->second)
            names.push(name);
        log_.engine().info("Bed Nodes: {}", dump(names));
    }
    const Area area = Area::between(first, second);
    NodeData found{
        .bed_type = nodes_of(area, "bed"),
        .sittable_type = nodes_of(area, "sittable"),
        .furnace_type = nodes_of(area, "furnace"),
        .storage_type = nodes_of(area, "storage"),
        .openable_type = nodes_of(area, "openable"),
    };
    // A box of one node tests the first corner as the caller gave it; `area` has its corners
    // sorted and may start elsewhere.
    if (!places_.find_node_in_area(first, first, {std::string(plot_marker)}).empty()) {
        found.workplace_type = get_all_workplaces_from_plotmarker(first);
        return found;
    }
    // Only the workplace search uses this copy. An x range of 0 to 10 becomes -20 to 30, and y
    // keeps its range.
    Area widened = area;
    widened.min.x -= workplace_reach;
    widened.min.z -= workplace_reach;
    widened.max.x += workplace_reach;
    widened.max.z += workplace_reach;
    for (const NodeEntry& marker : nodes_of(widened, "workplace")) {
        // A marker without metadata is still listed, with an empty building type and not as a
        // surrounding workplace.
        const NodeMeta* meta = world_.find_meta(marker.node_pos);
        found.workplace_type.push_back({
            .node_pos = marker.node_pos,
            .building_type = meta ? meta->get_string("building_type") : "",
            .surrounding_workplace = meta && is_yes(meta->get_string("surrounding_workplace")),
        });
    }
    return found;
}

std::optional<std::vector<Pos>> BuildingScan::way_out(Pos bed, Pos outside) const {
    auto path = path_finder_.find_path(bed, outside, walker);
    // With the bed in front, a door on the first step of the path still has an inside position.
    if (path)
        path->insert(path->begin(), bed);
    return path;
}

// Both searches take the door's sides from the path's own node positions, so that a building at any height,
// and a bedroom, get the door that stands there.

std::optional<Entrance> BuildingScan::find_building_entrance(const std::vector<NodeEntry>& beds,
                                                             Pos outside) const {
    for (std::size_t i = 0; i < beds.size(); ++i) {
        const Pos bed = beds[i].node_pos;
        log_.write(KeldrinLog::INFO, "Trying to find path from {} to {}", bed, outside);
        // Reads the path from its outer end, so the first door met is the outermost. A path of 4
        // is tested at 3, 2 and 1, and the bed at 0 is left out. A path without a door fails like
        // no path, and the next bed is tried.
        if (const auto path = way_out(bed, outside))
            for (std::size_t k = path->size(); k-- > 1;)
                if (path_finder_.node_type((*path)[k]) == NodeType::openable)
                    return entrance_at(*path, k);
        log_.write(KeldrinLog::INFO, "Attempt {} of {} of finding entrance from bed failed.", i + 1,
                   beds.size());
    }
    return std::nullopt;
}

std::optional<Entrance> BuildingScan::find_bedroom_entrance(const NodeEntry& bed, Pos outside) const {
    const auto path = way_out(bed.node_pos, outside);
    if (!path)
        return std::nullopt;
    // Reads from the bed outward: with doors at 3 and 8 this gives 3, where the building search
    // gives 8.
    for (std::size_t k = 1; k < path->size(); ++k)
        if (path_finder_.node_type((*path)[k]) == NodeType::openable)
            return entrance_at(*path, k);
    return std::nullopt;
}

}  // namespace tessalune::keldrin
