// Moves a box through the map. The server moves entities with this, and the client its player and particles.
//
// There is no friction. A collision sets that component of the velocity to exactly 0, and a box at rest lies
// exactly on what carries it. What is not loaded is solid.
#pragma once

#include <span>
#include <vector>

#include "engine/content/object_ref.h"
#include "engine/map/map.h"

namespace tessalune {

struct Body {
    /// Relative to the position.
    Box box;
    Vec3 position, velocity, acceleration;
    /// Ledges up to this height are climbed, with or without ground under the box.
    double step_height = 0;
};

/// Something besides nodes that is in the way.
struct Obstacle {
    /// In the world's coordinates.
    Box box;
    ObjectRef object;
};

struct Collision {
    enum class Type { node, object };

    Type type = Type::node;
    /// 0, 1 or 2 for x, y or z.
    int axis = 0;
    Pos node;
    ObjectRef object;
    Vec3 old_velocity, new_velocity;
};

struct MoveResult {
    /// True on every step of resting under gravity, too.
    bool touching_ground = false;
    bool standing_on_object = false;
    /// In the order in which they happened.
    std::vector<Collision> collisions;
};

/// What the box is already inside of does not hold it.
MoveResult move_body(const Map& map, Body& body, double seconds, std::span<const Obstacle> obstacles = {});
/// The same into a result that is overwritten, whose list keeps its memory from one move to the next.
void move_body(const Map& map, Body& body, double seconds, std::span<const Obstacle> obstacles,
               MoveResult& result);

/// Whether a box, in the world's coordinates, overlaps any walkable node's collision boxes.
bool overlaps_nodes(const Map& map, const Box& box);

// One node's boxes in the world's coordinates, appended to `boxes`.
void append_collision_boxes(std::vector<Box>& boxes, const Map& map, Pos pos);
void append_selection_boxes(std::vector<Box>& boxes, const Map& map, Pos pos);

}  // namespace tessalune
