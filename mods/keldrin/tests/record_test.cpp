/*
 * Checks that a villager's record survives saving and loading, and that the inventory, flag,
 * movement and tag search functions keep their rules. Several record tests start from lived_in(),
 * farmers_day() or the literal stored_record, pass the record through save() or write() and
 * load(), and compare fields, stored text or shared pointers. A job lookup handed to both save and
 * load lets a day be stored by its job's name. The inventory tests work on bare records and need
 * no game or engine.
 */
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mods/keldrin/keldrin.h"

namespace tessalune::keldrin {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// A record with every part filled, as a villager's is after a day in its village.
VillagerRecord lived_in() {
    VillagerRecord v;
    v.enable_rightclick_interaction = false;
    v.gender = "female";
    v.age = "adult";
    v.selected_texture = "npc_female3.png";
    // The order is fav1, fav2, dis1, dis2 and then the hints switch. fav2 is left out, so the
    // round trip also covers an absent gift beside present ones.
    v.gift_data = {"default:apple", std::nullopt, "default:dirt", "default:gravel", false};
    v.can_have_relationship = v.can_receive_gifts = true;
    // Ann's numbers all differ, so two timers swapped on loading would show. Bob leaves his
    // intervals and timers at their defaults.
    v.relationships = {{"ann", 12.5, "phase2", 360, 20, 720, 3, 7}, {"bob", 101, "phase6"}};
    v.is_married_to = "bob";
    // The repeated 4 must stay repeated, and the two gaps must hold 70 in the fourth slot; closing
    // them up would move it to the second.
    v.dialogues = {{4, 4, 9}, {13, std::nullopt, std::nullopt, 70}};
    v.inventory[0] = "default:iron_lump 7";
    v.inventory[15] = "farming:wheat 99";
    v.flags = {{"met_ann", true}, {"errands", 3}, {"mood", "cheerful"}};
    v.trader_data.trader_status = "trader";
    v.trader_data.sell_offers = {{"sell", "farming:bread 2", {"default:iron_lump 3"}}};
    v.trader_data.trade_list["farming:bread"] = {5, 10, 2, 1, std::nullopt, "sell"};
    v.trader_data.custom_trades = {
        {"sell", "default:mese 1", {"default:gold_lump 9"}, "A gem?", "Shiny.", "Buy"}};
    v.data = {{"interaction_count_since_ack", {Value(3), false}}};
    v.npc_state.interaction = {{true, "ann", "ann"}, 1.5};
    v.npc_state.punch.last_punch_time = 400;
    // The three switches are idle, sitting and lying. Lying must be on here: the pose change
    // further down switches it off, and if it were off already that case would store nothing new.
    v.npc_state.movement = {false, false, true, {true, Vec3{1, 2, 3}, {{{1, 1.5, 3}, 2}, {{2, 1.5, 3}, 3}}}};
    v.npc_state.following = {true, "ann", "ann"};
    v.places_map["bed_primary"] = {"bed_primary", {4, 1, 5}, {5, 1, 5}, "owned"};
    v.places_map["home_entrance_door"] = {"home_entrance_door", {0, 1, 0}, {0, 1, 0}, "shared"};
    v.schedules.lock = 22;
    v.occupation_name = "tarrowfold_npc:farmer";
    v.npc_name = "Mira";
    v.npc_id = "4821:Mira";
    v.initialized = true;
    // The record and its interaction state both store a yaw_before_interaction. They differ here,
    // 2.25 and 1.5, so reading one into the other's place would fail.
    v.yaw_before_interaction = 2.25;
    return v;
}

TEST(VillagerRecord, EveryPartComesBackAsItWasSaved) {
    const VillagerRecord original = lived_in();
    const Value saved = original.save();
    const auto text = serialize(saved);
    const VillagerRecord loaded = VillagerRecord::load(*deserialize(text));
    // Equal text alone cannot reveal a part that save leaves out, because it would be missing from
    // both sides. The checks that follow compare with the literals of lived_in() instead.
    EXPECT_EQ(serialize(loaded.save()), text);
    EXPECT_FALSE(loaded.enable_rightclick_interaction);
    EXPECT_EQ(loaded.gift_data.dis2, "default:gravel");
    EXPECT_FALSE(loaded.gift_data.fav2);
    EXPECT_EQ(loaded.dialogues.hints[3], 70);
    EXPECT_FALSE(loaded.dialogues.hints[1]) << "an empty slot keeps its place";
    EXPECT_EQ(loaded.relationships[1].phase, "phase6");
    EXPECT_EQ(loaded.inventory[15], "farming:wheat 99");
    EXPECT_EQ(loaded.flags.at("errands"), Value(3));
    EXPECT_EQ(loaded.trader_data.trade_list.at("farming:bread").amount_to_keep, 2);
    EXPECT_EQ(loaded.trader_data.custom_trades[0].button_prompt, "Buy");
    EXPECT_EQ(loaded.npc_state.movement.walking.path[1].type, 3);
    EXPECT_EQ(loaded.places_map.at("bed_primary").access_node, (Pos{5, 1, 5}));
    EXPECT_EQ(loaded.yaw_before_interaction, 2.25);
}

// Writes the record the way a save does and returns the text. Although the record is const, the
// writing leaves its finished parts in stored_parts, which the next call may reuse.
std::string stored_form(const VillagerRecord& record) {
    ValueWriter out;
    record.write(out);
    return out.take();
}

// A save writes again only the parts that changed since the last: each change still reaches the stored form.
TEST(VillagerRecord, ASaveStoresEveryChangeSinceTheLast) {
    // The entries change their parts in different ways: a field inside an entry, a new map key, a
    // filled gap, an appended path step. A part whose change went unnoticed would be written from
    // the kept copy.
    const std::pair<std::string_view, std::function<void(VillagerRecord&)>> changes[] = {
        {"a place", [](VillagerRecord& v) { v.places_map["bed_primary"].status = "shared"; }},
        {"a new place",
         [](VillagerRecord& v) {
             v.places_map["sit_primary"] = {"sit_primary", {1, 1, 1}};
         }},
        {"an item", [](VillagerRecord& v) { v.inventory[3] = "default:apple 1"; }},
        {"a relationship", [](VillagerRecord& v) { v.relationships[0].points += 1; }},
        {"a gift", [](VillagerRecord& v) { v.gift_data.fav2 = "default:torch"; }},
        {"a line", [](VillagerRecord& v) { v.dialogues.hints[1] = 12; }},
        {"an offer",
         [](VillagerRecord& v) { v.trader_data.sell_offers[0].price[0] = "default:gold_lump 1"; }},
        {"the walk",
         [](VillagerRecord& v) {
             v.npc_state.movement.walking.path.push_back({{3, 1.5, 3}, 2});
         }},
        {"a pose", [](VillagerRecord& v) { v.npc_state.movement.is_laying = false; }},
    };
    for (const auto& [what, change] : changes) {
        VillagerRecord v = lived_in();
        // This first writing has to come before the change. Without it no parts would be kept yet,
        // and the second writing would be a fresh one in any case.
        const std::string before = stored_form(v);
        change(v);
        VillagerRecord written_afresh = v;
        written_afresh.stored_parts = {};
        EXPECT_EQ(stored_form(v), stored_form(written_afresh)) << what;
        // Guards against a change that reaches neither text: both would then agree and the line
        // above would pass.
        EXPECT_NE(stored_form(v), before) << what;
    }
}

TEST(VillagerRecord, ADamagedRecordReadsAsANewOne) {
    Value damaged = lived_in().save();
    damaged.set("inventory", Value::list({"default:dirt 2", 17, Value::map()}));
    // The first entry has no name and the second is not a map at all. Both are dropped, whereas a
    // bad inventory entry leaves an empty slot.
    damaged.set("relationships", Value::list({Value::map({{"points", 3}}), "ann"}));
    damaged.set("places_map", Value::map({{"bed", Value::map({{"type", "bed_primary"}})}}));
    damaged.set("gender", 5);
    const VillagerRecord loaded = VillagerRecord::load(damaged);
    EXPECT_EQ(loaded.inventory[0], "default:dirt 2");
    EXPECT_EQ(loaded.inventory[1], "");
    EXPECT_THAT(loaded.relationships, IsEmpty()) << "an entry without a name is nobody's";
    EXPECT_THAT(loaded.places_map, IsEmpty()) << "a place without a position";
    EXPECT_EQ(loaded.gender, "");

    // A Value that holds nothing gives a record of defaults, such as 60 for the offers timer
    // interval and -1 for the lock.
    const VillagerRecord fresh = VillagerRecord::load(Value());
    EXPECT_TRUE(fresh.enable_rightclick_interaction);
    EXPECT_FALSE(fresh.initialized);
    EXPECT_EQ(fresh.trader_data.change_offers_timer_interval, 60);
    EXPECT_EQ(fresh.schedules.lock, -1);
}

// Numbers beyond any whole number, as a damaged file may hold them, read as numbers far out, not as nonsense.
TEST(VillagerRecord, NumbersBeyondAnyWholeNumberStayFarOut) {
    VillagerRecord v;
    v.schedules.generic[0][7].entries.push_back({"keldrin:idle", make_args(), {}, false, 100, {}});
    auto process = std::make_shared<Process>();
    process->id = 5;
    process->program_name = "keldrin:idle";
    v.execution.process_queue.push_back(process);
    Value saved = v.save();
    // The chance lies deep inside nested Values: schedules, generic, day 0, hour 7, entries,
    // entry. Each level is taken out on the way down and set back into its parent on the way up.
    // If one were not set back, the old chance of 100 could remain and the check below would pass
    // without testing anything.
    Value schedules = saved["schedules"];
    Value generic = schedules["generic"];
    Value day = generic["0"];
    Value hour = day["7"];
    Value entries = Value::list({hour["entries"].items()[0]});
    Value entry = entries.items()[0];
    entry.set("chance", 1e300);
    hour.set("entries", Value::list({entry}));
    day.set("7", hour);
    generic.set("0", day);
    schedules.set("generic", generic);
    saved.set("schedules", schedules);
    Value execution = saved["execution"];
    Value queued = execution["process_queue"].items()[0];
    // 1e300 fits no integer type, and converting such a double to int is undefined in C++, so
    // loading has to bound the number first. The checks therefore ask for at least 100 and below
    // -10000, not for exact values.
    queued.set("id", -1e300);
    execution.set("process_queue", Value::list({queued, Value::map({{"state_ref", 1e300}})}));
    saved.set("execution", execution);

    const VillagerRecord loaded = VillagerRecord::load(saved);
    EXPECT_GE(loaded.schedules.generic.at(0).at(7).entries[0].chance.value_or(0), 100)
        << "a chance beyond a hundred is always taken";
    ASSERT_EQ(loaded.execution.process_queue.size(), 1u) << "no state process under that number";
    EXPECT_LT(*loaded.execution.process_queue[0]->id, -10000);
}

/// A farmer's day: home at seven, to bed at ten at night, where it idles half the time.
JobDay farmers_day() {
    // Each call makes new argument records through make_args, so two days built here are equal but
    // share nothing.
    return {{7,
             {{.program_name = "keldrin:walk_to_pos",
               .arguments = make_args(Value::map({{"end_pos", "home"}}))}}},
            {22,
             {{.program_name = "keldrin:use_bed", .arguments = make_args(Value::map({{"action", 1}}))},
              {.program_name = "keldrin:idle",
               .is_state_program = true,
               .chance = 50,
               .depends = std::vector<int>{1}}}}};
}

TEST(VillagerRecord, ADayThatIsItsJobsIsSavedByTheJobsName) {
    const JobDay job = farmers_day();
    // The lookup returns a pointer to the local job, or null for a name it does not know. Loading
    // needs it as much as saving does, since the job's hours are not saved with its name.
    const JobDays job_days = [&](std::string_view name) { return name == "farmer" ? &job : nullptr; };
    VillagerRecord v;
    v.occupation_name = "farmer";
    v.schedules.generic[0] = day_of_job(job);
    // The walk to bed is under way: its process holds the very arguments of the hour's entry.
    auto walking = std::make_shared<Process>();
    walking->program_name = "keldrin:use_bed";
    walking->arguments = v.schedules.generic[0][22].entries[0].arguments;
    v.execution.process_queue.push_back(walking);

    const Value saved = v.save(job_days);
    EXPECT_EQ(saved["schedules"]["generic"]["0"]["job"], Value("farmer"));
    EXPECT_FALSE(saved["schedules"]["generic"]["0"].has("7")) << "no copy of the day";
    const VillagerRecord loaded = VillagerRecord::load(*deserialize(serialize(saved)), job_days);
    const DaySchedule& day = loaded.schedules.generic.at(0);
    EXPECT_TRUE(is_day_of_job(day, job));
    EXPECT_EQ(day.at(22).entries[0].arguments, loaded.execution.process_queue[0]->arguments)
        << "the process and the hour still hold one record";
    // The contents are equal, as is_day_of_job has just shown, so this compares the pointers. If
    // villagers shared the job's own records, a program that changed an argument for one would
    // change it for the whole job.
    EXPECT_NE(day.at(7).entries[0].arguments, job.at(7)[0].arguments) << "each villager its own copy";

    // A day that is no longer the job's goes whole: an hour replaced, or an argument that a program changed.
    VillagerRecord changed = loaded;
    // Only one argument changes, yet the whole day has to be written, since the job's name can no
    // longer stand for it.
    changed.schedules.generic[0][7].entries[0].arguments->set("end_pos", "field");
    const VillagerRecord reloaded = VillagerRecord::load(changed.save(job_days), job_days);
    EXPECT_EQ((*reloaded.schedules.generic.at(0).at(7).entries[0].arguments)["end_pos"], Value("field"));
    changed = loaded;
    changed.schedules.generic[0].erase(7);
    EXPECT_TRUE(changed.save(job_days)["schedules"]["generic"]["0"].has("22"));

    // A record written with its copy of the day still reads; one whose job is gone has no day.
    EXPECT_TRUE(is_day_of_job(VillagerRecord::load(v.save(), job_days).schedules.generic.at(0), job));
    EXPECT_THAT(VillagerRecord::load(saved, [](std::string_view) { return nullptr; }).schedules.generic,
                IsEmpty());
}

/// A record as the worlds hold it, with every part in use: processes that share argument records, a state
/// process that is also queued and interrupted, timers, a day by its job's name and days of its own.
constexpr std::string_view stored_record =
    R"saved({"version":1,"enable_rightclick_interaction":false,"gender":"female","age":"adult","select)saved"
    R"saved(ed_texture":"npc_female3.png","can_have_relationship":true,"can_receive_gifts":true,"is_ma)saved"
    R"saved(rried_to":"bob","occupation_name":"tarrowfold_npc:farmer","npc_name":"Mira","npc_id":"4821)saved"
    R"saved(:Mira","initialized":true,"yaw_before_interaction":2.25,"gift_data":{"enable_gift_items_hi)saved"
    R"saved(nts":false,"favorite_items":{"fav1":"default:apple"},"disliked_items":{"dis1":"default:dir)saved"
    R"saved(t","dis2":"default:gravel"}},"relationships":[{"name":"ann","points":12.5,"phase":"phase2")saved"
    R"saved(,"gift_interval":360,"gift_timer_value":20,"relationship_decrease_interval":720,"relations)saved"
    R"saved(hip_decrease_timer_value":3,"talk_timer_value":7},{"name":"bob","points":101,"phase":"phas)saved"
    R"saved(e6","gift_interval":360,"gift_timer_value":0,"relationship_decrease_interval":720,"relatio)saved"
    R"saved(nship_decrease_timer_value":0,"talk_timer_value":0}],"dialogues":{"normal":[4,4,9],"hints")saved"
    R"saved(:[13,false,false,70]},"inventory":["default:iron_lump 7","","","","","","","doors:door_woo)saved"
    R"saved(d \"odd\" 1","","","","","","","","farming:wheat 99"],"flags":{"errands":3,"met_ann":true,)saved"
    R"saved("mood":"cheerful"},"trader_data":{"trader_status":"trader","change_offers_timer":12.5,"cha)saved"
    R"saved(nge_offers_timer_interval":60,"buy_offers":[{"offer_type":"buy","item":"default:apple 4",")saved"
    R"saved(price":["default:iron_lump 2","default:coal_lump 1"]}],"sell_offers":[{"offer_type":"sell")saved"
    R"saved(,"item":"farming:bread 2","price":["default:iron_lump 3"]}],"trade_list":{"farming:bread":)saved"
    R"saved({"max_item_buy_count":5,"max_item_sell_count":10,"amount_to_keep":2,"item_bought_count":1,)saved"
    R"saved("last_offer_type":"sell"}},"custom_trades":[{"offer_type":"sell","item":"default:mese 1",")saved"
    R"saved(price":["default:gold_lump 9"],"option_prompt":"A gem?","dialogue_prompt":"Shiny.","button)saved"
    R"saved(_prompt":"Buy"}]},"execution":{"process_id":5,"process_queue":[{"id":4,"program_name":"kel)saved"
    R"saved(drin:walk_to_pos","arguments":0,"state":"running","started":true,"is_state_process":false,)saved"
    R"saved("state_process_id":0,"execution_context":{"instr_interval":0.5,"instr_timer":0.1,"variable)saved"
    R"saved(s":{"door":{"readonly":true,"value":(0,1,0),"set":true},"steps":{"value":3,"set":true}}},")saved"
    R"saved(instruction_queue":[{"name":"keldrin:walk_step","args":1,"var_name":""},{"name":"keldrin:u)saved"
    R"saved(se_door","args":0,"var_name":"opened"}],"current_instruction":{"state":"interrupted","queu)saved"
    R"saved(e_index":1},"interrupt_options":{"allow_punch":false,"allow_rightclick":false,"allow_sched)saved"
    R"saved(ule":true},"interrupted_process":{"state_ref":3}},{"state_ref":3},{"id":5,"program_name":")saved"
    R"saved(keldrin:use_bed","arguments":5,"state":"inactive","started":false,"is_state_process":false)saved"
    R"saved(,"state_process_id":0,"execution_context":{"instr_interval":1,"instr_timer":0,"variables":)saved"
    R"saved({}},"instruction_queue":[],"current_instruction":{"state":"inactive"},"interrupt_options":)saved"
    R"saved({"allow_punch":true,"allow_rightclick":true,"allow_schedule":true}}],"state_process":{"sta)saved"
    R"saved(te_ref":3},"state_process_changed":true,"enable":true,"scheduler_interval":1,"scheduler_ti)saved"
    R"saved(mer":0.8500000000000002,"state_process_counter":3,"monitor":{"timer":[{"name":"keldrin:loo)saved"
    R"saved(k_around","value":1.5,"interval":2,"args":0,"remove":false},{"name":"keldrin:count","value)saved"
    R"saved(":0,"interval":10,"remove":true}],"to_execute":[{"name":"keldrin:greet","type":"program",")saved"
    R"saved(subtype":"on_finished"}],"enabled":false},"args":[{"end_pos":(2,0.5,-3),"walkable":["doors)saved"
    R"saved(:door_wood_a"]},{"dir":2},{"acknowledge_nearby_objs":false},{"interval":1},{"yaw":1.5},{"a)saved"
    R"saved(ction":1},{"end_pos":"home"},{}],"state_processes":{"3":{"program_name":"keldrin:idle","ar)saved"
    R"saved(guments":2,"state":"paused","started":true,"is_state_process":true,"state_process_id":3,"e)saved"
    R"saved(xecution_context":{"instr_interval":4,"instr_timer":2.25,"variables":{}},"instruction_queu)saved"
    R"saved(e":[{"name":"keldrin:set_instruction_interval","args":3,"var_name":""}],"current_instructi)saved"
    R"saved(on":{"state":"executing","pos":(2,-0.5,9.199999999999992),"entry":{"name":"keldrin:rotate")saved"
    R"saved(,"args":4,"var_name":"turned"}},"interrupt_options":{"allow_punch":true,"allow_rightclick")saved"
    R"saved(:false,"allow_schedule":true}}}},"data":{"fixed":{"readonly":true,"value":[1,"two"],"set":)saved"
    R"saved(true},"interaction_count_since_ack":{"readonly":false,"value":3,"set":true},"nothing_yet":)saved"
    R"saved({"set":true}},"npc_state":{"interaction":{"yaw_before_interaction":1.5,"dialogues":{"is_in)saved"
    R"saved(_dialogue":true,"in_dialogue_with":"ann","in_dialogue_with_name":"ann"}},"punch":{"last_pu)saved"
    R"saved(nch_time":400},"movement":{"is_idle":false,"is_sitting":false,"is_laying":true,"walking":{)saved"
    R"saved("is_walking":true,"target_pos":(1,2,3),"path":[{"pos":(1,1.5,3),"type":2},{"pos":(2,1.5,3))saved"
    R"saved(,"type":3}]}},"following":{"is_following":true,"following_obj":"ann","following_obj_name":)saved"
    R"saved("ann"}},"places_map":{"bed_primary":{"type":"bed_primary","pos":(4,1,5),"access_node":(5,1)saved"
    R"saved(,5),"status":"owned"},"home_entrance_door":{"type":"home_entrance_door","pos":(0,1,0),"acc)saved"
    R"saved(ess_node":(0,1,0),"status":"shared"}},"schedules":{"enabled":true,"lock":22,"dependency_qu)saved"
    R"saved(eue":[{"hour":9}],"generic":{"3":{"9":{"entries":[{"program_name":"keldrin:idle","argument)saved"
    R"saved(s":7,"is_state_program":true,"chance":30,"interrupt_options":{"allow_punch":false},"depend)saved"
    R"saved(s":[1,2]}],"check":{"range":4}},"10":{"entries":[{"program_name":"keldrin:wander","argumen)saved"
    R"saved(ts":0,"is_state_program":false,"depends":[]}]}},"0":{"job":"tarrowfold_npc:farmer","shared)saved"
    R"saved(":{"22.0":5}}},"date_based":{"12:24":{"18":{"entries":[{"program_name":"keldrin:walk_to_po)saved"
    R"saved(s","arguments":6,"is_state_program":false}]}}},"current_check_params":{"a":1}}})saved";

TEST(VillagerRecord, AStoredRecordReadsBackWholeAndIsStoredAlike) {
    const JobDay job = farmers_day();
    const JobDays job_days = [&](std::string_view name) {
        return name == "tarrowfold_npc:farmer" ? &job : nullptr;
    };
    // In the text, argument records stand in one numbered list and their holders name them by
    // index. Record 0 belongs to the walk, its second instruction and the first timer; record 5
    // belongs to the queued use_bed process and, through "22.0":5, to the first entry of hour 22.
    // Loading must give such holders one pointer, or a change made through one would not reach the
    // others.
    const VillagerRecord loaded = VillagerRecord::load(*deserialize(stored_record), job_days);
    const Execution& e = loaded.execution;
    ASSERT_EQ(e.process_queue.size(), 3u);
    const Process& walk = *e.process_queue[0];
    EXPECT_EQ(e.process_queue[1], e.state_process);
    EXPECT_EQ(walk.interrupted_process, e.state_process) << "one state process, wherever it stands";
    // queue_index 1 counts from zero, so the interrupted instruction is the second in the queue,
    // use_door, and it must be that same object.
    EXPECT_EQ(walk.current_instruction.entry, walk.instruction_queue[1]);
    EXPECT_EQ(walk.instruction_queue[1]->args, walk.arguments);
    EXPECT_EQ(e.monitor.timer[0].second.args, walk.arguments) << "one argument record, whoever holds it";
    EXPECT_EQ(loaded.schedules.generic.at(0).at(22).entries[0].arguments, e.process_queue[2]->arguments);
    EXPECT_TRUE(is_day_of_job(loaded.schedules.generic.at(0), job));
    EXPECT_EQ(loaded.schedules.generic.at(3).at(9).entries[0].depends, (std::vector<int>{1, 2}));
    // The last value differs from 9.2 only far behind the point, so a shorter number format when
    // saving or loading would fail.
    EXPECT_EQ(loaded.execution.state_process->current_instruction.pos, (Vec3{2, -0.5, 9.199999999999992}));
    EXPECT_EQ(loaded.inventory[7], "doors:door_wood \"odd\" 1");

    ValueWriter out;
    // Comparing with the literal also fixes the order of the fields, the spelling of numbers and
    // the numbering of shared records, so a change to one of these has to be made in the literal
    // too.
    loaded.write(out, job_days);
    EXPECT_EQ(out.written(), stored_record) << "stored again byte for byte";
}

// A program may change the hour's arguments that it was given, and be done with them before the next save.
TEST(VillagerRecord, ADayStaysItsJobsOnlyWhileNoProgramChangedIt) {
    const JobDay job = farmers_day();
    const JobDays job_days = [&](std::string_view name) { return name == "farmer" ? &job : nullptr; };
    const auto saved_by_job = [&](const VillagerRecord& v) {
        return v.save(job_days)["schedules"]["generic"]["0"].has("job");
    };
    VillagerRecord v;
    v.occupation_name = "farmer";
    v.schedules.generic[0] = day_of_job(job);
    EXPECT_TRUE(saved_by_job(v));
    // The hour hands its records to a program, as the schedule does, which holds them over a save.
    Args held = v.schedules.generic[0][22].entries[0].arguments;
    // After forget() the next save has to compare the day with the job again, this time while a
    // program holds hour 22's arguments. The second save may rely on what the first found; both
    // must still name the job.
    v.schedules.known_day_of_job.forget();
    EXPECT_TRUE(saved_by_job(v));
    EXPECT_TRUE(saved_by_job(v));
    // The change goes through the held pointer, not through the record, and the pointer is let go
    // before saving. By then nobody outside holds the arguments any more, so counting holders at
    // the save would not reveal the change.
    held->set("action", 2);
    held.reset();
    EXPECT_FALSE(saved_by_job(v)) << "changed while held, though let go of since";
    // The full form carries the changed value: action loads as 2, where loading by the job's name
    // would have given 1.
    EXPECT_EQ((*VillagerRecord::load(v.save(job_days), job_days)
                    .schedules.generic.at(0)
                    .at(22)
                    .entries[0]
                    .arguments)["action"],
              Value(2));
    // Back at 1 the arguments equal the job's once more: the contents decide, not whether a record
    // was ever touched.
    v.schedules.generic[0][22].entries[0].arguments->set("action", 1);
    v.schedules.known_day_of_job.forget();
    EXPECT_TRUE(saved_by_job(v)) << "the job's again";
}

TEST(VillagerRecord, GenderComesFromTheTextureNames) {
    // "female" contains "male", so a plain search for "male" would also match npc_female1.png. One
    // female name outweighs the male one before it, and an empty list gives "male".
    EXPECT_EQ(assign_gender_from_texture({"npc_male2.png", "npc_female1.png"}), "female");
    EXPECT_EQ(assign_gender_from_texture({"npc_male_farmer1.png"}), "male");
    EXPECT_EQ(assign_gender_from_texture({}), "male");
}

TEST(VillagerInventory, StacksGrowTo99AndSpillIntoTheFirstEmptySlot) {
    VillagerRecord v;
    // 89 + 10 is exactly 99 and stays in one stack. 89 + 11 is 100, so one apple spills over, into
    // slot 0 because it is the first empty one, not into the slot next to the stack.
    v.inventory[3] = "default:apple 89";
    EXPECT_TRUE(add_item_to_inventory(v, "default:apple", 10));
    EXPECT_EQ(v.inventory[3], "default:apple 99");
    v.inventory[3] = "default:apple 89";
    EXPECT_TRUE(add_item_to_inventory(v, "default:apple", 11));
    EXPECT_EQ(v.inventory[3], "default:apple 99");
    EXPECT_EQ(v.inventory[0], "default:apple 1");

    VillagerRecord full;
    // An add is all or nothing. There is room for 10 of the 11 apples but none for the last, so
    // the add fails and the stack must still read 89; topping it up before looking for an empty
    // slot would break that.
    full.inventory.fill("default:dirt 1");
    full.inventory[5] = "default:apple 89";
    EXPECT_FALSE(add_item_to_inventory(full, "default:apple", 11));
    EXPECT_EQ(full.inventory[5], "default:apple 89");
    EXPECT_FALSE(add_item_to_inventory(full, "default:stone", 1));
    EXPECT_FALSE(add_item_to_inventory_itemstring(full, ItemStack("default:stone 3")));

    VillagerRecord empty;
    EXPECT_TRUE(add_item_to_inventory(empty, "default:cobble", 150)) << "a new stack takes the whole count";
    EXPECT_EQ(empty.inventory[0], "default:cobble 150");
    EXPECT_FALSE(add_item_to_inventory(empty, "default:cobble", 0));
}

TEST(VillagerInventory, ItemsAreFoundByTheirWholeName) {
    VillagerRecord v;
    // "default:stone" is a prefix of "default:stonebrick", so a search by prefix would find the
    // wrong slot.
    v.inventory[0] = "default:stonebrick 4";
    EXPECT_FALSE(inventory_contains(v, "default:stone"));
    EXPECT_TRUE(add_item_to_inventory(v, "default:stone", 2));
    EXPECT_THAT(std::vector(v.inventory.begin(), v.inventory.begin() + 2),
                ElementsAre("default:stonebrick 4", "default:stone 2"));
    EXPECT_EQ(take_item_from_inventory(v, "default:stone", 5), "default:stone 2");
    EXPECT_EQ(v.inventory[0], "default:stonebrick 4") << "the longer name is another item";
    // The slot is reported counting from one: the bricks are in inventory[0] and the answer is 1.
    EXPECT_EQ(inventory_contains(v, "default:stonebrick")->slot, 1);
}

TEST(VillagerInventory, ATakeGivesWhatTheSlotCouldSpare) {
    VillagerRecord v;
    v.inventory[2] = "default:apple 3";
    // Asking for 5 of 3 gives the 3 and empties the slot to "". A short take is not a failure, so
    // a caller has to read the count from the result; an absent item, like the pear below, gives
    // nothing.
    EXPECT_EQ(take_item_from_inventory(v, "default:apple", 5), "default:apple 3");
    EXPECT_EQ(v.inventory[2], "");
    v.inventory[2] = "default:apple 3";
    EXPECT_EQ(take_item_from_inventory_itemstring(v, ItemStack("default:apple 3")), "default:apple 3");
    EXPECT_EQ(v.inventory[2], "");
    v.inventory[2] = "default:apple 3";
    EXPECT_EQ(take_item_from_inventory(v, "default:apple", 1), "default:apple 1");
    EXPECT_EQ(v.inventory[2], "default:apple 2");
    EXPECT_FALSE(take_item_from_inventory(v, "default:pear", 1));
    EXPECT_FALSE(take_item_from_inventory_itemstring(v, ItemStack("default:pear")));

    EXPECT_EQ(get_item_name(""), "");
    EXPECT_EQ(get_item_count(""), 0);
    EXPECT_EQ(get_item_count("default:apple"), 1);
    EXPECT_EQ(get_item_count("default:apple 12"), 12);
}

TEST(VillagerInventory, FlagsMovementAndTheTradeList) {
    VillagerRecord v;
    EXPECT_TRUE(get_flag(v, "met").is_nothing());
    add_flag(v, "met", true);
    update_flag(v, "met", 2);
    EXPECT_EQ(get_flag(v, "met"), Value(2));

    v.npc_state.movement.walking = {true, Vec3{1, 0, 1}, {{{1, 0, 1}, 2}}};
    // Only sitting is named, and the other poses come out off, the walk's is_walking included.
    set_movement_state(v, {.is_sitting = true});
    const Movement& m = v.npc_state.movement;
    EXPECT_TRUE(m.is_sitting);
    EXPECT_FALSE(m.is_idle || m.is_laying || m.walking.is_walking);
    EXPECT_EQ(m.walking.target_pos, (Vec3{1, 0, 1})) << "the walk's target stays";

    v.inventory[0] = "default:apple 3";
    v.inventory[4] = "farming:bread 1";
    // default:mese is not in the inventory, so generating must rebuild the list and drop it, not
    // just add the two items held.
    v.trader_data.trade_list["default:mese"] = {};
    generate_trade_list_from_inventory(v);
    EXPECT_THAT(get_map_keys(v.trader_data.trade_list), ElementsAre("default:apple", "farming:bread"));
}

TEST(TagSearch, EachSearchedTagCountsOnce) {
    Log log{[](LogLevel, std::string_view) {}};
    KeldrinLog keldrin_log{log};
    InfoRegistry info{keldrin_log};
    info.register_name("Mira", {"female", "adult"});
    info.register_name("Oren", {"male"});
    info.register_name("Twice", {"male", "male"});
    info.register_name("Nobody", {});
    info.register_name("Mira", {"male"});
    EXPECT_THAT(*info.name_tags("Mira"), ElementsAre("female", "adult")) << "the first registration holds";

    using C = SearchCriterion;
    // An exact match wants as many tags as the search has: Oren has one for {"male"}, while Twice
    // has two and is left out. {"female", "female"} has the right number for Mira but covers only
    // one of her tags. An empty search finds nobody, even under all_match, where a plain loop over
    // no tags would accept everyone.
    const struct {
        Tags search;
        C criterion;
        std::vector<std::string> found;
    } cases[] = {
        {{"male"}, C::all_match, {"Oren", "Twice"}},
        {{"male"}, C::exact_match, {"Oren"}},
        {{"male", "adult"}, C::all_match, {}},
        {{"male", "adult"}, C::any_match, {"Mira", "Oren", "Twice"}},
        {{"female", "adult"}, C::exact_match, {"Mira"}},
        {{"female", "female"}, C::exact_match, {}},
        {{"male", "male"}, C::all_match, {"Oren", "Twice"}},
        {{"fem"}, C::any_match, {}},
        {{}, C::any_match, {}},
        {{}, C::all_match, {}},
    };
    for (const auto& [search, criterion, found] : cases)
        EXPECT_EQ(info.get_names(search, criterion), found) << testing::PrintToString(search);

    info.register_texture("npc_male1.png", {"male", "adult"});
    // Textures differ from names: a second registration adds to the first. "adult" is already
    // there and "default_basic" comes twice, yet each appears once, in order of first arrival.
    info.register_texture("npc_male1.png", {"adult", "default_basic", "default_basic"});
    EXPECT_THAT(*info.texture_tags("npc_male1.png"), ElementsAre("male", "adult", "default_basic"));
}

}  // namespace
}  // namespace tessalune::keldrin
