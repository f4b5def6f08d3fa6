/*
 * Fixes how orientation values change when a building is turned or mirrored: sample rows of the
 * table, agreement with the engine's rotation, the cycle of the x mirror and the door names that
 * change places. A table row belongs to one starting value and holds its four quarter turns.
 */
#include "tools/testing/test_world.h"

#include "mods/plandrel/plandrel.h"

namespace tessalune::plandrel {
namespace {

TEST(RotationTable, GivesTheSampleRows) {
    const RotationTable table;
    using Row = std::array<RotatedParam2, 4>;
    // Each triple is the turned value, then its x mirror, then its z mirror. In the next row,
    // facing 1 turned once is 2, which mirrors to 0 in x and stays 2 in z.
    EXPECT_EQ(table.facedir[0], (Row{{{0, 0, 2}, {1, 1, 3}, {2, 2, 0}, {3, 3, 1}}}));
    EXPECT_EQ(table.facedir[1], (Row{{{1, 3, 1}, {2, 0, 2}, {3, 1, 3}, {0, 2, 0}}}));
    EXPECT_EQ(table.facedir[5], (Row{{{5, 7, 9}, {14, 14, 18}, {11, 11, 7}, {16, 16, 12}}}));
    EXPECT_EQ(table.facedir[13], (Row{{{13, 17, 13}, {10, 6, 10}, {19, 13, 19}, {4, 8, 4}}}));
    EXPECT_EQ(table.facedir[21], (Row{{{21, 23, 21}, {20, 22, 20}, {23, 21, 23}, {22, 20, 22}}}));
    EXPECT_EQ(table.wallmounted[2], (Row{{{2, 3, 2}, {5, 4, 5}, {3, 2, 3}, {4, 5, 4}}}));
    EXPECT_EQ(table.wallmounted[4], (Row{{{4, 4, 5}, {2, 2, 3}, {5, 5, 4}, {3, 3, 2}}}));
}

TEST(RotationTable, TurnsAgreeWithTheEngineAndComeRoundInFour) {
    const NodeTraits facing{.paramtype2 = Param2::facedir};
    const NodeTraits mounted{.paramtype2 = Param2::wallmounted};
    for (const auto& [kind, count, traits] :
         {std::tuple(RotationKind::facedir, 24, facing), std::tuple(RotationKind::wallmounted, 6, mounted)}) {
        for (int value = 0; value < count; ++value) {
            const auto turns = get_param2_rotated(kind, value);
            for (int r = 0; r < 4; ++r) {
                EXPECT_EQ(turns[r], rotate_param2(traits, value, r)) << value << " turned " << r;
            }
            // One more turn after three has to lead back: facing 0 goes to 3, and 3 turned once is
            // 0.
            EXPECT_EQ(get_param2_rotated(kind, turns[3])[1], value);
        }
    }
    // A node without a rotation kind keeps its param2 whatever the turn.
    EXPECT_EQ(get_param2_rotated(RotationKind::none, 9), (std::array{9, 9, 9, 9}));
    const RotationTable table;
    // 24 and 6 are the first values past the tables, and callers get null for them.
    EXPECT_EQ(table.find(RotationKind::facedir, 24, 1), nullptr);
    EXPECT_EQ(table.find(RotationKind::wallmounted, 6, 1), nullptr);
    // Values 0 and 1 point along the vertical axis, so neither turns nor mirrors change them.
    for (int r = 0; r < 4; ++r) {
        for (const int value : {0, 1}) {
            EXPECT_EQ(table.wallmounted[value][r],
                      (RotatedParam2{std::uint8_t(value), std::uint8_t(value), std::uint8_t(value)}));
        }
    }
}

TEST(RotationTable, TheXMirrorIsNoInvolution) {
    for (const auto& [from, to] :
         {std::pair(13, 17), std::pair(15, 19), std::pair(17, 15), std::pair(19, 13)}) {
        // Mirroring twice does not restore a value: 13 goes to 17, then 15, then 19, and only the
        // fourth step returns to 13.
        EXPECT_EQ(mirror_facedir[1][from], to);
    }
}

TEST(MirroredNodes, SwapTheHingesOfTheOlderDoors) {
    TestWorld game;
    const auto& mirrored = game.server().packages.get<Plandrel>().rules.mirrored_node;
    for (const std::string material : {"wood", "steel", "glass", "obsidian_glass"}) {
        for (const std::string half : {"b", "t"}) {
            const std::string door = "doors:door_" + material + "_" + half;
            // Stops the test before the next lines read through a null result.
            ASSERT_NE(mirrored.find(door + "_1"), nullptr) << door;
            EXPECT_EQ(*mirrored.find(door + "_1"), door + "_2");
            EXPECT_EQ(*mirrored.find(door + "_2"), door + "_1");
        }
    }
    EXPECT_EQ(mirrored.find("doors:door_wood_a"), nullptr);
}

}  // namespace
}  // namespace tessalune::plandrel
