/*
 * Checks where dragon homes are cut into new chunks, what they leave there and how their dragon
 * comes to live in them. A home passes through three stages that must keep their order:
 * draw_attempt decides from the chunk's area whether to try, carve changes a copy of the voxels,
 * and joined finishes the work in the world, after which a spawn marker appears at the heart. Most
 * tests run these stages by hand on ground they have laid; one lets the real terrain generator do
 * it. The last two look at the noise and the biome limits alone.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "engine/terrain/terrain.h"
#include "mods/ostervane/nests.h"
#include "mods/ostervane/ostervane.h"
#include "tools/testing/test_world.h"

namespace tessalune::ostervane {
namespace {

/// A world of plain air, where chunks are made by hand: ground is laid, then the homes are carved into a copy
/// of the chunk as its making would, and the copy written back as the chunk joins.
struct Homes : testing::Test {
    // The tables are made before anything is drawn or carved, and tests that build their own Nests
    // do the same.
    Homes() { nests.make_tables(); }
    /// What the chunk's work does: drawn as ordered, carved as made, then joined.
    static void generate(Nests& homes, TestWorld& game, const Chunk& chunk) {
        // An empty attempt means that this chunk is not tried for a home, and the ground stays as
        // it was laid.
        const std::optional<Nests::Attempt> attempt = homes.draw_attempt(chunk.area);
        if (!attempt) {
            return;
        }
        NewChunk made{.chunk = chunk, .voxels = VoxelBuffer(chunk.area)};
        game->world.read_buffer(chunk.area, made.voxels);
        const Nests::Carving carving = homes.carve(made, *attempt);
        // The copy covers the whole chunk, so it must be written before joined: written
        // afterwards, it would put the old nodes back over the changes that joined makes.
        game->world.write_buffer(made.voxels, chunk.area);
        homes.joined(carving);
    }
    void generate(const Chunk& chunk) { generate(nests, game, chunk); }
    /// A chunk at that height whose middle is cold land, or warm.
    Area find_chunk(bool cold, int y) const {
        for (int i = 0; i < 400; ++i) {
            // The search walks a grid of 20 by 20 chunks, from -10 to 9 each way. For i = 210 both
            // parts come to 0 and the corner is (-32, y, -32).
            const Pos corner{-32 + chunk_size * (i % 20 - 10), y, -32 + chunk_size * (i / 20 - 10)};
            const Area chunk = chunk_around(corner);
            // Heat and humidity are read at this one node, so the edges of the chunk may lie in
            // other land.
            const Pos middle = lerp(chunk.min, chunk.max, 0.5).rounded();
            const double heat = game->terrain.heat_at(middle);
            const double humidity = game->terrain.humidity_at(middle);
            if (cold ? Nests::is_cold_biome(heat, humidity) : Nests::is_warm_biome(heat, humidity)) {
                return chunk;
            }
        }
        // ADD_FAILURE marks the test as failed but does not leave the function, which still owes
        // its caller a chunk.
        ADD_FAILURE() << "no such land";
        return chunk_around({0, y, 0});
    }
    /// Stone up to that height, air above.
    Chunk lay_ground(const Area& chunk, int top) {
        game->world.load_area(chunk);
        game.fill({chunk.min, chunk.max.with_y(top)}, "default:stone");
        return {.area = chunk};
    }
    /// The chunk so many chunks along z, in the same land as far as the tests care.
    static Area chunk_chunk(const Area& chunk, int along) {
        return {chunk.min.offset(0, 0, along * chunk_size), chunk.max.offset(0, 0, along * chunk_size)};
    }
    // A name that does not occur in the area is absent from the counts, and the map's operator[]
    // then gives 0.
    int count(const Area& area, std::string_view name) { return game.count(area)[std::string(name)]; }
    static Pos middle_column(const Area& chunk, int y) {
        // floor_div rounds down for negative sums as well: x from -112 to -33 gives -73, where
        // plain division would give -72 and miss the column that the nests use.
        return {floor_div(chunk.min.x + chunk.max.x, 2), y, floor_div(chunk.min.z + chunk.max.z, 2)};
    }

    // A rate of 1 for nests and caverns makes every chunk one to be tried, so no test hangs on
    // luck. The other spawners are slowed or turned off, to keep strange creatures out of the
    // counts.
    TestWorld game{{.settings = {"time_speed=0", "simple_spawning=false", "wyvern_jungle_spawn_rate=1000000",
                                 "pollimar_spawn_step=100000", "nest_spawn_rate=1", "cavern_spawn_rate=1"}}};
    Ostervane& package = game.package<Ostervane>();
    // Declared after game and package because members are built in that order, and this one needs
    // the package.
    Nests nests{package};
};

TEST_F(Homes, WarmGroundGetsAScorchedNestWhoseDragonKeepsItAsItsNestAcrossUnloading) {
    const Area chunk = find_chunk(false, 0);
    const Chunk made = lay_ground(chunk, 10);
    const Pos heart = middle_column(chunk, 11);
    // Ann has nothing to do but be near while the marker brings its dragon; the tests that look
    // for the marker alone manage without a player.
    SimulatedPlayer& ann = game.join("ann", heart.center().offset(30, 0, 0));
    generate(made);
    EXPECT_GT(count(chunk, "ostervane:stone_scorched"), 1000);
    EXPECT_GT(count(chunk, "ostervane:bone_pile_scorched") + count(chunk, "default:goldblock"), 0);
    EXPECT_EQ(count(chunk, "ostervane:stone_frozen"), 0);
    // The marker is not part of the carving. The heart is still air here and holds the marker just
    // after the step below.
    EXPECT_EQ(game.node(heart).name(), "air");

    game.step(0.3);
    ASSERT_EQ(game.node(heart).name(), pollimar::spawn_node);
    EXPECT_EQ(game.meta(heart).get_string("mob"), fire_dragon);
    ASSERT_TRUE(game.step_until([&] { return !game.entities(fire_dragon).empty(); }, 12));
    Dragon& dragon = *game.entities(fire_dragon).front().as<Dragon>();
    ASSERT_TRUE(dragon.nest_pos);
    EXPECT_EQ(dragon.nest_pos->rounded(), heart);

    // The nest's place has to travel in the saved state, since the dragon spawned below knows
    // nothing else of the first one.
    const Value state = dragon.save();
    dragon.remove();
    game.step();
    const auto& woken = *game.spawn(fire_dragon, heart.center(), state).as<Dragon>();
    ASSERT_TRUE(woken.nest_pos);
    EXPECT_EQ(woken.nest_pos->rounded(), heart);
    (void)ann;
}

TEST_F(Homes, ColdGroundGetsAFrozenNestAndTheMarkerSparesWhatWasBuiltInItsPlace) {
    const Area chunk = find_chunk(true, 0);
    const Chunk made = lay_ground(chunk, 10);
    const Pos heart = middle_column(chunk, 11);
    generate(made);
    EXPECT_GT(count(chunk, "ostervane:stone_frozen"), 1000);
    EXPECT_EQ(count(chunk, "ostervane:stone_scorched"), 0);
    // The chest goes in between the carving and the placing of the marker, the gap in which a
    // player could have built there.
    game.set_node(heart, "default:chest");
    game.step(0.3);
    EXPECT_EQ(game.node(heart).name(), "default:chest");
}

TEST_F(Homes, ANestCutIntoAPondTakesItsWaterAwayThoughTheLiquidsHearOfItOnlyAsTheChunkJoins) {
    const Area chunk = find_chunk(false, 0);
    const Chunk made = lay_ground(chunk, 9);
    // Water covers the whole layer at 10, just above the ground and just below the heart, so the
    // floor of the nest is cut right through it.
    game.fill({chunk.min.with_y(10), chunk.max.with_y(10)}, "default:water_source");
    const Pos heart = middle_column(chunk, 11);
    generate(made);
    EXPECT_GT(count(chunk, "ostervane:stone_scorched"), 1000);
    for (const Pos pos : Area{heart.offset(-2, -1, -2), heart.offset(2, -1, 2)}) {
        EXPECT_NE(game.node(pos).name(), "default:water_source") << pos_text(pos);
    }
    // The corner lies outside the nest and keeps its water, which shows that the pond was cut into
    // and not simply cleared.
    EXPECT_EQ(game.node(chunk.min.with_y(10)).name(), "default:water_source");
    game.step(0.3);
    EXPECT_EQ(game.node(heart).name(), pollimar::spawn_node);
}

TEST_F(Homes, NoNestOnLowGroundNorWhereTheMiddleIsBuriedAndNoCavernThatReachesUpToTheSea) {
    const Area low = find_chunk(false, 0);
    generate(lay_ground(low, 2));
    EXPECT_EQ(count(low, "ostervane:stone_scorched"), 0) << "sea level";

    const Area buried = chunk_chunk(low, 1);
    const Chunk made = lay_ground(buried, 10);
    // Stone fills the middle column from just above the ground to the top of the chunk, so there
    // is no open surface where the heart would be.
    game.fill({middle_column(buried, 11), middle_column(buried, buried.max.y)}, "default:stone");
    generate(made);
    EXPECT_EQ(count(buried, "ostervane:stone_scorched"), 0) << "a mountain through the chunk";

    game->settings.set("nest_spawning", "false");
    // The fixture's own nests was built with nests switched on, so a second one is made after the
    // setting has changed.
    Nests caverns_only(package);
    caverns_only.make_tables();
    const Area chunk = chunk_chunk(low, 2);
    // The stone reaches up to 47, so there is plenty to cut into; what rules the cavern out is
    // that this chunk reaches up to the sea.
    generate(caverns_only, game, lay_ground(chunk, 47));
    EXPECT_EQ(count(chunk, "ostervane:stone_scorched"), 0) << "a cavern lies wholly below the sea";
    game.step(0.3);
    // Where no home was carved, no marker may turn up later either.
    EXPECT_EQ(
        count(low, std::string(pollimar::spawn_node)) + count(buried, std::string(pollimar::spawn_node)), 0);
}

TEST_F(Homes, DeepWarmStoneGetsACavernWithARoofOfStalactitesAndItsDragonInTheMiddle) {
    game->settings.set("nest_spawning", "false");
    Nests caverns(package);
    caverns.make_tables();
    const Area chunk = find_chunk(false, -100);
    generate(caverns, game, lay_ground(chunk, chunk.max.y));
    const Pos heart = middle_column(chunk, floor_div(chunk.min.y + chunk.max.y, 2));
    EXPECT_GT(count(chunk, "ostervane:stone_scorched"), 10000);
    // lay_ground filled the chunk with stone to its very top, so all the air counted here was cut
    // by the cavern.
    EXPECT_GT(count(chunk, "air"), 50000);
    game.step(0.3);
    EXPECT_EQ(game.node(heart).name(), pollimar::spawn_node);
}

// The chunk's own voxels do not show the land beyond its faces, where a neighbour made already may hold
// water: what a home changes on a face is written as the chunk joins, as a write that wakes liquids.
TEST_F(Homes, WhatACavernChangesOnItsChunksFacesWaitsForTheJoinAsBesideALiquid) {
    game->settings.set("nest_spawning", "false");
    Nests caverns(package);
    caverns.make_tables();
    const ContentId stone = game->world.map().content().node("default:stone").id;
    int held_on_faces = 0;
    // Not every cavern is sure to touch a face, so chunks are tried one after another until one
    // does, twelve at most.
    for (int along = 0; along < 12 && held_on_faces == 0; ++along) {
        const Area chunk = chunk_chunk(find_chunk(false, -100), along);
        // The voxels are filled by hand and never joined, so what carve wrote itself can be told
        // from what it held back in by_liquids.
        NewChunk made{.chunk = {.area = chunk}, .voxels = VoxelBuffer(chunk)};
        for (const Pos pos : chunk) {
            made.voxels.set(pos, stone, 0);
        }
        const std::optional<Nests::Attempt> attempt = caverns.draw_attempt(chunk);
        ASSERT_TRUE(attempt);
        const Nests::Carving carving = caverns.carve(made, *attempt);
        std::set<Pos> held;
        for (const auto& change : carving.by_liquids) {
            held.insert(change.first);
        }
        for (const Pos pos : chunk) {
            // Nodes inside the chunk are skipped: carve may change those directly, and just the
            // six faces have to wait.
            if (pos.x != chunk.min.x && pos.x != chunk.max.x && pos.y != chunk.min.y &&
                pos.y != chunk.max.y && pos.z != chunk.min.z && pos.z != chunk.max.z) {
                continue;
            }
            EXPECT_EQ(made.voxels.get(pos).id, stone) << "changed in the making at " << pos_text(pos);
            held_on_faces += held.contains(pos) ? 1 : 0;
        }
    }
    // Without this the test would pass even if no cavern had come near a face, having proved
    // nothing.
    EXPECT_GT(held_on_faces, 0) << "no cavern reached the faces of its chunk";
}

TEST_F(Homes, TheCarvingFollowsFromWhatWasDrawnAsTheChunkWasOrderedWhicheverChunkIsMadeFirst) {
    const Area first = find_chunk(false, 0);
    const Area second = chunk_chunk(first, 1);
    lay_ground(first, 10);
    lay_ground(second, 10);
    // Both attempts are drawn first and in a fixed order, so that after this the order of carving
    // is the one thing that differs.
    const std::optional<Nests::Attempt> for_first = nests.draw_attempt(first);
    const std::optional<Nests::Attempt> for_second = nests.draw_attempt(second);
    ASSERT_TRUE(for_first && for_second);
    // Each call reads the laid ground afresh. The carvings are never written back to the world, so
    // every copy starts out the same.
    const auto made = [&](const Area& chunk) {
        NewChunk chunk_made{.chunk = {.area = chunk}, .voxels = VoxelBuffer(chunk)};
        game->world.read_buffer(chunk, chunk_made.voxels);
        return chunk_made;
    };
    const auto ids = [](const NewChunk& chunk) {
        std::vector<ContentId> all;
        for (const Pos pos : chunk.chunk.area) {
            all.push_back(chunk.voxels.get(pos).id);
        }
        return all;
    };
    NewChunk alone = made(first);
    ASSERT_TRUE(nests.carve(alone, *for_first).home);
    NewChunk other = made(second);
    nests.carve(other, *for_second);
    NewChunk after_other = made(first);
    nests.carve(after_other, *for_first);
    EXPECT_EQ(ids(alone), ids(after_other));
    // Two untouched copies would be equal too, so this makes sure that the carving did change
    // something.
    EXPECT_NE(ids(alone), ids(made(first))) << "carved at all";
}

/// Loaded after the dragons, as the villages are, with work of its own in every chunk's making: it counts the
/// homes' stone that it finds there.
struct LaterWork : Package {
    explicit LaterWork(const Services& services) : Package(services) {
        // The homes' stones are looked up by name as this package is built, so the package that
        // registers them has to be loaded first.
        stones = {content.node("ostervane:stone_scorched").id, content.node("ostervane:stone_frozen").id};
        // The function is called for each chunk's area and gives a fresh Look, whose run then sees
        // the voxels of that chunk.
        terrain.add_chunk_work([this](const Area&) { return std::make_shared<Look>(*this); });
    }
    struct Look : ChunkWork {
        explicit Look(LaterWork& package) : package(package) {}
        void run(NewChunk& made) override {
            int found = 0;
            for (const Pos pos : made.chunk.area) {
                found += std::ranges::count(package.stones, made.voxels.get(pos).id) > 0 ? 1 : 0;
            }
            // Chunks may be made on other threads, so the shared map is written under the lock;
            // the counting before it touches just this chunk's voxels and needs none.
            const std::scoped_lock lock(package.mutex);
            package.stone_found[made.chunk.area.min] = found;
        }
        LaterWork& package;
    };
    std::vector<ContentId> stones;
    std::mutex mutex;
    std::map<Pos, int> stone_found;
};

/// New land as the game makes it, where every chunk is tried for a nest.
TEST(NestsInNewLand, ACarvedChunkJoinsTheWorldLitWithItsMarkerPlacedOnceAfterIt) {
    std::vector<PackageEntry> packages = game_packages();
    // Added at the end, so that its chunk work is registered after that of the dragons.
    packages.push_back(package_entry<LaterWork>("later_work"));
    TestWorld game{{.settings = {"time_speed=0", "simple_spawning=false", "pollimar_mapgen_spawning=false",
                                 "wyvern_jungle_spawn_rate=1000000", "pollimar_spawn_step=100000",
                                 "nest_spawn_rate=1", "cavern_spawning=false"},
                    .terrain = "v7",
                    .seed = 7},
                   packages};
    std::optional<Area> carved;
    // The real land decides where a nest fits, so chunks are made along x until one holds more
    // than 1000 nodes of a home's stone. The fixed seed keeps the search the same from run to run.
    for (int i = 0; i < 40 && !carved; ++i) {
        const Area chunk = chunk_around({-32 + chunk_size * i, 0, -32});
        game->world.generate_area(chunk);
        const std::map<std::string, int> counts = game.count(chunk);
        const auto count = [&](const char* name) {
            const auto found = counts.find(name);
            return found == counts.end() ? 0 : found->second;
        };
        if (count("ostervane:stone_scorched") + count("ostervane:stone_frozen") > 1000) {
            carved = chunk;
        }
    }
    ASSERT_TRUE(carved) << "no nest in 40 chunks";
    {
        auto& later = game.package<LaterWork>();
        const std::scoped_lock lock(later.mutex);
        // The finished chunk holds over 1000 of these stones, yet the later package counted none:
        // the carving ran after its work, although the dragons were loaded before it.
        EXPECT_EQ(later.stone_found.at(carved->min), 0) << "the other packages' work comes first";
    }
    // As in the chunks made by hand, the marker comes with a later step and not with the land
    // itself.
    EXPECT_TRUE(game->world.find_nodes_in_area(*carved, std::string(pollimar::spawn_node)).empty());
    game.step(0.3);
    const std::vector<Pos> markers =
        game->world.find_nodes_in_area(*carved, std::string(pollimar::spawn_node));
    ASSERT_EQ(markers.size(), 1U);
    const Pos heart = markers.front();
    EXPECT_THAT(game.meta(heart).get_string("mob"), testing::AnyOf(fire_dragon, ice_dragon));
    EXPECT_EQ(heart.x, floor_div(carved->min.x + carved->max.x, 2));
    EXPECT_EQ(heart.z, floor_div(carved->min.z + carved->max.z, 2));

    // The bowl cut into the ground lies open to the sky, and the sun reaches its floor.
    int open_below_the_rim = 0;
    for (const Pos column : Area{heart.offset(-6, 0, -6), heart.offset(6, 0, 6)}) {
        bool open = true;
        // A column counts as open if it is all air from the top of the chunk down to just above
        // the heart. The heart's own level is left out, because the marker stands there in the
        // middle column.
        for (int y = carved->max.y; y > heart.y && open; --y) {
            open = game->world.map().voxel(column.with_y(y)).id == air_id;
        }
        // Going on downwards, the loop ends at the first node that is not air, so what it counts
        // is the part of the bowl below the heart.
        for (int y = heart.y - 1; open && y > carved->min.y; --y) {
            const Voxel voxel = game->world.map().voxel(column.with_y(y));
            open = voxel.id == air_id;
            if (open) {
                ++open_below_the_rim;
                // 15 is full sunlight. A bowl cut without the light being worked out again would
                // stay dark here.
                EXPECT_EQ(voxel.day_light(), 15) << pos_text(column.with_y(y));
            }
        }
    }
    // If no column were open, the light would never have been checked at all.
    EXPECT_GT(open_below_the_rim, 0);
    game.step(1);
    // A second look after more time has passed shows that the marker is not placed twice.
    EXPECT_EQ(game->world.find_nodes_in_area(*carved, std::string(pollimar::spawn_node)).size(), 1U);
}

TEST(NestShape, TheNoiseOfPartOfAChunkIsThatOfTheWholeAtTheSameNodes) {
    // A home reads the noise of only the part of its chunk that it may shape.
    const Noise noise({0, 1, {30, 30, 30}, -40901, 3, 0.67}, 12345);
    const Area chunk = chunk_around({0, 0, 0});
    const Area part{{-10, -3, 5}, {30, 20, 41}};
    const std::vector<float> whole = noise.map_3d(chunk);
    const std::vector<float> some = noise.map_3d(part);
    // The values run along x first, then y, then z. In the part, whose size is 41 by 24 by 37, the
    // node (0, 0, 20) is (10, 3, 15) from its corner, so its index is (15 * 24 + 3) * 41 + 10 =
    // 14893.
    const auto index = [](const Area& area, Pos pos) {
        const Pos size = area.size();
        const Pos local = pos - area.min;
        return (static_cast<std::size_t>(local.z) * size.y + local.y) * size.x + local.x;
    };
    // The first and last nodes of the part would show a shift or a wrong size, and the two inner
    // ones a mix-up of the axes.
    for (const Pos pos : {part.min, part.max, Pos{0, 0, 20}, Pos{17, 11, 33}}) {
        EXPECT_EQ(some[index(part, pos)], whole[index(chunk, pos)]) << pos_text(pos);
        // Each of the three octaves counts 0.67 times the one before, so the sum cannot pass 1 +
        // 0.67 + 0.4489, about 2.12.
        EXPECT_LE(std::abs(whole[index(chunk, pos)]), 1 + 0.67 + 0.67 * 0.67);
    }
}

TEST(NestBiomes, ColdAndWarmLandAreToldByHeatAndHumidity) {
    struct Case {
        double heat, humidity;
        bool cold, warm;
    };
    // The cases sit close to the limits: 44.9 and 74.9 still make cold land, and warm land ends
    // between a humidity of 79 and 80. Heat of 50 is neither, and 80 is too humid for both kinds.
    for (const auto& [heat, humidity, cold, warm] :
         {Case{30, 50, true, false}, Case{44.9, 74.9, true, false}, Case{30, 80, false, false},
          Case{50, 50, false, false}, Case{70, 79, false, true}, Case{70, 80, false, false}}) {
        EXPECT_EQ(Nests::is_cold_biome(heat, humidity), cold) << heat << " " << humidity;
        EXPECT_EQ(Nests::is_warm_biome(heat, humidity), warm) << heat << " " << humidity;
    }
}

}  // namespace
}  // namespace tessalune::ostervane
