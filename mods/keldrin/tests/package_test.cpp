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

}  // namespace
}  // namespace tessalune::keldrin
