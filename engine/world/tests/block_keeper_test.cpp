#include "engine/world/block_record.h"
#include "engine/world/chunk_ledger.h"
#include "engine/world/tests/world_fixture.h"

namespace tessalune {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class BlockKeeperTest : public WorldFixture {
protected:
    BlockKeeperTest() { options.source = &land; }

    BlockKeeper& blocks() { return world->blocks(); }

    /// Opens a world whose blocks are each slow to wake, as with many stored entities: a millisecond of the
    /// simulated clock, which moves on at each reading. The woken blocks are listed in their order.
    void open_with_slow_waking(std::vector<Pos>& woken) {
        options = {.active_range = 2, .waits_for_land = false};
        open();
        blocks().on_activated = [&](Pos block) {
            woken.push_back(block);
            for (int reading = 0; reading < 200; ++reading) {
                clock.work_microseconds();
            }
        };
    }
};

TEST_F(BlockKeeperTest, BlocksWakeNearPlayersAndAreUnloadedLongAfter) {
    std::set<Pos> awake;
    open();
    blocks().on_activated = [&](Pos block) { EXPECT_TRUE(awake.insert(block).second); };
    blocks().on_deactivated = [&](Pos block) { EXPECT_EQ(awake.erase(block), 1); };
    player_blocks = {{0, 0, 0}, {1, 0, 0}};
    step();
    EXPECT_EQ(awake.size(), 36);

    world->set_node({20, 1, 0}, "t:ore");
    player_blocks = {{-9, 0, 0}};
    step();
    EXPECT_EQ(awake.size(), 27);
    EXPECT_FALSE(awake.contains({}));
    EXPECT_TRUE(world->is_loaded({20, 1, 0}));
    pass_seconds(65);
    EXPECT_EQ(world->map().blocks().size(), 27);

    EXPECT_TRUE(world->set_node({21, 1, 0}, "t:ore"));
    EXPECT_EQ(name_at({20, 1, 0}), "t:ore");
}

// Against the plain definition: awake is what lies within the range of a player, and no more.
TEST_F(BlockKeeperTest, WanderingPlayersKeepExactlyTheBlocksAroundThemAwake) {
    options.source = nullptr;
    std::set<Pos> awake;
    open();
    blocks().on_activated = [&](Pos block) {
        EXPECT_TRUE(awake.insert(block).second) << fmt::format("{}", block);
    };
    blocks().on_deactivated = [&](Pos block) {
        EXPECT_EQ(awake.erase(block), 1) << fmt::format("{}", block);
    };
    const std::vector<std::vector<Pos>> moves = {
        {{0, 0, 0}, {0, 0, 0}},
        {{1, 0, 0}, {0, 0, 0}},
        {{0, 0, 0}, {1, 0, 0}},
        {{2, 1, 0}, {4, 0, 0}, {0, 0, 0}},
        {{4, 0, 0}},
        {{4, 0, 0}, {-3, 0, 0}},
        // Steps into the next block, along an axis, diagonally and two at once, which take one claim for
        // another that covers mostly the same blocks; and claims that overlap others as they pass.
        {{5, 0, 0}, {-3, 0, 0}},
        {{6, 1, 1}, {-2, 0, 0}},
        {{4, 0, 0}, {-2, 0, 0}, {6, 1, 1}},
        {{5, 0, 1}, {-1, 0, 0}, {5, 1, 1}},
        {{5, 0, 0}, {0, 0, 0}},
        {{-3, 0, 0}, {9, 0, 0}},
        {{-3, 0, 0}},
        {},
    };
    for (const std::vector<Pos>& players : moves) {
        player_blocks = players;
        step();
        std::set<Pos> expected;
        for (const Pos center : players) {
            for (const Pos block : Area::around(center, options.active_range)) {
                expected.insert(block);
            }
        }
        EXPECT_EQ(awake, expected) << players.size() << " players";
        for (const Pos block : expected) {
            EXPECT_TRUE(blocks().is_active(block)) << fmt::format("{}", block);
        }
    }
}

TEST_F(BlockKeeperTest, UnusedBlocksGoSoonerWhenMemoryIsCrowded) {
    options.source = nullptr;
    open();
    const auto loaded = [&] { return world->map().blocks().size(); };
    world->load_area(nodes_of(Area{{0, 0, 0}, {9, 9, 9}}));
    pass_seconds(5);
    EXPECT_EQ(loaded(), 1000) << "a few are kept for a while";
    pass_seconds(6);
    EXPECT_EQ(loaded(), 0);

    world->load_area(nodes_of(Area{{0, 0, 0}, {34, 34, 34}}));
    ASSERT_EQ(loaded(), 42'875);
    pass_seconds(5);
    EXPECT_LE(loaded(), 40'000) << "many go early";
    EXPECT_GE(loaded(), 39'000) << "but only until memory is no longer crowded";
}

// Blocks that went unused for a while are all due at once as memory becomes crowded, and go a share at a
// time, more of them to a step the more crowded it is.
TEST_F(BlockKeeperTest, BlocksDueAsMemoryBecomesCrowdedGoAShareAStep) {
    options.source = nullptr;
    open();
    const auto loaded = [&] { return world->map().blocks().size(); };
    world->load_area(nodes_of(Area{{0, 0, 0}, {29, 29, 42}}));
    pass_seconds(5);
    ASSERT_EQ(loaded(), 38'700);
    world->load_area(nodes_of(Area{{0, 0, 43}, {29, 29, 44}}));
    ASSERT_EQ(loaded(), 40'500);
    std::vector<std::int64_t> each_step;
    for (int steps = 0; steps < steps_per_second; ++steps) {
        const std::int64_t before = blocks().counts().unloaded;
        step();
        each_step.push_back(blocks().counts().unloaded - before);
    }
    EXPECT_LE(loaded(), 40'000);
    EXPECT_GE(loaded(), 39'000);
    EXPECT_EQ(each_step.front(), 64 + 500 / steps_per_second);
    EXPECT_LE(*std::max_element(each_step.begin(), each_step.end()), each_step.front());
}

// Where the land comes in the background, a crowd that arrives all at once wakes within a second, a share
// in each step.
TEST_F(BlockKeeperTest, ACrowdsBlocksWakeAShareAtATimeAndAllOfThem) {
    options = {.active_range = 4, .waits_for_land = false};
    open();
    int woken = 0;
    blocks().on_activated = [&](Pos) { ++woken; };
    for (int player = 0; player < 8; ++player) {
        player_blocks.push_back({player * 20, 0, 0});
    }
    const int all = 8 * 9 * 9 * 9;
    std::vector<int> each_step;
    for (int steps = 0; steps < 2 * steps_per_second && woken < all; ++steps) {
        const int before = woken;
        step();
        each_step.push_back(woken - before);
    }
    EXPECT_EQ(woken, all);
    EXPECT_LE(each_step.size(), steps_per_second + 1);
    EXPECT_LE(*std::max_element(each_step.begin(), each_step.end()), all / steps_per_second);
    for (const Pos center : player_blocks) {
        EXPECT_TRUE(blocks().is_active(center));
    }
}

// Blocks that are slow to wake, as with many stored entities, wake fewer to a step, nearest first, and all
// in the end.
TEST_F(BlockKeeperTest, BlocksThatAreSlowToWakeAreSpreadOverMoreSteps) {
    std::vector<Pos> woken;
    open_with_slow_waking(woken);
    player_blocks = {{}};
    std::vector<std::size_t> each_step;
    for (int steps = 0; steps < 10 * steps_per_second && woken.size() < 125; ++steps) {
        const std::size_t before = woken.size();
        step();
        each_step.push_back(woken.size() - before);
    }
    EXPECT_EQ(woken.size(), 125);
    EXPECT_EQ(*std::max_element(each_step.begin(), each_step.end()), 8) << "the least, which takes 8 ms";
    EXPECT_EQ(woken.front(), Pos{});
    EXPECT_LE(std::abs(woken[20].x) + std::abs(woken[20].y) + std::abs(woken[20].z), 3);
}

// However the players move, each step wakes the blocks nearest to one of them first: none that waits in
// memory is nearer to a player than one that woke.
TEST_F(BlockKeeperTest, BlocksWakeNearestFirstAsThePlayersMove) {
    std::vector<Pos> woken;
    open_with_slow_waking(woken);
    const auto nearest = [&](Pos block) {
        int least = std::numeric_limits<int>::max();
        for (const Pos center : player_blocks) {
            const Pos way = block - center;
            least = std::min(least, way.x * way.x + way.y * way.y + way.z * way.z);
        }
        return least;
    };
    const std::vector<std::vector<Pos>> moves = {
        {{0, 0, 0}},
        {{0, 0, 0}},
        {{1, 0, 0}},
        {{1, 0, 0}, {-4, 0, 0}},
        {{2, 0, 1}, {-4, 0, 0}},
        {{2, 0, 1}},
        {{-4, 1, 0}},
        {{-4, 1, 0}, {0, 0, 0}},
        {{-3, 1, 0}, {1, 0, 0}},
    };
    int checked = 0;
    for (const std::vector<Pos>& players : moves) {
        player_blocks = players;
        for (int steps = 0; steps < 4; ++steps) {
            woken.clear();
            step();
            int waiting = std::numeric_limits<int>::max();
            for (const Pos center : players) {
                for (const Pos block : Area::around(center, options.active_range)) {
                    if (world->map().find(block) && !blocks().is_active(block)) {
                        waiting = std::min(waiting, nearest(block));
                    }
                }
            }
            for (const Pos block : woken) {
                EXPECT_LE(nearest(block), waiting) << fmt::format("{} at {} players", block, players.size());
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 100);
}

// New land is written a little in each step, and what is left waits for the save, which writes it all.
TEST_F(BlockKeeperTest, WritesAreSpreadOverStepsAndASaveWritesTheRest) {
    options.source = nullptr;
    open();
    const Area area = nodes_of(Area{{0, 0, 0}, {7, 7, 7}});
    world->load_area(area);
    fill(area, "t:ore");
    std::int64_t written = blocks().counts().written;
    int most = 0;
    for (int steps = 0; steps < steps_per_second; ++steps) {
        step();
        most = std::max(most, static_cast<int>(blocks().counts().written - written));
        written = blocks().counts().written;
    }
    EXPECT_LE(most, 256) << "a backlog of more than 512 is spread";
    blocks().save();
    // The ore's light reaches into the blocks around it.
    EXPECT_GE(blocks().counts().written, 512);
    EXPECT_GE(written, blocks().counts().written - 32) << "the steps caught up with nearly all";
    EXPECT_EQ(database.keys(Table::blocks).size(), 584);
}

TEST_F(BlockKeeperTest, ASaveKeepsEverythingAndFollowsAliases) {
    open([&] {
        content->register_node("t:renamed", {}, {});
        content->register_node("t:dropped", {}, {});
    });
    world->generate_area({});
    world->set_node({0, 1, 0}, "t:renamed", 5);
    world->set_node({1, 1, 0}, "t:dropped");
    blocks().set_object_data({}, "a cart");
    NodeMeta& chest = world->meta({-20, 1, 0});
    blocks().save();
    chest.inventory.set_list("main", {ItemStack("t:ore", 3)});

    open([&] { content->register_alias("t:renamed", "t:ore"); });
    EXPECT_EQ(name_at({0, 1, 0}), "ignore");
    world->load_area(Area::around({}, 100));
    EXPECT_EQ(world->node(Pos{0, 1, 0}), Node(content->node("t:ore"), 5));
    EXPECT_EQ(name_at({1, 1, 0}), "t:dropped");
    EXPECT_EQ(world->meta({-20, 1, 0}).inventory.stack("main", 0).count(), 3);
    EXPECT_EQ(blocks().object_data({}), "a cart");
    EXPECT_EQ(land.added.size(), 1);
}

// A saved block's voxels are written out later, from a copy: what changes after the save, in any form of the
// voxels, waits for the next save.
TEST_F(BlockKeeperTest, ASaveWritesEachBlockAsItWasThenAndTheNextSaveWhatChangedSince) {
    open();
    world->generate_area(Area::around({}, 20));
    const ContentId ore = content->id("t:ore");
    // Stone below air, as the land came; stone alone; and a block just written to.
    const Pos packed = {0, 0, 20}, uniform = {0, -8, 0}, unpacked = {0, 1, 0};
    world->set_node(unpacked, "t:ore");
    world->meta(unpacked).set_string("said", "before");
    const auto stored = [&](Pos pos) {
        const std::string bytes = database.get(Table::blocks, block_key(block_of(pos))).value();
        const ArrivingBlock block = decode_block(block_of(pos), bytes, *content);
        const auto meta = block.record.metadata.find(index_in_block(pos));
        return std::pair(block.voxels.get(index_in_block(pos)).id,
                         meta == block.record.metadata.end() ? "" : meta->second.get_string("said"));
    };
    const auto form = [&](Pos pos) { return world->map().blocks().at(block_of(pos)); };
    ASSERT_TRUE(form(packed).is_packed());
    ASSERT_TRUE(form(uniform).is_uniform());
    ASSERT_NE(form(unpacked).voxels(), nullptr);

    blocks().save();
    for (const Pos pos : {packed, uniform, unpacked}) {
        world->set_node(pos, pos == unpacked ? "air" : "t:ore");
    }
    world->meta(unpacked).set_string("said", "after");
    EXPECT_EQ(stored(packed).first, land.stone);
    EXPECT_EQ(stored(uniform).first, land.stone);
    EXPECT_EQ(stored(unpacked), std::pair(ore, std::string("before")));

    blocks().save();
    EXPECT_EQ(stored(packed).first, ore);
    EXPECT_EQ(stored(uniform).first, ore);
    EXPECT_EQ(stored(unpacked), std::pair(air_id, std::string("after")));
    open();
    world->load_area(Area::around({}, 20));
    EXPECT_EQ(name_at(packed), "t:ore");
    EXPECT_EQ(name_at(unpacked), "air");
}

TEST_F(BlockKeeperTest, OnlyBuffersAndObjectsWaitForLandThatIsNotThere) {
    open();
    EXPECT_FALSE(world->set_node({0, 5, 0}, "t:ore"));
    world->meta({0, 5, 0}).set_int("n", 1);
    fill({{0, 0, 0}, {0, 1, 0}}, "t:ore");
    blocks().set_object_data({}, "a bird");
    open();
    world->generate_area({});
    EXPECT_THAT(world->find_nodes_in_area(Area::around({}, 9), "t:ore"), ElementsAre(Pos{}, Pos{0, 1, 0}));
    EXPECT_EQ(world->find_meta({0, 5, 0}), nullptr);
    EXPECT_EQ(blocks().object_data({}), "a bird");
}

TEST_F(BlockKeeperTest, OverhangsTakeThePlaceOfAirWhicheverChunkComesFirst) {
    land.decorate = [&](NewChunk& made) {
        for (const int y : {0, 1}) {
            made.voxels.set({made.chunk.area.min.x - 1, y, 0}, content->id("t:leaves"));
            made.voxels.set({made.chunk.area.max.x + 1, y, 0}, content->id("t:leaves"));
        }
    };
    open();
    world->generate_area({});
    open();
    world->generate_area({{47, 0, 0}, {48, 0, 0}});
    EXPECT_THAT(world->find_nodes_in_area(Area::around({47, 0, 0}, 3), "t:leaves"),
                ElementsAre(Pos{47, 1, 0}, Pos{48, 1, 0}));
}

TEST_F(BlockKeeperTest, WhatIsToReachIntoLandNotMadeYetCanBeReadAndTakenBack) {
    land.decorate = [&](NewChunk& made) {
        for (const int y : {1, 2, 3}) {
            made.voxels.set({made.chunk.area.max.x + 1, y, 0}, content->id("t:leaves"));
        }
    };
    open();
    world->generate_area({});
    VoxelBuffer buffer(Area{{40, 0, 0}, {50, 4, 0}});
    buffer.set({48, 3, 0}, content->id("t:ore"));
    // Made land shows none; where the buffer holds something already it stays.
    EXPECT_THAT(world->read_pending_overhangs(buffer.area(), buffer),
                ElementsAre(Pos{48, 1, 0}, Pos{48, 2, 0}));
    EXPECT_EQ(buffer.get({48, 2, 0}).id, content->id("t:leaves"));
    EXPECT_EQ(buffer.get({48, 3, 0}).id, content->id("t:ore"));

    world->drop_pending_overhangs({{48, 1, 0}, {48, 3, 0}});
    world->generate_area({{48, 0, 0}, {48, 0, 0}});
    EXPECT_THAT(world->find_nodes_in_area({{48, 0, 0}, {48, 4, 0}}, "t:leaves"), ElementsAre(Pos{48, 2, 0}));
}

TEST_F(BlockKeeperTest, ChunksAreAddedInAFixedOrderEvenFromInsideCallbacks) {
    threads = 3;
    land.on_added = [&](const Chunk& chunk) {
        if (chunk.area.contains({})) {
            world->generate_area(Area::around({130, 0, 0}, 0));
        }
    };
    open();
    world->generate_area({{-40, 0, 0}, {130, 0, 0}});
    EXPECT_THAT(land.added,
                ElementsAre(Pos{-112, -32, -32}, Pos{-32, -32, -32}, Pos{128, -32, -32}, Pos{48, -32, -32}));
}

TEST_F(BlockKeeperTest, LandArrivesInTheBackgroundWithoutUndoingEdits) {
    threads = 2;
    options.waits_for_land = false;
    open();
    EXPECT_FALSE(blocks().request({}));
    workers->wait_until_idle();
    step();
    EXPECT_TRUE(blocks().request({}));

    open();
    EXPECT_FALSE(blocks().request({}));
    EXPECT_FALSE(blocks().request({2, 2, 2}));
    workers->wait_until_idle();
    world->set_node({}, "t:ore");
    step();
    EXPECT_TRUE(blocks().request({2, 2, 2}));
    EXPECT_EQ(name_at({}), "t:ore");
    EXPECT_EQ(land.added.size(), 1);
}

// Stored land that a player walks back into is read on the workers, a few blocks to a job: each block
// comes back as it was written, in its own place, and all of it wakes.
TEST_F(BlockKeeperTest, StoredLandIsReadInTheBackgroundEachBlockInItsPlace) {
    threads = 2;
    open();
    world->generate_area(Area::around({}, 2 * block_size + block_size / 2));
    std::vector<Pos> marked;
    for (const Pos block : Area::around({}, 2)) {
        const Pos node = nodes_of(block).min.offset((block.x + 2) * 3, (block.y + 2) * 3, block.z + 2);
        world->set_node(node, "t:ore");
        marked.push_back(node);
    }
    const std::size_t made = land.added.size();
    options = {.active_range = 2, .waits_for_land = false};
    open();
    std::set<Pos> woken;
    blocks().on_activated = [&](Pos block) { woken.insert(block); };
    player_blocks = {{}};
    for (int steps = 0; steps < steps_per_second && woken.size() < 125; ++steps) {
        step();
        workers->wait_until_idle();
    }
    EXPECT_EQ(woken.size(), 125);
    for (const Pos node : marked) {
        EXPECT_EQ(name_at(node), "t:ore") << fmt::format("{}", node);
    }
    EXPECT_EQ(land.added.size(), made) << "nothing was made anew";
}

TEST_F(BlockKeeperTest, ADamagedBlockIsMadeAnewAndItsNeighborsStay) {
    open();
    world->generate_area({});
    world->set_node({5, 5, 5}, "t:lamp");
    world->set_node({17, 5, 5}, "t:lamp");
    open();
    const std::string whole = database.get(Table::blocks, block_key({})).value();
    database.put(Table::blocks, block_key({}), whole.substr(0, whole.size() - 1));
    database.put(Table::blocks, "chunk -32,-32,-32", "nonsense");

    world->generate_area(chunk_around({}));
    EXPECT_THAT(std::exchange(errors, {}), ElementsAre(HasSubstr("chunk"), HasSubstr("block 0,0,0")));
    EXPECT_EQ(name_at({5, 5, 5}), "air");
    EXPECT_EQ(name_at({17, 5, 5}), "t:lamp");
    EXPECT_EQ(land.added.size(), 1);
    expect_true_light(chunk_around({}));
}

TEST_F(BlockKeeperTest, UntouchedAirIsNotStored) {
    options.source = nullptr;
    player_blocks = {{}};
    open();
    step();
    EXPECT_EQ(world->light({20, 20, 20}), 15);
    blocks().save();
    EXPECT_THAT(database.keys(Table::blocks), ElementsAre());
    EXPECT_FALSE(world->set_node({world_limit + 1, 0, 0}, "t:ore"));
}

// A crowd looks at more chunks than are kept: the ones looked at lately stay in memory through a save, and
// the others come back from the database as they were.
TEST(ChunkLedger, ASaveLetsGoOnlyOfChunksNobodyLookedAtLately) {
    const TemporaryFolder folder;
    const Log log([](LogLevel, std::string_view) {});
    Database database(folder.path(), log);
    const Content content;
    ChunkLedger ledger(content, database);
    const auto block_of_chunk = [](int number) { return Pos{number * chunk_size / block_size, 0, 0}; };
    for (int number = 0; number < 5000; ++number) {
        EXPECT_FALSE(ledger.at(block_of_chunk(number)).made);
    }
    ledger.edit(block_of_chunk(7)).draft.object_data[block_of_chunk(7)] = "a chest's entities";
    ledger.save();
    EXPECT_EQ(ledger.records_in_memory(), 5000u);

    for (int number = 0; number < 10; ++number) {
        ledger.at(block_of_chunk(number * 100));
    }
    ledger.save();
    EXPECT_EQ(ledger.records_in_memory(), 10u);
    EXPECT_EQ(ledger.at(block_of_chunk(7)).draft.object_data.at(block_of_chunk(7)), "a chest's entities");
    EXPECT_EQ(ledger.records_in_memory(), 11u);
}

}  // namespace
}  // namespace tessalune
