/*
 * Checks how mouse buttons held over frames turn into digging, punching, right-clicking and
 * placing, and what the land shows before the server answers. Each test sets the situation, lets
 * the hands act in small steps, then looks at the messages sent and at the foreseen nodes. The
 * land starts from a block kept in the fixture, which a test can deliver again to play the
 * server's refusal.
 */
#include "client/game/hands.h"

#include <gtest/gtest.h>

#include "engine/content/rotation.h"

namespace tessalune::client {
namespace {

// The frame in which the button goes down, as against the later ones in which it stays down.
constexpr MouseButton pressed = {.down = true, .pressed = true};
constexpr MouseButton held = {.down = true};

/// The player stands two nodes before a lump of clay, in sunlight, and aims at it.
class UsingHands : public testing::Test {
protected:
    UsingHands() {
        content.register_node("t:clay", {.groups = {{"dig_immediate", 2}}}, {});
        content.register_node("t:rock", {}, {});
        // Moss leaves rock behind when dug; the vault, with an empty prediction, leaves the choice
        // to the server.
        content.register_node("t:moss", {.groups = {{"dig_immediate", 2}}},
                              {.node_dig_prediction = "t:rock"});
        content.register_node("t:vault", {.groups = {{"dig_immediate", 2}}}, {.node_dig_prediction = ""});
        content.register_node("t:tuft", {}, {.walkable = false, .buildable_to = true});
        for (const char* torch : {"t:torch", "t:torch_wall", "t:torch_ceiling"}) {
            content.register_node(torch, {.groups = {{"attached_node", 1}}},
                                  {.paramtype2 = Param2::wallmounted, .walkable = false});
        }
        // Ties the three torches together, so wielding the plain one can show either of the
        // others. It has to happen before the content is frozen.
        content.edit_node("t:torch").mounted_nodes = {.ceiling = "t:torch_ceiling", .wall = "t:torch_wall"};
        content.freeze();
        from_server.block.set(index_in_block(lump), {content.id("t:clay")});
        from_server.block.set(index_in_block(tuft), {content.id("t:tuft")});
        from_server.block.set(index_in_block(tuft.below()), {content.id("t:rock")});
        land.receive(from_server);
    }

    template <class Message>
    auto count_sent() const {
        return std::count_if(sent.begin(), sent.end(),
                             [](const auto& message) { return std::holds_alternative<Message>(message); });
    }

    void hold_left(double seconds) {
        now.left = held;
        // Rounding keeps a quotient such as 0.6 / 0.02 from losing a step when it falls just short
        // of 30.
        for (long step = std::lround(seconds / 0.02); step > 0; --step) {
            hands.act(now, 0.02);
        }
    }

    static constexpr auto ignore = [](auto&&...) {};
    const Pos lump = {5, 5, 5};
    const Pos front = {5, 5, 4};
    /// A tuft of grass on rock, with air beyond it.
    const Pos tuft = {8, 5, 5};
    Content content;
    message::BlockData from_server = {{}, Block({air_id, sunlight})};
    Land land{content, {ignore, ignore, ignore}};
    std::vector<ClientMessage> sent;
    Hands hands{land,
                [this](const ClientMessage& message) {
                    sent.push_back(message);
                    // The first message gets number 1, so the size is also the number of the
                    // latest one, as Handled expects.
                    return sent.size();
                },
                {ignore, ignore}};
    // The body stands one node clear of the place in front of the lump, so building there is not
    // blocked.
    Hands::Situation now = {.aim = {PointedThing::Type::node, lump, front},
                            .body = full_node_box.moved({5, 5, 3})};
};

// Two holds of 0.4 s with a release between dig nothing, but 0.2 s more on the second completes
// it. The old block arriving again does not undo the foreseen air; only after the dig counts as
// handled does the clay return.
TEST_F(UsingHands, ADigTakesItsTimeAndShowsUntilTheServerRefusesIt) {
    hold_left(0.4);
    now.left = {};
    hands.act(now, 0.02);
    hold_left(0.4);
    EXPECT_EQ(count_sent<message::Dig>(), 0) << "letting go starts afresh";
    hold_left(0.2);
    EXPECT_EQ(count_sent<message::Dig>(), 1);

    land.receive(from_server);
    EXPECT_EQ(land.map().voxel(lump), (Voxel{air_id, sunlight}));
    land.receive(message::Handled{sent.size()});
    land.receive(from_server);
    EXPECT_TRUE(land.map().node(lump).is("t:clay"));
}

TEST_F(UsingHands, ADigShowsWhatTheNodeLeavesBehind) {
    // Number 0 belongs to no message sent here; it merely puts the node in place for the test.
    land.foresee(0, lump, content.node("t:moss"));
    hold_left(0.6);
    EXPECT_TRUE(land.map().node(lump).is("t:rock"));

    land.foresee(0, lump, content.node("t:vault"));
    hold_left(0.6);
    EXPECT_EQ(count_sent<message::Dig>(), 2);
    EXPECT_TRUE(land.map().node(lump).is("t:vault")) << "left as it is until the server says otherwise";
}

// Rock has no digging group here, so three seconds of holding bring one message and no crack.
TEST_F(UsingHands, WhatCannotBeDugIsPunchedOnce) {
    land.foresee(0, lump, content.node("t:rock"));
    hold_left(3);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_FALSE(hands.crack());
}

TEST_F(UsingHands, PlacesButNotIntoTheBodyNorOnANodeThatOpens) {
    now.wielded = "t:rock";
    now.right = pressed;
    // Moves the body into the very node to be built in, and keeps the usual one to put back.
    const Box body = std::exchange(now.body, full_node_box.moved(front));
    hands.act(now, 0.02);
    EXPECT_TRUE(sent.empty());

    now.body = body;
    land.receive(message::BlockNotes{{}, {{.pos = lump, .has_form = true}}});
    hands.act(now, 0.02);
    EXPECT_TRUE(land.map().node(front).is_air());

    now.sneaks = true;
    hands.act(now, 0.02);
    EXPECT_TRUE(land.map().node(front).is("t:rock"));
    // One click went to the node with the form, the other placed the rock while sneaking.
    EXPECT_EQ(count_sent<message::RightClick>(), 2);
}

// The face aimed at picks the torch: a side gives the wall one, the underside the ceiling one, the
// top the plain one. The direction decoded from param2 points at the support, as {0, 0, 1} from
// the front towards the lump. Each case fills a different place, so earlier ones do not disturb
// later ones.
TEST_F(UsingHands, AWallMountedNodeShowsAsWhatHangsFromTheFaceAimedAt) {
    now.wielded = "t:torch 9";
    now.right = pressed;
    struct Case {
        Pos under, above;
        const char* shown;
        Pos support;
    };
    for (const auto& [under, above, shown, support] : {
             Case{lump, front, "t:torch_wall", {0, 0, 1}},
             {lump, lump.below(), "t:torch_ceiling", {0, 1, 0}},
             {lump, lump.above(), "t:torch", {0, -1, 0}},
             // Beyond the tuft is air: the torch stands in the tuft instead.
             {tuft, tuft + Pos{-1, 0, 0}, "t:torch", {0, -1, 0}},
         }) {
        SCOPED_TRACE(shown);
        now.aim = {PointedThing::Type::node, under, above};
        hands.act(now, 0.02);
        // The tuft can be built into, so the torch replaces it rather than standing beside it.
        const Pos target = under == tuft ? tuft : above;
        const Node foreseen = land.map().node(target);
        EXPECT_EQ(foreseen.name(), shown);
        EXPECT_EQ(wallmounted_to_dir(foreseen.param2), support);
    }
}

}  // namespace
}  // namespace tessalune::client
