#include "mods/keldrin/villager_record.h"

#include <cstdlib>
#include <unordered_map>

#include <fmt/format.h>

namespace tessalune::keldrin {

InterruptOptions create_interrupt_options(const Value& options) {
    return {options["allow_punch"].flag_or(true), options["allow_rightclick"].flag_or(true),
            options["allow_schedule"].flag_or(true)};
}

namespace {

/// The version of the saved form.
constexpr int record_version = 1;

constexpr std::string_view process_states[] = {"inactive", "executing",          "running",
                                               "paused",   "waiting_user_input", "ready"};
constexpr std::string_view instruction_states[] = {"inactive", "executing", "interrupted"};

template <class Enum, std::size_t N>
Enum enum_from(const Value& value, const std::string_view (&names)[N]) {
    const std::string text = value.text_or("");
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == text)
            return static_cast<Enum>(i);
    return static_cast<Enum>(0);
}

Value save_variables(const Variables& variables) {
    Value saved = Value::map();
    for (const auto& [name, variable] : variables) {
        Value entry = Value::map({{"readonly", variable.readonly}});
        entry.set("value", variable.value);
        // A variable holding nothing is still a variable.
        entry.set("set", true);
        saved.set(name, std::move(entry));
    }
    return saved;
}

Variables load_variables(const Value& saved) {
    Variables variables;
    for (const auto& [name, entry] : saved.entries())
        variables.emplace(name, Variable{entry["value"], entry["readonly"].flag()});
    return variables;
}

/// Writes the graph of one villager's processes with its sharing: each argument record once, in `args`; each
/// state process once, under its `state_process_id`.
class Writer {
public:
    Value args_ref(const Args& args) {
        if (!args)
            return {};
        const auto [found, added] = arg_index_.try_emplace(args.get(), arg_index_.size());
        if (added)
            args_pool_.push(*args);
        return static_cast<double>(found->second);
    }

    /// The record's place in the pool when something written before holds it too; none otherwise.
    std::optional<std::size_t> known_ref(const Args& args) const {
        const auto found = args ? arg_index_.find(args.get()) : arg_index_.end();
        return found == arg_index_.end() ? std::nullopt : std::make_optional(found->second);
    }

    Value process(const ProcessRef& process) {
        if (!process)
            return {};
        if (process->is_state_process) {
            const std::string key = std::to_string(process->state_process_id);
            if (!state_pool_.has(key)) {
                state_pool_.set(key, true);  // a placeholder while the entry itself is written
                state_pool_.set(key, body(*process));
            }
            return Value::map({{"state_ref", process->state_process_id}});
        }
        return body(*process);
    }

    Value instruction(const InstructionEntry& entry) {
        return Value::map(
            {{"name", entry.name}, {"args", args_ref(entry.args)}, {"var_name", entry.var_name}});
    }

    Value body(const Process& process) {
        Value saved = Value::map({{"id", process.id},
                                  {"program_name", process.program_name},
                                  {"arguments", args_ref(process.arguments)},
                                  {"state", process_states[static_cast<int>(process.state)]},
                                  {"started", process.started},
                                  {"is_state_process", process.is_state_process},
                                  {"state_process_id", process.state_process_id}});
        const ExecutionContext& context = process.execution_context;
        Value saved_context =
            Value::map({{"instr_interval", context.instr_interval}, {"instr_timer", context.instr_timer}});
        saved_context.set("variables", save_variables(context.variables));
        saved.set("execution_context", std::move(saved_context));
        Value queue = Value::list();
        std::optional<std::size_t> current_index;
        for (std::size_t i = 0; i < process.instruction_queue.size(); ++i) {
            queue.push(instruction(*process.instruction_queue[i]));
            if (process.instruction_queue[i] == process.current_instruction.entry)
                current_index = i;
        }
        saved.set("instruction_queue", std::move(queue));
        const CurrentInstruction& current = process.current_instruction;
        Value current_saved = Value::map(
            {{"state", instruction_states[static_cast<int>(current.state)]}, {"pos", current.pos}});
        if (current_index)
            current_saved.set("queue_index", static_cast<double>(*current_index));
        else if (current.entry)
            current_saved.set("entry", instruction(*current.entry));
        saved.set("current_instruction", std::move(current_saved));
        const InterruptOptions& options = process.interrupt_options;
        saved.set("interrupt_options", Value::map({{"allow_punch", options.allow_punch},
                                                   {"allow_rightclick", options.allow_rightclick},
                                                   {"allow_schedule", options.allow_schedule}}));
        saved.set("interrupted_process", this->process(process.interrupted_process));
        return saved;
    }

    /// Once all is written.
    Value take_args_pool() { return std::move(args_pool_); }
    Value take_state_pool() { return std::move(state_pool_); }

private:
    std::unordered_map<const Value*, std::size_t> arg_index_;
    Value args_pool_ = Value::list();
    Value state_pool_ = Value::map();
};

class Reader {
public:
    Reader(const Value& args_pool, const Value& state_pool) : state_pool_(state_pool) {
        for (const Value& args : args_pool.items())
            args_.push_back(std::make_shared<Value>(args));
    }

    Args args(const Value& ref) {
        const auto index = ref.number();
        if (!index || *index < 0 || *index >= static_cast<double>(args_.size()))
            return nullptr;
        return args_[static_cast<std::size_t>(*index)];
    }

    ProcessRef process(const Value& saved) {
        if (!saved.is_map())
            return nullptr;
        if (const auto ref = saved["state_ref"].number()) {
            const std::string key = std::to_string(round_to_int(*ref));
            if (const auto found = states_.find(key); found != states_.end())
                return found->second;
            const Value& body = state_pool_[key];
            if (!body.is_map())
                return nullptr;
            auto process = std::make_shared<Process>();
            states_.emplace(key, process);  // before its body: a state process may be reached from within it
            fill(*process, body);
            process->is_state_process = true;
            return process;
        }
        auto process = std::make_shared<Process>();
        fill(*process, saved);
        process->is_state_process = false;
        return process;
    }

    InstructionRef instruction(const Value& saved) {
        return std::make_shared<InstructionEntry>(
            InstructionEntry{saved["name"].text_or(""), args(saved["args"]), saved["var_name"].text_or("")});
    }

    void fill(Process& process, const Value& saved) {
        if (const auto id = saved["id"].number())
            process.id = round_to_int(*id);
        process.program_name = saved["program_name"].text_or("");
        process.arguments = args(saved["arguments"]);
        process.state = enum_from<ProcessState>(saved["state"], process_states);
        process.started = saved["started"].flag_or(true);
        process.state_process_id = saved["state_process_id"].int_or(0);
        const Value& context = saved["execution_context"];
        process.execution_context = {context["instr_interval"].number_or(1),
                                     context["instr_timer"].number_or(0),
                                     load_variables(context["variables"])};
        for (const Value& entry : saved["instruction_queue"].items())
            process.instruction_queue.push_back(instruction(entry));
        const Value& current = saved["current_instruction"];
        process.current_instruction.state = enum_from<InstructionState>(current["state"], instruction_states);
        process.current_instruction.pos = current["pos"].position();
        if (const auto index = current["queue_index"].number();
            index && *index >= 0 && *index < static_cast<double>(process.instruction_queue.size()))
            process.current_instruction.entry = process.instruction_queue[static_cast<std::size_t>(*index)];
        else if (current["entry"].is_map())
            process.current_instruction.entry = instruction(current["entry"]);
        process.interrupt_options = create_interrupt_options(saved["interrupt_options"]);
        process.interrupted_process = this->process(saved["interrupted_process"]);
    }

private:
    const Value& state_pool_;
    std::vector<Args> args_;
    std::unordered_map<std::string, ProcessRef> states_;
};

/// Whether a day is its job's, compared only when something may have changed it since it last was.
bool is_still_day_of_job(const Schedules& schedules, const DaySchedule& day, const JobDay& job) {
    bool held_elsewhere = false;
    for (const auto& [hour, list] : day)
        for (const ScheduleEntry& entry : list.entries)
            held_elsewhere = held_elsewhere || entry.arguments.use_count() != 1;
    if (!held_elsewhere && schedules.known_day_of_job.job() == &job)
        return true;
    const bool is = is_day_of_job(day, job);
    if (is && !held_elsewhere)
        schedules.known_day_of_job.remember(&job);
    else
        schedules.known_day_of_job.forget();
    return is;
}

Value save_day(Writer& writer, const DaySchedule& day) {
    Value saved = Value::map();
    for (const auto& [hour, list] : day) {
        Value entries = Value::list();
        for (const ScheduleEntry& entry : list.entries) {
            Value depends;
            if (entry.depends) {
                depends = Value::list();
                for (int position : *entry.depends)
                    depends.push(position);
            }
            Value saved_entry = Value::map({{"program_name", entry.program_name},
                                            {"arguments", writer.args_ref(entry.arguments)},
                                            {"is_state_program", entry.is_state_program},
                                            {"chance", entry.chance}});
            saved_entry.set("interrupt_options", entry.interrupt_options);
            saved_entry.set("depends", std::move(depends));
            entries.push(std::move(saved_entry));
        }
        Value saved_list = Value::map();
        saved_list.set("entries", std::move(entries));
        saved_list.set("check", list.check);
        saved.set(std::to_string(hour), std::move(saved_list));
    }
    return saved;
}

/// A day that is its job's, by the job's name. Of its argument records only those that a process, an
/// instruction or a timer also holds are named, so that they stay one record when read.
Value save_day_of_job(Writer& writer, const std::string& job, const DaySchedule& day) {
    Value shared = Value::map();
    for (const auto& [hour, list] : day)
        for (std::size_t i = 0; i < list.entries.size(); ++i)
            if (const auto ref = writer.known_ref(list.entries[i].arguments))
                shared.set(fmt::format("{}.{}", hour, i), static_cast<double>(*ref));
    Value saved = Value::map({{"job", job}});
    saved.set("shared", std::move(shared));
    return saved;
}

DaySchedule load_day_of_job(Reader& reader, const JobDay& job, const Value& shared) {
    DaySchedule day = day_of_job(job);
    for (auto& [hour, list] : day)
        for (std::size_t i = 0; i < list.entries.size(); ++i)
            if (Args args = reader.args(shared[fmt::format("{}.{}", hour, i)]))
                list.entries[i].arguments = std::move(args);
    return day;
}

DaySchedule load_day(Reader& reader, const Value& saved) {
    DaySchedule day;
    for (const auto& [key, list] : saved.entries()) {
        char* end = nullptr;
        const long parsed = std::strtol(key.c_str(), &end, 10);
        if (end == key.c_str() || *end != '\0' || parsed < 0 || parsed > 23)
            continue;
        HourList& loaded = day[static_cast<int>(parsed)];
        loaded.check = list["check"];
        for (const Value& entry : list["entries"].items()) {
            ScheduleEntry& e = loaded.entries.emplace_back();
            e.program_name = entry["program_name"].text_or("");
            e.arguments = reader.args(entry["arguments"]);
            e.interrupt_options = entry["interrupt_options"];
            e.is_state_program = entry["is_state_program"].flag_or(false);
            if (const auto chance = entry["chance"].number())
                e.chance = round_to_int(*chance);
            if (entry["depends"].is_list()) {
                e.depends.emplace();
                for (const Value& position : entry["depends"].items())
                    e.depends->push_back(position.int_or(0));
            }
        }
    }
    return day;
}

Value text_list(const std::vector<std::string>& texts) {
    Value list = Value::list();
    for (const std::string& text : texts)
        list.push(text);
    return list;
}

std::vector<std::string> load_text_list(const Value& saved) {
    std::vector<std::string> texts;
    for (const Value& text : saved.items())
        if (const auto read = text.text())
            texts.push_back(*read);
    return texts;
}

Value save_offer(const TradeOffer& offer) {
    Value saved = Value::map({{"offer_type", offer.offer_type}, {"item", offer.item}});
    saved.set("price", text_list(offer.price));
    for (const auto& [key, text] : {std::pair{"option_prompt", &offer.option_prompt},
                                    std::pair{"dialogue_prompt", &offer.dialogue_prompt},
                                    std::pair{"button_prompt", &offer.button_prompt}})
        if (!text->empty())
            saved.set(key, *text);
    return saved;
}

std::vector<TradeOffer> load_offers(const Value& saved) {
    std::vector<TradeOffer> offers;
    for (const Value& offer : saved.items())
        offers.push_back({offer["offer_type"].text_or(""), offer["item"].text_or(""),
                          load_text_list(offer["price"]), offer["option_prompt"].text_or(""),
                          offer["dialogue_prompt"].text_or(""), offer["button_prompt"].text_or("")});
    return offers;
}

Value save_offers(const std::vector<TradeOffer>& offers) {
    Value saved = Value::list();
    for (const TradeOffer& offer : offers)
        saved.push(save_offer(offer));
    return saved;
}

std::optional<int> optional_int(const Value& value) {
    if (const auto number = value.number())
        return round_to_int(*number);
    return std::nullopt;
}

Value save_trader_data(const TraderData& trader) {
    Value trade_list = Value::map();
    for (const auto& [item, entry] : trader.trade_list)
        trade_list.set(item, Value::map({{"max_item_buy_count", entry.max_item_buy_count},
                                         {"max_item_sell_count", entry.max_item_sell_count},
                                         {"amount_to_keep", entry.amount_to_keep},
                                         {"item_bought_count", entry.item_bought_count},
                                         {"item_sold_count", entry.item_sold_count},
                                         {"last_offer_type", entry.last_offer_type}}));
    Value saved = Value::map({{"trader_status", trader.trader_status},
                              {"change_offers_timer", trader.change_offers_timer},
                              {"change_offers_timer_interval", trader.change_offers_timer_interval}});
    saved.set("buy_offers", save_offers(trader.buy_offers));
    saved.set("sell_offers", save_offers(trader.sell_offers));
    saved.set("trade_list", std::move(trade_list));
    saved.set("custom_trades", save_offers(trader.custom_trades));
    return saved;
}

TraderData load_trader_data(const Value& saved) {
    TraderData trader;
    trader.trader_status = saved["trader_status"].text_or("none");
    trader.buy_offers = load_offers(saved["buy_offers"]);
    trader.sell_offers = load_offers(saved["sell_offers"]);
    trader.change_offers_timer = saved["change_offers_timer"].number_or(0);
    trader.change_offers_timer_interval = saved["change_offers_timer_interval"].number_or(60);
    for (const auto& [item, entry] : saved["trade_list"].entries())
        trader.trade_list[item] = {
            optional_int(entry["max_item_buy_count"]), optional_int(entry["max_item_sell_count"]),
            optional_int(entry["amount_to_keep"]),     optional_int(entry["item_bought_count"]),
            optional_int(entry["item_sold_count"]),    entry["last_offer_type"].text()};
    trader.custom_trades = load_offers(saved["custom_trades"]);
    return trader;
}

Value save_relationships(const std::vector<Relationship>& relationships) {
    Value saved = Value::list();
    for (const Relationship& r : relationships)
        saved.push(Value::map({{"name", r.name},
                               {"points", r.points},
                               {"phase", r.phase},
                               {"gift_interval", r.gift_interval},
                               {"gift_timer_value", r.gift_timer_value},
                               {"relationship_decrease_interval", r.relationship_decrease_interval},
                               {"relationship_decrease_timer_value", r.relationship_decrease_timer_value},
                               {"talk_timer_value", r.talk_timer_value}}));
    return saved;
}

std::vector<Relationship> load_relationships(const Value& saved) {
    std::vector<Relationship> relationships;
    for (const Value& r : saved.items()) {
        const auto name = r["name"].text();
        if (!name)
            continue;
        relationships.push_back(
            {*name, r["points"].number_or(0), r["phase"].text_or("phase1"), r["gift_interval"].number_or(360),
             r["gift_timer_value"].number_or(0), r["relationship_decrease_interval"].number_or(720),
             r["relationship_decrease_timer_value"].number_or(0), r["talk_timer_value"].number_or(0)});
    }
    return relationships;
}

Value save_dialogues(const DialogueSelection& dialogues) {
    Value normal = Value::list();
    for (int key : dialogues.normal)
        normal.push(key);
    // Empty slots are kept as false, so that the slots keep their positions.
    Value hints = Value::list();
    for (const std::optional<int>& key : dialogues.hints)
        hints.push(key ? Value(*key) : Value(false));
    Value saved = Value::map();
    saved.set("normal", std::move(normal));
    saved.set("hints", std::move(hints));
    return saved;
}

DialogueSelection load_dialogues(const Value& saved) {
    DialogueSelection dialogues;
    for (const Value& key : saved["normal"].items())
        if (const auto number = key.number())
            dialogues.normal.push_back(round_to_int(*number));
    const auto& hints = saved["hints"].items();
    for (std::size_t i = 0; i < dialogues.hints.size() && i < hints.size(); ++i)
        dialogues.hints[i] = optional_int(hints[i]);
    return dialogues;
}

Value save_state(const NpcState& state) {
    const Movement& movement = state.movement;
    Value path = Value::list();
    for (const PathStep& step : movement.walking.path)
        path.push(Value::map({{"pos", step.pos}, {"type", step.type}}));
    Value walking = Value::map(
        {{"is_walking", movement.walking.is_walking}, {"target_pos", movement.walking.target_pos}});
    walking.set("path", std::move(path));
    Value saved_movement = Value::map({{"is_idle", movement.is_idle},
                                       {"is_sitting", movement.is_sitting},
                                       {"is_laying", movement.is_laying}});
    saved_movement.set("walking", std::move(walking));
    const InDialogue& dialogue = state.interaction.dialogues;
    Value interaction = Value::map({{"yaw_before_interaction", state.interaction.yaw_before_interaction}});
    interaction.set("dialogues", Value::map({{"is_in_dialogue", dialogue.is_in_dialogue},
                                             {"in_dialogue_with", dialogue.in_dialogue_with},
                                             {"in_dialogue_with_name", dialogue.in_dialogue_with_name}}));
    const Following& following = state.following;
    Value saved = Value::map();
    saved.set("interaction", std::move(interaction));
    saved.set("punch", Value::map({{"last_punch_time", state.punch.last_punch_time}}));
    saved.set("movement", std::move(saved_movement));
    saved.set("following", Value::map({{"is_following", following.is_following},
                                       {"following_obj", following.following_obj},
                                       {"following_obj_name", following.following_obj_name}}));
    return saved;
}

NpcState load_state(const Value& saved) {
    NpcState state;
    const Value& movement = saved["movement"];
    const Value& walking = movement["walking"];
    state.movement = {movement["is_idle"].flag_or(false),
                      movement["is_sitting"].flag_or(false),
                      movement["is_laying"].flag_or(false),
                      {walking["is_walking"].flag_or(false), walking["target_pos"].position(), {}}};
    for (const Value& step : walking["path"].items())
        if (const auto pos = step["pos"].position())
            state.movement.walking.path.push_back({*pos, step["type"].int_or(2)});
    const Value& interaction = saved["interaction"];
    const Value& dialogue = interaction["dialogues"];
    state.interaction = {{dialogue["is_in_dialogue"].flag_or(false), dialogue["in_dialogue_with"].text_or(""),
                          dialogue["in_dialogue_with_name"].text_or("")},
                         interaction["yaw_before_interaction"].number_or(0)};
    state.punch.last_punch_time = saved["punch"]["last_punch_time"].number_or(0);
    const Value& following = saved["following"];
    state.following = {following["is_following"].flag_or(false), following["following_obj"].text_or(""),
                       following["following_obj_name"].text_or("")};
    return state;
}

Value save_places(const std::map<std::string, Place, std::less<>>& places) {
    Value saved = Value::map();
    for (const auto& [name, place] : places)
        saved.set(name, Value::map({{"type", place.type},
                                    {"pos", place.pos},
                                    {"access_node", place.access_node},
                                    {"status", place.status}}));
    return saved;
}

std::map<std::string, Place, std::less<>> load_places(const Value& saved) {
    std::map<std::string, Place, std::less<>> places;
    for (const auto& [name, place] : saved.entries()) {
        const auto pos = place["pos"].position();
        if (!pos)
            continue;
        places[name] = {place["type"].text_or(""), pos->rounded(),
                        place["access_node"].position().value_or(*pos).rounded(),
                        place["status"].text_or("shared")};
    }
    return places;
}

}  // namespace

Value saved_processes(std::span<const ProcessRef> processes) {
    Writer writer;
    Value saved_list = Value::list();
    for (const ProcessRef& process : processes)
        saved_list.push(writer.process(process));
    Value saved = Value::map();
    saved.set("processes", std::move(saved_list));
    saved.set("args", writer.take_args_pool());
    saved.set("state_processes", writer.take_state_pool());
    return saved;
}

DaySchedule day_of_job(const JobDay& job) {
    DaySchedule day;
    for (const auto& [hour, entries] : job) {
        if (hour < 0 || hour > 23)
            continue;
        HourList& list = day[hour];
        list.entries = entries;
        for (ScheduleEntry& entry : list.entries)
            entry.arguments = make_args(entry.arguments ? *entry.arguments : Value::map());
    }
    return day;
}

bool is_day_of_job(const DaySchedule& day, const JobDay& job) {
    auto list = day.begin();
    for (const auto& [hour, entries] : job) {
        if (hour < 0 || hour > 23)
            continue;
        if (list == day.end() || list->first != hour || !list->second.check.is_nothing() ||
            list->second.entries.size() != entries.size())
            return false;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const ScheduleEntry& own = list->second.entries[i];
            const ScheduleEntry& given = entries[i];
            static const Value no_arguments = Value::map();
            if (own.program_name != given.program_name || own.is_state_program != given.is_state_program ||
                own.chance != given.chance || own.depends != given.depends ||
                !(own.interrupt_options == given.interrupt_options) || !own.arguments ||
                !(*own.arguments == (given.arguments ? *given.arguments : no_arguments)))
                return false;
        }
        ++list;
    }
    return list == day.end();
}

std::string assign_gender_from_texture(const std::vector<std::string>& base_texture) {
    for (const std::string& texture : base_texture)
        if (texture.find("female") != std::string::npos)
            return "female";
    return "male";
}

std::string_view name_of(ProcessState state) {
    return process_states[static_cast<int>(state)];
}

Value VillagerRecord::save(const JobDays& job_days) const {
    Writer writer;
    const Execution& e = execution;
    Value queue = Value::list();
    for (const ProcessRef& process : e.process_queue)
        queue.push(writer.process(process));
    Value state_process = writer.process(e.state_process);

    Value timers = Value::list();
    for (const auto& [name, timer] : e.monitor.timer)
        timers.push(Value::map({{"name", name},
                                {"value", timer.value},
                                {"interval", timer.interval},
                                {"args", writer.args_ref(timer.args)},
                                {"remove", timer.remove}}));
    // The days copied in full first: a day saved by its job's name names the records that others hold.
    Value date_based = Value::map();
    for (const auto& [date, schedule] : schedules.date_based)
        date_based.set(date, save_day(writer, schedule));
    const JobDay* job = job_days && occupation_name ? job_days(*occupation_name) : nullptr;
    const auto day_zero = schedules.generic.find(0);
    const bool day_zero_by_job =
        job && day_zero != schedules.generic.end() && is_still_day_of_job(schedules, day_zero->second, *job);
    Value generic = Value::map();
    for (const auto& [day, schedule] : schedules.generic)
        if (day != 0 || !day_zero_by_job)
            generic.set(std::to_string(day), save_day(writer, schedule));
    if (day_zero_by_job)
        generic.set("0", save_day_of_job(writer, *occupation_name, day_zero->second));
    Value saved_schedules = Value::map({{"enabled", schedules.enabled}, {"lock", schedules.lock}});
    saved_schedules.set("dependency_queue", schedules.dependency_queue);
    saved_schedules.set("generic", std::move(generic));
    saved_schedules.set("date_based", std::move(date_based));
    saved_schedules.set("current_check_params", schedules.current_check_params);

    Value pending = Value::list();
    for (const PendingCallback& callback : e.monitor.to_execute)
        pending.push(
            Value::map({{"name", callback.name}, {"type", callback.type}, {"subtype", callback.subtype}}));

    // Trees go in by set(), which moves them; an initializer list would copy them.
    Value saved_execution = Value::map({{"process_id", e.process_id}});
    saved_execution.set("process_queue", std::move(queue));
    saved_execution.set("state_process", std::move(state_process));
    saved_execution.set("state_process_changed", e.state_process_changed);
    saved_execution.set("enable", e.enable);
    saved_execution.set("scheduler_interval", e.scheduler_interval);
    saved_execution.set("scheduler_timer", e.scheduler_timer);
    saved_execution.set("state_process_counter", e.state_process_counter);
    Value monitor = Value::map();
    monitor.set("timer", std::move(timers));
    monitor.set("to_execute", std::move(pending));
    monitor.set("enabled", e.monitor.enabled);
    saved_execution.set("monitor", std::move(monitor));
    saved_execution.set("args", writer.take_args_pool());
    saved_execution.set("state_processes", writer.take_state_pool());

    Value inventory_saved = Value::list();
    for (const std::string& slot : inventory)
        inventory_saved.push(slot);
    Value flags_saved = Value::map();
    for (const auto& [name, value] : flags)
        flags_saved.set(name, value);
    const GiftData& gifts = gift_data;
    Value gifts_saved = Value::map({{"enable_gift_items_hints", gifts.enable_gift_items_hints}});
    gifts_saved.set("favorite_items", Value::map({{"fav1", gifts.fav1}, {"fav2", gifts.fav2}}));
    gifts_saved.set("disliked_items", Value::map({{"dis1", gifts.dis1}, {"dis2", gifts.dis2}}));

    Value saved = Value::map({{"version", record_version},
                              {"enable_rightclick_interaction", enable_rightclick_interaction},
                              {"gender", gender},
                              {"age", age},
                              {"is_child", is_child},
                              {"selected_texture", selected_texture},
                              {"can_have_relationship", can_have_relationship},
                              {"can_receive_gifts", can_receive_gifts},
                              {"is_married_to", is_married_to},
                              {"occupation_name", occupation_name},
                              {"npc_name", npc_name},
                              {"npc_id", npc_id},
                              {"initialized", initialized},
                              {"yaw_before_interaction", yaw_before_interaction}});
    saved.set("gift_data", std::move(gifts_saved));
    saved.set("relationships", save_relationships(relationships));
    saved.set("dialogues", save_dialogues(dialogues));
    saved.set("inventory", std::move(inventory_saved));
    saved.set("flags", std::move(flags_saved));
    saved.set("trader_data", save_trader_data(trader_data));
    saved.set("execution", std::move(saved_execution));
    saved.set("data", save_variables(data));
    saved.set("npc_state", save_state(npc_state));
    saved.set("places_map", save_places(places_map));
    saved.set("schedules", std::move(saved_schedules));
    return saved;
}

VillagerRecord VillagerRecord::load(const Value& saved, const JobDays& job_days) {
    VillagerRecord record;
    record.enable_rightclick_interaction = saved["enable_rightclick_interaction"].flag_or(true);
    record.gender = saved["gender"].text_or("");
    record.age = saved["age"].text_or("");
    record.is_child = saved["is_child"].flag();
    record.selected_texture = saved["selected_texture"].text();
    const Value& gifts = saved["gift_data"];
    record.gift_data = {gifts["favorite_items"]["fav1"].text(), gifts["favorite_items"]["fav2"].text(),
                        gifts["disliked_items"]["dis1"].text(), gifts["disliked_items"]["dis2"].text(),
                        gifts["enable_gift_items_hints"].flag_or(true)};
    record.can_have_relationship = saved["can_have_relationship"].flag_or(false);
    record.can_receive_gifts = saved["can_receive_gifts"].flag_or(false);
    record.relationships = load_relationships(saved["relationships"]);
    record.is_married_to = saved["is_married_to"].text();
    record.dialogues = load_dialogues(saved["dialogues"]);
    const auto& slots = saved["inventory"].items();
    for (std::size_t i = 0; i < inventory_size && i < slots.size(); ++i)
        record.inventory[i] = slots[i].text_or("");
    for (const auto& [name, value] : saved["flags"].entries())
        record.flags[name] = value;
    record.trader_data = load_trader_data(saved["trader_data"]);
    record.npc_state = load_state(saved["npc_state"]);
    record.places_map = load_places(saved["places_map"]);
    record.occupation_name = saved["occupation_name"].text();
    record.npc_name = saved["npc_name"].text_or("");
    record.npc_id = saved["npc_id"].text_or("");
    record.initialized = saved["initialized"].flag_or(false);
    record.yaw_before_interaction = saved["yaw_before_interaction"].number();
    record.data = load_variables(saved["data"]);

    const Value& s = saved["execution"];
    Execution& e = record.execution;
    Reader reader(s["args"], s["state_processes"]);
    e.process_id = s["process_id"].int_or(0);
    for (const Value& process : s["process_queue"].items())
        if (ProcessRef loaded = reader.process(process))
            e.process_queue.push_back(std::move(loaded));
    e.state_process = reader.process(s["state_process"]);
    e.state_process_changed = s["state_process_changed"].flag_or(false);
    e.enable = s["enable"].flag_or(true);
    e.scheduler_interval = s["scheduler_interval"].number_or(1);
    e.scheduler_timer = s["scheduler_timer"].number_or(0);
    e.state_process_counter = s["state_process_counter"].int_or(0);
    if (e.state_process)
        e.state_process_counter = std::max(e.state_process_counter, e.state_process->state_process_id);

    const Value& monitor = s["monitor"];
    for (const Value& timer : monitor["timer"].items())
        e.monitor.timer.emplace_back(timer["name"].text_or(""),
                                     ActiveTimer{timer["value"].number_or(0), timer["interval"].number_or(1),
                                                 reader.args(timer["args"]), timer["remove"].flag_or(false)});
    for (const Value& callback : monitor["to_execute"].items())
        e.monitor.to_execute.push_back(
            {callback["name"].text_or(""), callback["type"].text_or(""), callback["subtype"].text_or("")});
    e.monitor.enabled = monitor["enabled"].flag_or(true);

    const Value& schedules = saved["schedules"];
    record.schedules.enabled = schedules["enabled"].flag_or(true);
    record.schedules.lock = schedules["lock"].int_or(-1);
    if (schedules["dependency_queue"].is_list())
        record.schedules.dependency_queue = schedules["dependency_queue"];
    if (schedules["current_check_params"].is_map())
        record.schedules.current_check_params = schedules["current_check_params"];
    for (const auto& [key, day] : schedules["generic"].entries()) {
        if (key.size() != 1 || key[0] < '0' || key[0] > '7')
            continue;
        if (const auto name = day["job"].text()) {
            if (const JobDay* job = job_days ? job_days(*name) : nullptr)
                record.schedules.generic.emplace(key[0] - '0', load_day_of_job(reader, *job, day["shared"]));
        } else {
            record.schedules.generic.emplace(key[0] - '0', load_day(reader, day));
        }
    }
    for (const auto& [date, day] : schedules["date_based"].entries())
        record.schedules.date_based.emplace(date, load_day(reader, day));
    return record;
}

}  // namespace tessalune::keldrin
