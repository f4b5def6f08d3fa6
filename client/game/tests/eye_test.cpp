/*
 * Checks what creatures do to the camera and to the player's aim. The first tests hand boxes
 * straight to the eye and measure how far behind the head the camera ends. The others fill a set
 * of seen objects through ordinary updates and ask which bodies it reports and which one a line
 * meets.
 */
#include "client/game/eye.h"
#include "client/game/seen_objects.h"

#include <gtest/gtest.h>

namespace tessalune::client {
namespace {

/// A player in open air, looking north, with the camera put behind them.
class ThirdPerson : public testing::Test {
protected:
    ThirdPerson() {
        content.freeze();
        eye.next_mode();
        EXPECT_EQ(eye.mode(), Eye::Mode::behind);
    }

    double distance_behind(std::vector<Box> bodies) {
        pose.bodies = std::move(bodies);
        eye.follow(pose, 1);
        // The player looks towards +z, so a camera behind has a smaller z and the result is
        // positive.
        return head.z - eye.camera().position.z;
    }

    Content content;
    Map map{content};
    Eye eye{map};
    const Vec3 head = {0, 1.5, 0};
    Eye::Pose pose = {.feet = {}, .eye_height = 1.5};
};

TEST_F(ThirdPerson, TheCameraStopsShortOfACreatureBehindThePlayerButNotOfOneItStandsIn) {
    const double free = distance_behind({});
    EXPECT_GT(free, 3);

    // Spans z from -3 to -2 and height from 0.5 to 2, so the line back from the head at 1.5 meets
    // its near face 2 nodes away.
    const Box cow = Box{{-0.5, 0, -0.5}, {0.5, 1.5, 0.5}}.moved({0, 0.5, -2.5});
    const double before_cow = distance_behind({cow});
    EXPECT_LT(before_cow, 2.1);
    EXPECT_GT(before_cow, 1.5) << "the camera comes as near to the cow as it may";

    const Box crowding = Box{{-1, 0, -1}, {1, 2, 1}};
    EXPECT_DOUBLE_EQ(distance_behind({crowding}), free) << "the head is inside it already";
    EXPECT_DOUBLE_EQ(distance_behind({cow.moved({4, 0, 0})}), free) << "beside the line of sight";
}

// The viewer rides the horse and wears the hat, the dropped thing is only 0.4 high where 0.5 is
// needed, and the far cow is 20 nodes off with a range of 6. That leaves the cow 3 nodes away.
TEST(CameraBodies, AreTheCreaturesAroundButNotWhatCarriesOrIsWornBySmallOrFar) {
    SeenObjects objects;
    const auto add = [&](ObjectId id, Vec3 at, Box box, ObjectId parent = 0) {
        ObjectProperties properties;
        properties.collision_box = box;
        objects.receive(
            {.id = id, .position = at, .properties = properties, .attachment = Attachment{.parent = parent}});
    };
    const Box tall = {{-0.5, 0, -0.5}, {0.5, 1.4, 0.5}};
    const ObjectId viewer = 1, cow = 2, horse = 3, hat = 4, dropped = 5, far_cow = 6;
    add(horse, {}, tall);
    add(viewer, {}, tall, horse);
    add(hat, {}, tall, viewer);
    add(cow, {0, 0, -3}, tall);
    add(dropped, {1, 0, 0}, full_node_box.grown(-0.3));
    add(far_cow, {20, 0, 0}, tall);
    EXPECT_EQ(objects.bodies_near({}, 6, viewer), std::vector<Box>{tall.moved({0, 0, -3})});
}

// The eye is at height 0.3, and the sleeper's box reaches from -1 to 0.8 around it. Ahead, the
// near body's face at z 1.7 is met at share 0.425 of the line, the far one's at 0.675.
TEST(Aim, MeetsTheNearestBodyAheadButNoneThatTheEyeIsInside) {
    SeenObjects objects;
    const auto add = [&](ObjectId id, Vec3 at) {
        ObjectProperties properties;
        properties.collision_box = {{-0.3, 0, -0.3}, {0.3, 1.8, 0.3}};
        objects.receive({.id = id, .position = at, .properties = properties});
    };
    const ObjectId viewer = 1, sleeper = 2, near = 3, far = 4;
    add(viewer, {});
    add(sleeper, {0, -1, 0});
    add(near, {0, 0, 2});
    add(far, {0, 0, 3});
    const Vec3 eye = {0, 0.3, 0};
    const auto aimed = [&](Vec3 to) {
        const auto aim = objects.first_on_line(eye, to, viewer);
        return aim ? aim->object : 0;
    };
    EXPECT_EQ(aimed({0, 0.3, 4}), near);
    EXPECT_EQ(aimed({0, -2, 0}), 0) << "down through the sleeper the eye is in, to the bed";
    EXPECT_EQ(aimed({0, 0.3, -4}), 0);
}

}  // namespace
}  // namespace tessalune::client
