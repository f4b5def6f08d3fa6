#include "mods/tarrowfold_npc/occupations.h"
#include "mods/keldrin/villager.h"
#include "mods/tarrowfold_npc/tarrowfold_npc.h"
#include "tools/testing/test_world.h"

namespace tessalune::tarrowfold_npc {
namespace {

using keldrin::Villager;

/// A one-room house on flat stone: its door at (0, 0, 0) in the wall toward -z, a bed, a bench and a chest
/// inside; its villager is brought in by the egg just outside the door.
class Day : public testing::Test {
protected:
    Day() {
        game.fill({{-12, -1, -12}, {12, -1, 12}}, "default:stone");
        game.fill({{-3, 0, 0}, {3, 2, 6}}, "default:cobble");
        game.fill({{-2, 0, 1}, {2, 1, 5}}, "air");
        game.set_node(door, "doors:door_wood_a");
        game.set_node(door.above(), "doors:hidden");
        game.set_node(bed, "beds:bed_bottom");
        game.set_node(bed.offset(0, 0, 1), "beds:bed_top");
        game.set_node({2, 0, 4}, "cottages:bench");
        game.set_node({2, 0, 2}, "default:chest");
    }

    Villager& spawn(std::string_view occupation) {
        ann.place(ItemStack(std::string(TarrowfoldNpc::spawn_egg)), {0, 0, -2});
        game.step();
        ann.submit({{"building_type", "house"},
                    {"occupation_name", std::string(occupation)},
                    {"radius", "8"},
                    {"exit", "Spawn"},
                    {"quit", "true"}});
        game.step();
        const auto found = game.entities(TarrowfoldNpc::villager);
        EXPECT_EQ(found.size(), 1u);
        return *found.back().as<Villager>();
    }
    void at(double hour) { game->clock.set_time_of_day(hour / 24); }
    /// Steps until the test holds, up to the seconds given; tells whether it came to hold.
    template <class Test>
    bool within(double seconds, Test test) {
        for (int steps = 0; steps * 0.05 < seconds; ++steps) {
            game.step(0.05);
            if (test())
                return true;
        }
        return false;
    }
    std::string used(Pos pos) { return game.meta(pos).get_string("keldrin:used"); }

    TestWorld game{{.settings = {"time_speed=0", "log_level=info"}}};
    keldrin::Keldrin& keldrin = game.package<keldrin::Keldrin>();
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, -6});
    const Pos door{0, 0, 0};
    const Pos bed{-2, 0, 4};
};

TEST_F(Day, AtTenItWalksHomeThroughTheDoorClosesItBehindAndGoesToBedAndAtSevenItGetsUp) {
    at(12);
    Villager& mira = spawn("default_basic");
    ASSERT_EQ(mira.record.occupation_name, "default_basic");
    ASSERT_TRUE(mira.record.places_map.contains("bed_primary"));
    game.step(3);

    at(22);
    EXPECT_TRUE(within(30, [&] { return game.node(door).name() != "doors:door_wood_a"; }))
        << "it opens the door";
    EXPECT_TRUE(within(30, [&] { return mira.record.npc_state.movement.is_laying; })) << "and lies down";
    EXPECT_EQ(game.node(door).name(), "doors:door_wood_a") << "closed behind it";
    EXPECT_EQ(used(bed), "true");
    EXPECT_LT(distance(mira.position(), Vec3(bed)), 1.5);
    EXPECT_TRUE(game.logged("walk_to_pos Found path"));
    EXPECT_FALSE(game.logged("Teleporting")) << "it walked";
    // It refuses right-clicks in bed, and keeps lying there all night.
    const double yaw = mira.yaw();
    ann.move_to({-1, -0.5, 3});
    ann.click(mira.ref());
    game.step(20);
    EXPECT_DOUBLE_EQ(mira.yaw(), yaw);
    EXPECT_TRUE(mira.record.npc_state.movement.is_laying);

    at(7);
    EXPECT_TRUE(within(10, [&] { return !mira.record.npc_state.movement.is_laying; }));
    EXPECT_EQ(used(bed), "false");
}

TEST_F(Day, TheMorningTakesTradeAwayAndTheDayGivesItBackAsACasualOrADedicatedTrader) {
    at(12);
    Villager& mira = spawn("default_basic");
    bool casual = false;
    bool dealer = false;
    for (int day = 0; day < 20 && !(casual && dealer); ++day) {
        at(7);
        game.step(6);
        EXPECT_EQ(mira.record.trader_data.trader_status, "none") << "day " << day;
        at(10);
        game.step(6);
        const keldrin::TraderData& trade = mira.record.trader_data;
        casual = casual || trade.trader_status == "casual";
        if (trade.trader_status == "trader") {
            dealer = true;
            EXPECT_TRUE(trade.trade_list.contains("default:apple"))
                << "a trader deals in the goods of its list";
        }
    }
    EXPECT_TRUE(casual);
    EXPECT_TRUE(dealer);
}

TEST_F(Day, AFarmerGetsUpAtSixAlsoAfterANightSkippedInBed) {
    at(12);
    Villager& tam = spawn(farmer);
    ASSERT_EQ(tam.record.occupation_name, farmer);
    at(22);
    ASSERT_TRUE(within(60, [&] { return tam.record.npc_state.movement.is_laying; }));
    // The players slept: the night is skipped to half past five.
    at(5.52);
    game.step(5);
    EXPECT_TRUE(tam.record.npc_state.movement.is_laying);
    at(6);
    EXPECT_TRUE(within(10, [&] { return !tam.record.npc_state.movement.is_laying; }));
    EXPECT_EQ(used(bed), "false");
}

TEST_F(Day, AFarmerDigsRipeWheatAndSetsItAnew) {
    at(9);
    Villager& tam = spawn(farmer);
    for (int x = -4; x <= 4; x += 2)
        game.set_node({x, 0, -5}, "farming:wheat_8");
    at(10);
    EXPECT_TRUE(within(60, [&] {
        return game.node({-4, 0, -5}).name() == "farming:wheat_1" ||
               game.node({0, 0, -5}).name() == "farming:wheat_1" ||
               game.node({4, 0, -5}).name() == "farming:wheat_1";
    }));
    int held = 0;
    for (const std::string& slot : tam.record.inventory)
        if (slot.starts_with("farming:wheat") || slot.starts_with("farming:seed_wheat"))
            held += keldrin::get_item_count(slot);
    EXPECT_GE(held, 1) << "it keeps what it dug";
}

TEST(GrowthStage, RipeCropsStartAgainAndOthersGrowOneStage) {
    EXPECT_EQ(next_growth_stage("farming:wheat_8"), "farming:wheat_1");
    EXPECT_EQ(next_growth_stage("farming:cotton_5"), "farming:cotton_6");
    EXPECT_EQ(next_growth_stage("default:dirt"), "default:dirt");
    EXPECT_EQ(next_growth_stage("default:dirt_with_grass"), "default:dirt_with_grass");
}

}  // namespace
}  // namespace tessalune::tarrowfold_npc
