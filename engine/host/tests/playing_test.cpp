/*
 * Plays through digging, building, moving items, walking and leaving as real clients would, and
 * checks both what the server holds and what each guest was told. Ada joins before each test; the
 * others join where a second pair of eyes is needed. Many tests write a wrong guess into the
 * guest's own map, or clear what it has heard, so that only a fresh message from the server can
 * make the check pass. Others count encoded and reused blocks to see how much work the host did.
 * Time is the simulated clock's, and moves on only when the host is stepped.
 */
#include "engine/host/tests/hosted_world.h"

namespace tessalune {
namespace {

using testing::IsEmpty;
using testing::SizeIs;

const ListAddress main_list{.list = "main"};
const ListAddress store{.owner = ListAddress::Owner::context, .list = "store"};

// An aim at the upper face of a node: the point lies half a node above its centre, and a node
// placed by it goes into the position above.
message::Aim top_of(Pos pos) {
    return {PointedThing::Type::node, pos, pos.above(), pos.center().offset(0, 0.5, 0)};
}

class Playing : public HostedWorld {
protected:
    // The click and the dig leave together with no time between them. That is enough for
    // test:sand, while test:rock makes it a hasty dig.
    void dig(Guest& guest, Pos pos) {
        guest.connection.send(message::LeftClick{top_of(pos)});
        act(guest, message::Dig{pos});
    }
    void pass(double seconds) {
        // The end is fixed before stepping, and the wait is over at the first step that reaches
        // it, so slightly more than the given time may pass.
        const double end = server().clock.game_time() + seconds;
        until([&] { return server().clock.game_time() >= end; });
    }

    Guest& ada = join("Ada");
};

TEST_F(Playing, OneDigsBuildsAndFillsAChestAndTheOtherSeesIt) {
    Guest& bob = join("Bob");
    constexpr Pos ground{2, -1, 0};
    constexpr Pos chest = ground.above();
    server().world.set_node(ground, "test:rock");
    server().world.set_node(chest, "test:sand");
    // The chest in slot 0 makes the dug sand go to slot 1, which is the slot the move into the
    // store names below.
    player("Ada").inventory.set_stack("main", 0, "test:chest");
    until([&] { return bob.node(chest) == "test:sand"; });

    dig(ada, chest);
    until([&] { return bob.node(chest) == "air"; });
    act(ada, message::RightClick{top_of(ground)});
    until([&] { return bob.node(chest) == "test:chest"; });
    EXPECT_EQ(bob.all<message::BlockNotes>().back().notes,
              (std::vector<message::NodeNote>{{chest, "Chest", true}}));

    act(ada, message::RightClick{top_of(chest)});
    act(ada, message::MoveItems{main_list, 1, store, 0});
    EXPECT_EQ(ada.count(store, "test:sand"), 1);
    // Bob has not clicked the chest yet, so his move must do nothing and must tell him nothing of
    // what is inside. After his click he sees the sand that Ada put there.
    act(bob, message::MoveItems{store, 0, main_list, 0});
    EXPECT_THAT(bob.list(store), IsEmpty()) << "Bob has not opened the chest";
    act(bob, message::RightClick{top_of(chest)});
    EXPECT_EQ(bob.count(store, "test:sand"), 1);
    EXPECT_THAT(bob.list({.owner = store.owner, .list = "hidden"}), IsEmpty());

    // Both reach for the same single sand, and Bob's move is sent without waiting so that the two
    // compete. Whichever is handled first, the sum must be 1: the sand is neither doubled nor
    // lost.
    bob.connection.send(message::MoveItems{store, 0, main_list, 5});
    act(ada, message::MoveItems{store, 0, main_list, 5});
    // Closing the form ends Bob's view of the store, so his list must come out empty.
    act(bob, message::SubmitForm{node_inventory(chest), {{{"quit", "true"}}}});
    EXPECT_EQ(ada.count(main_list, "test:sand") + bob.count(main_list, "test:sand"), 1);
    EXPECT_EQ(ada.count(store, "test:sand"), 0);
    EXPECT_THAT(bob.list(store), IsEmpty());
}

TEST_F(Playing, PrivateMetadataStaysOnTheServer) {
    server().world.set_node({1, 0, 0}, "test:chest");
    // Marked before the host is stepped again, so no note with the text "Chest" can have gone out.
    // The note itself still arrives, with its infotext blank.
    server().world.meta({1, 0, 0}).mark_as_private("infotext");
    until([&] { return !ada.all<message::BlockNotes>().empty(); });
    EXPECT_EQ(ada.all<message::BlockNotes>().back().notes.at(0).infotext, "");
}

TEST_F(Playing, AHastyDigIsRefusedAndTheGuessCorrected) {
    constexpr Pos rock{2, 0, 0};
    server().world.set_node(rock, "test:rock");
    // Waiting beforehand earns nothing, since the time of a dig is counted from the click on the
    // node.
    pass(5);

    // The guest guesses that the rock is gone. On the server nothing changed, so the rock can
    // return only because a refused dig has its node sent again.
    ada.map->set_voxel(rock, {air_id});
    dig(ada, rock);
    EXPECT_EQ(ada.node(rock), "test:rock");

    // A new click starts the count, and the 3 seconds that follow are just what the rock takes, so
    // this dig is allowed.
    act(ada, message::LeftClick{top_of(rock)});
    pass(3);
    act(ada, message::Dig{rock});
    EXPECT_EQ(ada.node(rock), "air");
}

TEST_F(Playing, ARefusedPlacementRestoresTheNodeAndTheStack) {
    constexpr Pos far_away{20, 0, 0};
    server().world.set_node(far_away, "test:rock");
    player("Ada").inventory.set_stack("main", 0, "test:sand 5");
    // The block has to arrive before the guess is made, or its arrival would overwrite the guess
    // and prove nothing.
    until([&] { return ada.node(far_away) == "test:rock"; });

    // With everything heard so far forgotten, a count of 5 below is possible only if the main list
    // is sent again after the refusal.
    ada.heard.clear();
    ada.map->set_voxel(far_away.above(), {ada.content->id("test:sand")});
    act(ada, message::RightClick{top_of(far_away)});

    EXPECT_EQ(ada.node(far_away.above()), "air");
    EXPECT_EQ(ada.count(main_list, "test:sand"), 5);
}

TEST_F(Playing, MovesThatCameLateAreForgivenButALeapIsNot) {
    Vec3 position;
    // No step is run between these sends, so two seconds of sprinting reach the server in a bunch.
    // Each move is one step's distance, and the last position has to be accepted.
    for (int step = 0; step < 2 * steps_per_second; ++step) {
        position.x += sprint_speed * step_seconds;
        ada.connection.send(message::Move{position});
    }
    act(ada, message::Move{position});
    EXPECT_EQ(player("Ada").position(), position);

    // Placements heard earlier must not be counted: the leap has to be answered by exactly one,
    // which names the old position.
    ada.heard.clear();
    act(ada, message::Move{position.offset(0, 0, 40)});
    EXPECT_EQ(player("Ada").position(), position);
    ASSERT_THAT(ada.all<message::Placed>(), SizeIs(1));
    EXPECT_EQ(ada.all<message::Placed>()[0].position, position);
}

TEST_F(Playing, MovesFromBeforeATeleportDoNotUndoIt) {
    const Vec3 target{3, 0, 0};
    player("Ada").set_position(target);
    // The host is stepped directly, without until, so the guest does not read of the teleport and
    // its next move still comes from the old place.
    host->step(step_seconds);
    act(ada, message::Move{{0.1, 0, 0}});
    EXPECT_EQ(player("Ada").position(), target);

    // This move is believed, so the server must have had word of the arrival by now; the guest
    // read of the teleport while act waited above.
    act(ada, message::Move{target.offset(0.1, 0, 0)});
    EXPECT_EQ(player("Ada").position(), target.offset(0.1, 0, 0));
}

TEST_F(Playing, ObjectsComeWholeThenAsChangesAndGoWhenFar) {
    const ObjectRef cart = server().objects.add_entity("test:cart", {3, 0, 0});
    // Returns the updates about the cart since the test began, not only the latest: the first
    // describes it whole, and index 1 is the first change after that. Selecting slot 0 just gives
    // act something to wait for.
    const auto news_of_cart = [&] {
        pass(0.2);
        act(ada, message::SelectSlot{0});
        std::vector<message::ObjectUpdate> updates = ada.all<message::ObjectUpdate>();
        std::erase_if(updates, [&](const auto& update) { return update.id != cart.id(); });
        return updates;
    };
    ASSERT_THAT(news_of_cart(), SizeIs(1));
    EXPECT_TRUE(news_of_cart()[0].properties);

    cart->move_to({4, 0, 0});
    const message::ObjectUpdate moved = news_of_cart().at(1);
    EXPECT_EQ(moved.position, (Vec3{4, 0, 0}));
    // Only the position changed, so the update must leave the other fields unset, and move_to must
    // not count as a jump.
    EXPECT_FALSE(moved.jumped || moved.properties || moved.rotation);

    // Bob stands near the cart, so the removal has to cover a player as well as an entity.
    join("Bob");
    player("Ada").set_position({500, 0, 0});
    until([&] { return !ada.all<message::RemoveObjects>().empty(); });
    EXPECT_THAT(ada.all<message::RemoveObjects>()[0].ids,
                testing::ElementsAre(cart.id(), player("Bob").id()));
    EXPECT_EQ(ada.node({0, 0, 0}), "ignore");
}

// A changed block is encoded once, however many players have it, and each of them is sent every change.
TEST_F(Playing, AChangedBlockIsEncodedOnceForAllWhoHaveIt) {
    Guest& bob = join("Bob");
    Guest& cleo = join("Cleo");
    constexpr Pos pos{2, 0, 1};
    const auto everyone_sees = [&](std::string_view name) {
        return ada.node(pos) == name && bob.node(pos) == name && cleo.node(pos) == name;
    };
    const EncodedBlocks& blocks = host->encoded_blocks();
    for (const std::string_view name : {"test:sand", "test:rock"}) {
        // The counters run on from the host's start, joins included, so each round compares with
        // their values just before the change.
        const std::int64_t encoded = blocks.encoded(), reused = blocks.reused();
        server().world.set_node(pos, name);
        until([&] { return everyone_sees(name); });
        // The node's light reaches into the blocks beside it, which change as well.
        EXPECT_GE(blocks.encoded() - encoded, 1) << name;
        // Three guests have the block, so each encoding serves one of them and is reused for the
        // other two.
        EXPECT_EQ(blocks.reused() - reused, 2 * (blocks.encoded() - encoded)) << name;
    }
}

// Open air costs few bytes but as much work to send as any block: a crowd that comes into new land is sent
// a few hundred blocks in a step, all of them together, until each has their view. A step that has run long
// sends fewer, down to an eighth from 25 ms on, and the view still comes whole.
TEST_F(Playing, ACrowdInNewLandIsSentAFewHundredBlocksAStepInAll) {
    const std::vector<Guest*> crowd = {&ada, &join("Bob"), &join("Cleo")};
    int readings_a_step = 0;
    // Each reading of the simulated clock counts as a few microseconds of work.
    server().schedule.on_step.add([&](double) {
        for (int reading = 0; reading < readings_a_step; ++reading) {
            server().clock.work_microseconds();
        }
    });
    struct Case {
        int readings_a_step;
        Pos far_away;
        std::int64_t fewest, most;
    };
    // The first case adds no work and sends over 128 blocks in its busiest step, at most 256. The
    // last reads the clock often enough to reach the full cut, where exactly 32 are left, an
    // eighth of 256. The middle one falls between. Each case goes to another far corner, so that
    // its land is new to all three.
    for (const Case& test : {Case{0, {5000, 0, 5000}, 129, 256}, Case{4000, {5000, 0, -5000}, 33, 144},
                             Case{5000, {-5000, 0, 5000}, 32, 32}}) {
        readings_a_step = test.readings_a_step;
        for (const std::string_view name : {"Ada", "Bob", "Cleo"}) {
            player(name).set_position(test.far_away);
        }
        const EncodedBlocks& blocks = host->encoded_blocks();
        std::int64_t most_in_a_step = 0;
        // Encoded and reused together make the blocks sent to everyone. The condition runs once
        // per step, so the growth since the last look is one step's share.
        std::int64_t before = blocks.encoded() + blocks.reused();
        until([&] {
            const std::int64_t sent = blocks.encoded() + blocks.reused();
            most_in_a_step = std::max(most_in_a_step, sent - std::exchange(before, sent));
            return std::ranges::all_of(crowd, [&](const Guest* guest) {
                // The view of the old place may still be marked complete, so the centre must have
                // moved to the new one too.
                return guest->view.complete && guest->view.center == block_of(test.far_away);
            });
        });
        EXPECT_LE(most_in_a_step, test.most) << test.readings_a_step;
        EXPECT_GE(most_in_a_step, test.fewest) << test.readings_a_step;
    }
}

TEST_F(Playing, RockBehindRockIsSentOnlyOnceItIsLaidOpen) {
    constexpr Pos wall{3, 0, 0};
    // The lowest corner of the block beyond the wall, so the node one step back in x still lies in
    // the wall's block.
    constexpr Pos behind = wall.offset(1, 0, 0) * block_size;
    // Blocks 3 to 5 in x, and -1 to 1 in y and z, are filled with rock, so the block that holds
    // `behind` is covered on every side.
    const Area massif = nodes_of(Area::around(wall.offset(1, 0, 0), 1));
    server().world.load_area(massif);
    VoxelBuffer buffer = server().world.read_buffer(massif);
    for (const Pos pos : massif) {
        buffer.set(pos, server().content.id("test:rock"));
    }
    server().world.write_buffer(buffer);

    // Bob joins after the rock is written, because Ada may already have been sent this land as it
    // was before.
    Guest& bob = join("Bob");
    EXPECT_EQ(bob.node(behind.offset(-1, 0, 0)), "test:rock");
    EXPECT_EQ(bob.node(behind), "ignore");

    // Taking this one node out of the wall bares a face of the block behind it, and the whole
    // block then has to be sent.
    server().world.remove_node(behind.offset(-1, 0, 0));
    until([&] { return bob.node(behind) == "test:rock"; });
}

// What was forgotten behind a player who went away is sent again when they come back.
TEST_F(Playing, LandForgottenOnTheWayIsSentAgainOnTheWayBack) {
    const Vec3 home = player("Ada").position();
    // Four blocks away is the edge of a view of four blocks. Once Ada has moved four blocks the
    // other way it is eight away, and must be forgotten.
    const Pos behind = block_of(home.rounded()).offset(-4, 0, 0) * block_size;
    ASSERT_EQ(ada.view.range, 4 * block_size);
    ASSERT_EQ(ada.node(behind), "air");

    player("Ada").set_position(home + Vec3{4.0 * block_size, 0, 0});
    until([&] { return ada.view.center == block_of(home.rounded()).offset(4, 0, 0) && ada.view.complete; });
    EXPECT_EQ(ada.node(behind), "ignore");

    player("Ada").set_position(home);
    // The centre is checked along with completeness, since the status from the far place also says
    // complete.
    until([&] { return ada.view.center == block_of(home.rounded()) && ada.view.complete; });
    EXPECT_EQ(ada.node(behind), "air");
}

// A paused world still listens and reports, and its laps are those of the last step alone, as a running
// one's.
TEST_F(Playing, APausedStepTimesOnlyItself) {
    host->step_paused(step_seconds);
    const std::size_t parts = host->laps.laps().size();
    for (int step = 0; step < 10; ++step) {
        host->step_paused(step_seconds);
    }
    // Laps that piled up would come to about eleven times as many after ten more steps. The bound
    // of twice leaves room for a step with a few more parts.
    EXPECT_LT(host->laps.laps().size(), 2 * parts);
}

TEST_F(Playing, ADisconnectGoesThroughTheOrdinaryHandlers) {
    // Bob is still there when the world shuts down after the test, and his leaving is heard too.
    const auto events = std::make_shared<std::vector<std::string>>();
    server().players.on_receive_fields.add([events](Player&, const std::string& form, const Fields& fields) {
        events->push_back(form + (fields.quit() ? " closed" : " used"));
        return true;
    });
    server().players.on_leave.add(
        [events](Player& leaver) { events->push_back(leaver.parent() ? "left seated" : "left"); });
    const ObjectRef cart = server().objects.add_entity("test:cart", player("Ada").position());
    player("Ada").attach_to(*cart);
    player("Ada").show_form("shop", Form({1, 1}));
    // Ada was shown "shop" and not "bank", so this answer must not reach the handler; the events
    // below have no trace of it.
    act(ada, message::SubmitForm{"bank", {}});
    // Who keeps the cart's block running.
    join("Bob");

    // Destroying the guest drops its connection without a goodbye from the player. The reference
    // `ada` must not be used from here on.
    guests.pop_front();
    until([&] { return server().players.all().size() == 1; });

    // The order matters: the open form is closed first, then the leave handlers run while the
    // player is still attached, and only afterwards is the cart left without children.
    EXPECT_THAT(*events, testing::ElementsAre("shop closed", "left seated"));
    EXPECT_THAT(cart->children(), IsEmpty());
}

}  // namespace
}  // namespace tessalune
