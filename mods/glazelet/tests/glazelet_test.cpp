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
    EXPECT_EQ(shape(), "glazelet:pane_flat 1");
    ann.place("default:stone", {1, 0, 0});
    EXPECT_EQ(shape(), "glazelet:pane_flat 2");
    ann.place("glazelet:bar_flat", {-1, 0, 0});
    EXPECT_EQ(shape(), "glazelet:pane_flat 0");
    ann.place("glazelet:pane_flat", {0, 0, 1});
    EXPECT_EQ(shape(), "glazelet:pane 0");

    ASSERT_TRUE(ann.dig({0, 0, 1}));
    EXPECT_EQ(shape(), "glazelet:pane_flat 0");
    game.set_node(pane, "glazelet:pane");
    ann.dig(pane);
    EXPECT_EQ(ann.count("glazelet:pane_flat"), 2);
}

TEST(Glazelet, BarsMakeADoorOnlyWhereThereAreDoors) {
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
