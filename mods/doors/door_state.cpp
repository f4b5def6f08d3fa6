/*
 * Reads which of the four states a door is in, from its metadata or its node name.
 */
#include "mods/doors/door_state.h"

#include "engine/core/text.h"

namespace tessalune::doors {

std::optional<DoorState> read_state(Node node, const NodeMeta& meta) {
    for (const DoorState state : {left_closed, left_open, right_closed, right_open}) {
        // Stored text wins: "1" is `left_open` even on a node whose name ends in "_a".
        if (meta.has("state") ? parse_int(meta.get_string("state")) == state
                              : node.name().ends_with(variants[state].suffix)) {
            return state;
        }
    }
    return std::nullopt;
}

}  // namespace tessalune::doors
