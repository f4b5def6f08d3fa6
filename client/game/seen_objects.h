// The players and entities that the server has described, gliding from one report to the next.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "client/game/footsteps.h"
#include "client/render/frame.h"
#include "engine/physics/collision.h"
#include "engine/protocol/messages.h"

namespace tessalune::client {

struct SeenObject {
    ObjectProperties properties;
    Animation animation;
    BoneOverrides bones;
    std::optional<Attachment> attachment;

    /// As shown, and as last reported.
    Vec3 position, rotation;
    Vec3 reported_position, reported_rotation;
    // Seconds.
    double glide_left = 0, since_report = 0, hurt_left = 0;
    Stride stride;
};

class SeenObjects {
public:
    void receive(const message::ObjectUpdate& update);
    void receive(const message::RemoveObjects& removed);
    /// Moves every object on; `on_footstep` gets the feet of those that are heard to walk.
    void advance(double seconds, const std::function<void(Vec3 feet)>& on_footstep);

    const std::map<ObjectId, SeenObject>& all() const { return objects_; }
    SeenObject* find(ObjectId id);
    /// Of an attached object, that of whatever carries it in the end.
    std::optional<Vec3> position(ObjectId id) const;

    std::vector<ObjectView> views() const;
    /// What a body at that place may bump into.
    std::vector<Obstacle> obstacles_near(Vec3 place, ObjectId except) const;
    /// The creatures within range that a camera should not enter: all that are big enough to be seen from
    /// inside, but for the viewer, whatever rides on something, and whatever carries the viewer.
    std::vector<Box> bodies_near(Vec3 place, double range, ObjectId viewer) const;
    /// The first pointable object on the line, other than the viewer and what the viewer wears.
    std::optional<message::Aim> first_on_line(Vec3 from, Vec3 to, ObjectId viewer) const;
    /// In the world's coordinates.
    Box selection_box(ObjectId id) const;

private:
    std::map<ObjectId, SeenObject> objects_;
};

}  // namespace tessalune::client
