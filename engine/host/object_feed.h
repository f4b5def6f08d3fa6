// Tells one player of the objects around them: all about one that comes into range, then only what changes.
//
// A crowd that comes into view together, a village's people and animals or the drops of a felled wood, is
// added a share a step, nearest first, so that no step describes hundreds of objects to each player at once.
#pragma once

#include <absl/container/flat_hash_map.h>

#include "engine/objects/objects.h"
#include "engine/objects/player.h"
#include "engine/protocol/packets.h"

namespace tessalune {

/// The descriptions that a report sends of objects, each encoded once for all the players who are sent the
/// same: a new object's whole description, and a change of its looks, are the same bytes for everyone who
/// sees it. Small news, a move or a turn, costs as much to look up as to encode, and is encoded for each.
class EncodedObjects {
public:
    /// The parts of an update.
    enum Part : std::uint16_t {
        /// Everything, for a player who has not seen the object.
        whole = 1 << 0,
        position = 1 << 1,
        velocity = 1 << 2,
        rotation = 1 << 3,
        jumped = 1 << 4,
        hurt = 1 << 5,
        properties = 1 << 6,
        animation = 1 << 7,
        bone_overrides = 1 << 8,
        attachment = 1 << 9,
    };
    /// The parts that are worth encoding once for all.
    static constexpr unsigned shared_parts = whole | properties | animation | bone_overrides | attachment;

    /// The update of those parts of the object as it stands.
    static message::ObjectUpdate update(const Object& object, unsigned parts);
    /// The same, encoded. The object may change before `forget`: it is then encoded anew.
    std::string_view message(const Object& object, unsigned parts);

    /// Call at the start of each report. Of the objects that players have yet to be told of, the report adds
    /// at most `most_added` to all of them together, besides those that cannot wait.
    void forget(std::int64_t most_added = std::numeric_limits<std::int64_t>::max()) {
        messages_.clear();
        added_ = 0;
        most_added_ = most_added;
    }
    bool is_full() const { return added_ >= most_added_; }
    void count_added() {
        ++added_;
        ++all_added_;
    }

    /// How many messages were encoded, and how many times one was used again, and how many objects were
    /// added to a player's view, since the start.
    std::int64_t encoded() const { return encoded_; }
    std::int64_t reused() const { return reused_; }
    std::int64_t added() const { return all_added_; }

private:
    /// What the message was encoded from, beside its parts.
    struct Stamp {
        std::uint32_t properties, animation, bone_overrides, jumps, hurts;
        Vec3 position, velocity, rotation;
        Attachment attachment;

        explicit Stamp(const Object& object);
        bool operator==(const Stamp&) const = default;
    };
    struct Encoded {
        Stamp stamp;
        std::string message;
    };

    absl::flat_hash_map<std::pair<ObjectId, unsigned>, Encoded> messages_;
    std::int64_t encoded_ = 0, reused_ = 0, all_added_ = 0;
    std::int64_t added_ = 0, most_added_ = std::numeric_limits<std::int64_t>::max();
};

class ObjectFeed {
public:
    /// The range is in nodes. `encoded` is shared by the feeds of one report.
    void feed(const Objects& objects, const Player& viewer, double range, EncodedObjects& encoded,
              Outbox& outbox);
    /// The object is described at the next feed, if it is in range, however many others wait: a sound or
    /// particles that follow it name it.
    void hurry(ObjectId id) { hurried_.push_back(id); }

private:
    /// Every step looks up each object in view for each player, so this is small: the look-up and what it
    /// finds share a line or two of memory.
    struct Told {
        ObjectId id = 0;
        /// Position, velocity and rotation, in the grain that the player is told them in.
        using Grains = std::array<std::int32_t, 3>;
        Grains position{}, velocity{}, rotation{};
        /// Revisions.
        std::uint32_t properties = 0, animation = 0, bone_overrides = 0;
        std::uint32_t jump_count = 0, hurt_count = 0;
        /// Null for none, as for most objects.
        std::unique_ptr<Attachment> attachment;
    };
    struct Waiting {
        double distance_squared;
        const Object* object;
    };

    bool has(ObjectId id) const;
    /// Adds the object unless the player has it, and whatever carries it first.
    void add(const Object& object, bool is_viewer, EncodedObjects& encoded, Outbox& outbox);
    void tell(const Object& object, bool is_viewer, bool is_new, Told& told, EncodedObjects& encoded,
              Outbox& outbox);

    /// What the player has been told of each object in view, in the order of ids.
    std::vector<Told> told_;
    /// Those added in this feed, until it ends.
    std::vector<Told> fresh_;
    std::vector<Waiting> waiting_;
    std::vector<ObjectId> hurried_;
    /// How many objects a feed adds, while some wait: a share of the most that waited since none did.
    std::size_t adds_per_feed_ = 0;
};

}  // namespace tessalune
