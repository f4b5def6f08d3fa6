/*
 * Works out where a creature's flock would lead it and leaves the moving to the caller. There are
 * two routes: get_boid_dir() uses the list that get_boid_cached() fills and yields a direction,
 * while get_boid_angle() takes a list from its caller and yields a yaw and a lift. Both add the
 * members up in a Tally, then mix the common heading with a turn away from the nearest or towards
 * the centre. get_boid_members() writes the same stored list that get_boid_cached() reads, and
 * does so for the other members too.
 */
#include "mods/pollimar/boids.h"

#include "mods/pollimar/angles.h"
#include "mods/pollimar/creature.h"

namespace tessalune::pollimar {
namespace {

/// A creature turns away from a member that is nearer than this share of the flock's radius.
constexpr double crowding_share = 0.1;
/// Nodes a second.
constexpr double standing_speed = 0.1;
constexpr int least_moving_members = 3;

double flock_radius(const Creature& self) {
    return self.tracking_range * 0.5;
}

// The object must still exist, since it is dereferenced unchecked. The name is compared first, so
// only objects of the same kind are treated as a Creature.
Creature* as_kin(const Creature& self, const ObjectRef& object) {
    return object->entity_name() == self.entity_name() ? object.as<Creature>() : nullptr;
}

double level_distance(Vec3 from, Vec3 to) {
    return (to - from).with_y(0).length();
}

/// What the members of a flock have in common, as seen from one place.
class Tally {
public:
    explicit Tally(Vec3 viewpoint) : viewpoint_(viewpoint) {}

    void add(const Object& member, double lift) {
        const Vec3 pos = member.position();
        // The first member counts as nearest whatever the distance; otherwise the initial value of
        // nearest_ would compete as if it were a member.
        if (count_++ == 0 || (pos - viewpoint_).length_squared() < (nearest_ - viewpoint_).length_squared()) {
            nearest_ = pos;
        }
        positions_ += pos;
        // Headings are summed as vectors because yaws wrap round: 350 and 10 degrees give 0 this
        // way, where their plain average would be 180.
        headings_ += yaw_to_dir(member.yaw());
        lifts_ += lift;
    }

    int count() const { return count_; }
    Vec3 nearest() const { return nearest_; }
    // Divides by the count, as lift() does, so at least one member must have been added. Both
    // callers make sure of that by returning early for small flocks.
    Vec3 center() const { return positions_ / count_; }
    double alignment() const { return dir_to_yaw(headings_); }
    double lift() const { return lifts_ / count_; }

private:
    Vec3 viewpoint_, nearest_, positions_, headings_;
    double lifts_ = 0;
    int count_ = 0;
};

}  // namespace

std::span<const ObjectRef> get_boid_cached(Creature& self) {
    std::vector<ObjectRef>& flock = self.movement_data.boids;
    const auto is_full = [&self](const std::vector<ObjectRef>& list) {
        return std::ssize(list) >= self.def.max_boids;
    };
    // Members that no longer exist go first, because get_boid_dir() dereferences the rest
    // unchecked.
    std::erase_if(flock, [](const ObjectRef& member) { return !member; });
    if (is_full(flock)) {
        return flock;
    }
    const std::vector<ObjectRef> around = self.objects.in_radius(self.position(), flock_radius(self));
    // The search finds the creature itself as well, so a single result means that nobody else is
    // near.
    if (around.size() < 2) {
        return {};
    }
    for (const ObjectRef& object : around) {
        const Creature* kin = as_kin(self, object);
        if (kin && kin != &self && !is_full(kin->movement_data.boids)) {
            flock.push_back(object);
        }
        if (is_full(flock)) {
            break;
        }
    }
    // The span looks into the stored list, so anything that later changes that list can invalidate
    // it.
    return flock;
}

std::optional<Vec3> get_boid_dir(Creature& self) {
    const std::span<const ObjectRef> members = get_boid_cached(self);
    if (members.size() < 2) {
        return std::nullopt;
    }
    const Vec3 pos = self.position();
    Tally flock(pos);
    for (const ObjectRef& member : members) {
        flock.add(*member, member->velocity().y);
    }
    const double alignment = flock.alignment();
    // With a tracking range of 16 the flock's radius is 8, and a member nearer than 0.8 is too
    // close.
    const bool is_crowded = distance(pos, flock.nearest()) < crowding_share * flock_radius(self);
    const double steer = is_crowded ? blend_angles(alignment, dir_to_yaw(pos - flock.nearest()), 0.5)
                                    : dir_to_yaw(flock.center() - pos);
    // The heading is mixed in a second time, which softens the turn: with a common heading of 0
    // degrees and the centre at 90, the result is 45; fleeing a neighbour towards 90, it is only
    // 22.5. A lift of 1 on the level unit vector makes a climb of 45 degrees.
    return yaw_to_dir(blend_angles(steer, alignment, 0.5)).with_y(flock.lift()).normalized();
}

std::vector<ObjectRef> get_boid_members(const Creature& self, double radius) {
    std::vector<ObjectRef> members = self.objects.in_radius(self.position(), radius);
    if (members.size() < 2) {
        return {};
    }
    std::erase_if(members, [&self](const ObjectRef& object) { return !as_kin(self, object); });
    // One more than max_boids, as the list includes the creature itself. The minimum keeps
    // resize() from padding a short list with empty references.
    members.resize(std::min<std::size_t>(members.size(), self.def.max_boids + 1));
    if (members.size() > 1) {
        for (const ObjectRef& member : members) {
            // Reaches the creature itself too, through its reference, although `self` is const
            // here.
            member.as<Creature>()->movement_data.boids = members;
        }
    }
    return members;
}

std::optional<BoidAngle> get_boid_angle(const Creature& self, std::span<const ObjectRef> members) {
    const Vec3 pos = self.position();
    Tally flock(pos);
    for (const ObjectRef& member : members) {
        // The creature itself and members that are gone get a zero velocity, and so drop out as
        // standing still.
        const Vec3 velocity = member && member.get() != &self ? member->velocity() : Vec3{};
        if (std::abs(velocity.x) > standing_speed || std::abs(velocity.z) > standing_speed) {
            flock.add(*member, velocity.normalized().y);
        }
    }
    if (flock.count() < least_moving_members) {
        return std::nullopt;
    }
    // Shifted one node ahead along the common heading, so stragglers aim in front of the flock.
    const Vec3 center = flock.center() + yaw_to_dir(flock.alignment());
    const Vec3 to_center = direction(pos, center);
    const Vec3 to_nearest = direction(pos, flock.nearest());
    const double spacing = self.def.boid_seperation.value_or(3 * self.width);

    BoidAngle angle{flock.alignment(), flock.lift()};
    if (level_distance(pos, flock.nearest()) < spacing) {
        // Mirrors the nearest member's direction about the creature's own yaw: facing 0 with the
        // neighbour at 30 degrees, it leans towards -30.
        angle.yaw = blend_angles(angle.yaw, 2 * self.yaw() - dir_to_yaw(to_nearest), 0.5);
    } else if (level_distance(pos, center) > static_cast<double>(members.size()) * 0.33 * spacing) {
        angle.yaw = blend_angles(angle.yaw, dir_to_yaw(to_center), 0.5);
    }

    const double height_gap = std::abs(flock.nearest().y - pos.y);
    // Close in height, it moves away from the nearest, sinking if that one is above. Beyond 1.5
    // times the spacing it heads for the centre's height, with a tenth of its present vertical
    // speed mixed in. Between the two the lift is left alone.
    if (height_gap < spacing) {
        angle.lift = (angle.lift - self.speed * to_nearest.y) / 2;
    } else if (height_gap > 1.5 * spacing) {
        angle.lift = (angle.lift + std::lerp(self.speed * to_center.y, self.velocity().y, 0.1)) / 2;
    }
    return angle;
}

}  // namespace tessalune::pollimar
