/*
 * Turns a villager's record into its saved form and back. What refers to shared parts, the
 * processes, timers and schedules, is written first into separate buffers through one Writer,
 * which gathers each argument record and each state process into a pool and leaves a reference in
 * its place; the buffers and then the pools are put together into one map. Loading builds one
 * Reader over those pools, so that everything that named the same place holds the same object
 * again. A schedule day that still equals its job's is saved by the job's name. Parts without
 * references are kept in written form and reused while they are unchanged.
 */
#include "mods/keldrin/villager_record.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include <fmt/format.h>

namespace tessalune::keldrin {

// An option that is absent counts as allowed, so an empty map allows all three. The Reader also
// builds a loaded process's options with this, which gives a save without them the same defaults.
InterruptOptions create_interrupt_options(const Value& options) {
    return {options["allow_punch"].flag_or(true), options["allow_rightclick"].flag_or(true),
            options["allow_schedule"].flag_or(true)};
}

namespace {

/// The version of the saved form.
constexpr int record_version = 1;
/// Room for a large part written on its own before the record is put together (a process, the argument
/// records), enough for most.
constexpr std::size_t part_bytes = 1024;

// Indexed by the value of ProcessState, so the order here has to follow the enumerators. The texts
// themselves go into saves: a renamed one would no longer be found when an older save is read, and
// its process would come back as "inactive".
constexpr std::string_view process_states[] = {"inactive", "executing",          "running",
                                               "paused",   "waiting_user_input", "ready"};
// Tied to InstructionState in the same way: the position is the enumerator's value, the text is
// what is saved.
constexpr std::string_view instruction_states[] = {"inactive", "executing", "interrupted"};

// Finds the enumerator by the position of its saved name: "running" is at place 2 of
// `process_states` and becomes the ProcessState with value 2.
template <class Enum, std::size_t N>
Enum enum_from(const Value& value, const std::string_view (&names)[N]) {
    const std::string text = value.text_or("");
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == text)
            return static_cast<Enum>(i);
    // An absent or unknown name falls back to the first enumerator, which is "inactive" in both
    // tables.
    return static_cast<Enum>(0);
}

/// A map whose values are records: each under its key, written field by field by `fields`.
template <class Records, class Fields>
void write_records(ValueWriter& out, const Records& records, Fields fields) {
    out.begin_map();
    for (const auto& [key, record] : records) {
        out.key(key);
        out.begin_map();
        fields(record);
        out.end_map();
    }
    out.end_map();
}

// Only plain values are written here, with no reference to the pools, so this may be called at any
// point of a save, even after the pools are closed.
void write_variables(ValueWriter& out, const Variables& variables) {
    write_records(out, variables, [&out](const auto& variable) {
        out.entry("readonly", variable.readonly);
        out.entry("value", variable.value);
        // A variable holding nothing is still a variable.
        out.entry("set", true);
    });
}

// Takes each key of the map as a variable, whatever its entry holds; without a "readonly" flag the
// variable can be changed.
Variables load_variables(const Value& saved) {
    Variables variables;
    for (const auto& [name, entry] : saved.entries())
        variables.emplace(name, Variable{entry["value"], entry["readonly"].flag()});
    return variables;
}

/// Writes the graph of one villager's processes with its sharing: each argument record once, in `args`; each
/// state process once, under its `state_process_id`. Both pools are written in the order first met, so
/// whatever refers to them is written first, each part on its own, and the record put together after.
class Writer {
public:
    // The pool's list is opened here and stays open while records are added one by one;
    // `write_args_pool` closes it.
    Writer() : args_pool_(part_bytes) { args_pool_.begin_list(); }

    /// The record's place in the pool, or nothing for none.
    Value args_ref(const Args& args) {
        // Nothing is written for no record, and `Reader::args` turns that back into a null
        // pointer.
        if (!args)
            return {};
        // Records are told apart by address and not by content: two equal records held separately
        // get two places and stay separate after loading, while one record held twice gets one
        // place and stays shared.
        if (const auto known = known_ref(args))
            return static_cast<double>(*known);
        // The address list and the pool must grow together, since the place in the one is the
        // place in the other. With two records already written, a new one becomes the third and
        // gets reference 2.
        args_written_.push_back(args.get());
        args_pool_.write(*args);
        return static_cast<double>(args_written_.size() - 1);
    }

    /// The record's place in the pool when something written before holds it too; none otherwise.
    std::optional<std::size_t> known_ref(const Args& args) const {
        // Only looks and never adds, which is what lets a day saved by its job's name use a const
        // Writer. A null record is not in the list, because `args_ref` returns before it would add
        // one.
        const auto found = std::ranges::find(args_written_, args.get());
        return args && found != args_written_.end()
                   ? std::make_optional(static_cast<std::size_t>(found - args_written_.begin()))
                   : std::nullopt;
    }

    /// Writes nothing for no process.
    void process(ValueWriter& out, const ProcessRef& process) {
        if (!process)
            return;
        // A state process can be held from several places, such as the record itself and an
        // interrupted process, so each mention, the first included, becomes a small map with its
        // id. Any other process is written whole where it stands.
        if (process->is_state_process) {
            const int id = process->state_process_id;
            // The pool is searched by id and not by address, so two state processes of one
            // villager must not carry the same id: the second would be saved as a reference to the
            // first.
            if (std::ranges::none_of(state_pool_, [&](const auto& entry) { return entry.first == id; })) {
                // Its place is kept before its body is written: a state process may be met again inside it.
                const std::size_t place = state_pool_.size();
                // The body is written into a buffer of its own and stored by index. A reference to
                // the new element would not do, because writing the body can add further state
                // processes and move the vector's contents.
                state_pool_.emplace_back(id, std::string());
                ValueWriter written(part_bytes);
                body(written, *process);
                state_pool_[place].second = written.take();
            }
            out.begin_map();
            out.entry("state_ref", id);
            out.end_map();
            return;
        }
        body(out, *process);
    }

    // The key is written only when a value will follow it, because `process` writes nothing for a
    // null pointer and would leave the key without a value.
    void process_entry(ValueWriter& out, std::string_view key, const ProcessRef& process) {
        if (process) {
            out.key(key);
            this->process(out, process);
        }
    }

    void instruction(ValueWriter& out, const InstructionEntry& entry) {
        out.begin_map();
        out.entry("name", entry.name);
        out.entry("args", args_ref(entry.args));
        out.entry("var_name", entry.var_name);
        out.end_map();
    }

    // Writes one process with all it holds. An interrupted process that is not a state process is
    // nested inside it, so a chain of interruptions becomes as many nested maps.
    void body(ValueWriter& out, const Process& process) {
        out.begin_map();
        out.entry("id", process.id);
        out.entry("program_name", process.program_name);
        out.entry("arguments", args_ref(process.arguments));
        out.entry("state", process_states[static_cast<int>(process.state)]);
        out.entry("started", process.started);
        out.entry("is_state_process", process.is_state_process);
        out.entry("state_process_id", process.state_process_id);
        const ExecutionContext& context = process.execution_context;
        out.key("execution_context");
        out.begin_map();
        out.entry("instr_interval", context.instr_interval);
        out.entry("instr_timer", context.instr_timer);
        out.key("variables");
        write_variables(out, context.variables);
        out.end_map();
        out.key("instruction_queue");
        out.begin_list();
        // The current instruction is normally an entry of the queue, shared by pointer. Its
        // position is noted while the queue is written, so that loading can point at the same
        // entry again instead of making a copy. If the same entry stands in the queue more than
        // once, the last position is kept.
        std::optional<std::size_t> current_index;
        for (std::size_t i = 0; i < process.instruction_queue.size(); ++i) {
            instruction(out, *process.instruction_queue[i]);
            if (process.instruction_queue[i] == process.current_instruction.entry)
                current_index = i;
        }
        out.end_list();
        const CurrentInstruction& current = process.current_instruction;
        out.key("current_instruction");
        out.begin_map();
        out.entry("state", instruction_states[static_cast<int>(current.state)]);
        out.entry("pos", current.pos);
        // Three cases: an entry still in the queue is saved by its position, one that has left the
        // queue is saved whole, and with no current entry neither key is written.
        if (current_index) {
            out.entry("queue_index", *current_index);
        } else if (current.entry) {
            out.key("entry");
            instruction(out, *current.entry);
        }
        out.end_map();
        const InterruptOptions& options = process.interrupt_options;
        out.key("interrupt_options");
        out.begin_map();
        out.entry("allow_punch", options.allow_punch);
        out.entry("allow_rightclick", options.allow_rightclick);
        out.entry("allow_schedule", options.allow_schedule);
        out.end_map();
        process_entry(out, "interrupted_process", process.interrupted_process);
        out.end_map();
    }

    /// Once all is written.
    void write_args_pool(ValueWriter& out) {
        // Closes the list, so this can be called once, and after it no `args_ref` may follow: a
        // record added later would be missing from the saved pool although something refers to it.
        args_pool_.end_list();
        out.stored(args_pool_.written());
    }
    // Map keys are text, so id 4 goes under "4"; `Reader::process` forms its lookup key in the
    // same way. The bodies are already in written form and are put in unchanged.
    void write_state_pool(ValueWriter& out) const {
        out.begin_map();
        for (const auto& [id, body] : state_pool_) {
            out.key(std::to_string(id));
            out.stored(body);
        }
        out.end_map();
    }

private:
    /// A villager holds some dozens of records at most, and a state process or two: a look along a list finds
    /// them sooner than a table.
    std::vector<const Value*> args_written_;
    ValueWriter args_pool_;
    // The id of each state process with its written body; the body is an empty string while it is
    // still being written.
    std::vector<std::pair<int, std::string>> state_pool_;
};

// The counterpart of Writer: gives out one shared object for each place in the pools, so that what
// was shared when saved is shared again. It keeps a reference to the pool of state processes, so
// the saved value must outlive the reader.
class Reader {
public:
    // Argument records are made at once, since they refer to nothing else. State processes are
    // read only when one is first asked for, because their bodies refer to argument records and
    // possibly to each other.
    Reader(const Value& args_pool, const Value& state_pool) : state_pool_(state_pool) {
        for (const Value& args : args_pool.items())
            args_.push_back(std::make_shared<Value>(args));
    }

    Args args(const Value& ref) {
        // The range is checked while the reference is still a floating-point number, before the
        // cast, as a number too large for the index type cannot be converted. With three records,
        // 0 to 2 are found, while 3, -1 and an absent reference give no record.
        const auto index = ref.number();
        if (!index || *index < 0 || *index >= static_cast<double>(args_.size()))
            return nullptr;
        return args_[static_cast<std::size_t>(*index)];
    }

    ProcessRef process(const Value& saved) {
        if (!saved.is_map())
            return nullptr;
        // A reference is resolved through `states_` first, so a second mention gives the process
        // that the first one made. A reference whose body is not in the pool gives no process.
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
            // Set from where the process was found and not from its saved flag, which `fill` does
            // not read: whatever came by a reference is a state process, and whatever was written
            // in place is not.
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

    // Fills a process that already exists instead of returning a new one, because a state process
    // has to be registered in `states_` before its body is read.
    void fill(Process& process, const Value& saved) {
        if (const auto id = saved["id"].number())
            process.id = round_to_int(*id);
        process.program_name = saved["program_name"].text_or("");
        process.arguments = args(saved["arguments"]);
        process.state = enum_from<ProcessState>(saved["state"], process_states);
        process.started = saved["started"].flag_or(true);
        process.state_process_id = saved["state_process_id"].int_or(0);
        const Value& context = saved["execution_context"];
        // Without saved timing an instruction interval of 1 applies, with the timer at 0.
        process.execution_context = {context["instr_interval"].number_or(1),
                                     context["instr_timer"].number_or(0),
                                     load_variables(context["variables"])};
        // The queue is rebuilt before the current instruction, whose saved index points into it.
        for (const Value& entry : saved["instruction_queue"].items())
            process.instruction_queue.push_back(instruction(entry));
        const Value& current = saved["current_instruction"];
        process.current_instruction.state = enum_from<InstructionState>(current["state"], instruction_states);
        process.current_instruction.pos = current["pos"].position();
        // An index inside the rebuilt queue gives the very entry in it, not an equal one.
        // Otherwise an entry saved whole is used, and without that the current instruction has
        // none.
        if (const auto index = current["queue_index"].number();
            index && *index >= 0 && *index < static_cast<double>(process.instruction_queue.size()))
            process.current_instruction.entry = process.instruction_queue[static_cast<std::size_t>(*index)];
        else if (current["entry"].is_map())
            process.current_instruction.entry = instruction(current["entry"]);
        process.interrupt_options = create_interrupt_options(saved["interrupt_options"]);
        // The parameter hides the method of the same name, hence `this->`. The call goes down the
        // chain of interrupted processes until one has none.
        process.interrupted_process = this->process(saved["interrupted_process"]);
    }

private:
    const Value& state_pool_;
    std::vector<Args> args_;
    // State processes already begun or read, by their id as text. An entry may still be half
    // filled while its own body is being read, which is enough to hand out its pointer.
    std::unordered_map<std::string, ProcessRef> states_;
};

// Compares by content. A job's entry without arguments counts as one with an empty map, because
// `day_of_job` gives such an entry an empty record; an entry of the villager's own that has no
// record at all does not match.
bool are_job_arguments(const ScheduleEntry& own, const ScheduleEntry& given) {
    static const Value no_arguments = Value::map();
    return own.arguments && *own.arguments == (given.arguments ? *given.arguments : no_arguments);
}

/// Whether a day is its job's. Once found so, only the entries whose records others held are compared again.
bool is_still_day_of_job(const Schedules& schedules, const DaySchedule& day, const JobDay& job) {
    // What is known is kept in the schedules and updated through a const reference, so saving a
    // const record can still remember the result for the next save.
    const KnownDayOfJob& known = schedules.known_day_of_job;
    // The job is recognised by the address of its day, so another JobDay object leads to a full
    // comparison. On this short path program names, chances and conditions are not looked at
    // again: a change made to the day through the schedule must make `known` forget the job, or
    // the changed day would be saved as the job's.
    if (known.job() == &job) {
        bool still = true;
        // Entries that match and are held by nobody else leave the list, so it shrinks as
        // processes let go of their arguments. After a first mismatch `still` is false and nothing
        // more is removed; the whole knowledge is then dropped below.
        std::erase_if(known.watched(), [&](const KnownDayOfJob::Entry& watched) {
            const auto& [hour, place] = watched;
            const ScheduleEntry& own = day.at(hour).entries[place];
            still = still && are_job_arguments(own, job.at(hour)[place]);
            // Let go of and still the job's: nobody can change it now but through the schedule.
            return still && own.arguments.use_count() == 1;
        });
        if (still)
            return true;
        // The arguments were changed by a holder outside the day. The day will be written in full,
        // and the next save compares it from the start.
        known.forget();
        return false;
    }
    if (!is_day_of_job(day, job)) {
        known.forget();
        return false;
    }
    // A count of 1 means that the day alone holds the record. Any other holder, such as a process
    // started from the entry, could change its contents without touching the schedule, so those
    // entries are checked at each save.
    std::vector<KnownDayOfJob::Entry> watched;
    for (const auto& [hour, list] : day)
        for (std::size_t place = 0; place < list.entries.size(); ++place)
            if (list.entries[place].arguments.use_count() != 1)
                watched.emplace_back(hour, place);
    known.remember(&job, std::move(watched));
    return true;
}

// Writes a day in full: each hour with its entries and its check. Argument records go through the
// Writer, so a record that a process also holds is not written twice.
void write_day(ValueWriter& out, Writer& writer, const DaySchedule& day) {
    out.begin_map();
    for (const auto& [hour, list] : day) {
        out.key(std::to_string(hour));
        out.begin_map();
        out.key("entries");
        out.begin_list();
        for (const ScheduleEntry& entry : list.entries) {
            out.begin_map();
            out.entry("program_name", entry.program_name);
            out.entry("arguments", writer.args_ref(entry.arguments));
            out.entry("is_state_program", entry.is_state_program);
            out.entry("chance", entry.chance);
            out.entry("interrupt_options", entry.interrupt_options);
            // A list that is there but empty is written as an empty list, and no list leaves the
            // key out, so that loading can tell the two apart.
            if (entry.depends) {
                out.key("depends");
                out.begin_list();
                for (int position : *entry.depends)
                    out.write(position);
                out.end_list();
            }
            out.end_map();
        }
        out.end_list();
        out.entry("check", list.check);
        out.end_map();
    }
    out.end_map();
}

/// A day that is its job's, by the job's name. Of its argument records only those that a process, an
/// instruction or a timer also holds are named, so that they stay one record when read.
void write_day_of_job(ValueWriter& out, const Writer& writer, const std::string& job,
                      const DaySchedule& day) {
    // Since `known_ref` finds only what is already in the pool, this has to run after everything
    // else that refers to argument records. The second entry of hour 14, if a process holds its
    // record at place 3, gives "14.1" the value 3; an entry held only by the day is not mentioned
    // and is made anew from the job.
    out.begin_map();
    out.entry("job", job);
    out.key("shared");
    out.begin_map();
    for (const auto& [hour, list] : day)
        for (std::size_t i = 0; i < list.entries.size(); ++i)
            if (const auto ref = writer.known_ref(list.entries[i].arguments))
                out.entry(fmt::format("{}.{}", hour, i), *ref);
    out.end_map();
    out.end_map();
}

// Builds the day from the job as it is now, then puts the shared records back in their places.
// Only entries that the day has are looked up, so a saved "14.3" is ignored when hour 14 now has
// two entries. Where nothing was shared, the entry keeps its fresh copy.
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
        // The whole key must be a number from 0 to 23: "7" is read, while "7x", "24" and an empty
        // key are skipped together with their entries.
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
            // Without a saved chance the entry keeps the default of ScheduleEntry.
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

void write_texts(ValueWriter& out, std::span<const std::string> texts) {
    out.begin_list();
    for (const std::string& text : texts)
        out.write(text);
    out.end_list();
}

// Items that are not text are left out, so those after them move up; use this only where positions
// carry no meaning.
std::vector<std::string> load_text_list(const Value& saved) {
    std::vector<std::string> texts;
    for (const Value& text : saved.items())
        if (const auto read = text.text())
            texts.push_back(*read);
    return texts;
}

void write_offer(ValueWriter& out, const TradeOffer& offer) {
    out.begin_map();
    out.entry("offer_type", offer.offer_type);
    out.entry("item", offer.item);
    out.key("price");
    write_texts(out, offer.price);
    // Prompts that are empty are not written. `load_offers` reads an absent prompt as an empty
    // text, so the offer comes back equal.
    for (const auto& [key, text] : {std::pair{"option_prompt", &offer.option_prompt},
                                    std::pair{"dialogue_prompt", &offer.dialogue_prompt},
                                    std::pair{"button_prompt", &offer.button_prompt}})
        if (!text->empty())
            out.entry(key, *text);
    out.end_map();
}

std::vector<TradeOffer> load_offers(const Value& saved) {
    std::vector<TradeOffer> offers;
    for (const Value& offer : saved.items())
        offers.push_back({offer["offer_type"].text_or(""), offer["item"].text_or(""),
                          load_text_list(offer["price"]), offer["option_prompt"].text_or(""),
                          offer["dialogue_prompt"].text_or(""), offer["button_prompt"].text_or("")});
    return offers;
}

void write_offers(ValueWriter& out, std::string_view key, const std::vector<TradeOffer>& offers) {
    out.key(key);
    out.begin_list();
    for (const TradeOffer& offer : offers)
        write_offer(out, offer);
    out.end_list();
}

// Keeps "not set" apart from 0: in a trade list, a limit of 0 and no limit given are different
// values and must survive a save as such.
std::optional<int> optional_int(const Value& value) {
    if (const auto number = value.number())
        return round_to_int(*number);
    return std::nullopt;
}

void write_trader_data(ValueWriter& out, const TraderData& trader) {
    out.begin_map();
    out.entry("trader_status", trader.trader_status);
    out.entry("change_offers_timer", trader.change_offers_timer);
    out.entry("change_offers_timer_interval", trader.change_offers_timer_interval);
    write_offers(out, "buy_offers", trader.buy_offers);
    write_offers(out, "sell_offers", trader.sell_offers);
    out.key("trade_list");
    write_records(out, trader.trade_list, [&out](const TradeListEntry& entry) {
        out.entry("max_item_buy_count", entry.max_item_buy_count);
        out.entry("max_item_sell_count", entry.max_item_sell_count);
        out.entry("amount_to_keep", entry.amount_to_keep);
        out.entry("item_bought_count", entry.item_bought_count);
        out.entry("item_sold_count", entry.item_sold_count);
        out.entry("last_offer_type", entry.last_offer_type);
    });
    write_offers(out, "custom_trades", trader.custom_trades);
    out.end_map();
}

// Falls back to values that describe a villager who does not trade: status "none", no offers, and
// an interval of 60 for changing them.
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

void write_relationships(ValueWriter& out, const std::vector<Relationship>& relationships) {
    out.begin_list();
    for (const Relationship& r : relationships) {
        out.begin_map();
        out.entry("name", r.name);
        out.entry("points", r.points);
        out.entry("phase", r.phase);
        out.entry("gift_interval", r.gift_interval);
        out.entry("gift_timer_value", r.gift_timer_value);
        out.entry("relationship_decrease_interval", r.relationship_decrease_interval);
        out.entry("relationship_decrease_timer_value", r.relationship_decrease_timer_value);
        out.entry("talk_timer_value", r.talk_timer_value);
        out.end_map();
    }
    out.end_list();
}

std::vector<Relationship> load_relationships(const Value& saved) {
    std::vector<Relationship> relationships;
    for (const Value& r : saved.items()) {
        const auto name = r["name"].text();
        // A relationship is of use only with the name of its other side, so an entry without one
        // is dropped. The other fields have defaults.
        if (!name)
            continue;
        relationships.push_back(
            {*name, r["points"].number_or(0), r["phase"].text_or("phase1"), r["gift_interval"].number_or(360),
             r["gift_timer_value"].number_or(0), r["relationship_decrease_interval"].number_or(720),
             r["relationship_decrease_timer_value"].number_or(0), r["talk_timer_value"].number_or(0)});
    }
    return relationships;
}

void write_dialogues(ValueWriter& out, const DialogueSelection& dialogues) {
    out.begin_map();
    out.key("normal");
    out.begin_list();
    for (int key : dialogues.normal)
        out.write(key);
    out.end_list();
    // Empty slots are kept as false, so that the slots keep their positions.
    out.key("hints");
    out.begin_list();
    for (const std::optional<int>& key : dialogues.hints) {
        if (key)
            out.write(*key);
        else
            out.write(false);
    }
    out.end_list();
    out.end_map();
}

DialogueSelection load_dialogues(const Value& saved) {
    DialogueSelection dialogues;
    for (const Value& key : saved["normal"].items())
        if (const auto number = key.number())
            dialogues.normal.push_back(round_to_int(*number));
    // A slot saved as false is not a number and comes back empty: 5, false, 7 gives the first and
    // third slots their keys and leaves the second open. The loop stops at the shorter of the two
    // lists, so surplus saved slots are ignored and slots not saved stay empty.
    const auto& hints = saved["hints"].items();
    for (std::size_t i = 0; i < dialogues.hints.size() && i < hints.size(); ++i)
        dialogues.hints[i] = optional_int(hints[i]);
    return dialogues;
}

// Neither this nor `load_state` touches the pools. Players and followed objects are saved as
// texts, so nothing here keeps a hold on an object.
void write_state(ValueWriter& out, const NpcState& state) {
    out.begin_map();
    const InDialogue& dialogue = state.interaction.dialogues;
    out.key("interaction");
    out.begin_map();
    out.entry("yaw_before_interaction", state.interaction.yaw_before_interaction);
    out.key("dialogues");
    out.begin_map();
    out.entry("is_in_dialogue", dialogue.is_in_dialogue);
    out.entry("in_dialogue_with", dialogue.in_dialogue_with);
    out.entry("in_dialogue_with_name", dialogue.in_dialogue_with_name);
    out.end_map();
    out.end_map();
    out.key("punch");
    out.begin_map();
    out.entry("last_punch_time", state.punch.last_punch_time);
    out.end_map();
    const Movement& movement = state.movement;
    out.key("movement");
    out.begin_map();
    out.entry("is_idle", movement.is_idle);
    out.entry("is_sitting", movement.is_sitting);
    out.entry("is_laying", movement.is_laying);
    out.key("walking");
    out.begin_map();
    out.entry("is_walking", movement.walking.is_walking);
    out.entry("target_pos", movement.walking.target_pos);
    out.key("path");
    out.begin_list();
    for (const PathStep& step : movement.walking.path) {
        out.begin_map();
        out.entry("pos", step.pos);
        out.entry("type", step.type);
        out.end_map();
    }
    out.end_list();
    out.end_map();
    out.end_map();
    const Following& following = state.following;
    out.key("following");
    out.begin_map();
    out.entry("is_following", following.is_following);
    out.entry("following_obj", following.following_obj);
    out.entry("following_obj_name", following.following_obj_name);
    out.end_map();
    out.end_map();
}

NpcState load_state(const Value& saved) {
    NpcState state;
    const Value& movement = saved["movement"];
    const Value& walking = movement["walking"];
    // The values are given by position, so their order must follow the members of Movement. The
    // path starts empty and is filled below.
    state.movement = {movement["is_idle"].flag_or(false),
                      movement["is_sitting"].flag_or(false),
                      movement["is_laying"].flag_or(false),
                      {walking["is_walking"].flag_or(false), walking["target_pos"].position(), {}}};
    // A step without a readable position is skipped and the rest of the path is kept in order.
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

void write_places(ValueWriter& out, const std::map<std::string, Place, std::less<>>& places) {
    write_records(out, places, [&out](const Place& place) {
        out.entry("type", place.type);
        out.entry("pos", place.pos);
        out.entry("access_node", place.access_node);
        out.entry("status", place.status);
    });
}

std::map<std::string, Place, std::less<>> load_places(const Value& saved) {
    std::map<std::string, Place, std::less<>> places;
    for (const auto& [name, place] : saved.entries()) {
        const auto pos = place["pos"].position();
        // A place needs a position; without one it is dropped. Without an access node the place's
        // own position serves, and both are rounded to whole nodes.
        if (!pos)
            continue;
        places[name] = {place["type"].text_or(""), pos->rounded(),
                        place["access_node"].position().value_or(*pos).rounded(),
                        place["status"].text_or("shared")};
    }
    return places;
}

void write_gift_data(ValueWriter& out, const GiftData& gifts) {
    out.begin_map();
    out.entry("enable_gift_items_hints", gifts.enable_gift_items_hints);
    out.key("favorite_items");
    out.begin_map();
    out.entry("fav1", gifts.fav1);
    out.entry("fav2", gifts.fav2);
    out.end_map();
    out.key("disliked_items");
    out.begin_map();
    out.entry("dis1", gifts.dis1);
    out.entry("dis2", gifts.dis2);
    out.end_map();
    out.end_map();
}

/// The part under `key`, written again only where it differs from what the last save wrote it from.
template <class Part, class WritePart>
void write_stored(ValueWriter& out, std::string_view key, StoredPart<Part>& kept, const Part& part,
                  WritePart write_part) {
    // The part is compared by value with the copy from the last write; only a difference, or a
    // first save, writes it again. The part's `==` must therefore cover each field that
    // `write_part` writes, or a change to a field left out of it would not reach the save.
    if (!kept.written_from || !(*kept.written_from == part)) {
        ValueWriter fresh(part_bytes);
        write_part(fresh, part);
        kept.stored = fresh.take();
        // The copy and the written form are replaced together, since the next save trusts the form
        // only as far as the copy still equals the part.
        kept.written_from = part;
    }
    out.key(key);
    out.stored(kept.stored);
}

}  // namespace

Value saved_processes(std::span<const ProcessRef> processes) {
    // One Writer serves the whole list, so a record or state process shared by several of the
    // processes is written once for all of them.
    Writer writer;
    ValueWriter list;
    list.begin_list();
    for (const ProcessRef& process : processes) {
        if (process)
            writer.process(list, process);
        else
            list.write(Value());
    }
    list.end_list();
    ValueWriter out;
    out.begin_map();
    out.key("processes");
    out.stored(list.written());
    out.key("args");
    writer.write_args_pool(out);
    out.key("state_processes");
    writer.write_state_pool(out);
    out.end_map();
    // The pools come after the list that fills them. The text is then read back to give a Value;
    // if that fails, the result is an empty Value.
    return deserialize(out.written()).value_or(Value());
}

// Hours outside 0 to 23 are left out. The entries are copied and each gets an argument record of
// its own, so that what a villager's programs change in their arguments does not reach the job or
// other villagers who have it.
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

// Walks the day and the job side by side, which relies on both going through their hours in the
// same order. Hours that `day_of_job` would leave out are skipped here too, so a day just built
// from a job is equal to it.
bool is_day_of_job(const DaySchedule& day, const JobDay& job) {
    auto list = day.begin();
    for (const auto& [hour, entries] : job) {
        if (hour < 0 || hour > 23)
            continue;
        // A job's day has no checks, so an hour that has one cannot be saved by the job's name:
        // the check would be lost.
        if (list == day.end() || list->first != hour || !list->second.check.is_nothing() ||
            list->second.entries.size() != entries.size())
            return false;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const ScheduleEntry& own = list->second.entries[i];
            const ScheduleEntry& given = entries[i];
            if (own.program_name != given.program_name || own.is_state_program != given.is_state_program ||
                own.chance != given.chance || own.depends != given.depends ||
                !(own.interrupt_options == given.interrupt_options) || !are_job_arguments(own, given))
                return false;
        }
        ++list;
    }
    // The day must be used up as well. A job with hours 6 and 12 against a day with 6, 12 and 18
    // leaves hour 18 over and is no match.
    return list == day.end();
}

// Looks for "female", because "male" is contained in it and would match both. One such texture is
// enough; a list without any, even an empty one, gives "male".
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
    ValueWriter out;
    write(out, job_days);
    return deserialize(out.written()).value_or(Value());
}

void VillagerRecord::write(ValueWriter& out, const JobDays& job_days) const {
    // What refers to the pools of argument records and state processes first, in this order, each on its own.
    Writer writer;
    const Execution& e = execution;
    ValueWriter queue(part_bytes);
    queue.begin_list();
    for (const ProcessRef& process : e.process_queue) {
        if (process)
            writer.process(queue, process);
        else
            queue.write(Value());
    }
    queue.end_list();
    // Stays empty when there is no state process, since the Writer writes nothing for one; the
    // assembly below tells by this whether to write the key.
    ValueWriter state_process;
    writer.process(state_process, e.state_process);
    ValueWriter timers;
    timers.begin_list();
    // Timers are written as a list with their names inside, which keeps their order.
    for (const auto& [name, timer] : e.monitor.timer) {
        timers.begin_map();
        timers.entry("name", name);
        timers.entry("value", timer.value);
        timers.entry("interval", timer.interval);
        timers.entry("args", writer.args_ref(timer.args));
        timers.entry("remove", timer.remove);
        timers.end_map();
    }
    timers.end_list();
    // The days copied in full first: a day saved by its job's name names the records that others hold.
    ValueWriter date_based;
    date_based.begin_map();
    for (const auto& [date, schedule] : schedules.date_based) {
        date_based.key(date);
        write_day(date_based, writer, schedule);
    }
    date_based.end_map();
    // The name alone is not enough: without a lookup, an occupation or a job known by that name,
    // `job` is null and day 0 is written in full like the other days.
    const JobDay* job = job_days && occupation_name ? job_days(*occupation_name) : nullptr;
    const auto day_zero = schedules.generic.find(0);
    const bool day_zero_by_job =
        job && day_zero != schedules.generic.end() && is_still_day_of_job(schedules, day_zero->second, *job);
    ValueWriter generic(part_bytes);
    generic.begin_map();
    // Day 0 is held back when it can be saved by its job's name, so that the other days have put
    // their records into the pool first. If day 3 shares a record with day 0, writing day 3 gives
    // the record its place and day 0 can then name it; the other way round the two would be
    // separate after loading.
    for (const auto& [day, schedule] : schedules.generic) {
        if (day != 0 || !day_zero_by_job) {
            generic.key(std::to_string(day));
            write_day(generic, writer, schedule);
        }
    }
    if (day_zero_by_job) {
        generic.key("0");
        write_day_of_job(generic, writer, *occupation_name, day_zero->second);
    }
    generic.end_map();

    out.begin_map();
    out.entry("version", record_version);
    out.entry("enable_rightclick_interaction", enable_rightclick_interaction);
    out.entry("gender", gender);
    out.entry("age", age);
    out.entry("is_child", is_child);
    out.entry("selected_texture", selected_texture);
    out.entry("can_have_relationship", can_have_relationship);
    out.entry("can_receive_gifts", can_receive_gifts);
    out.entry("is_married_to", is_married_to);
    out.entry("occupation_name", occupation_name);
    out.entry("npc_name", npc_name);
    out.entry("npc_id", npc_id);
    out.entry("initialized", initialized);
    out.entry("yaw_before_interaction", yaw_before_interaction);
    // Changed although this method is const: the written parts are a cache and not a part of what
    // is saved.
    StoredParts& kept = stored_parts;
    write_stored(out, "gift_data", kept.gift_data, gift_data, write_gift_data);
    write_stored(out, "relationships", kept.relationships, relationships, write_relationships);
    write_stored(out, "dialogues", kept.dialogues, dialogues, write_dialogues);
    write_stored(out, "inventory", kept.inventory, inventory, write_texts);
    out.key("flags");
    out.begin_map();
    for (const auto& [name, value] : flags)
        out.entry(name, value);
    out.end_map();
    write_stored(out, "trader_data", kept.trader_data, trader_data, write_trader_data);

    out.key("execution");
    out.begin_map();
    out.entry("process_id", e.process_id);
    out.key("process_queue");
    out.stored(queue.written());
    if (!state_process.written().empty()) {
        out.key("state_process");
        out.stored(state_process.written());
    }
    out.entry("state_process_changed", e.state_process_changed);
    out.entry("enable", e.enable);
    out.entry("scheduler_interval", e.scheduler_interval);
    out.entry("scheduler_timer", e.scheduler_timer);
    out.entry("state_process_counter", e.state_process_counter);
    out.key("monitor");
    out.begin_map();
    out.key("timer");
    out.stored(timers.written());
    out.key("to_execute");
    out.begin_list();
    for (const PendingCallback& callback : e.monitor.to_execute) {
        out.begin_map();
        out.entry("name", callback.name);
        out.entry("type", callback.type);
        out.entry("subtype", callback.subtype);
        out.end_map();
    }
    out.end_list();
    out.entry("enabled", e.monitor.enabled);
    out.end_map();
    out.key("args");
    // The pools are closed here, after the queue, the state process, the timers and the schedules
    // have all been written to their buffers. What follows in the record may not ask the Writer
    // for another reference.
    writer.write_args_pool(out);
    out.key("state_processes");
    writer.write_state_pool(out);
    out.end_map();

    out.key("data");
    write_variables(out, data);
    write_stored(out, "npc_state", kept.npc_state, npc_state, write_state);
    write_stored(out, "places_map", kept.places_map, places_map, write_places);
    out.key("schedules");
    out.begin_map();
    out.entry("enabled", schedules.enabled);
    out.entry("lock", schedules.lock);
    out.entry("dependency_queue", schedules.dependency_queue);
    out.key("generic");
    out.stored(generic.written());
    out.key("date_based");
    out.stored(date_based.written());
    out.entry("current_check_params", schedules.current_check_params);
    out.end_map();
    out.end_map();
}

// Reads each field by its key, so the order in the save does not matter, and gives each absent
// field a default. The pools are read before anything that refers to them, and the same reader
// serves processes, timers and schedules.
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
    // Bounded on both sides: a longer saved list is cut off at `inventory_size`, and with a
    // shorter one the remaining slots keep what a new record has.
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
    // Must live until the schedules are read, further down: a second reader would make its own
    // copies, and a record shared by a process and a schedule entry would become two.
    Reader reader(s["args"], s["state_processes"]);
    e.process_id = s["process_id"].int_or(0);
    // Queue places that were saved as nothing, or whose state process has no body in the pool, are
    // dropped and the rest close up.
    for (const Value& process : s["process_queue"].items())
        if (ProcessRef loaded = reader.process(process))
            e.process_queue.push_back(std::move(loaded));
    // If the queue or an interrupted process already named this state process, the same object is
    // returned here.
    e.state_process = reader.process(s["state_process"]);
    e.state_process_changed = s["state_process_changed"].flag_or(false);
    e.enable = s["enable"].flag_or(true);
    e.scheduler_interval = s["scheduler_interval"].number_or(1);
    e.scheduler_timer = s["scheduler_timer"].number_or(0);
    e.state_process_counter = s["state_process_counter"].int_or(0);
    // Keeps the counter from lying behind an id that is in use, because the pools tell state
    // processes apart by id alone. With a saved counter of 2 and a state process 5, it becomes 5.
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
    // Taken only in the expected form; otherwise the default of a new record stays in place.
    if (schedules["dependency_queue"].is_list())
        record.schedules.dependency_queue = schedules["dependency_queue"];
    if (schedules["current_check_params"].is_map())
        record.schedules.current_check_params = schedules["current_check_params"];
    for (const auto& [key, day] : schedules["generic"].entries()) {
        // Only the single digits 0 to 7 are day keys, so "8" and "10" are skipped. The check also
        // makes the plain subtraction of '0' below valid.
        if (key.size() != 1 || key[0] < '0' || key[0] > '7')
            continue;
        // A "job" name marks a day saved by `write_day_of_job`. If the lookup no longer knows that
        // job, or none was given, the day is left out, as the save holds no entries of its own to
        // restore it from.
        if (const auto name = day["job"].text()) {
            if (const JobDay* job = job_days ? job_days(*name) : nullptr)
                record.schedules.generic.emplace(key[0] - '0', load_day_of_job(reader, *job, day["shared"]));
        } else {
            record.schedules.generic.emplace(key[0] - '0', load_day(reader, day));
        }
    }
    // Dates are taken as they stand, without a check of the key, and these days are saved in full,
    // so they need no job to be read.
    for (const auto& [date, day] : schedules["date_based"].entries())
        record.schedules.date_based.emplace(date, load_day(reader, day));
    return record;
}

}  // namespace tessalune::keldrin
