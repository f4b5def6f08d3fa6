// A villager's behaviour, run like a small operating system. A program (walk somewhere, sleep, idle) runs as
// a process: when the process starts, the program's function queues instructions on it; then one instruction
// runs per instruction tick until none is left. Only the first process of the queue runs. The state process
// is the villager's default activity and starts again each time it finishes; an interrupt pauses the current
// process, which continues once the interrupter is done.
//
//     engine.programs.add("keldrin:wander", [](Engine& e, VillagerRecord& v, const Args& args) {
//         e.enqueue(v, "keldrin:walk_step", make_args(Value::map({{"dir", 2}})));
//     });
//     engine.set_state_program(villager, "keldrin:wander", make_args(), {});
//     engine.execution_routine(villager, dtime);   // at every step
//
// Queues hold names and shared argument records, never functions, so that they survive saving. Programs,
// instructions and monitor entries may re-enter the engine while it runs them; it holds what it works on by
// shared ownership and removes by identity.
#pragma once

#include <functional>
#include <tuple>

#include "engine/core/log.h"
#include "mods/keldrin/villager_record.h"

namespace tessalune::keldrin {

class Engine;

/// The package's log lines, "[keldrin] LEVEL: text", at the engine's level "info". Arguments are formatted
/// only when their level is on.
class KeldrinLog {
public:
    enum Level { INFO, WARNING, ERROR, DEBUG, DEBUG_ACTION, DEBUG_SCHEDULE, EXECUTION };

    explicit KeldrinLog(const Log& log) : log_(log) {}

    static bool enabled(Level level) { return level == INFO || level == WARNING || level == ERROR; }
    static std::string_view name(Level level);

    template <class... Args>
    void write(Level level, fmt::format_string<Args...> format, Args&&... args) const {
        if (enabled(level))
            // Written out by the engine log only, and only when it takes lines of level "info".
            log_.info("[keldrin] {}: {}", name(level), Message<Args...>{format, {args...}});
    }
    /// Straight to the engine log, without the package's prefix.
    const Log& engine() const { return log_; }

    /// A message and its arguments, formatted where it is written.
    template <class... Args>
    struct Message {
        fmt::format_string<Args...> format;
        std::tuple<const std::remove_reference_t<Args>&...> args;
    };

private:
    const Log& log_;
};

}  // namespace tessalune::keldrin

template <class... Args>
struct fmt::formatter<tessalune::keldrin::KeldrinLog::Message<Args...>> {
    constexpr auto parse(format_parse_context& context) { return context.begin(); }
    auto format(const tessalune::keldrin::KeldrinLog::Message<Args...>& message,
                format_context& context) const {
        return std::apply(
            [&](const auto&... args) {
                return fmt::vformat_to(context.out(), fmt::string_view(message.format),
                                       fmt::make_format_args(args...));
            },
            message.args);
    }
};

namespace tessalune::keldrin {

/// The readable form of a value inside log lines; "nil" for nothing.
std::string dump(const Value& value);

using ProgramFunction = std::function<void(Engine&, VillagerRecord&, const Args&)>;
using InstructionFunction = std::function<Value(Engine&, VillagerRecord&, const Args&)>;
using TimerFunction = std::function<void(Engine&, VillagerRecord&, const Args&)>;
using CallbackFunction = std::function<void(Engine&, VillagerRecord&)>;

/// Names to functions, kept in the order registered. A second registration under a name is refused.
template <class Function>
class Registry {
public:
    bool add(std::string name, Function function) {
        if (find(name))
            return false;
        entries_.emplace_back(std::move(name), std::move(function));
        return true;
    }
    const Function* find(std::string_view name) const {
        for (const auto& [key, function] : entries_)
            if (key == name)
                return &function;
        return nullptr;
    }
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    const std::vector<std::pair<std::string, Function>>& entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, Function>> entries_;
};

namespace callback_type {
constexpr std::string_view program = "program";
constexpr std::string_view instruction = "instruction";
constexpr std::string_view interaction = "interaction";
}  // namespace callback_type

/// Subtypes of "interaction" callbacks; a "program" or "instruction" callback's subtype is its name.
namespace callback_subtype {
constexpr std::string_view on_punch = "on_punch";
constexpr std::string_view on_rightclick = "on_rightclick";
constexpr std::string_view on_schedule = "on_schedule";
}  // namespace callback_subtype

constexpr std::string_view interrupt_instruction = "keldrin:interrupt";

class Engine {
public:
    explicit Engine(const Log& log);

    KeldrinLog log;

    // Registries, filled at load.

    /// False, with an ERROR, for a taken name.
    bool register_program(std::string name, ProgramFunction function);
    bool is_registered_program(std::string_view name) const { return programs_.contains(name); }
    /// False, with an ERROR, for a taken name.
    bool register_instruction(std::string name, InstructionFunction function);
    bool is_registered_instruction(std::string_view name) const {
        return registered_instructions_.contains(name);
    }
    bool register_timer(std::string name, double interval, TimerFunction function);
    void register_callback(std::string_view type, std::string_view subtype, std::string name,
                           CallbackFunction function);

    /// Queues the program's callbacks, then runs it. An unknown name is logged and runs nothing.
    void execute_program(VillagerRecord& self, std::string_view name, const Args& args);
    /// Queues the instruction's callbacks, then runs it and gives its result; nothing for an unknown name.
    Value execute_instruction(VillagerRecord& self, std::string_view name, const Args& args);

    // Processes.

    void enqueue_program(VillagerRecord& self, std::string program_name, Args arguments,
                         const Value& interrupt_options, bool is_state_program = false);
    void set_state_program(VillagerRecord& self, std::string program_name, Args arguments,
                           const Value& interrupt_options);
    ProcessRef get_current_process(const VillagerRecord& self) const;
    /// Starts the current process: its program queues its instructions.
    void execute_process(VillagerRecord& self);
    /// Starts the program at once as the current process, pausing the one that was current.
    void interrupt(VillagerRecord& self, std::string new_program, Args new_arguments,
                   const Value& interrupt_options);
    /// Freezes the current process while a form waits for a player.
    void set_input_wait_state(VillagerRecord& self);
    void set_ready_state(VillagerRecord& self);
    void process_scheduler(VillagerRecord& self);

    struct ProgramEntry {
        std::string program_name;
        Args arguments;
        Value interrupt_options;
        bool is_state_program = false;
    };
    /// Puts the programs right behind the current process, in their order.
    void priority_enqueue(VillagerRecord& self, const std::vector<ProgramEntry>& entries);

    // Instructions.

    /// At every step: a scheduler pass every scheduler interval, then one instruction of a running current
    /// process every instruction interval.
    void execution_routine(VillagerRecord& self, double dtime);
    /// Appends to the current process; dropped without one.
    void enqueue(VillagerRecord& self, std::string name, Args args = {}, std::string var_name = {});
    /// Runs the first queued instruction of the current process.
    void execute(VillagerRecord& self);

    /// Variables of one store: the current process's (`process_variables`) or the villager's own
    /// (`permanent_data`).
    class Store {
    public:
        bool put(std::string_view name, Value value, std::optional<bool> readonly = {});
        Value get(std::string_view name) const;
        Value get_or_put_if_nil(std::string_view name, Value initial_value);
        bool set(std::string_view name, Value new_value);
        std::optional<Variable> remove(std::string_view name);

    private:
        friend class Engine;
        Store(const KeldrinLog& log, Variables* variables, bool permanent)
            : log_(log), variables_(variables), permanent_(permanent) {}
        const KeldrinLog& log_;
        /// None on an empty queue: nothing is stored and nothing is found.
        Variables* variables_;
        bool permanent_;
    };
    Store process_variables(VillagerRecord& self);
    Store permanent_data(VillagerRecord& self);

    // The monitor.

    void start_timer(VillagerRecord& self, const std::string& name, std::optional<double> interval = {},
                     Args args = {});
    void stop_timer(VillagerRecord& self, std::string_view name);
    bool callback_exists(std::string_view type, std::string_view subtype) const;
    void enqueue_callback(VillagerRecord& self, std::string type, std::string subtype, std::string name);
    void enqueue_all_callbacks(VillagerRecord& self, std::string_view type, std::string_view subtype);
    /// At every step, before `execution_routine`.
    void monitor_routine(VillagerRecord& self, double dtime);

private:
    int get_new_process_id(VillagerRecord& self);
    ProcessRef create_process_entry(std::string program_name, Args arguments, const Value& interrupt_options,
                                    bool is_state_program, int process_id);
    void pause_process(VillagerRecord& self, bool by_interrupt_instruction);
    void restore_process(VillagerRecord& self);
    void run_instruction(VillagerRecord& self, const InstructionRef& entry);
    /// Steps 3 to 5 of a pass on a current process that may have finished.
    void finish_if_done(VillagerRecord& self);
    void continue_with_current(VillagerRecord& self);
    void remove_process(VillagerRecord& self, const ProcessRef& process);

    struct Timer {
        double interval;
        TimerFunction function;
    };
    struct CallbackKey {
        std::string type;
        std::string subtype;
        std::string name;
    };

    Registry<ProgramFunction> programs_;
    /// By name: the instructions that `execute_instruction` runs.
    Registry<InstructionFunction> registered_instructions_;
    Registry<Timer> timers_;
    std::vector<std::pair<CallbackKey, CallbackFunction>> callbacks_;
};

/// The instructions that steer the engine itself: "keldrin:interrupt" (`new_program`, `new_args`,
/// `interrupt_options`), "keldrin:set_instruction_interval" (`interval`, `freeze`), "keldrin:wait" (`time`),
/// "keldrin:set_process_interval" (`interval`) and "keldrin:set_interrupt_options".
void register_engine_instructions(Engine& engine);

}  // namespace tessalune::keldrin
