/*
 * Checks a villager's life from its first step to its return after a restart: how it gets its
 * gender, age, name, looks, job and goods, and how it answers clicks. The Hamlet package registers
 * a kind of villager and a baker's job once the packages are loaded; the fixture then spawns
 * villagers of that kind, bare or as bakers. Results are read from the record, which is saved, and
 * from the object's properties, which decide its looks. The engine runs a villager's processes and
 * callbacks as the world steps, so checks on them often need a step first. References to villagers
 * do not survive a restart.
 */
#include <numbers>
#include <set>

#include "mods/keldrin/keldrin.h"
#include "mods/keldrin/villager.h"
#include "tools/testing/test_world.h"

namespace tessalune::keldrin {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

constexpr Box villager_box{-0.35, -1.0, -0.35, 0.35, 0.8, 0.35};

/// A hamlet's villagers: a kind of villager, their names, a baker's job with its day, and stand-ins for the
/// instructions that seat and bed them.
class Hamlet : public Package {
public:
    explicit Hamlet(const Services& services) : Package(services) {
        // The registrations wait for on_loaded because they reach into Keldrin's registries and
        // engine, which have to be there first.
        schedule.on_loaded.add([this] {
            auto& keldrin = packages.get<Keldrin>();
            keldrin.register_villager("hamlet:npc",
                                      {{.type = "npc",
                                        .owner = "",
                                        .order = "follow",
                                        .collisionbox = villager_box,
                                        .texture_list = mobs::TextureSets{{"npc_male1.png"}},
                                        .child_texture = mobs::TextureSets{{"npc_child_male1.png"}},
                                        .stepheight = 0.6},
                                       {}});
            for (const char* name : {"Mira", "Ilse"})
                keldrin.info_registry.register_name(name, {"female"});
            keldrin.info_registry.register_name("Oren", {"male"});
            keldrin.info_registry.register_texture("npc_child_female1.png", {"female", "child"});
            keldrin.info_registry.register_texture("npc_child_male1.png", {"male", "child"});
            Engine& engine = keldrin.engine;
            // One round of kneading queues a wait of 3 seconds. Sleeping waits 50, long enough to
            // be still under way when a test saves, restarts and looks again.
            engine.register_program("hamlet:knead", [](Engine& e, VillagerRecord& v, const Args&) {
                e.enqueue(v, "keldrin:wait", make_args(Value::map({{"time", 3}})));
            });
            engine.register_program("hamlet:sleep", [](Engine& e, VillagerRecord& v, const Args&) {
                e.enqueue(v, "keldrin:wait", make_args(Value::map({{"time", 50}})));
            });
            for (const char* pose : {"keldrin:sit", "keldrin:lay"})
                engine.register_instruction(pose,
                                            [](Engine&, VillagerRecord&, const Args&) { return Value(); });
            // The callback does nothing itself. Once the lay instruction has run, it stands among
            // the monitor's pending callbacks, which is how a test sees that the instruction was
            // carried out.
            engine.register_callback(callback_type::instruction, "keldrin:lay", "hamlet:laid",
                                     [](Engine&, VillagerRecord&) {});
            // Bread has a fixed count of 4, while flour is drawn between 2 and 2, so the draw
            // takes place but its result is certain.
            keldrin.occupations.register_occupation(
                "hamlet:baker",
                {.textures = {{"npc_male_baker.png", {"male", "adult", "hamlet:baker"}},
                              {"npc_female_baker.png", {"female", "adult", "hamlet:baker"}}},
                 .initial_inventory = {{"farming:bread", 4}, {"farming:flour", {}, true, 2, 2}},
                 .properties = OccupationProperties{"casual", false},
                 .state_program = StateProgram{"hamlet:knead", Value::map({{"loaves", 3}})},
                 .schedules_entries = {{22, {{"hamlet:sleep", make_args(), {}, false}}}}});
        });
    }
};

struct VillagerTest : testing::Test {
    VillagerTest()
        : game({.settings = {"time_speed=0", "log_level=info"}}, game_with(package_entry<Hamlet>("hamlet"))) {
        // Nodes are centred on whole coordinates, so the top of this floor lies at y = -0.5, the
        // height at which ann joins and a villager's feet come to rest.
        game.fill({{-16, -4, -16}, {16, -1, 16}}, "default:stone");
    }

    // A villager spawned without a saved state has no life yet: a test calls initialize, or the
    // first step does so.
    Villager& spawn(Vec3 pos = {0, 0, 0}, const Value& state = {}) {
        return *game.spawn("hamlet:npc", pos, state).as<Villager>();
    }
    // Gender and job are fixed here and the rest is left to initialize. With no stats passed, the
    // villager comes out as an adult.
    Villager& baker(Vec3 pos = {0, 0, 0}) {
        Villager& v = spawn(pos);
        const NpcInfo info{.occupation_name = "hamlet:baker", .gender = "female"};
        v.initialize(pos, nullptr, &info);
        return v;
    }
    // For use after a restart; at() throws if no villager came back, where an index would give a
    // bad reference.
    Villager& only_villager() { return *game.entities("hamlet:npc").at(0).as<Villager>(); }

    TestWorld game;
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, -3});
    Keldrin& keldrin = game.package<Keldrin>();
};

TEST_F(VillagerTest, ABakerIsGivenItsWholeLife) {
    Villager& mira = baker();
    const VillagerRecord& v = mira.record;
    EXPECT_TRUE(v.initialized);
    EXPECT_EQ(v.gender, "female");
    EXPECT_EQ(v.age, "adult");
    // Among the women's names, the village's as well as the hamlet's.
    EXPECT_THAT(keldrin.info_registry.get_names({"female"}, SearchCriterion::all_match),
                testing::Contains(v.npc_name));
    EXPECT_THAT(v.npc_id, testing::MatchesRegex("[1-9][0-9][0-9][0-9]:" + v.npc_name));
    EXPECT_EQ(v.selected_texture, "npc_female_baker.png");
    EXPECT_EQ(mira.properties->textures, std::vector<std::string>{"npc_female_baker.png"});
    EXPECT_EQ(mira.own.base_texture, mobs::TextureSet{"npc_female_baker.png"});
    EXPECT_EQ(v.occupation_name, "hamlet:baker");
    // Slot 0 holds the purse of 5 to 10 iron lumps, and the job's items follow from slot 1 in the
    // order of its definition.
    EXPECT_THAT(get_item_count(v.inventory[0]), testing::AllOf(testing::Ge(5), testing::Le(10)));
    EXPECT_EQ(get_item_name(v.inventory[0]), "default:iron_lump");
    EXPECT_THAT(std::vector(v.inventory.begin() + 1, v.inventory.begin() + 4),
                ElementsAre("farming:bread 4", "farming:flour 2", ""));
    EXPECT_EQ(v.trader_data.trader_status, "casual");
    EXPECT_FALSE(v.gift_data.enable_gift_items_hints);
    EXPECT_EQ(v.can_receive_gifts, v.can_have_relationship);
    ASSERT_TRUE(v.execution.state_process);
    EXPECT_EQ(v.execution.state_process->program_name, "hamlet:knead");
    EXPECT_EQ((*v.execution.state_process->arguments)["loaves"], Value(3));
    EXPECT_EQ(v.schedules.generic.at(0).at(22).entries[0].program_name, "hamlet:sleep");
    EXPECT_EQ(mira.own.remove_ok, false);
    EXPECT_EQ(mira.properties->nametag, "");

    // Another baker's day is its own: what one villager's program does to its arguments stays with it.
    Villager& ilse = baker({3, 0, 0});
    // Arguments are held by pointer, so this compares addresses, not contents. The two bakers'
    // arguments are equal but must not be one object, or a program changing its own would change
    // the other's.
    EXPECT_NE(ilse.record.execution.state_process->arguments, v.execution.state_process->arguments);
    EXPECT_NE(ilse.record.schedules.generic.at(0).at(22).entries[0].arguments,
              v.schedules.generic.at(0).at(22).entries[0].arguments);
}

TEST_F(VillagerTest, AVillagerComesBackWholeAndAnAutosaveChangesNothing) {
    Villager& mira = baker({2, 0, 2});
    mira.record.places_map["bed_primary"] = {"bed_primary", {4, 0, 5}, {5, 0, 5}, "owned"};
    game.step(4.2);
    const VillagerRecord& v = mira.record;
    ASSERT_EQ(v.execution.process_queue.size(), 1u);
    EXPECT_EQ(v.execution.process_queue.front(), v.execution.state_process) << "the state process runs";
    // Interrupting puts the sleep at the front of the queue and hangs the state process on it as
    // the one to resume, so the save has to cope with a paused process inside a running one.
    keldrin.engine.interrupt(mira.record, "hamlet:sleep", make_args(), {});
    ASSERT_EQ(v.execution.process_queue.front()->interrupted_process, v.execution.state_process);

    const Value saved = mira.save();
    const Vec3 pos = mira.position();
    game->save();
    game.step_until([] { return false; }, 0);
    EXPECT_EQ(mira.save(), saved) << "an autosave changes nothing";
    EXPECT_EQ(mira.state(), "stand");

    // The restart destroys the villager and its record, so what is compared afterwards is copied
    // or loaded from the saved value beforehand.
    const VillagerRecord before = VillagerRecord::load(saved["section"]);
    game.restart();
    game.join("ann", Vec3{0, -0.5, -3});
    game.step();
    Villager& again = only_villager();
    const VillagerRecord& w = again.record;
    EXPECT_EQ(w.npc_name, before.npc_name);
    EXPECT_EQ(w.npc_id, before.npc_id);
    EXPECT_EQ(w.selected_texture, "npc_female_baker.png");
    EXPECT_EQ(again.properties->textures, std::vector<std::string>{"npc_female_baker.png"});
    EXPECT_EQ(w.inventory, before.inventory);
    EXPECT_EQ(w.places_map.at("bed_primary").access_node, (Pos{5, 0, 5}));
    EXPECT_NEAR(again.position().x, pos.x, 1e-9);
    // One step later the timers stand one step on: their phases are kept, not begun again.
    EXPECT_NEAR(w.execution.scheduler_timer, before.execution.scheduler_timer + 0.05, 1e-9);
    const auto& sleeping = w.execution.process_queue.front()->execution_context;
    EXPECT_NEAR(sleeping.instr_timer,
                before.execution.process_queue.front()->execution_context.instr_timer + 0.05, 1e-9);
    ASSERT_EQ(w.execution.process_queue.size(), 1u);
    EXPECT_EQ(w.execution.process_queue.front()->program_name, "hamlet:sleep");
    // This compares identity: the queue and the record must lead to the same loaded process. With
    // two equal copies, the queue would resume one while the record went on describing the other.
    EXPECT_EQ(w.execution.process_queue.front()->interrupted_process, w.execution.state_process)
        << "the paused state process is one entry, as it was";
    EXPECT_EQ(w.execution.state_process_counter, before.execution.state_process_counter);
    EXPECT_EQ(w.schedules.lock, before.schedules.lock);
    EXPECT_EQ(w.schedules.generic.at(0).at(22).entries[0].program_name, "hamlet:sleep");
    EXPECT_EQ(saved["section"]["schedules"]["generic"]["0"]["job"], Value("hamlet:baker"))
        << "the day went by its job's name";
}

TEST_F(VillagerTest, AChildLooksLikeTheFrameworksChildAndKeepsItsTexture) {
    // Two adults and no child put the adult bound at 25 percent, so about three in four come out
    // as children, and forty tries all but rule out finding none.
    const NpcStats stats{.adult_total = 2};
    Villager* child = nullptr;
    for (int i = 0; i < 40 && !child; ++i) {
        Villager& v = spawn({static_cast<double>(i % 8) * 2 - 8, 0, 4});
        v.initialize(v.position(), &stats, nullptr);
        if (v.record.is_child)
            child = &v;
    }
    ASSERT_TRUE(child);
    EXPECT_EQ(child->own.child, true);
    EXPECT_FALSE(child->record.can_have_relationship || child->record.can_receive_gifts);
    EXPECT_FALSE(child->record.occupation_name);
    const std::string texture = "npc_child_" + child->record.gender + "1.png";
    EXPECT_EQ(child->record.selected_texture, texture);
    EXPECT_EQ(child->properties->collision_box, (Box{villager_box.min / 2, villager_box.max / 2}));
    EXPECT_EQ(child->properties->visual_size, (Vec3{0.5, 0.5, 1}));
    game.step(3);
    // Position plus the box's lower edge gives the height of the feet. That edge is -0.5 for the
    // halved box, so the child's position settles near y = 0 on a floor whose top is at -0.5.
    EXPECT_NEAR(child->position().y + child->properties->collision_box.min.y, -0.5, 0.05) << "it stands";
    EXPECT_EQ(child->properties->textures, std::vector<std::string>{texture});
    EXPECT_TRUE(game.logged("Corrected textures on NPC child"));
    // The check that made the correction now has an interval of 60 seconds, too long for a loaded
    // child to wait in the wrong texture.
    EXPECT_EQ(keldrin.texture_check.interval, 60);

    // Loaded again, it wears its own texture at once, not the definition's until the next correction.
    Villager& again = spawn({0, 0, 6}, child->save());
    EXPECT_EQ(again.properties->textures, std::vector<std::string>{texture});
    EXPECT_EQ(again.properties->collision_box, child->properties->collision_box);
}

TEST_F(VillagerTest, AJobsLinesAreCappedAndItsItemsCounted) {
    // The items cover two odd cases: ale has a minimum but no maximum and falls back to its count
    // of 2, and a cup without a count leaves its slot empty.
    keldrin.occupations.register_occupation(
        "hamlet:host",
        {.dialogues = DialogueSet{.type = "mix",
                                  .data = {{.text = "Ale?", .tags = Tags{"tavern"}}},
                                  .tags = {"tavern"},
                                  .max_count = 3,
                                  .disable_gift_item_dialogues = true},
         .initial_inventory = {{"farming:ale", 2, true, 1, std::nullopt}, {"farming:cup", {}}}});
    // Keys go up by one as lines are registered, so the first of the six lines below is own + 1.
    const int own = keldrin.occupations.find("hamlet:host")->dialogues->keys.at(0);
    // Six lines are more than either cap allows, 3 for the host and 4 for the regular, so it is
    // the cap that ends the filling.
    for (int i = 0; i < 6; ++i)
        keldrin.dialogue.register_dialogue({.text = "More ale?", .tags = Tags{"tavern", "unisex"}});
    keldrin.occupations.register_occupation(
        "hamlet:regular", {.dialogues = DialogueSet{.type = "tags", .tags = {"tavern", "unisex"}}});

    Villager& host = spawn();
    // This villager never went through initialize, so the gender and age that the choice of
    // texture needs are set by hand. The hints start out filled so that their clearing shows.
    host.record.dialogues.hints = {1, 2, 3, 4};
    host.record.gender = "male";
    host.record.age = "adult";
    keldrin.occupations.initialize_occupation_values(host, "hamlet:host");
    // A mix takes the job's own lines first and then the lines with its tag. The own line carries
    // that tag as well and is met again, so the cap of 3 leaves room for own + 1 alone.
    EXPECT_THAT(host.record.dialogues.normal, ElementsAre(own, own, own + 1)) << "its own line twice";
    EXPECT_EQ(host.record.dialogues.hints, (std::array<std::optional<int>, 4>{}));
    EXPECT_EQ(host.record.inventory[0], "farming:ale 2") << "no max: the count";
    EXPECT_EQ(host.record.inventory[1], "");
    EXPECT_TRUE(host.record.gift_data.enable_gift_items_hints) << "no properties: as it was";
    // The village's own jobs may have brought looks of their own.
    EXPECT_THAT(keldrin.info_registry.get_textures({"male", "adult"}, SearchCriterion::all_match),
                Contains(host.record.selected_texture.value_or("")))
        << "none of its own: any of its gender and age";

    Villager& regular = spawn({2, 0, 0});
    regular.record.gender = "female";
    regular.record.age = "elder";
    regular.record.dialogues.hints = {1, 2, 3, 4};
    keldrin.occupations.initialize_occupation_values(regular, "hamlet:regular");
    EXPECT_EQ(regular.record.dialogues.normal.size(), 4u) << "no cap: four";
    EXPECT_TRUE(regular.record.dialogues.hints[0]);
    EXPECT_EQ(regular.record.selected_texture, "default_female.png") << "none of its gender and age";

    keldrin.occupations.initialize_occupation_values(regular, "hamlet:nobody");
    EXPECT_TRUE(game.logged("No definition found for occupation name: \"hamlet:nobody\""));
}

TEST_F(VillagerTest, TheBoundsOfGenderAndAge) {
    const auto stats = [](int women, int men, int adults, int children) {
        NpcStats s;
        s.female.total = women;
        s.male.total = men;
        s.adult_total = adults;
        s.child_total = children;
        return s;
    };
    // The bound is a man's chance in percent and favours the gender that is behind: 2 women and 1
    // man give 75, the reverse gives 25, and equal numbers give 50.
    EXPECT_EQ(male_bound(stats(2, 1, 0, 0)), 75);
    EXPECT_EQ(male_bound(stats(1, 2, 0, 0)), 25);
    EXPECT_EQ(male_bound(stats(1, 1, 0, 0)), 50);
    // Below two adults the bound is 85, so that adults come first. Exactly two without a child
    // bring it down to 25 to make a child likely, and with a child or a third adult it stands at
    // 60.
    EXPECT_EQ(adult_bound(stats(0, 0, 2, 0)), 25);
    EXPECT_EQ(adult_bound(stats(0, 0, 2, 1)), 60);
    EXPECT_EQ(adult_bound(stats(0, 0, 3, 0)), 60);
    EXPECT_EQ(adult_bound(stats(0, 0, 1, 0)), 85);
    EXPECT_EQ(adult_bound(stats(0, 0, 0, 0)), 85);
}

TEST_F(VillagerTest, AVillagerAddedWithoutItsLifeGetsItAtItsFirstStep) {
    // The state claims tameness and an owner, to show that getting a life takes both away.
    Villager& v = spawn({0, 0, 0}, Value::map({{"tamed", true}, {"owner", "bob"}}));
    EXPECT_FALSE(v.record.initialized);
    game.step();
    EXPECT_TRUE(v.record.initialized);
    EXPECT_EQ(v.record.age, "adult");
    EXPECT_FALSE(v.record.occupation_name);
    EXPECT_FALSE(v.is_tamed());
    EXPECT_EQ(v.owner_name(), "");
    EXPECT_EQ(v.properties->textures, std::vector<std::string>{"npc_male1.png"}) << "the definition's";
    EXPECT_TRUE(game.logged("Initializing NPC from entity step."));
    EXPECT_FALSE(v.do_custom(0.05)) << "its step always ends the framework's";
    EXPECT_EQ(v.value(&mobs::MobFields::timer), 0) << "which never thinks for it";

    // initialize can be called again on a villager that has its life, and settles the name anew. A
    // given value is used as it is, while a tag that no registered name carries gives Anonymous.
    // The id begins with four digits, so substr(4) starts at the colon.
    const NpcInfo named{.name = NameChoice{.value = "Zed"}};
    v.initialize(v.position(), nullptr, &named);
    EXPECT_EQ(v.record.npc_name, "Zed");
    const NpcInfo unknown{.gender = "male", .name = NameChoice{.tags = Tags{"sailor"}}};
    v.initialize(v.position(), nullptr, &unknown);
    EXPECT_EQ(v.record.npc_name, "Anonymous");
    EXPECT_EQ(v.record.npc_id.substr(4), ":Anonymous");
    const NpcInfo jobless{.occupation_name = ""};
    v.initialize(v.position(), nullptr, &jobless);
    EXPECT_FALSE(v.record.occupation_name);
}

TEST_F(VillagerTest, AVillagerWithoutGoodsIsNeverADedicatedTraderWithEmptyPages) {
    Villager& v = spawn();
    const NpcInfo jobless{.occupation_name = ""};
    std::set<std::string> drawn;
    // The status is drawn at random, and forty rounds make it all but certain that both outcomes
    // turn up. A jobless villager has no goods to sell, so a dedicated trader must not be among
    // them.
    for (int i = 0; i < 40; ++i) {
        v.initialize(v.position(), nullptr, &jobless);
        drawn.insert(v.record.trader_data.trader_status);
        if (v.record.trader_data.trader_status == "casual") {
            EXPECT_FALSE(v.record.trader_data.buy_offers.empty()) << "its purse buys something";
        }
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"casual", "none"}));
}

TEST_F(VillagerTest, ARightClickTurnsItTowardThePlayerUnlessItsProcessForbids) {
    Villager& mira = baker();
    int clicks = 0;
    keldrin.engine.register_callback(callback_type::interaction, callback_subtype::on_rightclick,
                                     "hamlet:count", [&clicks](Engine&, VillagerRecord&) { ++clicks; });
    // The scheduler needs this time to start the state process; without a current process there
    // would be no interrupt options to change below.
    game.step(1.1);
    const ProcessRef current = keldrin.engine.get_current_process(mira.record);
    ASSERT_TRUE(current);
    mira.set_yaw(1.0);
    ann.click(mira.ref());
    EXPECT_EQ(mira.record.yaw_before_interaction, 1.0);
    // Yaw 0 looks along rising z. With ann at z = -3 and the villager at z = 0, facing her is half
    // a turn, which is pi.
    EXPECT_NEAR(mira.yaw(), std::numbers::pi, 1e-9) << "ann stands at smaller z";
    game.step();
    EXPECT_EQ(clicks, 1) << "its callbacks ran at its next monitor run";
    EXPECT_TRUE(game.logged("[keldrin] INFO: Right-clicked NPC: "));

    mira.set_yaw(2.0);
    // Two switches can forbid a click, and each is tried alone. This one belongs to the running
    // process: the click is refused and logged, and the yaw kept from the earlier click stays 1.0.
    // The other, further down, belongs to the villager and is tried with the process allowing
    // clicks again.
    current->interrupt_options.allow_rightclick = false;
    ann.click(mira.ref());
    EXPECT_EQ(mira.record.yaw_before_interaction, 1.0);
    EXPECT_DOUBLE_EQ(mira.yaw(), 2.0);
    EXPECT_TRUE(game.logged("Attempted to right-click a NPC with disabled rightlick interaction"));

    mira.record.enable_rightclick_interaction = false;
    current->interrupt_options.allow_rightclick = true;
    ann.click(mira.ref());
    EXPECT_DOUBLE_EQ(mira.yaw(), 2.0) << "its hook does not listen";
    game.step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(VillagerTest, AnItemInHandAsksAboutAGiftAndNoStartsTheTalk) {
    Villager& mira = baker();
    // Set by hand, so that the question about the gift does not depend on what initialize decided.
    mira.record.can_have_relationship = mira.record.can_receive_gifts = true;
    std::vector<std::string> said;
    std::function<void()> no;
    // This hook takes the place of the form. It keeps the texts and the action for No, so that the
    // test can answer later, even once the villager is gone.
    keldrin.social.show_yes_no_dialogue =
        [&](Villager&, const std::string& prompt, const std::string& yes_label, const std::function<void()>&,
            const std::string& no_label, std::function<void()> no_action, const std::string& player) {
            said = {prompt, yes_label, no_label, player};
            no = std::move(no_action);
        };
    int talks = 0;
    // A talk started with married false would add 100, so the counts below check the flag along
    // with the number of talks.
    keldrin.social.start_dialogue = [&](Villager&, Player&, bool married) { talks += married ? 1 : 100; };

    ann.click(mira.ref());
    EXPECT_EQ(talks, 1) << "empty-handed, straight to the talk";
    ann.wield(ItemStack("default:apple"));
    ann.click(mira.ref());
    const std::string apple = game->content.item("default:apple").description;
    EXPECT_THAT(said, ElementsAre("Do you want to give " + apple + " to " + mira.record.npc_name + "?",
                                  "Yes, give " + apple, "Nevermind", "ann"));
    EXPECT_EQ(talks, 1);
    no();
    EXPECT_EQ(talks, 2);
    // The stored answer outlives the villager it was asked about, so its action cannot rely on a
    // reference kept from the click. The step lets the removal take effect.
    mira.remove();
    game.step();
    no();
    EXPECT_EQ(talks, 2) << "an answer for a villager that is gone does nothing";
}

TEST_F(VillagerTest, ItComesBackInThePoseItWasSavedInAndFacingAsBeforeTheClick) {
    Villager& mira = baker();
    // A click turns the villager toward the player, so the yaw to return to is the one kept from
    // before it, not the one held when it is saved.
    mira.record.yaw_before_interaction = 0.75;
    Villager& again = spawn({4, 0, 0}, mira.save());
    EXPECT_NEAR(again.yaw(), 0.75, 1e-9) << "the yaw from before the click";
    game.step(0.5);
    EXPECT_NEAR(again.yaw(), again.value(&mobs::MobFields::target_yaw), 1e-9)
        << "then the framework's smooth turn to the yaw that its activation drew";

    // In bed it lies as it lay, whatever it faced at its last click: not across its bed at a random yaw.
    again.remove();
    mira.record.npc_state.movement.is_laying = true;
    // The qualified call goes straight to the base class, past any set_yaw of the classes between.
    // The value differs from the 0.75 kept from before the click, so the check at the end can tell
    // which of the two was restored.
    mira.Object::set_yaw(2.0);
    game.restart();
    game.join("ann", Vec3{0, -0.5, -3});
    const Villager& laid = only_villager();
    EXPECT_THAT(laid.record.execution.monitor.to_execute,
                testing::Contains(PendingCallback{"hamlet:laid", "instruction", "keldrin:lay"}))
        << "the lay instruction ran at activation";
    // Half a second was enough for the smooth turn to finish above, so an unchanged yaw here means
    // that no turn was begun.
    game.step(0.5);
    EXPECT_NEAR(laid.yaw(), 2.0, 1e-9);
}

TEST_F(VillagerTest, RelationshipsCoolDownOneTimerAtATime) {
    Villager& mira = baker();
    auto& rs = mira.record.relationships;
    // One call of 2 seconds moves each entry by one stage. The first has a gift timer still
    // running, so that goes to 2. The second has it full at 360, so the decrease timer starts. The
    // third has that one full at 720 too, so a point is lost, 20 to 19, and the timer returns to
    // 0.
    rs = {{"ann", 20, "phase2", 360, 0, 720, 0, 0},
          {"bob", 20, "phase2", 360, 360, 720, 0, 360},
          {"cid", 20, "phase2", 360, 360, 720, 720, 360},
          {"dan", 100.4, "phase6", 360, 360, 720, 720, 360},
          {"eve", 101, "phase6", 360, 360, 720, 720, 360}};
    mira.do_custom(2);
    EXPECT_EQ(rs[0].gift_timer_value, 2);
    EXPECT_EQ(rs[1].relationship_decrease_timer_value, 2);
    EXPECT_EQ(rs[2].points, 19);
    EXPECT_EQ(rs[2].relationship_decrease_timer_value, 0);
    // In phase6 the loss is half a point, 101 to 100.5. From 100.4 it would lead to 99.9, below
    // 100, and there the points stay as they are.
    EXPECT_EQ(rs[3].points, 100.4);
    EXPECT_EQ(rs[4].points, 100.5);
}

TEST_F(VillagerTest, ItsSavedRecordStaysSmallThroughADayOfVisitors) {
    Villager& mira = baker();
    for (const char* name : {"ann", "bob", "cid", "dan", "eve"})
        mira.record.relationships.push_back({name, 12});
    for (int hour = 0; hour < 24; ++hour) {
        // The time is set just past each full hour, so that the day's entries come due one after
        // another, the sleep at 22 among them.
        game->clock.set_time_of_day((hour + 0.001) / 24);
        game.step(2);
        for (int click = 0; click < 5; ++click)
            ann.click(mira.ref());
    }
    const std::size_t size = serialize(mira.save()).size();
    EXPECT_LE(size, 16u * 1024);
    for (int click = 0; click < 50; ++click)
        ann.click(mira.ref());
    game.step();
    // Fifty clicks may add 32 characters at the most, which leaves room for numbers that grow
    // longer but not for an entry per click.
    EXPECT_LE(serialize(mira.save()).size(), size + 32) << "right-clicks leave nothing behind";
}

TEST_F(VillagerTest, TheMarriageRingIsCraftedFromADiamondOverGold) {
    EXPECT_EQ(game.craft({{"", "default:diamond", ""}, {"", "default:gold_ingot", ""}}).name(),
              "keldrin:marriage_ring");
    EXPECT_EQ(game->content.item("keldrin:marriage_ring").description, "Marriage Ring");
}

}  // namespace
}  // namespace tessalune::keldrin
