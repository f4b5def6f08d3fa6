/*
 * Chooses the cell that placing fills, and the node and param2 that go there. `pointed.under -
 * pointed.above` is the step towards the pointed face, and a wall-mounted param2 stores that step.
 * `support_direction` turns the param2 back into the step, which leads to the node that
 * `holds_attached` judges.
 */
#include "engine/content/placement.h"

#include "engine/content/rotation.h"

namespace tessalune {
namespace {

// Values of a wall-mounted param2. `mounted_as` takes whatever is neither of them for a wall.
constexpr int ceiling = 0, floor = 1;

bool is_wallmounted(const NodeDef& def) {
    return def.paramtype2 == Param2::wallmounted || def.paramtype2 == Param2::color_wallmounted;
}

int placement_param2(const NodeDef& def, const PointedThing& pointed, Vec3 away) {
    if (def.place_param2) {
        return *def.place_param2;
    }
    if (is_wallmounted(def)) {
        // Pointing at the top of the ground, with `above` one higher than `under`, gives {0, -1,
        // 0}: the floor holds the node.
        return dir_to_wallmounted(pointed.under - pointed.above);
    }
    const bool faces = def.paramtype2 == Param2::facedir || def.paramtype2 == Param2::color_facedir;
    return faces ? dir_to_facedir(away) : 0;
}

/// The pointed face holds the node. But a plant that is built over and hit on its side names a wall beyond
/// it, which is mostly air; then the node stands where the plant did, on the ground under it.
int mounting(const PointedThing& pointed, const NodeAt& node_at) {
    const int facing = dir_to_wallmounted(pointed.under - pointed.above);
    if (facing == floor || !node_at(pointed.under).def().buildable_to) {
        return facing;
    }
    const auto holds = [&](int mounting) {
        return holds_attached(node_at(pointed.under + wallmounted_to_dir(mounting)));
    };
    // If neither the wall nor the ground holds, the pointed face stands. A wall that is not loaded
    // counts as holding.
    return !holds(facing) && holds(floor) ? floor : facing;
}

const NodeDef& mounted_as(const Content& content, const NodeDef& def, int mounting) {
    if (mounting == floor) {
        return def;
    }
    const NodeDef* hanging =
        content.find_node(mounting == ceiling ? def.mounted_nodes->ceiling : def.mounted_nodes->wall);
    // If the name is not found, the node hangs as itself, with the same param2.
    return hanging ? *hanging : def;
}

}  // namespace

std::optional<Pos> placement_target(const PointedThing& pointed, Node under, Node above) {
    if (under.is_ignore() || above.is_ignore()) {
        return std::nullopt;
    }
    // Tried first, so that a plant is replaced even if the cell in front is free too.
    if (under.def().buildable_to) {
        return pointed.under;
    }
    return above.def().buildable_to ? std::optional(pointed.above) : std::nullopt;
}

Node placed_node(const Content& content, const NodeDef& def, const PointedThing& pointed, Vec3 away,
                 std::optional<int> param2, const NodeAt& node_at) {
    if (!def.mounted_nodes) {
        return {def, param2 ? *param2 : placement_param2(def, pointed, away)};
    }
    // One number both picks the node and becomes its param2. `place_param2` plays no part here.
    const int hangs = param2 ? *param2 : mounting(pointed, node_at);
    return {mounted_as(content, def, hangs), hangs};
}

Pos support_direction(Node node) {
    return is_wallmounted(node.def()) ? wallmounted_to_dir(node.param2) : Pos{0, -1, 0};
}

bool holds_attached(Node support) {
    return support.is_ignore() || support.def().walkable;
}

}  // namespace tessalune
