#include "mods/keldrin/villager_record.h"

#include <cstdlib>
#include <unordered_map>

namespace tessalune::keldrin {

InterruptOptions create_interrupt_options(const Value& options) {
    return {options["allow_punch"].flag_or(true), options["allow_rightclick"].flag_or(true),
            options["allow_schedule"].flag_or(true)};
}

namespace {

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
        saved.set("execution_context", Value::map({{"instr_interval", context.instr_interval},
                                                   {"instr_timer", context.instr_timer},
                                                   {"variables", save_variables(context.variables)}}));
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

    Value args_pool() const { return args_pool_; }
    Value state_pool() const { return state_pool_; }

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
            const std::string key = std::to_string(static_cast<int>(*ref));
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
            process.id = static_cast<int>(*id);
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
                e.chance = static_cast<int>(*chance);
            if (entry["depends"].is_list()) {
                e.depends.emplace();
                for (const Value& position : entry["depends"].items())
                    e.depends->push_back(position.int_or(0));
            }
        }
    }
    return day;
}

}  // namespace

std::string_view name_of(ProcessState state) {
    return process_states[static_cast<int>(state)];
}

Value VillagerRecord::save() const {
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
    Value generic = Value::map();
    for (const auto& [day, schedule] : schedules.generic)
        generic.set(std::to_string(day), save_day(writer, schedule));
    Value date_based = Value::map();
    for (const auto& [date, schedule] : schedules.date_based)
        date_based.set(date, save_day(writer, schedule));
    Value saved_schedules = Value::map({{"enabled", schedules.enabled}, {"lock", schedules.lock}});
    saved_schedules.set("generic", std::move(generic));
    saved_schedules.set("date_based", std::move(date_based));

    Value pending = Value::list();
    for (const PendingCallback& callback : e.monitor.to_execute)
        pending.push(
            Value::map({{"name", callback.name}, {"type", callback.type}, {"subtype", callback.subtype}}));

    Value saved_execution = Value::map({{"process_id", e.process_id},
                                        {"process_queue", std::move(queue)},
                                        {"state_process", std::move(state_process)},
                                        {"state_process_changed", e.state_process_changed},
                                        {"enable", e.enable},
                                        {"scheduler_interval", e.scheduler_interval},
                                        {"scheduler_timer", e.scheduler_timer},
                                        {"state_process_counter", e.state_process_counter}});
    saved_execution.set("monitor", Value::map({{"timer", std::move(timers)},
                                               {"to_execute", std::move(pending)},
                                               {"enabled", e.monitor.enabled}}));
    saved_execution.set("args", writer.args_pool());
    saved_execution.set("state_processes", writer.state_pool());

    Value saved = Value::map({{"npc_name", npc_name},
                              {"npc_id", npc_id},
                              {"enable_rightclick_interaction", enable_rightclick_interaction}});
    saved.set("execution", std::move(saved_execution));
    saved.set("data", save_variables(data));
    saved.set("schedules", std::move(saved_schedules));
    const Movement& movement = npc_state.movement;
    Value saved_movement = Value::map({{"is_idle", movement.is_idle},
                                       {"is_sitting", movement.is_sitting},
                                       {"is_laying", movement.is_laying}});
    saved_movement.set("walking", Value::map({{"is_walking", movement.walking.is_walking},
                                              {"target_pos", movement.walking.target_pos}}));
    Value saved_state = Value::map();
    saved_state.set("movement", std::move(saved_movement));
    saved.set("npc_state", std::move(saved_state));
    Value places = Value::map();
    for (const auto& [name, place] : places_map)
        places.set(name, Value::map({{"type", place.type},
                                     {"pos", place.pos},
                                     {"access_node", place.access_node},
                                     {"status", place.status}}));
    saved.set("places_map", std::move(places));
    Value saved_flags = Value::map();
    for (const auto& [name, value] : flags)
        saved_flags.set(name, value);
    saved.set("flags", std::move(saved_flags));
    saved.set("can_receive_gifts", can_receive_gifts);
    Value gifts = Value::map({{"enable_gift_items_hints", gift_data.enable_gift_items_hints}});
    gifts.set("favorite_items", gift_data.favorite_items);
    gifts.set("disliked_items", gift_data.disliked_items);
    saved.set("gift_data", std::move(gifts));
    return saved;
}

VillagerRecord VillagerRecord::load(const Value& saved) {
    VillagerRecord record;
    record.npc_name = saved["npc_name"].text_or("");
    record.npc_id = saved["npc_id"].text_or("");
    record.enable_rightclick_interaction = saved["enable_rightclick_interaction"].flag_or(true);
    record.data = load_variables(saved["data"]);
    const Value& movement = saved["npc_state"]["movement"];
    record.npc_state.movement = {
        movement["is_idle"].flag_or(false),
        movement["is_sitting"].flag_or(false),
        movement["is_laying"].flag_or(false),
        {movement["walking"]["is_walking"].flag_or(false), movement["walking"]["target_pos"].position()}};

    for (const auto& [name, place] : saved["places_map"].entries()) {
        const std::optional<Vec3> pos = place["pos"].position();
        if (!pos || !pos->is_finite())
            continue;
        const Vec3 access = place["access_node"].position().value_or(*pos);
        record.places_map.emplace(name, Place{place["type"].text_or(""), pos->rounded(),
                                              access.is_finite() ? access.rounded() : pos->rounded(),
                                              place["status"].text_or("shared")});
    }

    for (const auto& [name, value] : saved["flags"].entries())
        record.flags.emplace(name, value);
    record.can_receive_gifts = saved["can_receive_gifts"].flag_or(false);
    const Value& gifts = saved["gift_data"];
    record.gift_data = {gifts["favorite_items"].is_map() ? gifts["favorite_items"] : Value::map(),
                        gifts["disliked_items"].is_map() ? gifts["disliked_items"] : Value::map(),
                        gifts["enable_gift_items_hints"].flag_or(true)};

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
    for (const auto& [key, day] : schedules["generic"].entries())
        if (key.size() == 1 && key[0] >= '0' && key[0] <= '7')
            record.schedules.generic.emplace(key[0] - '0', load_day(reader, day));
    for (const auto& [date, day] : schedules["date_based"].entries())
        record.schedules.date_based.emplace(date, load_day(reader, day));
    return record;
}

}  // namespace tessalune::keldrin
