/*
 * Tests how torches are mounted, lose their support and are washed away. Clicks name a node and
 * the face aimed at, which together decide the kind of torch and where it goes. The direction kept
 * in param2 points from the torch to its support, and the tests turn it back into a vector to
 * compare it.
 */
#include "tools/testing/test_world.h"

namespace tessalune {
namespace {

TEST(Torch, MountsOnEveryFaceAndDropsWithItsSupport) {
    TestWorld game;
    auto& ann = game.join("ann", Vec3{2, 0, 2});
    game.set_node({}, "default:dirt");
    // Seven torches for six faces, so that exactly one remains in hand.
    ann.wield("default:torch 7");
    for (const Pos face : face_directions) {
        ann.click({}, face);
        const char* expected = face.y > 0   ? "default:torch"
                               : face.y < 0 ? "default:torch_ceiling"
                                            : "default:torch_wall";
        EXPECT_EQ(game.node(face).name(), expected);
        EXPECT_EQ(wallmounted_to_dir(game.node(face).param2), -face);
    }
    EXPECT_EQ(ann->wielded_item(), "default:torch");
    // The torch on the east face is at x 1, so this measures the light one node further on.
    EXPECT_EQ(game->world.light({2, 0, 0}, 0), 11);

    // Digging the dirt takes the support from all six torches at once, and each must drop as an
    // item.
    ann.dig({});
    EXPECT_EQ(game.dropped("default:torch"), 6);
}

TEST(Torch, AimedAtTheSideOfGrassItStandsInTheGrassOnTheGround) {
    TestWorld game;
    auto& ann = game.join("ann", Vec3{0, 1, -3});
    game.fill({{-2, -1, -2}, {2, -1, 2}}, "default:dirt");
    game.set_node({}, "default:grass_3");
    game.set_node({0, 0, 2}, "default:grass_3");
    game.set_node({0, 0, 3}, "default:stone");
    ann.wield("default:torch 2");

    // The torch takes the grass's own place and is mounted on the dirt below, although the click
    // was on the side.
    ann.click({}, Pos{0, 0, -1});
    EXPECT_EQ(game.node({}).name(), "default:torch");
    EXPECT_EQ(wallmounted_to_dir(game.node({}).param2), (Pos{0, -1, 0}));

    // With a wall beyond the grass, the torch goes on the wall as it is aimed.
    ann.click({0, 0, 2}, Pos{0, 0, 1});
    EXPECT_EQ(game.node({0, 0, 2}).name(), "default:torch_wall");
    EXPECT_EQ(ann->wielded_item().count(), 0);
}

TEST(Torch, WaterWashesItAwayWithAHissAndLavaSilently) {
    for (const auto& [liquid, flowing, hisses] :
         {std::tuple{"default:water_source", "default:water_flowing", true},
          {"default:lava_source", "default:lava_flowing", false}}) {
        SCOPED_TRACE(liquid);
        TestWorld game;
        auto& ann = game.join("ann", Vec3{2, 3, 2});
        game.fill({{-9, -1, -9}, {9, -1, 9}}, "default:stone");
        // The torch stands on the stone floor, so only the liquid can remove it.
        game.set_node({}, "default:torch", 1);
        game.set_node({1, 0, 0}, liquid);
        game.step(6);
        EXPECT_EQ(game.node({}).name(), flowing);
        // Washed away means dropped, not destroyed, and that goes for lava as well.
        EXPECT_EQ(game.dropped("default:torch"), 1);
        // The count is turned into yes or no, since the hiss may be heard more than once.
        EXPECT_EQ(std::ranges::count(ann.sounds, "default_cool_lava") > 0, hisses);
    }
}

}  // namespace
}  // namespace tessalune
