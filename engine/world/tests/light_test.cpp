#include "engine/world/tests/world_fixture.h"

namespace tessalune {
namespace {

using LightTest = WorldFixture;

constexpr std::array materials = {"air",      "air",     "t:stone", "t:stone", "t:lamp",
                                  "t:leaves", "t:glass", "t:pane",  "t:torch"};
constexpr double midnight = 0;

Pos random_pos(Random& random, const Area& area) {
    return {random.integer(area.min.x, area.max.x), random.integer(area.min.y, area.max.y),
            random.integer(area.min.z, area.max.z)};
}

TEST_F(LightTest, ReadingsFollowTheNodeAndTheHour) {
    open();
    world->set_node({0, 0, 0}, "t:leaves");
    world->set_node({2, 0, 0}, "t:glass");
    world->set_node({4, 0, 0}, "t:stone");
    world->set_node({0, 0, 20}, "t:lamp");
    EXPECT_EQ(world->light({0, 0, 0}), 14);
    EXPECT_EQ(world->light({2, 0, 0}), 15);
    EXPECT_EQ(world->light({4, 0, 0}), 0);
    EXPECT_EQ(world->light({2, 0, 0}, midnight), 2);
    EXPECT_EQ(world->light({0, 0, 20}, midnight), 14);
    EXPECT_EQ(world->light({1, 0, 20}, midnight), 13);
    EXPECT_EQ(world->natural_light({1, 0, 20}, midnight), 2);
    EXPECT_EQ(world->light({500, 0, 0}), std::nullopt);
}

TEST_F(LightTest, NaturalLightSeesPastALampThatOutshinesIt) {
    open();
    fill({{0, -1, -1}, {12, 1, 1}}, "t:stone");
    fill({{0, 0, 0}, {10, 0, 0}}, "air");
    world->set_node({11, 0, 0}, "t:lamp");
    EXPECT_EQ(world->light({10, 0, 0}), 13);
    EXPECT_EQ(world->natural_light({10, 0, 0}), 4);
    world->set_node({0, 0, 0}, "t:stone");
    EXPECT_EQ(world->natural_light({10, 0, 0}), 0);
}

TEST_F(LightTest, StaysTrueThroughRandomEdits) {
    const Area all = {{-32, -32, -32}, {31, 31, 31}};
    const Area edited = Area::around({}, 8);
    open();
    world->load_area(all);
    for (int round = 0; round < 6; ++round) {
        for (int edit = 0; edit < 6; ++edit) {
            fill(Area::between(random_pos(random, edited), random_pos(random, edited)),
                 random.pick(materials));
        }
        for (int edit = 0; edit < 300; ++edit) {
            world->set_node(random_pos(random, edited), random.pick(materials));
        }
        expect_true_light(all);
    }
}

/// A box of layers of one material each, with lamps here and there: roofs and floors that come and go.
VoxelBuffer layered_box(Random& random, const Area& within, const Content& content) {
    const Pos corner = random_pos(random, within);
    const Pos size{random.integer(14, 30), random.integer(8, 20), random.integer(14, 30)};
    VoxelBuffer buffer(Area{corner, corner + size}.intersection(within));
    const Area box = buffer.area();
    for (int y = box.min.y; y <= box.max.y; ++y) {
        const ContentId id = content.id(random.pick(materials));
        for (const Pos pos : Area{box.min.with_y(y), box.max.with_y(y)}) {
            buffer.set(pos, id);
        }
    }
    for (int lamp = 0; lamp < 20; ++lamp) {
        buffer.set(random_pos(random, box), content.id(random.one_in(2) ? "t:lamp" : "t:torch"));
    }
    return buffer;
}

TEST_F(LightTest, StaysTrueThroughWritesInBulk) {
    // The boxes are big enough to be lit anew whole; the edits between them leave lamps and holes at their
    // faces, whose light the boxes take away or let through.
    const Area all = {{-48, -48, -48}, {47, 47, 47}};
    const Area edited = Area::around({}, 20);
    open();
    world->load_area(all);
    for (int round = 0; round < 10; ++round) {
        for (int edit = 0; edit < 200; ++edit) {
            world->set_node(random_pos(random, edited), random.pick(materials));
        }
        world->write_buffer(layered_box(random, edited, *content));
        expect_true_light(all);
    }
}

TEST_F(LightTest, WritesInBulkReachIntoHollowsAndLandNotMadeYet) {
    options.source = &land;
    open();
    world->generate_area(Area::around({0, 0, 0}, 0));
    // A roofed hall on the ground, and under it a dark hollow in the stone with a torch.
    fill({{-20, 0, -20}, {40, 20, 40}}, "t:stone");
    fill({{-19, 1, -19}, {39, 19, 39}}, "air");
    fill({{-19, -25, -19}, {39, -5, 39}}, "air");
    world->set_node({0, -20, 0}, "t:torch");
    // One write takes the roof and the hall's floor away, and reaches on over land not made yet.
    VoxelBuffer opened({{-10, -4, -10}, {60, 20, 30}});
    for (const Pos pos : opened.area()) {
        opened.set(pos, pos.x == 5 && pos.y == 10 ? content->id("t:glass") : air_id);
    }
    world->write_buffer(opened);
    world->generate_area(Area::around({60, 0, 0}, 0));
    const Area all = {{-32, -32, -32}, {127, 47, 47}};
    world->load_area(all);
    EXPECT_EQ(world->light({0, -15, 0}), 15);
    EXPECT_EQ(name_at({55, 10, 0}), "air");
    expect_true_light(all);
}

TEST_F(LightTest, AWriteInBulkLetsTheSunDownADeepShaft) {
    // The sun falls on below the written box, and on below the box that reaches down after it.
    open();
    const Area all = {{-32, -288, -32}, {31, 31, 31}};
    world->load_area(all);
    fill({{-20, -280, -20}, {20, 3, 20}}, "t:stone");
    fill({{-10, -270, -10}, {10, -1, 10}}, "air");
    VoxelBuffer opened({{-16, 0, -16}, {15, 3, 15}});
    for (const Pos pos : opened.area()) {
        opened.set(pos, air_id);
    }
    world->write_buffer(opened);
    EXPECT_EQ(world->light({0, -265, 0}), 15);
    expect_true_light(all);
}

TEST_F(LightTest, ChunksJoinWithoutSeamsInAnyOrder) {
    options.source = &land;
    land.decorate = [&](NewChunk& made) {
        const Area area = made.chunk.area;
        Random chance(mix_seed(0, area.min));
        const Area corner = Area::around({48, 48, 0}, 14);
        for (int box = 0; box < 60; ++box) {
            const Pos at = random_pos(chance, corner.intersection(area));
            const ContentId id = content->id(chance.pick(materials));
            for (const Pos pos : Area{at.offset(-3, 0, -3), at.offset(3, 1, 3)}) {
                made.voxels.set(pos, id);
            }
        }
        // The guess at the sky is wrong both ways.
        for (int x = 0; x < chunk_size && area.max.y < 48; ++x) {
            made.open_sky[5 * chunk_size + x] = false;
        }
    };
    open();
    world->generate_area(Area::around({0, 0, 0}, 0));
    world->generate_area(Area::around({50, 50, 0}, 0));
    open();
    world->generate_area(Area::around({0, 50, 0}, 0));
    world->generate_area(Area::around({50, 0, 0}, 0));
    const Area all = {{-32, -32, -32}, {127, 127, 47}};
    world->load_area(all);
    expect_true_light(all);
}

TEST_F(LightTest, SunFallingIntoAHollowLightsWhatLiesBesideItsBeams) {
    // A cave under a thin roof, with pockets to the side and a ledge inside, so that much of it is lit only
    // from beside the beams that fall in once the roof opens.
    open();
    fill({{-20, -30, -20}, {20, 2, 20}}, "t:stone");
    fill({{-12, -25, -12}, {12, 0, 12}}, "air");
    fill({{13, -20, -3}, {19, -18, 3}}, "air");
    fill({{-3, -24, -19}, {3, -22, -13}}, "air");
    fill({{-12, -10, -12}, {-1, -10, 12}}, "t:stone");
    world->set_node({8, -24, 8}, "t:torch");
    const Area all = {{-32, -32, -32}, {31, 31, 31}};
    world->load_area(all);
    expect_true_light(all);
    for (const Area opening : {Area{{-4, 1, -4}, {4, 2, 4}}, Area{{-12, 1, -12}, {12, 2, 12}}}) {
        fill(opening, "air");
        EXPECT_EQ(world->light({0, -25, 0}), 15);
        expect_true_light(all);
    }
    EXPECT_EQ(world->light({-6, -12, 0}), 9);
    EXPECT_EQ(world->light({19, -19, 0}), 8);
}

TEST_F(LightTest, SunPouringThroughASeamIntoADarkChunkLightsItWhole) {
    // Chunks below the sky's height that were made under a hill which is no longer there: a hollow open to
    // the chunk above, with a shelf that shades part of it, a tunnel off to the side and a torch, all dark
    // until the sun falls in through thousands of columns at once, whichever of the two chunks comes first.
    options.source = &land;
    land.decorate = [&](NewChunk& made) {
        const Area area = made.chunk.area;
        if (area.max.y >= 48) {
            return;
        }
        const Pos low = area.min;
        const auto set = [&](const Area& box, ContentId id) {
            for (const Pos pos : box) {
                made.voxels.set(pos, id);
            }
        };
        set({low, area.max}, content->id("t:stone"));
        set({low.offset(2, 37, 2), area.max.offset(-7, 0, -2)}, air_id);
        set({low.offset(2, 52, 2), low.offset(40, 52, 77)}, content->id("t:stone"));
        set({low.offset(73, 38, 10), low.offset(78, 40, 14)}, air_id);
        made.voxels.set(low.offset(30, 42, 30), content->id("t:torch"));
        std::ranges::fill(made.open_sky, false);
    };
    open();
    world->generate_area(Area::around({0, 0, 0}, 0));
    world->generate_area(Area::around({0, 60, 0}, 0));
    world->generate_area(Area::around({60, 60, 0}, 0));
    world->generate_area(Area::around({60, 0, 0}, 0));
    const Area all = {{-32, -32, -32}, {127, 127, 47}};
    world->load_area(all);
    for (const int x : {0, 80}) {
        EXPECT_EQ(world->light({x + 20, 10, 0}), 15);
        EXPECT_EQ(world->light({x + 8, 10, 0}), 14);
        EXPECT_EQ(world->light({x + 45, 7, -20}), 10);
    }
    expect_true_light(all);
}

TEST_F(LightTest, ARoofShadesAirThatComesBeforeAndAfterIt) {
    open();
    world->load_area(Area::around({8, -200, 8}, 16));
    fill({{0, 100, 0}, {14, 100, 14}}, "t:stone");
    EXPECT_EQ(world->light({7, -200, 7}), 7);

    open();
    world->load_area(Area::around({8, -100, 8}, 16));
    EXPECT_EQ(world->light({7, -100, 7}), 7);
    world->remove_node({7, 100, 7});
    EXPECT_EQ(world->light({7, -100, 7}), 15);
    EXPECT_EQ(world->light({7, -200, 7}), 15);
}

TEST_F(LightTest, WrittenLightStandsAndLaterEditsCopeWithIt) {
    const Area room = Area::around({}, 5);
    open();
    fill(room.grown(1), "t:stone");
    fill(room, "air");
    VoxelBuffer baked = world->read_buffer(room);
    for (const Pos pos : room) {
        baked[baked.index(pos)].light = pos == Pos{5, 5, 5} ? 15 : 3;
    }
    world->write_light(baked, room);
    open();
    world->load_area(room);
    EXPECT_EQ(world->light({5, 5, 5}), 15);
    EXPECT_EQ(world->light({0, 0, 0}), 3);

    world->set_node({-5, -5, -5}, "t:torch");
    EXPECT_EQ(world->light({-4, -5, -5}), 8);
    world->remove_node({-5, -5, -5});
    EXPECT_LE(world->light({-4, -5, -5}), 3);
    EXPECT_EQ(world->light({-4, -5, -5}, midnight), 0);
}

}  // namespace
}  // namespace tessalune
