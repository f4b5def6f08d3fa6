#include "mods/keldrin/keldrin.h"
#include "tools/testing/test_world.h"

namespace tessalune::keldrin {
namespace {

TEST(Package, LoadsWithTheInstructionsThatSteerItsEngine) {
    TestWorld game;
    auto& keldrin = game.package<Keldrin>();
    VillagerRecord villager;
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
    EXPECT_TRUE(bob.chat_lines.empty() || bob.chat_lines.back() != "Mira: Hello!");

    EXPECT_EQ(get_entity_name(ann.player()), "ann");
    EXPECT_TRUE(get_entity_wielded_item(ann.player()));
    const ObjectRef item = game->objects.add_item({0, 10, 0}, "default:dirt");
    ASSERT_TRUE(item);
    EXPECT_EQ(get_entity_name(*item), item->entity_name());
    EXPECT_FALSE(get_entity_wielded_item(*item));
}

}  // namespace
}  // namespace tessalune::keldrin
