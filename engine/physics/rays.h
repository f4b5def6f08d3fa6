// What a straight line meets.
#pragma once

#include <functional>
#include <optional>

#include "engine/content/actor.h"
#include "engine/map/map.h"

namespace tessalune {

struct BoxHit {
    /// How far along the line, from 0 to 1.
    double share = 0;
    /// Out of the face that was hit; zero if the line starts inside the box.
    Pos normal;
};

std::optional<BoxHit> intersect_box(const Box& box, Vec3 from, Vec3 to);

/// Visits the pointable nodes whose selection boxes the line meets, nearest first, until `visit` returns
/// false. With `liquids`, liquids count as pointable.
void cast_ray(const Map& map, Vec3 from, Vec3 to, bool liquids,
              const std::function<bool(const PointedThing&)>& visit);
/// The first of those; of the type `nothing` if there is none.
PointedThing first_node_on_ray(const Map& map, Vec3 from, Vec3 to, bool liquids = false);

/// The first node on the line that is not air, whatever its shape. The path search of the behaviour kit's
/// creatures is to test each step with `line_of_sight`; until it comes, only the tests call these two.
std::optional<Pos> first_obstruction(const Map& map, Vec3 from, Vec3 to);
inline bool line_of_sight(const Map& map, Vec3 from, Vec3 to) {
    return !first_obstruction(map, from, to);
}

}  // namespace tessalune
