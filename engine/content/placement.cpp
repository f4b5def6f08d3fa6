#include "engine/content/placement.h"

#include "engine/content/rotation.h"

namespace tessalune {
namespace {

bool is_wallmounted(const NodeDef& def) {
    return def.paramtype2 == Param2::wallmounted || def.paramtype2 == Param2::color_wallmounted;
}

}  // namespace

std::optional<Pos> placement_target(const PointedThing& pointed, Node under, Node above) {
    if (under.is_ignore() || above.is_ignore()) {
        return std::nullopt;
    }
    if (under.def().buildable_to) {
        return pointed.under;
    }
    return above.def().buildable_to ? std::optional(pointed.above) : std::nullopt;
}

int placement_param2(const NodeDef& def, const PointedThing& pointed, Vec3 away) {
    if (def.place_param2) {
        return *def.place_param2;
    }
    if (is_wallmounted(def)) {
        return dir_to_wallmounted(pointed.under - pointed.above);
    }
    const bool faces = def.paramtype2 == Param2::facedir || def.paramtype2 == Param2::color_facedir;
    return faces ? dir_to_facedir(away) : 0;
}

Pos support_direction(Node node) {
    return is_wallmounted(node.def()) ? wallmounted_to_dir(node.param2) : Pos{0, -1, 0};
}

}  // namespace tessalune
