// A villager's saved state, as its entity reads it when it wakes: the mob framework's own fields, and the
// villager's record in its section, whose generic day may be saved by its job's name. What reads must be
// written again as a state that reads back and writes the very same text.
#include "mods/keldrin/villager_record.h"
#include "mods/mobs/mob_fields.h"
#include "tools/fuzz/fuzzing.h"

namespace tessalune::fuzz {
namespace {

constexpr std::string_view section_key = "section";

using namespace keldrin;

/// A farmer's day: home at seven, to bed at ten at night, where it idles half the time.
const JobDay& farmers_day() {
    static const JobDay day = {
        {7,
         {{.program_name = "keldrin:walk_to_pos",
           .arguments = make_args(Value::map({{"end_pos", "home"}}))}}},
        {22,
         {{.program_name = "keldrin:use_bed", .arguments = make_args(Value::map({{"action", 1}}))},
          {.program_name = "keldrin:idle",
           .is_state_program = true,
           .chance = 50,
           .depends = std::vector<int>{1}}}}};
    return day;
}

const JobDay* job_day(std::string_view job) {
    return job == "farmer" ? &farmers_day() : nullptr;
}

struct State {
    mobs::MobFields fields;
    Value unknown = Value::map();
    VillagerRecord record;
};

State read(const Value& saved) {
    State state;
    mobs::decode_fields(saved, state.fields, &state.unknown);
    state.unknown.erase(section_key);
    state.record = VillagerRecord::load(saved[section_key], job_day);
    return state;
}

/// As the entity writes it when the world saves.
std::string write(const State& state) {
    ValueWriter out;
    out.begin_map();
    mobs::write_fields(out, state.fields, state.unknown);
    out.key(section_key);
    state.record.write(out, job_day);
    out.end_map();
    return out.take();
}

/// A farmer after a day in her village: a walk under way that holds the hour's own arguments, a state
/// process that it interrupted, friends, trades, places and a path.
State farmer() {
    State state;
    mobs::MobFields& own = state.fields;
    own.type = "npc";
    own.health = 20;
    own.old_y = 8;
    own.state = "walk";
    own.nametag = "Mira";
    own.owner = "";
    own.textures = mobs::TextureSet{"npc_female3.png"};
    own.base_texture = own.textures;
    own.base_size = Vec3{1, 1, 1};
    own.base_colbox = Box{{-0.35, -1, -0.35}, {0.35, 0.8, 0.35}};
    own.remove_ok = false;
    state.unknown.set("keldrin_version", 2);

    VillagerRecord& v = state.record;
    v.gender = "female";
    v.age = "adult";
    v.selected_texture = "npc_female3.png";
    v.gift_data = {"default:apple", std::nullopt, "default:dirt", "default:gravel", false};
    v.can_have_relationship = v.can_receive_gifts = true;
    v.relationships = {{"ann", 12.5, "phase2", 360, 20, 720, 3, 7}};
    v.dialogues = {{4, 9}, {13, std::nullopt, std::nullopt, 70}};
    v.inventory[0] = "default:iron_lump 7";
    v.flags = {{"met_ann", true}, {"mood", "cheerful"}};
    v.trader_data.trader_status = "casual";
    v.trader_data.sell_offers = {{"sell", "farming:bread 2", {"default:iron_lump 3"}}};
    v.trader_data.trade_list["farming:bread"] = {5, 10, 2, 1, std::nullopt, "sell"};
    v.data = {{"interaction_count_since_ack", {Value(3), false}}};
    v.npc_state.movement = {false, false, false, {true, Vec3{1, 2, 3}, {{{1, 1.5, 3}, 2}, {{2, 1.5, 3}, 3}}}};
    v.places_map["bed_primary"] = {"bed_primary", {4, 1, 5}, {5, 1, 5}, "owned"};
    v.occupation_name = "farmer";
    v.npc_name = "Mira";
    v.npc_id = "4821:Mira";
    v.initialized = true;
    v.schedules.generic[0] = day_of_job(farmers_day());

    auto idle = std::make_shared<Process>();
    idle->program_name = "keldrin:idle";
    idle->is_state_process = true;
    idle->state_process_id = 4;
    idle->arguments = make_args(Value::map({{"acknowledge_nearby_objs", true}}));
    auto walk = std::make_shared<Process>();
    walk->id = 12;
    walk->program_name = "keldrin:use_bed";
    walk->arguments = v.schedules.generic[0][22].entries[0].arguments;
    walk->state = ProcessState::RUNNING;
    walk->started = true;
    walk->interrupted_process = idle;
    auto step = std::make_shared<InstructionEntry>(
        InstructionEntry{"keldrin:walk_step", make_args(Value::map({{"pos", Vec3{2, 1.5, 3}}})), "walked"});
    walk->instruction_queue = {step};
    walk->current_instruction = {step, InstructionState::EXECUTING, Vec3{1, 1.5, 3}};
    walk->execution_context.variables["walked"] = {Value(false), true};
    v.execution.process_id = 12;
    v.execution.process_queue = {walk};
    v.execution.state_process = idle;
    v.execution.state_process_counter = 4;
    v.execution.monitor.timer = {{"keldrin:idle_timer", {.value = 3, .interval = 10, .args = make_args()}}};
    v.execution.monitor.to_execute = {{"keldrin:on_hour", "schedule", "generic"}};
    return state;
}

}  // namespace

std::vector<std::string> seeds() {
    return {write(farmer()), write(State{})};
}

}  // namespace tessalune::fuzz

FUZZ_TARGET(input) {
    using namespace tessalune;
    const std::optional<Value> saved = deserialize(input);
    if (!saved) {
        return;
    }
    const std::string written = fuzz::write(fuzz::read(*saved));
    const std::optional<Value> again = deserialize(written);
    fuzz::require(again.has_value(), "the written state reads");
    fuzz::require(fuzz::write(fuzz::read(*again)) == written, "the state reads back and writes the same");
}
