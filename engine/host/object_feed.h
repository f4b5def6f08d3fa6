// Tells one player of the objects around them: all about one that comes into range, then only what changes.
#pragma once

#include <map>

#include "engine/host/change.h"
#include "engine/objects/objects.h"
#include "engine/objects/player.h"
#include "engine/protocol/packets.h"

namespace tessalune {

class ObjectFeed {
public:
    /// The range is in nodes.
    void feed(const Objects& objects, const Player& viewer, double range, Outbox& outbox);

private:
    struct Told {
        Change<Vec3> position, velocity, rotation;
        /// Revisions.
        Change<std::uint32_t> properties, animation, bone_overrides;
        Change<Attachment> attachment;
        std::uint32_t jump_count = 0, hurt_count = 0;
        std::uint64_t last_round = 0;
    };

    void tell(const Object& object, bool is_viewer, Told& told, Outbox& outbox) const;

    std::map<ObjectId, Told> told_;
    std::uint64_t round_ = 0;
};

}  // namespace tessalune
