/*
 * Takes villagers of two jobs, default_basic and farmer, through the hours of a simulated day and
 * checks what they do: walk, sleep, trade, follow and tend crops. A Day test usually spawns one
 * villager through the egg and its form, sets a clock that otherwise stands still, steps the
 * world, and then reads nodes, metadata, the log or the villager's record. The hour has to be set
 * before the steps that should react to it. Actions of unknown length are awaited with within(),
 * while the schedule table, gate search and growth stages are checked directly.
 */
#include "mods/tarrowfold_npc/occupations.h"
#include "mods/keldrin/villager.h"
#include "mods/tarrowfold_npc/tarrowfold_npc.h"
#include "tools/testing/test_world.h"

namespace tessalune::tarrowfold_npc {
namespace {

using keldrin::Villager;
using ::testing::ElementsAre;

/// A one-room house on flat stone: its door at (0, 0, 0) in the wall toward -z, a bed, a bench and a chest
/// inside; its villager is brought in by the egg just outside the door.
class Day : public testing::Test {
protected:
    // The order matters, as later writes replace earlier nodes: the solid cobble block is hollowed
    // to x -2..2, y 0..1, z 1..5, leaving walls and a roof one node thick, and only then come the
    // door and the furniture. The door and the bed take two nodes each, so both halves are set
    // here.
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

    // Goes the way a player does: use the egg, step, answer the form, step again. It expects
    // exactly one villager in the world afterwards, so a test can call it once.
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
    // The clock takes a fraction of a day, so 5.52 becomes 0.23. With time_speed=0 it stays there
    // until the next call, however long the test steps.
    void at(double hour) { game->clock.set_time_of_day(hour / 24); }
    /// Steps until the test holds, up to the seconds given; tells whether it came to hold.
    template <class Test>
    bool within(double seconds, Test test) {
        // The test is asked after each step, not before the first. A limit of 30 seconds allows
        // 600 steps of 0.05 s.
        for (int steps = 0; steps * 0.05 < seconds; ++steps) {
            game.step(0.05);
            if (test())
                return true;
        }
        return false;
    }
    std::string used(Pos pos) { return game.meta(pos).get_string("keldrin:used"); }

    // Must stay the first member: the two references below are initialised from it, and members
    // are built in the order of their declaration.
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
    // The evening walk needs a bed assigned at spawning, so the test stops here if there is none.
    ASSERT_TRUE(mira.record.places_map.contains("bed_primary"));
    game.step(3);

    at(22);
    // Any name but the closed one counts as open. The door is polled because it is open for only
    // part of the walk, and by the time the villager lies down it must be shut again.
    EXPECT_TRUE(within(30, [&] { return game.node(door).name() != "doors:door_wood_a"; }))
        << "it opens the door";
    EXPECT_TRUE(within(30, [&] { return mira.record.npc_state.movement.is_laying; })) << "and lies down";
    EXPECT_EQ(game.node(door).name(), "doors:door_wood_a") << "closed behind it";
    EXPECT_EQ(used(bed), "true");
    EXPECT_LT(distance(mira.position(), Vec3(bed)), 1.5);
    // The position alone can't tell a walk from a jump to the bed, so the log has to show a path
    // found and no teleport.
    EXPECT_TRUE(game.logged("walk_to_pos Found path"));
    EXPECT_FALSE(game.logged("Teleporting")) << "it walked";
    // It refuses right-clicks in bed, and keeps lying there all night.
    const double yaw = mira.yaw();
    // Ann goes inside, next to the bed, before she clicks. An unchanged yaw shows that the
    // villager did not turn to her.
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
    // Which status a day brings varies, so days are repeated until both kinds have been seen, at
    // most 20 times. Each round sets the clock back from eleven to seven, and the morning must
    // clear whatever status the round before left.
    for (int day = 0; day < 20 && !(casual && dealer); ++day) {
        at(7);
        game.step(6);
        EXPECT_EQ(mira.record.trader_data.trader_status, "none") << "day " << day;
        at(11);
        game.step(6);
        const keldrin::TraderData& trade = mira.record.trader_data;
        casual = casual || trade.trader_status == "casual";
        if (trade.trader_status == "trader") {
            dealer = true;
            EXPECT_TRUE(trade.trade_list.contains("default:apple"))
                << "a trader deals in the goods of its list";
            EXPECT_FALSE(trade.sell_offers.empty()) << "it sets out wares to sell, not only iron to buy with";
        }
    }
    EXPECT_TRUE(casual);
    EXPECT_TRUE(dealer);
}

TEST_F(Day, AVillagerHasItsJobsGoodsFromTheStartSoAsATraderItTradesBeforeItsTradingHour) {
    // Three o'clock lies before the hour that hands out a trading status. The goods must therefore
    // come from spawning itself, and the status is set by hand below.
    at(3);
    Villager& mira = spawn("default_basic");
    for (const keldrin::TradeGood& good : keldrin.occupations.find("default_basic")->trade_goods)
        EXPECT_TRUE(mira.record.trader_data.trade_list.contains(good.name)) << good.name;
    keldrin.set_trading_status(mira.record, "trader");
    EXPECT_FALSE(mira.record.trader_data.buy_offers.empty()) << "it buys its goods with its iron";
    EXPECT_FALSE(keldrin.occupations.find(farmer)->trade_goods.empty());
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
    // Five ripe plants at x = -4, -2, 0, 2 and 4, in front of the house and within the radius of 8
    // given at spawning.
    for (int x = -4; x <= 4; x += 2)
        game.set_node({x, 0, -5}, "farming:wheat_8");
    at(10);
    EXPECT_TRUE(within(60, [&] {
        return game.node({-4, 0, -5}).name() == "farming:wheat_1" ||
               game.node({0, 0, -5}).name() == "farming:wheat_1" ||
               game.node({4, 0, -5}).name() == "farming:wheat_1";
    }));
    // Adds up stack sizes, not slots, and takes wheat and seeds alike, since either may come from
    // digging.
    int held = 0;
    for (const std::string& slot : tam.record.inventory)
        if (slot.starts_with("farming:wheat") || slot.starts_with("farming:seed_wheat"))
            held += keldrin::get_item_count(slot);
    EXPECT_GE(held, 1) << "it keeps what it dug";
}

TEST_F(Day, TheHoursThatBothJobsKeep) {
    // Each entry by its program, its chance and whether it becomes the state program.
    const auto hour = [&](std::string_view job, int hour) {
        // Builds one string for each entry, such as "keldrin:walk_to_pos 75" or "keldrin:idle
        // state", in schedule order. ElementsAre then checks the order as well as the content. An
        // unknown job gives an empty list.
        std::vector<std::string> entries;
        for (const auto& [name, def] : keldrin.occupations.registered_occupations())
            if (name == job)
                for (const keldrin::ScheduleEntry& entry : def.schedules_entries.at(hour))
                    entries.push_back(entry.program_name +
                                      (entry.chance ? fmt::format(" {}", *entry.chance) : "") +
                                      (entry.is_state_program ? " state" : ""));
        return entries;
    };
    EXPECT_THAT(hour("default_basic", 7), ElementsAre("keldrin:internal_property_change", "keldrin:use_bed",
                                                      "keldrin:walk_to_pos 75", "keldrin:idle state"));
    EXPECT_THAT(hour("default_basic", 10), ElementsAre("keldrin:walk_to_pos 75"));
    EXPECT_THAT(hour(farmer, 6), ElementsAre("keldrin:internal_property_change", "schedules:default:wake_up",
                                             "keldrin:walk_to_pos 75", "keldrin:idle state"));
    for (const std::string_view job : {std::string_view("default_basic"), std::string_view(farmer)})
        EXPECT_THAT(hour(job, 22),
                    ElementsAre("keldrin:walk_to_pos", "keldrin:use_bed", "keldrin:idle state"))
            << job;
}

TEST_F(Day, FollowOnceAskedAndStopWhenToldEvenRightAfterAStop) {
    at(12);
    Villager& mira = spawn("default_basic");
    const keldrin::Dialogue* hello = nullptr;
    // Keys start at 1, so the loop includes size() itself. The line is found by its text, which
    // keeps the test independent of its key.
    for (int key = 1; key <= int(keldrin.dialogue.size()); ++key)
        if (keldrin.dialogue.find(key)->text == "Hello!")
            hello = keldrin.dialogue.find(key);
    ASSERT_TRUE(hello && hello->responses && hello->responses->size() == 2u);
    const keldrin::Response& follow = hello->responses->at(0);
    const keldrin::Response& stop = hello->responses->at(1);
    ASSERT_EQ(follow.text, "Follow");
    ASSERT_EQ(stop.text, "Stop following");
    // Returns the running follow process itself, or null when something else runs. Comparing the
    // references tells a process that goes on from a new one of the same program.
    const auto following = [&] {
        const keldrin::ProcessRef current = keldrin.engine.get_current_process(mira.record);
        return current && current->program_name == "keldrin:follow" ? current : nullptr;
    };

    follow.action(mira, ann.player());
    const keldrin::ProcessRef first = following();
    ASSERT_TRUE(first);
    follow.action(mira, ann.player());
    EXPECT_EQ(following(), first) << "a second Follow starts nothing";

    // Asked to follow again before it has stopped, it goes on.
    stop.action(mira, ann.player());
    ASSERT_FALSE(ann.chat_lines.empty());
    EXPECT_EQ(ann.chat_lines.back(), mira.record.npc_name + ": Ok!");
    // No step lies between the stop and this call, so the process has not yet acted on the stop.
    // The new request must cancel it and keep the same process.
    follow.action(mira, ann.player());
    game.step(3);
    EXPECT_EQ(following(), first);

    stop.action(mira, ann.player());
    game.step(3);
    EXPECT_FALSE(following());
}

TEST_F(Day, AFarmerWalksToTheFirstGateOfItsAreaThatOpensOntoItsField) {
    at(12);
    Villager& tam = spawn(farmer);
    // The area is stored as two serialized corners in the metadata of the plot marker, which is
    // where the program is expected to look for it.
    const Pos home = tam.record.places_map.at("home_plotmarker").pos;
    game.meta(home).set_string("keldrin:area_pos1", serialize(Value(Vec3{-8, 0, -10})));
    game.meta(home).set_string("keldrin:area_pos2", serialize(Value(Vec3{8, 2, -3})));
    // First in the search, a gate onto bare ground; then an open gate turned east onto wheat; last, a
    // closed one onto cotton.
    game.set_node({-5, 0, -8}, "cottages:gate_closed", 0);
    game.set_node({5, 0, -8}, "cottages:gate_open", 1);
    game.set_node({6, 0, -8}, "farming:wheat_3");
    game.set_node({0, 0, -6}, "cottages:gate_closed", 0);
    game.set_node({0, 0, -5}, "farming:cotton_2");
    // Anything still queued would run first and hide the result, so the queue is emptied before
    // the program is added.
    tam.record.execution.process_queue.clear();
    keldrin.engine.enqueue_program(tam.record, "tarrowfold_npc:farmer:walk_to_field", keldrin::make_args(),
                                   {});
    keldrin.engine.execute_process(tam.record);
    const keldrin::ProcessRef walk = keldrin.engine.get_current_process(tam.record);
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->program_name, "keldrin:walk_to_pos");
    // The target is the wheat node behind the gate at (5, 0, -8), not the gate: a gate with param2
    // 1 opens toward +x, giving (6, 0, -8). The bare first gate is passed over, and the cotton
    // gate comes too late.
    EXPECT_EQ((*walk->arguments)["end_pos"].position(), (Vec3{6, 0, -8}));
}

TEST(GrowthStage, RipeCropsStartAgainAndOthersGrowOneStage) {
    EXPECT_EQ(next_growth_stage("farming:wheat_8"), "farming:wheat_1");
    EXPECT_EQ(next_growth_stage("farming:cotton_5"), "farming:cotton_6");
    EXPECT_EQ(next_growth_stage("default:dirt"), "default:dirt");
    // An underscore alone does not make a crop: without a stage number at its end the name comes
    // back unchanged.
    EXPECT_EQ(next_growth_stage("default:dirt_with_grass"), "default:dirt_with_grass");
}

}  // namespace
}  // namespace tessalune::tarrowfold_npc
