// Where a villager lies on each kind of bed or mat and sits on each kind of seat, and the programs that lay
// it down and get it up again: "keldrin:use_bed" and "keldrin:use_sittable", with the arguments
//
//     pos                   a position argument (program_helpers.h): the bed or seat node itself
//     action                `node_ops::beds::LAY` or `node_ops::sittable::SIT`; any other value gets up
//     enable_usage_marking  false leaves the node's use mark alone
//
// The villager is put a node above the place and comes to rest on it under its own weight.
#pragma once

#include <map>
#include <string>

#include "engine/core/geometry.h"

namespace tessalune::keldrin {

struct LayRegistration {
    /// Above the bed node.
    double height = 1;
    /// "bed" or "mat": one gets up to the bed's own level, the other to the level above the mat.
    std::string type = "bed";

    /// Half a node toward the head of the bed, which lies along `facing`, a unit step.
    Vec3 get_lay_pos(Pos bed, Pos facing) const {
        return {bed.x + facing.x / 2.0, bed.y + height, bed.z + facing.z / 2.0};
    }
};

struct SitRegistration {
    /// Along the facing of the seat; other facings than the four upright ones sit in the middle.
    double shift = 0;

    Vec3 get_sit_pos(Pos seat, int facing) const;
};

/// By exact node name.
struct LayAndSitNodes {
    std::map<std::string, LayRegistration, std::less<>> beds;
    std::map<std::string, SitRegistration, std::less<>> sittable;

    /// The beds of the beds package, for other beds that are used alike.
    static LayRegistration default_bed_registration() { return {}; }
    static LayAndSitNodes defaults();
};

}  // namespace tessalune::keldrin
