/*
 * Loads the whole package into a test world and checks its outward effects: engine instructions,
 * chat, entity names and particles. Each test builds its own world, and the players who join it
 * record what they are sent.
 */
#include "mods/keldrin/keldrin.h"
#include "tools/testing/test_world.h"

namespace tessalune::keldrin {
namespace {

TEST(Package, LoadsWithTheInstructionsThatSteerItsEngine) {
    TestWorld game;
    auto& keldrin = game.package<Keldrin>();
    VillagerRecord villager;
    // The test registers just the program; the instruction it queues has to come from the package.
    // One routine call of 1 second both starts the program and runs that instruction, so the
    // interval is 4 right afterwards.
    keldrin.engine.register_program("t:rest", [](Engine& e, VillagerRecord& v, const Args&) {
        e.enqueue(v, "keldrin:set_process_interval", make_args(Value::map({{"interval", 4}})));
    });
    keldrin.engine.enqueue_program(villager, "t:rest", make_args(), {});
    keldrin.engine.execution_routine(villager, 1);
    EXPECT_EQ(villager.execution.scheduler_interval, 4);
}

TEST(Package, TellsPlayersFromEntitiesAndSpeaksToOnePlayer) {
    TestWorld game;
    auto& ann = game.join("ann", Vec3{0, 10, 0});
    auto& bob = game.join("bob", Vec3{2, 10, 0});
    const auto& keldrin = game.package<Keldrin>();
    keldrin.chat("Mira", "ann", "Hello!");
    EXPECT_EQ(ann.chat_lines.back(), "Mira: Hello!");
    // The emptiness check comes first because back() must not be called on an empty vector, and
    // Bob may have received no chat at all.
    EXPECT_TRUE(bob.chat_lines.empty() || bob.chat_lines.back() != "Mira: Hello!");

    EXPECT_EQ(get_entity_name(ann.player()), "ann");
    EXPECT_TRUE(get_entity_wielded_item(ann.player()));
    const ObjectRef item = game->objects.add_item({0, 10, 0}, "default:dirt");
    ASSERT_TRUE(item);
    // A dropped item has no player name, so its entity name is used, and it wields nothing.
    EXPECT_EQ(get_entity_name(*item), item->entity_name());
    EXPECT_FALSE(get_entity_wielded_item(*item));
}

TEST(Package, ABurstOfParticlesFliesTwoNodesAndFalls) {
    TestWorld game;
    auto& ann = game.join("ann", Vec3{0, 10, 0});
    const auto& keldrin = game.package<Keldrin>();
    keldrin.effect({1, 10, 1}, 12, "heart.png");
    ASSERT_FALSE(ann.particles.empty());
    const Particles& burst = ann.particles.back();
    EXPECT_EQ(burst.amount, 12);
    EXPECT_EQ(burst.time, 0.25);
    // Equal minimum and maximum mean that all 12 particles start at the same point; the spread
    // comes from the velocity range alone.
    EXPECT_EQ(burst.pos.min, (Vec3{1, 10, 1}));
    EXPECT_EQ(burst.pos.max, (Vec3{1, 10, 1}));
    EXPECT_EQ(burst.velocity.min, (Vec3{-2, -2, -2}));
    EXPECT_EQ(burst.velocity.max, (Vec3{2, 2, 2}));
    EXPECT_EQ(burst.acceleration.min, (Vec3{0, -10, 0}));
    EXPECT_EQ(burst.acceleration.max, (Vec3{0, -10, 0}));
    EXPECT_EQ(burst.lifetime.min, 0.1);
    EXPECT_EQ(burst.lifetime.max, 1);
    EXPECT_EQ(burst.size.min, 0.5);
    EXPECT_EQ(burst.size.max, 1);
    EXPECT_EQ(burst.glow, 0);
    EXPECT_EQ(burst.texture, "heart.png");
}

}  // namespace
}  // namespace tessalune::keldrin
