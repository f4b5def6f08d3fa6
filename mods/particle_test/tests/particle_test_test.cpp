/*
 * Walks one player past a series of nodes set at the same spot and checks what each gives off,
 * with nodes that must stay silent in the same table.
 */
#include "mods/particle_test/particle_test.h"

#include "tools/testing/test_world.h"

namespace tessalune::particle_test {
namespace {

TEST(Sparks, OnlyPermanentFlamesBlackTulipsAndFloorTorchesGiveThemOff) {
    TestWorld game;
    auto& ann = game.join("ann", Vec3{0, 0, 0});
    const struct {
        std::string node;
        int amount;
    } table[] = {
        {"fire:permanent_flame", 100}, {"flowers:tulip_black", 3}, {"default:torch", 2},
        {"fire:basic_flame", 0},       {"default:torch_wall", 0},  {"default:torch_ceiling", 0},
        {"flowers:tulip", 0},
    };
    for (const auto& [node, amount] : table) {
        game.set_node({3, 1, 3}, node);
        ann.particles.clear();
        // Two and a half seconds leave room for two starts at one a second, hence the check for at
        // least two. The list was cleared after the node was set, so the previous row's spawners
        // are not counted.
        game.step(2.5);
        // Once a second, each a spawner of one second.
        EXPECT_EQ(ann.particles.size() >= 2, amount > 0) << node;
        for (const Particles& particles : ann.particles) {
            EXPECT_EQ(particles.amount, amount) << node;
            EXPECT_DOUBLE_EQ(particles.time, 1);
            EXPECT_EQ(particles.glow, 14);
            EXPECT_TRUE(particles.removed_on_collision);
            EXPECT_GE(particles.pos.min.x, 2.4);
            EXPECT_LE(particles.pos.max.x, 3.6);
        }
    }
}

}  // namespace
}  // namespace tessalune::particle_test
