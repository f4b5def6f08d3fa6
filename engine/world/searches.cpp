// World's searches. They pass over the blocks that hold nothing of what is sought.
#include <algorithm>
#include <tuple>

#include "engine/world/world_parts.h"

namespace tessalune {

namespace {

/// In no particular order.
std::vector<Pos> find_all(BlockStore& store, const Area& area, NodeSet nodes) {
    std::vector<Pos> found;
    // Stands in for blocks that are not in memory, so that their nodes are matched as those of a
    // default Block.
    const Block absent;
    for (const Pos block : blocks_of(area)) {
        if (!store.may_hold({block, block}, nodes)) {
            continue;
        }
        const Block* loaded = store.map().find(block);
        const Block& voxels = loaded ? *loaded : absent;
        // A block at the border may stick out of the area, so its nodes are clipped to it.
        for (const Pos pos : nodes_of(block).intersection(area)) {
            if (nodes.contains(voxels.get(index_in_block(pos)).id)) {
                found.push_back(pos);
            }
        }
    }
    return found;
}

// Orders by z, then y, then x: (1, 0, 0) comes before (0, 1, 0).
void sort_x_fastest(std::vector<Pos>& positions) {
    std::sort(positions.begin(), positions.end(),
              [](Pos a, Pos b) { return std::tie(a.z, a.y, a.x) < std::tie(b.z, b.y, b.x); });
}

/// The match on the surface of the cube that is nearest to its centre.
std::optional<Pos> nearest_on_shell(const Map& map, Pos center, int radius, NodeSet nodes) {
    std::optional<Pos> nearest;
    int least_distance = 0;
    for (int z = -radius; z <= radius; ++z) {
        for (int y = -radius; y <= radius; ++y) {
            // Rows that pass through the inside of the cube touch its surface at their two ends
            // alone, so x jumps from one to the other. With radius 2, z 0 and y 1, it takes just
            // -2 and 2. At radius 0 this is false, which keeps the step from being 0 and the loop
            // from running forever.
            const bool crosses_inside = std::abs(z) < radius && std::abs(y) < radius;
            for (int x = -radius; x <= radius; x += crosses_inside ? 2 * radius : 1) {
                const int distance = x * x + y * y + z * z;
                // Distances are squared, and on a tie the first one met stays. The map is not
                // asked about nodes that could not win.
                if ((!nearest || distance < least_distance) &&
                    nodes.contains(map.voxel(center.offset(x, y, z)).id)) {
                    nearest = center.offset(x, y, z);
                    least_distance = distance;
                }
            }
        }
    }
    return nearest;
}

}  // namespace

std::optional<Pos> World::find_node_near(Pos center, int radius, const NodeFilter& filter,
                                         bool with_center) const {
    const NodeSet nodes = map_.content().node_set(filter);
    // One question about the whole cube can spare the walk through its shells.
    if (!parts_->store.may_hold(blocks_of(Area::around(center, radius)), nodes)) {
        return std::nullopt;
    }
    // Shells are cubes, so a match at (2, 2, 2) from the centre wins over one at (3, 0, 0), though
    // the latter is nearer in a straight line.
    for (int shell = with_center ? 0 : 1; shell <= radius; ++shell) {
        if (const auto found = nearest_on_shell(map_, center, shell, nodes)) {
            return found;
        }
    }
    return std::nullopt;
}

std::vector<Pos> World::find_nodes_in_area(const Area& area, const NodeFilter& nodes) const {
    std::vector<Pos> found = find_all(parts_->store, area, map_.content().node_set(nodes));
    sort_x_fastest(found);
    return found;
}

std::vector<Pos> World::find_nodes_under_air(const Area& area, const NodeFilter& nodes) const {
    std::vector<Pos> found = find_all(parts_->store, area, map_.content().node_set(nodes));
    // The node above is looked up in the map, as it may lie outside the area. Air itself is
    // dropped even if the filter names it.
    std::erase_if(
        found, [&](Pos pos) { return map_.voxel(pos.above()).id != air_id || map_.voxel(pos).id == air_id; });
    // Keeps the finds of a column together, from the bottom up.
    std::sort(found.begin(), found.end(),
              [](Pos a, Pos b) { return std::tie(a.x, a.z, a.y) < std::tie(b.x, b.z, b.y); });
    return found;
}

std::vector<Pos> World::find_nodes_with_meta(const Area& area) const {
    std::vector<Pos> found;
    for (const Pos block : blocks_of(area)) {
        const BlockRecord* record = parts_->store.find(block);
        if (!record) {
            continue;
        }
        for (const auto& [index, meta] : record->metadata) {
            // The record covers its whole block, so positions outside the area are sifted out
            // here, along with blank metadata.
            if (const Pos pos = node_in_block(block, index); area.contains(pos) && !meta.is_blank()) {
                found.push_back(pos);
            }
        }
    }
    sort_x_fastest(found);
    return found;
}

}  // namespace tessalune
