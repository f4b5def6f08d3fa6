/*
 * Tests panes in a running world: how they refit as a player builds and digs, which sides of a
 * flat pane a crossing joins, and whether the bar door depends on the doors package. In the first
 * test each step builds on the nodes left by the one before, so the order matters.
 */
#include "engine/content/shapes.h"
#include "tools/testing/test_world.h"

namespace tessalune {
namespace {

TEST(Glazelet, APaneFitsItselfToWhatIsBuiltAndDugBesideIt) {
    TestWorld game;
    auto& ann = game.join("ann", Vec3{-2, 0, 0});
    game.fill({{-2, -1, -2}, {2, -1, 2}}, "default:dirt");
    const Pos pane{0, 0, 0};
    const auto shape = [&] { return fmt::format("{} {}", game.node(pane).name(), game.node(pane).param2); };

    ann.place("glazelet:pane_flat", pane);
    EXPECT_EQ(shape(), "glazelet:pane_flat 1");
    ann.place("default:dirt", {0, 0, -1});
    // Dirt is in none of the groups a pane connects to, so the facing from placement stays.
    EXPECT_EQ(shape(), "glazelet:pane_flat 1");
    ann.place("default:stone", {1, 0, 0});
    EXPECT_EQ(shape(), "glazelet:pane_flat 2");
    ann.place("glazelet:bar_flat", {-1, 0, 0});
    // The bar at -x is checked after the stone at +x, so its facing, (3 + 1) % 4 = 0, replaces 2.
    EXPECT_EQ(shape(), "glazelet:pane_flat 0");
    ann.place("glazelet:pane_flat", {0, 0, 1});
    EXPECT_EQ(shape(), "glazelet:pane 0");

    ASSERT_TRUE(ann.dig({0, 0, 1}));
    EXPECT_EQ(shape(), "glazelet:pane_flat 0");
    game.set_node(pane, "glazelet:pane");
    ann.dig(pane);
    // One from the pane dug at +z and one from the connected form, which drops the flat item.
    EXPECT_EQ(ann.count("glazelet:pane_flat"), 2);
}

TEST(Glazelet, OthersJoinAFlatPaneOnlyAtItsEndsHoweverItIsTurned) {
    struct Case {
        Pos step;
        int facing;
        bool joins;
    };
    // Even facings run along x and odd ones along z, so the pane at +x with facing 0 meets the
    // crossing with its end, while the one at -x with facing 1 shows it a broad face.
    const Case cases[] = {
        {{1, 0, 0}, 0, true}, {{-1, 0, 0}, 1, false}, {{0, 0, 1}, 3, true}, {{0, 0, -1}, 2, false}};
    TestWorld game;
    const Pos crossing{0, 0, 0};
    game.set_node(crossing, "glazelet:pane");
    for (const Case& test : cases) {
        game.set_node(crossing + test.step, "glazelet:pane_flat", test.facing);
    }
    const Connections joined = connections_of(game->content, game.node(crossing).def(), [&](Pos step) {
        const Node node = game.node(crossing + step);
        return Voxel{.id = node.id(), .param2 = static_cast<std::uint8_t>(node.param2)};
    });
    for (const Case& test : cases) {
        const auto face = std::ranges::find(face_directions, test.step) - face_directions.begin();
        EXPECT_EQ((joined >> face & 1) != 0, test.joins) << fmt::format("{}", test.step);
    }
}

TEST(Glazelet, BarsMakeADoorOnlyWhereThereAreDoors) {
    // "glazelet:bar_7" is an old alias, which shows that recipes accept it as the flat bar.
    const RecipeRow bars = {"glazelet:bar_flat", "glazelet:bar_7"};
    EXPECT_EQ(TestWorld().craft({bars, bars, bars}), "glazelet:door_steel_bar");

    std::vector<PackageEntry> packages = game_packages();
    std::erase_if(packages, [](const PackageEntry& package) {
        return package.name != "player_api" && package.name != "default" && package.name != "glazelet";
    });
    EXPECT_EQ(TestWorld({}, packages).craft({bars, bars, bars}), "");
}

}  // namespace
}  // namespace tessalune
