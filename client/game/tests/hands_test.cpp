#include "client/game/hands.h"

#include <gtest/gtest.h>

namespace tessalune::client {
namespace {

constexpr MouseButton pressed = {.down = true, .pressed = true};
constexpr MouseButton held = {.down = true};

/// The player stands two nodes before a lump of clay, in sunlight, and aims at it.
class UsingHands : public testing::Test {
protected:
    UsingHands() {
        content.register_node("t:clay", {.groups = {{"dig_immediate", 2}}}, {});
        content.register_node("t:rock", {}, {});
        content.register_node("t:moss", {.groups = {{"dig_immediate", 2}}},
                              {.node_dig_prediction = "t:rock"});
        content.register_node("t:vault", {.groups = {{"dig_immediate", 2}}}, {.node_dig_prediction = ""});
        content.freeze();
        from_server.block.set(index_in_block(lump), {content.id("t:clay")});
        land.receive(from_server);
    }

    template <class Message>
    auto count_sent() const {
        return std::count_if(sent.begin(), sent.end(),
                             [](const auto& message) { return std::holds_alternative<Message>(message); });
    }

    void hold_left(double seconds) {
        now.left = held;
        for (long step = std::lround(seconds / 0.02); step > 0; --step) {
            hands.act(now, 0.02);
        }
    }

    static constexpr auto ignore = [](auto&&...) {};
    const Pos lump = {5, 5, 5};
    const Pos front = {5, 5, 4};
    Content content;
    message::BlockData from_server = {{}, Block({air_id, sunlight})};
    Land land{content, {ignore, ignore, ignore}};
    std::vector<ClientMessage> sent;
    Hands hands{land,
                [this](const ClientMessage& message) {
                    sent.push_back(message);
                    return sent.size();
                },
                {ignore, ignore}};
    Hands::Situation now = {.aim = {PointedThing::Type::node, lump, front},
                            .body = full_node_box.moved({5, 5, 3})};
};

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
    land.foresee(0, lump, content.node("t:moss"));
    hold_left(0.6);
    EXPECT_TRUE(land.map().node(lump).is("t:rock"));

    land.foresee(0, lump, content.node("t:vault"));
    hold_left(0.6);
    EXPECT_EQ(count_sent<message::Dig>(), 2);
    EXPECT_TRUE(land.map().node(lump).is("t:vault")) << "left as it is until the server says otherwise";
}

TEST_F(UsingHands, WhatCannotBeDugIsPunchedOnce) {
    land.foresee(0, lump, content.node("t:rock"));
    hold_left(3);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_FALSE(hands.crack());
}

TEST_F(UsingHands, PlacesButNotIntoTheBodyNorOnANodeThatOpens) {
    now.wielded = "t:rock";
    now.right = pressed;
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
    EXPECT_EQ(count_sent<message::RightClick>(), 2);
}

}  // namespace
}  // namespace tessalune::client
