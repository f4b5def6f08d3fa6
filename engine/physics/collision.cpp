/*
 * Moves a box through nodes and obstacles without letting it enter them. move_body turns velocity
 * and acceleration into a way, and a Move covers it in sweeps: gather the solids near the next
 * stretch, go to the first impact, then either step up or lose that axis and slide on with the
 * rest. The body is changed in place, and collisions are added to the result as they happen. The
 * overlap test uses the same walk over node boxes as the movement does.
 */
#include "engine/physics/collision.h"

#include <cstddef>
#include <limits>
#include <memory_resource>
#include <optional>
#include <tuple>

#include "engine/content/shapes.h"

namespace tessalune {
namespace {

/// Faces this near, in nodes, are touching. It absorbs the rounding in position plus box.
constexpr double touch = 1e-7;
/// A box without width would slip through the seam between two nodes.
constexpr double min_thickness = 1e-4;
constexpr double infinity = std::numeric_limits<double>::infinity();

// These bound the work of one move, whatever is asked. Lengths are in nodes.
constexpr double max_extent = 16;
// A longer way is shortened in proportion; the velocity is not.
constexpr double max_travel = 128;
constexpr double max_stretch = 4;
// A free way of 128 nodes takes 32 stretches of 4, which leaves 32 sweeps for impacts. What
// remains after the last sweep is dropped.
constexpr int max_sweeps = 64;

struct Solid {
    Box box;
    Pos node;
    /// Null for a node.
    const Obstacle* obstacle;
};

struct Impact {
    /// The share of the way after which the boxes meet.
    double share;
    /// When they came level on the other axes; as late as `share` if only their edges meet.
    double level_since;
    int axis;
    // Points into the list of the Move, so it holds only until solids are gathered again.
    const Solid* solid;

    /// A face counts before an edge, or a box would catch on the seams of a floor or a wall.
    bool is_before(const Impact& other) const {
        return std::tie(share, level_since) < std::tie(other.share, other.level_since);
    }
};

// The box around the whole path, corners included: a way of (-2, 0, 3) lowers min.x by 2 and
// raises max.z by 3. On a slanting way it therefore covers more than the box passes through.
Box swept(const Box& box, Vec3 way) {
    const Box reach = Box::between({}, way);
    return {box.min + reach.min, box.max + reach.max};
}

// The box is shrunk by the tolerance first, so resting against a face does not count as cutting
// in.
bool cuts_into(const Box& box, const Box& other) {
    return box.grown(-touch).overlaps(other);
}

void append_shape(std::vector<Box>& boxes, const Map& map, Pos pos, Node node, const NodeBox& shape) {
    const auto neighbor = [&](Pos step) { return map.voxel(pos + step); };
    const std::size_t first = boxes.size();
    append_boxes(boxes, shape, node.def(), node.param2, connections_of(map.content(), node.def(), neighbor));
    // The list may hold boxes of other nodes already; only the new ones are still relative to
    // their node.
    for (std::size_t index = first; index < boxes.size(); ++index) {
        boxes[index] = boxes[index].moved(pos);
    }
}

/// Visits the node boxes that may meet `region`, among them those that reach in from one node away.
template <class Visit>
void for_each_node_box(const Map& map, const Box& region, Visit visit) {
    const Content& content = map.content();
    const Box padded = region.grown(touch);
    const Area inner = {padded.min.rounded(), padded.max.rounded()};
    // One node wider, because a shape may reach out of its own node, as one that is taller than a
    // node does.
    const Area outer = inner.grown(1);
    std::vector<Box> boxes;
    for (const Pos block_pos : blocks_of(outer)) {
        const Block* found = map.find(block_pos);
        const Block unloaded;
        const Block& block = found ? *found : unloaded;
        for (const Pos pos : outer.intersection(nodes_of(block_pos))) {
            const ContentId id = block.get(index_in_block(pos)).id;
            if (id == air_id) {
                continue;
            }
            const NodeFlags flags = content.flags(id);
            // An ignore node is a full cube here whatever its flags say, so a body stops at the
            // edge of what is loaded.
            if (flags.solid_cube || id == ignore_id) {
                // A full cube does not leave its node, so those in the outer ring cannot touch the
                // region.
                if (inner.contains(pos)) {
                    visit(full_node_box.moved(pos), pos);
                }
            } else if (flags.walkable) {
                boxes.clear();
                append_collision_boxes(boxes, map, pos);
                for (const Box& box : boxes) {
                    visit(box, pos);
                }
            }
        }
    }
}

// On each axis, gap is the distance until the faces meet and depth the distance until the box has
// passed. The boxes meet at the latest gap, provided that no axis has parted by then. For a box
// from 0 to 1 that moves 4 along x towards a solid from 3 to 4, the gap is 2 and the share 0.5.
std::optional<Impact> find_impact(const Box& box, Vec3 way, const Solid& solid) {
    Impact impact{-infinity, -infinity, 0, &solid};
    double parting = infinity;
    // The height goes first, so that a box that meets a ledge edge to edge lands on it.
    for (const int axis : {1, 0, 2}) {
        const double ahead = solid.box.min[axis] - box.max[axis];
        const double behind = box.min[axis] - solid.box.max[axis];
        const double gap = way[axis] > 0 ? ahead : behind;
        const double depth = -(way[axis] > 0 ? behind : ahead);
        const double length = std::abs(way[axis]);
        // No meeting if the solid is already passed, is out of reach, or lies level or apart on an
        // axis without movement.
        if (depth <= touch || gap > length || (length == 0 && gap >= -touch)) {
            return std::nullopt;
        }
        parting = length == 0 ? parting : std::min(parting, (depth - touch) / length);
        if (gap >= -touch) {
            const double share = gap > touch ? gap / length : 0;
            // Ends up as the second latest share. Axes reached at 0.25 and 0.5 give 0.25, a face;
            // two reached at 0.5 give 0.5, an edge.
            impact.level_since = std::max(impact.level_since, std::min(share, impact.share));
            // Only a later share takes over the axis, so on a tie the axis tried first, the
            // height, keeps it.
            impact.axis = share > impact.share ? axis : impact.axis;
            impact.share = std::max(impact.share, share);
        }
    }
    // If the boxes overlap on every axis from the start, the share is still minus infinity and
    // there is no impact. That is what lets a body out of a solid it is stuck in.
    return impact.share >= 0 && impact.share < parting ? std::optional(impact) : std::nullopt;
}

// Puts swapped corners in order, keeps each within 16 nodes of the origin, and gives every side
// some thickness. The origin is the body's position, so the box must be relative to it.
Box usable_box(const Box& box) {
    Box usable = Box::between(box.min, box.max);
    for (int axis = 0; axis < 3; ++axis) {
        usable.min[axis] = std::clamp(usable.min[axis], -max_extent, max_extent);
        usable.max[axis] = std::clamp(usable.max[axis], -max_extent, max_extent);
        usable.max[axis] = std::max(usable.max[axis], usable.min[axis] + min_thickness);
    }
    return usable;
}

double longest_component(Vec3 way) {
    return std::max({std::abs(way.x), std::abs(way.y), std::abs(way.z)});
}

/// One move of one body: straight to the first impact, then on along what is left of the way.
class Move {
public:
    Move(const Map& map, Body& body, std::span<const Obstacle> obstacles, MoveResult& result)
        : map_(map), body_(body), shape_(usable_box(body.box)), obstacles_(obstacles), result_(result) {
        // Claims the whole buffer at once. Growing bit by bit would use it up on abandoned pieces,
        // as a monotonic resource does not reuse memory.
        solids_.reserve(usual_solid_count);
    }

    // With a way of (3, 0, 1) and a wall 1.5 nodes off along x, the first sweep covers (1.5, 0,
    // 0.5). Then x is cleared, and the second sweep slides the remaining 0.5 along z.
    void run(Vec3 way) {
        for (int sweep = 0; sweep < max_sweeps && way != Vec3{}; ++sweep) {
            const Vec3 stretch = way * std::min(1.0, max_stretch / longest_component(way));
            const std::optional<Impact> impact = first_impact(stretch);
            const Vec3 covered = impact ? stretch * impact->share : stretch;
            body_.position += covered;
            way -= covered;
            if (impact && meet(*impact->solid, impact->axis, stretch[impact->axis] > 0)) {
                way[impact->axis] = 0;
            }
        }
    }

private:
    static constexpr std::size_t usual_solid_count = 32;

    Box box() const { return shape_.moved(body_.position); }

    // Keeps the last solids while the new region lies within the old one. Otherwise the list is
    // rebuilt, which invalidates any pointer to a Solid.
    void gather(const Box& region) {
        if (gathered_ && gathered_->contains(region.min) && gathered_->contains(region.max)) {
            return;
        }
        gathered_ = region.grown(touch);
        solids_.clear();
        for_each_node_box(map_, region, [&](const Box& box, Pos pos) {
            solids_.push_back({box, pos, nullptr});
        });
        for (const Obstacle& obstacle : obstacles_) {
            if (obstacle.box.overlaps(*gathered_)) {
                solids_.push_back({obstacle.box, {}, &obstacle});
            }
        }
    }

    std::optional<Impact> first_impact(Vec3 way) {
        const Box start = box();
        gather(swept(start, way));
        std::optional<Impact> first;
        for (const Solid& solid : solids_) {
            const std::optional<Impact> impact = find_impact(start, way, solid);
            if (impact && (!first || impact->is_before(*first))) {
                first = impact;
            }
        }
        return first;
    }

    /// Tells whether the solid stops the body. It is a copy, because stepping up gathers anew.
    bool meet(Solid solid, int axis, bool forwards) {
        // Set from the face itself, because the share carries rounding. A box whose bottom is 0.9
        // below its position lands on 0.5 at exactly 1.4.
        body_.position[axis] =
            forwards ? solid.box.min[axis] - shape_.max[axis] : solid.box.max[axis] - shape_.min[axis];
        // Only nodes hit from the side are climbed, never obstacles. After a step up the velocity
        // stays, no collision is recorded, and run goes on along the same axis.
        if (axis != 1 && !solid.obstacle && step_up(solid.box.max.y, axis, forwards)) {
            return false;
        }
        const Vec3 old_velocity = body_.velocity;
        body_.velocity[axis] = 0;
        result_.collisions.push_back(
            {.type = solid.obstacle ? Collision::Type::object : Collision::Type::node,
             .axis = axis,
             .node = solid.node,
             .object = solid.obstacle ? solid.obstacle->object : ObjectRef(),
             .old_velocity = old_velocity,
             .new_velocity = body_.velocity});
        // Only a solid met on the way down is ground; a ceiling is met forwards.
        if (axis == 1 && !forwards) {
            result_.touching_ground = true;
            result_.standing_on_object = solid.obstacle != nullptr;
        }
        return true;
    }

    /// Lifts the body onto the lowest ledge, from the height `ledge` upwards, that has room for it.
    bool step_up(double ledge, int axis, bool forwards) {
        const Box start = box();
        const double highest = start.min.y + std::min(body_.step_height, max_extent) + touch;
        // Written as a negation so that NaN also counts as too high.
        if (!(ledge <= highest)) {
            return false;
        }
        // A nudge towards the ledge, so that the checks ask for room above it and not just in
        // front of it.
        Vec3 foothold;
        foothold[axis] = forwards ? min_thickness : -min_thickness;
        // Reaches up to the highest ledge allowed, because find_blocker sees only what has been
        // gathered.
        gather(swept(start, foothold.with_y(highest - start.min.y)));
        while (ledge <= highest) {
            const double rise = ledge - start.min.y;
            if (const Solid* in_the_way = find_blocker(start.moved(foothold.with_y(rise)))) {
                // Something stands on the ledge, so its top is tried next. With the feet at 0.5
                // and a step height of 0.6, a ledge at 0.75 that carries a slab up to 1.0 is
                // climbed to 1.0. Each top lies above the last, so the loop ends.
                ledge = in_the_way->box.max.y;
            } else if (find_blocker(swept(start, {0, rise, 0}))) {
                // Any higher ledge would need the same space overhead, so there is no point in
                // trying on.
                return false;
            } else {
                body_.position.y = ledge - shape_.min.y;
                return true;
            }
        }
        return false;
    }

    // Passes over solids that the body is already inside of, in keeping with find_impact.
    const Solid* find_blocker(const Box& wanted) const {
        const auto found = std::find_if(solids_.begin(), solids_.end(), [&](const Solid& solid) {
            return cuts_into(wanted, solid.box) && !cuts_into(box(), solid.box);
        });
        return found == solids_.end() ? nullptr : &*found;
    }

    const Map& map_;
    Body& body_;
    Box shape_;
    std::span<const Obstacle> obstacles_;
    MoveResult& result_;

    // Most moves meet few solids, and those stay off the heap.
    alignas(Solid) std::array<std::byte, usual_solid_count * sizeof(Solid)> buffer_;
    // The buffer, the resource and the list must stay declared in this order, since each is built
    // on the one before it and has to be destroyed first.
    std::pmr::monotonic_buffer_resource memory_{buffer_.data(), buffer_.size()};
    std::pmr::vector<Solid> solids_{&memory_};
    std::optional<Box> gathered_;
};

}  // namespace

MoveResult move_body(const Map& map, Body& body, double seconds, std::span<const Obstacle> obstacles) {
    MoveResult result;
    move_body(map, body, seconds, obstacles, result);
    return result;
}

void move_body(const Map& map, Body& body, double seconds, std::span<const Obstacle> obstacles,
               MoveResult& result) {
    // Cleared before the early returns, so that a reused result never shows the previous move.
    result.touching_ground = result.standing_on_object = false;
    result.collisions.clear();
    if (!(seconds > 0)) {
        return;
    }
    // Exact for a constant acceleration, and taken before the velocity changes. A velocity of 2
    // and an acceleration of -10 over 0.1 seconds give a way of 0.15 and a new velocity of 1.
    Vec3 way = (body.velocity + body.acceleration * (seconds / 2)) * seconds;
    body.velocity += body.acceleration * seconds;
    if (!way.is_finite() || !body.velocity.is_finite() || !body.position.is_finite() ||
        !body.box.size().is_finite()) {
        // Such a body stays where it is and loses its speed, rather than spreading NaN or infinity
        // into its position.
        body.velocity = {};
        return;
    }
    if (const double travel = longest_component(way); travel > max_travel) {
        way *= max_travel / travel;
    }
    Move(map, body, obstacles, result).run(way);
}

bool overlaps_nodes(const Map& map, const Box& box) {
    if (!box.size().is_finite()) {
        return false;
    }
    // The size limit applies around the origin, so the box is moved there and back; in place, a
    // box far out in the world would be clamped away.
    const Box region = usable_box(box.moved(-box.center())).moved(box.center());
    bool overlaps = false;
    for_each_node_box(map, region, [&](const Box& solid, Pos pos) {
        // Nodes that are not loaded stop a movement but do not count as an overlap.
        overlaps = overlaps || (cuts_into(box, solid) && map.voxel(pos).id != ignore_id);
    });
    return overlaps;
}

void append_collision_boxes(std::vector<Box>& boxes, const Map& map, Pos pos) {
    if (const Node node = map.node(pos); node.def().walkable) {
        append_shape(boxes, map, pos, node, collision_shape(node.def()));
    }
}

// Does not ask for walkable, so a node that bodies pass through can still have boxes here.
void append_selection_boxes(std::vector<Box>& boxes, const Map& map, Pos pos) {
    const Node node = map.node(pos);
    append_shape(boxes, map, pos, node, selection_shape(node.def()));
}

}  // namespace tessalune
