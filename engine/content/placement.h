// Where and how ordinary placing sets a node. The server decides by these rules and the client predicts by
// them.
#pragma once

#include <functional>
#include <optional>

#include "engine/content/content.h"

namespace tessalune {

/// What stands at a place, in the server's world or in the client's map.
using NodeAt = std::function<Node(Pos pos)>;

/// The pointed cell if it can be built over, else the one in front if that can.
std::optional<Pos> placement_target(const PointedThing& pointed, Node under, Node above);

/// The node that placing `def` sets. `away` points from the placer to the cell in front of the pointed face;
/// `param2`, if given, stands for the one that placing would choose. A node with `mounted_nodes` becomes the
/// one that hangs from the pointed face.
Node placed_node(const Content& content, const NodeDef& def, const PointedThing& pointed, Vec3 away,
                 std::optional<int> param2, const NodeAt& node_at);

/// The step from an `attached_node` to the node that must be walkable to hold it.
Pos support_direction(Node node);

/// Whether `support`, found by `support_direction`, holds an attached node. What is not loaded does.
bool holds_attached(Node support);

}  // namespace tessalune
