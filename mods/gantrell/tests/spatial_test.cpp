/*
 * Checks the geometry and the reading of the land against values worked out by hand. The first
 * tests are pure arithmetic on points, facings and boxes and need no world; the later ones place
 * single nodes on or above the stone field and ask what lies there. Many cases sit right on a
 * boundary, such as a box's face, a rounded half or the last permitted step, because that is where
 * a small change in the code would show.
 */
#include <numbers>

#include "mods/gantrell/tests/pen.h"

namespace tessalune::gantrell {
namespace {

using testing::ElementsAre;

TEST(Geometry, LimitsAndFacings) {
    EXPECT_EQ(minmax(-150, 100), -100);
    EXPECT_EQ(minmax(40, 100), 40);
    EXPECT_EQ(minmax(0, 1), 0);

    // Facing +z from the origin, the line runs along x at z = 0. A destination at z = -0.1 is
    // behind it, however far off to the side.
    EXPECT_TRUE(is_there_yet2d({0, 0, 0}, {0, 0, 1}, {3, 0, -0.1}));
    EXPECT_TRUE(is_there_yet2d({0, 0, 0}, {0, 0, 1}, {3, 5, 0})) << "on the line counts as there";
    EXPECT_FALSE(is_there_yet2d({0, 0, 0}, {0, 0, 1}, {0, 0, 0.1}));
    EXPECT_FALSE(is_there_yet2d({0, 0, 0}, {0, 1, 0}, {0, 0, -5})) << "a facing without horizontal part";

    // The difference of 7 in height counts only in the 3d form.
    EXPECT_TRUE(isnear2d({0, 0, 0}, {0.09, 7, -0.09}, 0.1));
    EXPECT_FALSE(isnear3d({0, 0, 0}, {0.09, 7, -0.09}, 0.1));
    EXPECT_FALSE(is_pos_in_box({0.5, 0, 0}, {}, full_node_box)) << "the box's faces are outside it";
    // The box is moved to x = 1 and so spans 0.5 to 1.5, with 1.4 inside.
    EXPECT_TRUE(is_pos_in_box({1.4, 2, 0}, {1, 2, 0}, full_node_box));
    // Adding a half and rounding down takes -0.5 to 0, 0.5 to 1 and 1.49 to 1; rounding halves
    // away from zero would give -1 for the first.
    EXPECT_EQ(get_node_pos({-0.5, 0.5, 1.49}), (Pos{0, 1, 1})) << "halves round up";
}

TEST(Geometry, RotationsAndDirectionsAgree) {
    constexpr double pi = std::numbers::pi;
    const Vec3 fallback = {0.1, 0.2, 0.3};
    // The zero vector has no direction, so pitch, yaw and roll are all the fallback's.
    EXPECT_EQ(dir_to_rot({}, fallback), fallback);
    const Vec3 up = dir_to_rot({0, 2, 0}, fallback);
    EXPECT_DOUBLE_EQ(up.x, pi / 2);
    EXPECT_EQ(up.y, fallback.y) << "a vertical direction keeps the fallback's yaw";

    const Vec3 east_and_up = dir_to_rot({1, 1, 0});
    EXPECT_DOUBLE_EQ(east_and_up.x, pi / 4);
    EXPECT_DOUBLE_EQ(east_and_up.y, -pi / 2) << "-pi/2 faces +x";
    // The way back gives a vector of length 1, so (1, 1, 0) returns as about (0.707, 0.707, 0).
    const Vec3 back = rot_to_dir(east_and_up);
    EXPECT_NEAR(back.x, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(back.y, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(back.z, 0, 1e-12);
    EXPECT_NEAR(pos_translate2d({1, 2, 3}, pi, 2).z, 1, 1e-12) << "pi faces -z";
}

TEST(Geometry, ABoxMovingEntersTheColumnsAheadOfItsLeadingFaces) {
    const Box box = {{-0.3, 0, -0.3}, {0.3, 1, 0.3}};
    // At x = 0.4 the box spans 0.1 to 0.7 and straddles the node edge at 0.5; along z it stays
    // within node 0.
    EXPECT_THAT(get_box_intersect_cols({0.4, 0, 0}, box), ElementsAre(Column{0, 0}, Column{1, 0}));

    // The leading face goes from 0.3 to 1.3 and crosses the edge at 0.5 but not the one at 1.5,
    // hence one list.
    const auto east = get_box_displace_cols({0, 0, 0}, box, {1, 0, 0}, 1);
    ASSERT_EQ(east.size(), 1U);
    EXPECT_THAT(east[0], ElementsAre(Column{1, 0}));

    // A column may come twice. The x face meets its edge after 0.2, when the box spans z from -0.1
    // to 0.5 and touches rows 0 and 1; the z face does the same along x, so (1, 1) is entered by
    // both.
    const auto northeast = get_box_displace_cols({0, 0, 0}, box, {1, 0, 1}, 1);
    ASSERT_EQ(northeast.size(), 1U);
    EXPECT_THAT(northeast[0], ElementsAre(Column{1, 1}, Column{1, 0}, Column{1, 1}, Column{0, 1}));

    // Without a distance the movement's own length of 3 holds: the face goes from -0.3 to -3.3
    // over the edges -0.5, -1.5 and -2.5.
    const auto far_west = get_box_displace_cols({0, 0, 0}, box, {-3, 0, 0});
    ASSERT_EQ(far_west.size(), 3U) << "one list for each edge crossed";
    EXPECT_THAT(far_west[2], ElementsAre(Column{-3, 0}));

    EXPECT_EQ(get_box_displace_cols({0, 0, 0}, box, {500, 0, 0}).size(), 50U) << "at most 50 edges";
}

TEST_F(Field, NodeHeightsTellWhereTheGroundIs) {
    game.set_node({0, 4, 0}, "pen:slab");
    game.set_node({1, 4, 0}, "default:stone");
    game.set_node({3, 4, 0}, "default:water_source");
    game.set_node({4, 4, 0}, "pen:drift", 32);
    struct Case {
        Vec3 pos;
        double height;
        int kind;
        bool liquid;
    };
    // A full node answers with its top, 4.5, and an open one with its bottom, 3.5, the place where
    // the search for ground goes on. The slab and the half-full drift end inside their node, at 4.
    // The point at 4.3 still rounds to node 4.
    for (const auto& [pos, height, kind, liquid] :
         {Case{{0, 4, 0}, 4, 0, false}, Case{{1, 4.3, 0}, 4.5, 1, false}, Case{{2, 4, 0}, 3.5, -1, false},
          Case{{3, 4, 0}, 3.5, -1, true}, Case{{4, 4, 0}, 4, 0, false}}) {
        const auto found = get_node_height(game->world, pos);
        ASSERT_TRUE(found) << pos.x;
        EXPECT_DOUBLE_EQ(found->height, height) << pos.x;
        EXPECT_EQ(found->kind, kind) << pos.x;
        EXPECT_EQ(found->liquid, liquid) << pos.x;
    }
    EXPECT_FALSE(get_node_height(game->world, {5000, 0, 0})) << "nothing is loaded there";
    EXPECT_EQ(get_nodename_off(game->world, {5000, 0, 0}, {1, 0, 0}), "ignore");
    // The offset is added before the node is read, so this asks about y = 4.
    EXPECT_EQ(get_nodename_off(game->world, {0, 3, 0}, {0, 1, 0}), "pen:slab");
}

TEST_F(Field, TheTerrainHeightIsFoundWithinItsSteps) {
    // The ground's top is -0.5.
    game.set_node({5, 0, 0}, "default:water_source");
    game.set_node({6, 0, 0}, "default:stone");
    struct Case {
        Vec3 from;
        std::optional<double> height;
        bool liquid;
    };
    // The default allows three nodes. From y = 1 they are 1, 0 and -1, which just reaches the
    // stone; from 2 they end at 0 and nothing is found. From -2, inside the stone, the search goes
    // up through -1 to the open node at 0.
    for (const auto& [from, height, liquid] :
         {Case{{0, 1, 0}, -0.5, false}, Case{{0, 2, 0}, {}, false}, Case{{0, -2, 0}, -0.5, false},
          Case{{5, 0, 0}, -0.5, true}, Case{{6, 0, 0}, 0.5, false}}) {
        const auto found = get_terrain_height(game->world, from);
        ASSERT_EQ(found.has_value(), height.has_value()) << from.x << " " << from.y;
        if (found) {
            EXPECT_DOUBLE_EQ(found->height, *height) << from.x << " " << from.y;
            EXPECT_EQ(found->liquid, liquid) << from.x << " " << from.y;
        }
    }
    EXPECT_DOUBLE_EQ(get_terrain_height(game->world, {0, 2, 0}, 4)->height, -0.5) << "with one step more";
}

TEST_F(Field, AreaReadingsStopAfter126NodesAndSaySo) {
    // Five nodes a side make 125, exactly the limit, so no message is sent.
    const auto whole = get_nodes_in_area(game->world, game->players, {0, 0, 0}, {4, 4, 4});
    EXPECT_EQ(whole.size(), 125U);
    EXPECT_TRUE(ann.chat_lines.empty());

    // Six a side would be 216; reading stops after the one node that goes past the limit, and the
    // 126 read so far are still returned.
    const auto cut = get_nodes_in_area(game->world, game->players, {5, 5, 5}, {0, 0, 0});
    EXPECT_EQ(cut.size(), 126U);
    EXPECT_EQ(cut.front().pos, (Pos{5, 5, 5})) << "from corner 1 toward corner 2";
    EXPECT_EQ(cut[1].pos, (Pos{5, 4, 5})) << "y innermost";
    EXPECT_THAT(ann.chat_lines, ElementsAre("get_nodes_in_area: area too big "));

    game.set_node({0, 0, 0}, "default:stone");
    // Eight nodes, one of stone and seven of air, give two kinds, as repeats are left out.
    const auto kinds = get_node_kinds_in_area(game->world, game->players, {0, 0, 0}, {1, 1, 1});
    EXPECT_EQ(kinds.size(), 2U) << "stone and air";
}

TEST_F(Field, OnlyLivingThingsAreAlive) {
    KitEntity& walker = spawn("pen:walker", {0, 0, 0});
    // Taken while the walker still lives, so that it can be asked after the removal.
    const ObjectRef handle = walker.ref();
    EXPECT_TRUE(exists(handle));
    EXPECT_TRUE(is_alive(handle));
    EXPECT_TRUE(is_alive(ann->ref()));
    // Health 0 ends being alive but not existing; the object stays until it is removed.
    walker.hp = 0;
    EXPECT_TRUE(exists(handle));
    EXPECT_FALSE(is_alive(handle));
    walker.remove();
    EXPECT_FALSE(exists(handle));
    EXPECT_FALSE(is_alive(handle));
    EXPECT_FALSE(is_alive({}));
}

TEST_F(Field, AccelerationIsLimitedComponentByComponent) {
    KitEntity& ghost = spawn("pen:ghost", {0, 5, 0});
    Vec3 push = {0, -300, 50};
    set_acceleration(ghost, push);
    // The limited vector is written back to the caller's variable: -300 becomes -100, and 50 is
    // within the limit of 100.
    EXPECT_EQ(push, (Vec3{0, -100, 50}));
    EXPECT_EQ(ghost.acceleration(), push);
    // The height 5, less 0.5 for the box's lowest y, plus 0.01.
    EXPECT_DOUBLE_EQ(get_stand_pos(ghost).y, 4.51);
    EXPECT_DOUBLE_EQ(get_box_height(ghost), 1);
}

}  // namespace
}  // namespace tessalune::gantrell
