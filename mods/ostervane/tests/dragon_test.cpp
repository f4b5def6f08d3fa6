#include <gmock/gmock.h>

#include "mods/ostervane/ostervane.h"
#include "tools/testing/test_world.h"

namespace tessalune::ostervane {
namespace {

/// A stone field with a player beside it.
struct Field : testing::Test {
    Field() {
        game->clock.set_time_of_day(0.5);
        game.fill({{-32, -1, -32}, {32, -1, 32}}, "default:stone");
    }

    Dragon& spawn_dragon(int age, Vec3 pos = {0, 0, 0}, std::string_view kind = fire_dragon) {
        return *package.spawn_dragon(pos, kind, false, age).as<Dragon>();
    }

    TestWorld game{{.settings = {"time_speed=0", "simple_spawning=false"}}};
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0, -12});
    Ostervane& package = game.package<Ostervane>();
};

TEST_F(Field, SpawnedDragonsGrowThroughFourStagesByAge) {
    struct Case {
        int age, stage;
        double scale;
    };
    for (const auto& [age, stage, scale] :
         {Case{20, 1, 0.2}, Case{50, 2, 0.5}, Case{75, 3, 0.75}, Case{76, 4, 0.76}}) {
        const Dragon& dragon = spawn_dragon(age);
        EXPECT_EQ(dragon.stage, stage) << age;
        EXPECT_DOUBLE_EQ(dragon.growth_scale, scale) << age;
        EXPECT_EQ(dragon.recall("child").flag_or(false), age <= 25) << age;
    }
}

}  // namespace
}  // namespace tessalune::ostervane
