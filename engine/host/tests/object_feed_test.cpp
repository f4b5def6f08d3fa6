#include <random>

#include "engine/host/tests/hosted_world.h"

namespace tessalune {
namespace {

using testing::AllOf;
using testing::ElementsAreArray;
using testing::Ge;
using testing::IsEmpty;
using testing::Le;

constexpr double range = 100;  // nodes

/// Feeds of the players' views taken by hand, one round at a time, with the world standing still.
class ObjectFeeding : public HostedWorld {
protected:
    /// One round of one player's feed, as the client reads it.
    std::vector<ServerMessage> round_of(ObjectFeed& feed, std::string_view name) {
        Outbox outbox;
        feed.feed(server().objects, player(name), range, encoded, outbox);
        return Inbox().read_packet(pack_packet(outbox.take_messages(), false));
    }
    /// The objects that a round added: those described whole, which alone name their player.
    static std::vector<ObjectId> added(const std::vector<ServerMessage>& messages) {
        std::vector<ObjectId> ids;
        for (const ServerMessage& message : messages) {
            if (const auto* update = std::get_if<message::ObjectUpdate>(&message);
                update && update->player_name) {
                ids.push_back(update->id);
            }
        }
        return ids;
    }
    static std::vector<ObjectId> removed(const std::vector<ServerMessage>& messages) {
        std::vector<ObjectId> ids;
        for (const ServerMessage& message : messages) {
            if (const auto* gone = std::get_if<message::RemoveObjects>(&message)) {
                ids.insert(ids.end(), gone->ids.begin(), gone->ids.end());
            }
        }
        return ids;
    }

    /// Carts in a ring of the given radii round `center`, made in a shuffled order so that their ids say
    /// nothing of their distance.
    std::vector<ObjectRef> crowd(Vec3 center, int count, double nearest, double farthest) {
        std::mt19937 random(7);
        std::vector<ObjectRef> carts;
        for (int index = 0; index < count; ++index) {
            const double radius = std::uniform_real_distribution(nearest, farthest)(random);
            const double angle = std::uniform_real_distribution(0.0, 2 * pi)(random);
            carts.push_back(server().objects.add_entity(
                "test:cart", center.offset(radius * std::cos(angle), 0, radius * std::sin(angle))));
        }
        return carts;
    }

    EncodedObjects encoded;
    Guest& ada = join("Ada");
};

// A crowd that comes into view at once is added over about a second, nearest first. Whatever the order, each
// object is added once, and those that were added are removed; one that leaves before its turn is neither.
TEST_F(ObjectFeeding, ACrowdComesIntoViewAShareAStepNearestFirstAndEachOnce) {
    const Vec3 center{2000, 0, 0};
    std::vector<ObjectRef> carts = crowd(center, 1000, 5, 95);
    const ObjectRef farthest = *std::ranges::max_element(
        carts, {}, [&](const ObjectRef& cart) { return distance(cart->position(), center); });
    const ObjectRef leaving = *std::ranges::max_element(carts, {}, [&](const ObjectRef& cart) {
        return cart == farthest ? 0 : distance(cart->position(), center);
    });
    player("Ada").set_position(center);

    const ObjectRef rider = server().objects.add_entity("test:cart", center);
    rider->attach_to(*farthest);

    ObjectFeed feed;
    // A sound that follows the rider on the farthest cart brings both in at once, the cart first.
    feed.hurry(rider.id());
    std::vector<ObjectId> first = added(round_of(feed, "Ada"));
    ASSERT_GE(first.size(), 3);
    EXPECT_EQ(first[0], player("Ada").id());
    EXPECT_EQ(first[1], farthest.id());
    EXPECT_EQ(first[2], rider.id());
    std::vector<ObjectId> all(first.begin() + 3, first.end());
    EXPECT_THAT(all.size(), AllOf(Ge(45), Le(55))) << "about a twentieth of those that wait";
    leaving->set_position(center.offset(0, 0, 500));

    int rounds = 1;
    for (; rounds < 40; ++rounds) {
        const std::vector<ObjectId> more = added(round_of(feed, "Ada"));
        if (more.empty()) {
            break;
        }
        EXPECT_THAT(more.size(), Le(55));
        all.insert(all.end(), more.begin(), more.end());
    }
    EXPECT_LE(rounds, 25) << "all within about a second";

    std::vector<double> distances;
    for (const ObjectId id : all) {
        distances.push_back(distance(server().objects.find(id)->position(), center));
    }
    EXPECT_TRUE(std::ranges::is_sorted(distances));
    all.insert(all.end(), first.begin(), first.begin() + 3);
    std::ranges::sort(all);
    EXPECT_EQ(std::ranges::adjacent_find(all), all.end()) << "an object was added twice";
    EXPECT_EQ(all.size(), carts.size() + 1) << "all but the one that left, with the rider and Ada";
    EXPECT_FALSE(std::ranges::binary_search(all, leaving.id()));

    player("Ada").set_position(center.offset(0, 0, -5000));
    std::vector<ObjectId> gone = removed(round_of(feed, "Ada"));
    std::erase(all, player("Ada").id());
    EXPECT_THAT(gone, ElementsAreArray(all));
    EXPECT_THAT(round_of(feed, "Ada"), IsEmpty());
}

// A new object's description, and a change of its looks, are encoded once for all who are sent them in one
// report, and as the object stands when each is sent; the report adds no more than its share to them all.
TEST_F(ObjectFeeding, WhatIsTheSameForEveryPlayerIsEncodedOnce) {
    join("Bob");
    join("Cleo");
    const Vec3 center{-3000, 0, 0};
    const std::vector<ObjectRef> carts = crowd(center, 20, 1, 20);
    const std::vector<std::string_view> names = {"Ada", "Bob", "Cleo"};
    std::vector<ObjectFeed> feeds(names.size());
    for (const std::string_view name : names) {
        player(name).set_position(center);
    }

    encoded.forget();
    for (std::size_t index = 0; index < names.size(); ++index) {
        EXPECT_EQ(added(round_of(feeds[index], names[index])).size(), carts.size() + names.size());
    }
    EXPECT_EQ(encoded.encoded(), std::ssize(carts) + 3);
    EXPECT_EQ(encoded.reused(), 2 * encoded.encoded());

    encoded.forget();
    carts[0]->properties.edit().nametag = "first";
    const auto nametag_heard = [&](const std::vector<ServerMessage>& messages) {
        std::string heard;
        for (const ServerMessage& message : messages) {
            if (const auto* update = std::get_if<message::ObjectUpdate>(&message);
                update && update->id == carts[0].id() && update->properties) {
                heard = update->properties->nametag;
            }
        }
        return heard;
    };
    EXPECT_EQ(nametag_heard(round_of(feeds[0], "Ada")), "first");
    // A handler changes it again in the middle of the report.
    carts[0]->properties.edit().nametag = "second";
    EXPECT_EQ(nametag_heard(round_of(feeds[1], "Bob")), "second");
    EXPECT_EQ(nametag_heard(round_of(feeds[2], "Cleo")), "second");

    const std::vector<ObjectRef> more = crowd(center, 30, 1, 20);
    encoded.forget(10);
    std::size_t total = 0;
    for (std::size_t index = 0; index < names.size(); ++index) {
        total += added(round_of(feeds[index], names[index])).size();
    }
    EXPECT_EQ(total, 10);
}

}  // namespace
}  // namespace tessalune
