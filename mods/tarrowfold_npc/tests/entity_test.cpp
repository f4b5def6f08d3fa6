/*
 * Tests the villager entity in a small simulated world: its registered body and egg, what hurts
 * it, how it takes a punch, and what it drops. Each test starts from the same fixture with a stone
 * floor and a joined player, and spawn() advances the world one step so that a villager is set up
 * before it is looked at.
 */
#include "mods/keldrin/keldrin.h"
#include "mods/keldrin/villager.h"
#include "mods/tarrowfold_npc/tarrowfold_npc.h"
#include "tools/testing/test_world.h"

namespace tessalune::tarrowfold_npc {
namespace {

using keldrin::Villager;

/// The village's villager as the framework gives it a body: flat stone, and ann to keep the land active.
class VillageVillager : public testing::Test {
protected:
    // The upper layer of stone is at y = -1 and reaches half a node higher, so things stand on the
    // floor at y = -0.5.
    VillageVillager() { game.fill({{-12, -2, -12}, {12, -1, 12}}, "default:stone"); }

    Villager& spawn(Vec3 pos, const Value& state = {}) {
        Villager& villager = *game.spawn(TarrowfoldNpc::villager, pos, state).as<Villager>();
        // The villager's record is set up in its first step, so without this the tests would see
        // it unfinished. The reference stays owned by the world.
        game.step();
        return villager;
    }
    // A single damage group with a full interval of 1.0, which is also the time passed with each
    // punch here, so the blow counts in full.
    static ToolCapabilities blow(double fleshy) {
        return {.full_punch_interval = 1.0, .damage_groups = {{"fleshy", fleshy}}};
    }

    // The clock stands still, so no change of hour disturbs a test. The world is declared before
    // the player, who joins it during construction.
    TestWorld game{{.settings = {"time_speed=0"}}};
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, -6});
};

TEST_F(VillageVillager, ItsBodyAndItsEgg) {
    const ItemDef& egg = game->content.item(TarrowfoldNpc::spawn_egg);
    EXPECT_EQ(egg.description, "NPC Spawner");
    EXPECT_EQ(egg.inventory_image,
              "mobs_chicken_egg.png^(default_brick.png^[mask:mobs_chicken_egg_overlay.png)");

    Villager& villager = spawn({0, -0.5, 0});
    EXPECT_EQ(villager.kind(), Mob::Kind::npc);
    EXPECT_TRUE(villager.record.initialized) << "its first step gave it its life";
    EXPECT_GE(villager.health_value(), 10);
    EXPECT_LE(villager.health_value(), 20);
    EXPECT_EQ(villager.properties->collision_box, (Box{-0.2, 0, -0.2, 0.2, 1.8, 0.2}));
    EXPECT_EQ(villager.properties->selection_box, villager.properties->collision_box);
    EXPECT_EQ(villager.properties->mesh, "character.b3d");
    EXPECT_EQ(villager.properties->step_height, 0.6);
    EXPECT_TRUE(villager.properties->makes_footstep_sound);
    EXPECT_EQ(villager.properties->textures, std::vector<std::string>{"npc_male1.png"});
    EXPECT_EQ(villager.animation->frames, (FrameRange{0, 79})) << "standing";
}

TEST_F(VillageVillager, NeitherLavaNorWaterHurtsItButALongFallDoes) {
    // The liquids replace the upper layer of stone, so the villagers spawned at y = -1.5 stand on
    // the lower layer with their feet at the bottom of the liquid.
    game.set_node({0, -1, 0}, "default:lava_source");
    game.set_node({3, -1, 0}, "default:water_source");
    Villager& in_lava = spawn({0, -1.5, 0});
    Villager& in_water = spawn({3, -1.5, 0});
    // Starting health varies from 10 to 20, so the tests compare with the value before and not
    // with a fixed number.
    const double lava_health = in_lava.health_value();
    const double water_health = in_water.health_value();
    game.step(3);
    EXPECT_EQ(in_lava.health_value(), lava_health);
    EXPECT_EQ(in_water.health_value(), water_health);

    // A fall of 8 nodes costs 3 and one of 5 costs nothing. The height also sets the column, x =
    // -12 and x = -9, so the two don't land on each other; -12 is the edge of the floor, so a
    // greater height would need a wider one.
    for (const auto& [height, lost] : {std::pair{8, 3}, std::pair{5, 0}}) {
        Villager& faller = spawn({-4.0 - height, -0.5 + height, 4});
        const double before = faller.health_value();
        game.step(3);
        EXPECT_NEAR(faller.position().y, -0.5, 0.01) << height;
        EXPECT_EQ(faller.health_value(), before - lost) << "from " << height << " nodes";
    }
}

TEST_F(VillageVillager, APunchHurtsItButSendsNoVillagerAfterThePuncher) {
    Villager& punched = spawn({0, -0.5, -3});
    Villager& neighbour = spawn({2, -0.5, -3});
    // Replaces the random starting health, so that a blow of 4 has to leave exactly 16.
    punched.own.health = punched.own.old_health = 20.0;
    punched.punch(ann.player(), 1.0, blow(4));
    EXPECT_EQ(punched.health_value(), 16) << "armour 100 lets a fleshy blow through whole";
    const Vec3 before = neighbour.position();
    game.step(3);
    EXPECT_EQ(neighbour.position(), before);
    // It starts 3 nodes from the player, so this leaves half a node of slack but would catch it
    // closing in.
    EXPECT_GT(distance(punched.position(), ann->position()), 2.5) << "knocked back, never drawn in";
}

TEST_F(VillageVillager, ItDropsWoodApplesAndAnAxeAndAChildNothing) {
    int apples = 0;
    int axes = 0;
    // Enough deaths to see the rarer drops: with one axe in five, about 8 are expected. The limits
    // below are wide, at most 19 axes and 79 apples.
    constexpr int deaths = 40;
    for (int i = 0; i < deaths; ++i) {
        Villager& villager = spawn({0, -0.5, -3});
        const int before = game.dropped("default:wood");
        // 100 is far above the greatest health of 20, so one punch kills.
        villager.punch(ann.player(), 1.0, blow(100));
        game.step();
        // Wood from earlier deaths still counts in the total, so each death is measured by the
        // difference.
        const int dropped = game.dropped("default:wood") - before;
        EXPECT_GE(dropped, 1) << "every time";
        EXPECT_LE(dropped, 3);
        // Taken over as running totals, not added up, so after the last round they cover all the
        // deaths.
        apples = game.dropped("default:apple");
        axes = game.dropped("default:axe_stone");
    }
    EXPECT_GT(apples, 0);
    EXPECT_LT(apples, deaths * 2);
    EXPECT_GT(axes, 0);
    EXPECT_LT(axes, deaths / 2);

    // The child state is passed in at spawning, so the villager is a child from its first step.
    Villager& child = spawn({0, -0.5, -3}, Value::map({{"child", true}}));
    const int before = game.dropped("default:wood");
    child.punch(ann.player(), 1.0, blow(100));
    game.step();
    EXPECT_EQ(game.dropped("default:wood"), before) << "a child drops nothing";
}

}  // namespace
}  // namespace tessalune::tarrowfold_npc
