// The four states of a door, as its metadata "state" numbers them.
#pragma once

#include "engine/content/node_def.h"
#include "engine/content/node_meta.h"

namespace tessalune::doors {

/// By the side of the hinge.
enum DoorState { left_closed, left_open, right_closed, right_open, state_count };

struct Variant {
    const char *suffix, *mesh;
    /// By which the node turns as it swings into this state.
    int quarter_turns;
};

/// By state. A door that has swung open is the mirrored door, a quarter turn on.
constexpr Variant variants[state_count] = {
    {"_a", "door_a.b3d", 3},
    {"_c", "door_b.b3d", 1},
    {"_b", "door_b.b3d", 1},
    {"_d", "door_a.b3d", 3},
};

constexpr bool is_open(DoorState state) {
    return state == left_open || state == right_open;
}

/// A door that was written in bulk has no metadata, and is in the state that it shows. Nothing if what is
/// stored is no state.
std::optional<DoorState> read_state(Node node, const NodeMeta& meta);

}  // namespace tessalune::doors
