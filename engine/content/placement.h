// Where and how ordinary placing sets a node. The server decides by these rules and the client predicts by
// them.
#pragma once

#include <optional>

#include "engine/content/node_def.h"

namespace tessalune {

/// The pointed cell if it can be built over, else the one in front if that can.
std::optional<Pos> placement_target(const PointedThing& pointed, Node under, Node above);

/// `away` points from the placer to the cell in front of the pointed face.
int placement_param2(const NodeDef& def, const PointedThing& pointed, Vec3 away);

/// The step from an `attached_node` to the node that must be walkable to hold it.
Pos support_direction(Node node);

}  // namespace tessalune
