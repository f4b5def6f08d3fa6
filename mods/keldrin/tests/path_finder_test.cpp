#include "mods/keldrin/tests/household.h"

namespace tessalune::keldrin {
namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::Field;

const std::map<char, std::pair<std::string, int>> legend = {
    {'#', {"default:stone", 0}},  {'D', {"doors:door_wood_a", 0}},
    {'h', {"doors:hidden", 0}},   {'S', {"glazelet:door_steel_bar_a", 0}},
    {'t', {"doors:trapdoor", 0}}, {'-', {"cottages:wood_flat", 0}},
};

class PathFinding : public HouseTest {
protected:
    std::optional<std::vector<Pos>> path(Pos from, Pos to, WalkingBody body = {}) {
        return keldrin.path_finder.find_path(from, to, body);
    }
    /// A wall across x from -3 to 3 at z = 2, two nodes high, with a door of the kind given in the middle.
    void wall_with(char door) {
        build(
            {-3, 0, 2},
            {{std::string("###") + door + "###"}, {std::string("###") + (door == 'D' ? 'h' : door) + "###"}},
            legend);
    }
};

TEST_F(PathFinding, WalksThroughADoorThatItsNameMakesOpenable) {
    wall_with('D');
    const auto through = keldrin.path_finder.find_decorated_path({0, 0, 0}, {0, 0, 4}, {});
    ASSERT_TRUE(through);
    EXPECT_THAT(*through, Contains(PathEntry{{0, -0.5, 2}, NodeType::openable}));
    EXPECT_EQ(through->back(), (PathEntry{{0, -0.5, 4}, NodeType::walkable}));
    EXPECT_THAT(*through, Each(Field(&PathEntry::pos, Field(&Vec3::y, -0.5))));
}

TEST_F(PathFinding, ABarredDoorIsAWallAndTheSearchGivesUpWhenNothingIsLeftToTry) {
    wall_with('S');
    // A closed box around the start: the search runs out of positions and fails, with its ERROR.
    build({-4, 0, -2},
          {{"#########", "#       #", "#       #", "#       #", "####S####"},
           {"#########", "#       #", "#       #", "#       #", "####S####"}},
          legend);
    EXPECT_FALSE(path({0, 0, 0}, {0, 0, 4}));
    EXPECT_TRUE(game.logged("[keldrin] ERROR: Couldn't find path from (0,0,0) to (0,0,4)"));
}

TEST_F(PathFinding, CutsNoCornerButStepsDiagonallyWhereBothSidesAreFree) {
    EXPECT_EQ(*path({0, 0, 0}, {1, 0, 1}), (std::vector<Pos>{{1, 0, 1}}));
    game.set_node({1, 0, 0}, "default:stone");
    EXPECT_EQ(path({0, 0, 0}, {1, 0, 1})->size(), 2u);
}

TEST_F(PathFinding, ClimbsAndDropsOneNodeWithTheDefaults) {
    game.set_node({1, 0, 0}, "default:stone");
    EXPECT_EQ(*path({0, 0, 0}, {1, 1, 0}), (std::vector<Pos>{{1, 1, 0}}));
    game.set_node({1, 1, 0}, "default:stone");
    EXPECT_FALSE(path({0, 0, 0}, {1, 2, 0})) << "two nodes up";
    EXPECT_TRUE(path({0, 0, 0}, {1, 2, 0}, {.jump_height = 2}));

    game.fill({{-8, 0, 5}, {8, 0, 5}}, "default:stone");
    EXPECT_TRUE(path({0, 1, 5}, {0, 0, 6})) << "a drop of one";
    game.fill({{-8, 1, 5}, {8, 1, 5}}, "default:stone");
    EXPECT_FALSE(path({0, 2, 5}, {0, 0, 6})) << "a drop of two";
    EXPECT_TRUE(path({0, 2, 5}, {0, 0, 6}, {.fear_height = 3}));
}

TEST_F(PathFinding, ABodyKeepsItsHeadClear) {
    // A corridor along x with a lintel one node above its floor.
    game.fill({{-8, 0, -1}, {8, 1, -1}}, "default:stone");
    game.fill({{-8, 0, 1}, {8, 1, 1}}, "default:stone");
    game.set_node({1, 1, 0}, "default:stone");
    EXPECT_FALSE(path({0, 0, 0}, {2, 0, 0}, {.height = 2}));
    EXPECT_TRUE(path({0, 0, 0}, {2, 0, 0}, {.height = 1}));
}

TEST_F(PathFinding, ClimbsOnlyWithRoomAboveItsHead) {
    // Inside solid rock: a cell, and a step up beside it under a roof two above the cell's floor.
    game.fill({{1, 0, 3}, {5, 3, 5}}, "default:stone");
    game.fill({{2, 0, 4}, {3, 1, 4}}, "air");
    game.fill({{4, 1, 4}, {4, 2, 4}}, "air");
    EXPECT_FALSE(path({3, 0, 4}, {4, 1, 4}));
    game.set_node({3, 2, 4}, "air");
    EXPECT_TRUE(path({3, 0, 4}, {4, 1, 4}));
}

TEST_F(PathFinding, FallsThroughATrapdoorAndPassesCeilingBoards) {
    game.set_node({1, -1, 0}, "doors:trapdoor");
    game.set_node({1, -2, 0}, "default:stone");
    EXPECT_EQ(*path({0, 0, 0}, {1, -1, 0}), (std::vector<Pos>{{1, -1, 0}}));

    game.fill({{-1, 2, -1}, {1, 2, 1}}, "cottages:wood_flat");
    game.fill({{-1, 1, 0}, {1, 1, 0}}, "default:stone");
    const auto decorated = keldrin.path_finder.find_decorated_path({-1, 2, 0}, {1, 2, 0}, {.height = 1});
    ASSERT_TRUE(decorated);
    EXPECT_EQ(decorated->back().type, NodeType::non_walkable);
}

TEST_F(PathFinding, GivesUpOnceMoreThanAHundredPositionsAreOpen) {
    // A long wall between start and goal: the way round is there, but too far to look for.
    game.fill({{-10, -1, -6}, {70, -1, 6}}, "default:stone");
    game.fill({{-10, 0, 2}, {60, 1, 2}}, "default:stone");
    EXPECT_FALSE(path({-7, 0, 0}, {-7, 0, 4}));
    EXPECT_TRUE(path({57, 0, 0}, {57, 0, 4})) << "near the end of the wall";
    EXPECT_FALSE(path({0, 0, 0}, {0, 0, 0})) << "the start is no path";
}

TEST_F(PathFinding, LimitsOfNoClimbAndNoFall) {
    game.set_node({1, 0, 0}, "default:stone");
    EXPECT_FALSE(path({0, 0, 0}, {1, 1, 0}, {.jump_height = 0}));
    EXPECT_FALSE(path({0, 0, 0}, {0, 0, 1}, {.fear_height = 0}));
    EXPECT_TRUE(path({0, 0, 0}, {1, 1, 0}, {.fear_height = 0}));
}

TEST_F(PathFinding, ALongWindingCorridorIsSearchedToItsEnd) {
    // Rows along x, joined at alternate ends, away from the floor of the house: a corridor of some 2500
    // positions with a narrow front.
    const auto at = [](int x, int y, int z) { return Pos{x + 20, y, z + 20}; };
    game.fill({at(0, -1, 0), at(70, -1, 70)}, "default:stone");
    for (int z = 1; z < 70; z += 2) {
        const int gap = z % 4 == 1 ? 70 : 0;
        game.fill({at(0, 0, z), at(70, 1, z)}, "default:stone");
        game.fill({at(gap, 0, z), at(gap, 1, z)}, "air");
    }
    EXPECT_FALSE(path(at(0, 0, 0), at(0, 0, 200))) << "every position tried";
    EXPECT_FALSE(path(at(0, 0, 0), at(0, 0, 2))) << "more than a hundred steps";
    const auto found = path(at(0, 0, 0), at(69, 0, 2));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->back(), at(69, 0, 2));
}

TEST(WalkingBody, AVillagerClimbsOneNodeWhateverItsFrameworkJumps) {
    const WalkingBody adult = WalkingBody::villager({{-0.2, 0, -0.2}, {0.2, 1.8, 0.2}}, 3);
    EXPECT_EQ(adult.height, 2);
    EXPECT_EQ(adult.jump_height, 1);
    EXPECT_EQ(adult.fear_height, 3);
    EXPECT_EQ(WalkingBody::villager({{-0.1, 0, -0.1}, {0.1, 0.9, 0.1}}, 3).height, 1);
}

}  // namespace
}  // namespace tessalune::keldrin
