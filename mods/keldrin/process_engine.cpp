/*
 * Runs each villager's programs as processes in a queue whose front is the current process. A
 * program mostly queues instructions, which execution_routine takes one at a time from the front
 * process, while process_scheduler starts, resumes, switches and retires processes on a timer of
 * its own. An interrupted process hangs on the one that interrupted it until that one finishes,
 * and a state process is run again whenever nothing else is queued. The monitor runs timers and
 * callbacks beside this, once a state process has enabled it. Programs, instructions, timers and
 * callbacks belong to the engine and must be registered first; the rest lives in the villager's
 * record.
 */
#include "mods/keldrin/process_engine.h"

#include <algorithm>

namespace tessalune::keldrin {
namespace {

/// Processes as the log shows them: written out only when the log takes the line.
struct ProcessesDump {
    // A view, not a copy: the processes must outlive the log call that formats them.
    std::span<const ProcessRef> processes;
};

}  // namespace
}  // namespace tessalune::keldrin

// A specialisation of fmt's template cannot be written inside tessalune::keldrin, so the namespace
// is closed before it and opened again after it.
template <>
struct fmt::formatter<tessalune::keldrin::ProcessesDump> {
    // Stops where it begins, so only a plain "{}" is accepted, with no format options.
    constexpr auto parse(format_parse_context& context) { return context.begin(); }
    // The costly saving and serialising happen here, and so are skipped when a line is never
    // formatted.
    auto format(const tessalune::keldrin::ProcessesDump& dump, format_context& context) const {
        return fmt::format_to(context.out(), "{}",
                              tessalune::keldrin::dump(tessalune::keldrin::saved_processes(dump.processes)));
    }
};

namespace tessalune::keldrin {

// The level is used as an index without a range check, so the table must follow the numeric order
// of Level and grow with it.
std::string_view KeldrinLog::name(Level level) {
    static constexpr std::string_view names[] = {"INFO",         "WARNING",        "ERROR",    "DEBUG",
                                                 "DEBUG_ACTION", "DEBUG_SCHEDULE", "EXECUTION"};
    return names[level];
}

// An empty value gets the fixed word "nil" and never reaches serialize.
std::string dump(const Value& value) {
    return value.is_nothing() ? "nil" : serialize(value);
}

Engine::Engine(const Log& engine_log) : log(engine_log) {}

// The first registration of a name wins; a later one is logged and refused with false. The success
// line is written before the add because the name is moved away by it.
bool Engine::register_program(std::string name, ProgramFunction function) {
    if (programs_.contains(name)) {
        log.write(KeldrinLog::ERROR,
                  "Attempted to register program with name: \"{}\".\nProgram already exists.", name);
        return false;
    }
    log.write(KeldrinLog::INFO, "Successfully registered program '\"{}\"'", name);
    return programs_.add(std::move(name), std::move(function));
}

bool Engine::register_instruction(std::string name, InstructionFunction function) {
    if (registered_instructions_.contains(name)) {
        log.write(KeldrinLog::ERROR,
                  "Attempted to register instrcution with name: \"{}\".\nInstruction already exists.", name);
        return false;
    }
    return registered_instructions_.add(std::move(name), std::move(function));
}

// The interval given here is the default that start_timer falls back on. A repeated name is
// refused at DEBUG level, not ERROR, and the first definition stays.
bool Engine::register_timer(std::string name, double interval, TimerFunction function) {
    if (timers_.contains(name)) {
        log.write(KeldrinLog::DEBUG, "Attempt to register an existing timer: \"{}\"", name);
        return false;
    }
    return timers_.add(std::move(name), {interval, std::move(function)});
}

// A callback is identified by type, subtype and name together, so one name may serve several
// programs or instructions. A repeat of all three is ignored. Entries stay in registration order,
// which enqueue_all_callbacks relies on when it walks them.
void Engine::register_callback(std::string_view type, std::string_view subtype, std::string name,
                               CallbackFunction function) {
    for (const auto& [key, _] : callbacks_)
        if (key.type == type && key.subtype == subtype && key.name == name) {
            log.write(KeldrinLog::DEBUG, "Attempt to register an existing callback: \"{}\"", name);
            return;
        }
    callbacks_.emplace_back(CallbackKey{std::string(type), std::string(subtype), std::move(name)},
                            std::move(function));
}

// Callbacks tied to the program are only queued here, before it runs; monitor_routine calls them
// later. An unknown name is logged and nothing is queued.
void Engine::execute_program(VillagerRecord& self, std::string_view name, const Args& args) {
    const ProgramFunction* program = programs_.find(name);
    if (!program) {
        log.write(KeldrinLog::ERROR,
                  "Attempted to execute program with name \"{}\".\nProgram doesn't exists.", name);
        return;
    }
    if (callback_exists(callback_type::program, name))
        enqueue_all_callbacks(self, callback_type::program, name);
    // Runs a copy, because the program gets the engine and may change the registry that the
    // pointer leads into.
    const ProgramFunction keep = *program;
    keep(*this, self, args);
}

// Follows the same steps as execute_program but hands back the instruction's value, which
// run_instruction may store in a variable. An unknown name yields an empty value, so the caller
// treats it like an instruction that returned nothing.
Value Engine::execute_instruction(VillagerRecord& self, std::string_view name, const Args& args) {
    const InstructionFunction* instruction = registered_instructions_.find(name);
    if (!instruction) {
        log.write(KeldrinLog::ERROR,
                  "Attempted to execute instruction with name \"{}\".\nInstruction doesn't exists.", name);
        return {};
    }
    if (callback_exists(callback_type::instruction, name))
        enqueue_all_callbacks(self, callback_type::instruction, name);
    const InstructionFunction keep = *instruction;
    return keep(*this, self, args);
}

// Processes.

int Engine::get_new_process_id(VillagerRecord& self) {
    int& id = self.execution.process_id;
    // Ids run up to 10000 and then start again at 0: 9999 gives 10000, 10000 gives 0, 0 gives 1.
    // An id is therefore not unique over a villager's whole life.
    id = id + 1 > 10000 ? 0 : id + 1;
    return id;
}

ProcessRef Engine::create_process_entry(std::string program_name, Args arguments,
                                        const Value& interrupt_options, bool is_state_program,
                                        int process_id) {
    auto process = std::make_shared<Process>();
    process->id = process_id;
    process->program_name = std::move(program_name);
    process->arguments = std::move(arguments);
    process->interrupt_options = create_interrupt_options(interrupt_options);
    process->is_state_process = is_state_program;
    return process;
}

// A state program becomes the villager's state process and joins the back of the queue as that
// same shared object, so the queue entry and state_process stay one process. Other programs get a
// fresh entry and an id from the wrapping counter.
void Engine::enqueue_program(VillagerRecord& self, std::string program_name, Args arguments,
                             const Value& interrupt_options, bool is_state_program) {
    if (is_state_program) {
        set_state_program(self, std::move(program_name), std::move(arguments), interrupt_options);
        self.execution.process_queue.push_back(self.execution.state_process);
        return;
    }
    self.execution.process_queue.push_back(create_process_entry(
        std::move(program_name), std::move(arguments), interrupt_options, false, get_new_process_id(self)));
}

// Replaces the state process without touching the queue. An older one at the front keeps going
// until finish_if_done finds it alone and out of instructions, sees the changed flag and swaps in
// the new one.
void Engine::set_state_program(VillagerRecord& self, std::string program_name, Args arguments,
                               const Value& interrupt_options) {
    Execution& execution = self.execution;
    // Holds timers and callbacks back until a state process has next run its program, when
    // execute_process turns the monitor on again.
    execution.monitor.enabled = false;
    execution.state_process_changed = true;
    auto process = std::make_shared<Process>();
    process->program_name = std::move(program_name);
    process->arguments = std::move(arguments);
    process->interrupt_options = create_interrupt_options(interrupt_options);
    process->is_state_process = true;
    // This counter only rises, unlike the process ids, so comparing two of them tells which state
    // process is older. finish_if_done depends on that to drop outdated ones.
    process->state_process_id = ++execution.state_process_counter;
    execution.state_process = std::move(process);
}

// Null when the queue is empty, which callers must check. The shared reference keeps the process
// alive even if it leaves the queue while the caller works.
ProcessRef Engine::get_current_process(const VillagerRecord& self) const {
    const auto& queue = self.execution.process_queue;
    return queue.empty() ? nullptr : queue.front();
}

// Places the entries right behind the current process, in their given order: with A, B queued,
// adding X, Y gives A, X, Y, B. With a single process queued, appending gives the same result.
void Engine::priority_enqueue(VillagerRecord& self, const std::vector<ProgramEntry>& entries) {
    auto& queue = self.execution.process_queue;
    const bool more_than_one = queue.size() > 1;
    if (more_than_one)
        log.write(KeldrinLog::EXECUTION, "More than One: {}", queue.size());
    else
        log.write(KeldrinLog::EXECUTION, "Only one process in queue");
    std::size_t position = 1;
    for (const ProgramEntry& entry : entries) {
        ProcessRef process;
        if (entry.is_state_program) {
            set_state_program(self, entry.program_name, entry.arguments, entry.interrupt_options);
            process = self.execution.state_process;
        } else {
            process = create_process_entry(entry.program_name, entry.arguments, entry.interrupt_options,
                                           false, get_new_process_id(self));
        }
        if (more_than_one)
            queue.insert(queue.begin() + static_cast<std::ptrdiff_t>(std::min(position, queue.size())),
                         process);
        else
            queue.push_back(process);
        ++position;
    }
    if (more_than_one) {
        log.write(KeldrinLog::EXECUTION, "Queue size after enqueue: {}", queue.size());
        log.write(KeldrinLog::EXECUTION, "Enqueue all new");
    }
}

// Runs the current process's program from its beginning. The program normally queues instructions
// on this process, and they are carried out later by execution_routine.
void Engine::execute_process(VillagerRecord& self) {
    const ProcessRef process = get_current_process(self);
    if (!process)
        return;
    // Reset before the program runs, so that an interval the program sets itself is not
    // overwritten.
    self.execution.scheduler_interval = 1;
    // While the program is on the stack this state makes process_scheduler return at once, so a
    // nested pass cannot start it a second time.
    process->state = ProcessState::EXECUTING;
    // Lets process_scheduler tell a READY process that has run its program from one that still has
    // to.
    process->started = true;
    if (!process->is_state_process)
        log.write(KeldrinLog::EXECUTION, "NPC \"{}\" is executing: \"{}\"", self.npc_name,
                  process->program_name);
    execute_program(self, process->program_name, process->arguments);
    process->state = ProcessState::RUNNING;
    if (process->is_state_process)
        self.execution.monitor.enabled = true;
}

// Needs a second process in the queue, since something must run in place of the paused one; with
// one alone it logs a warning and leaves the state unchanged. interrupt therefore queues the new
// process before calling this.
void Engine::pause_process(VillagerRecord& self, bool by_interrupt_instruction) {
    const ProcessRef process = get_current_process(self);
    if (!process)
        return;
    if (self.execution.process_queue.size() == 1) {
        log.write(KeldrinLog::WARNING,
                  "Unable to pause current process without anoher process in queue.\nCurrent queue: {}",
                  ProcessesDump{self.execution.process_queue});
        return;
    }
    auto& instructions = process->instruction_queue;
    CurrentInstruction& current = process->current_instruction;
    if (!instructions.empty()) {
        // The interrupt instruction that pauses its own process leaves the queue, so that the one after it is
        // taken up on restore. An interrupt waiting there for its turn is not what paused it, and stays.
        if (by_interrupt_instruction && instructions.front()->name == interrupt_instruction) {
            instructions.pop_front();
            // The following instruction is marked as interrupted although it has not begun,
            // because restore_process runs only an entry in that state. The recorded position is
            // carried over.
            if (!instructions.empty())
                current = {instructions.front(), InstructionState::INTERRUPTED, current.pos};
            else
                current = {nullptr, InstructionState::INACTIVE, current.pos};
        } else if (current.state == InstructionState::EXECUTING) {
            current.state = InstructionState::INTERRUPTED;
        }
    }
    process->state = ProcessState::PAUSED;
}

// Resumes the current process without running its program again. If an instruction was marked as
// interrupted, it is run from its start at once, not at the next instruction tick.
void Engine::restore_process(VillagerRecord& self) {
    const ProcessRef process = get_current_process(self);
    if (!process)
        return;
    log.engine().info("Restoring process: \"{}\"", process->program_name);
    process->state = ProcessState::RUNNING;
    if (process->current_instruction.state == InstructionState::INTERRUPTED &&
        process->current_instruction.entry) {
        const InstructionRef entry = process->current_instruction.entry;
        log.engine().info("Re-executing instruction: \"{}\"", entry->name);
        run_instruction(self, entry);
    }
}

// Puts a new process in front of the current one and starts it immediately instead of waiting for
// the scheduler. With an empty queue there is nothing to pause and the new process simply runs.
void Engine::interrupt(VillagerRecord& self, std::string new_program, Args new_arguments,
                       const Value& interrupt_options) {
    auto& queue = self.execution.process_queue;
    if (queue.empty()) {
        queue.push_back(create_process_entry(std::move(new_program), std::move(new_arguments),
                                             interrupt_options, false, get_new_process_id(self)));
        self.execution.scheduler_interval = 1;
        execute_process(self);
        return;
    }
    // Holds a reference of its own, since remove_process takes the process out of the queue before
    // it is attached to the interrupter.
    const ProcessRef paused = queue.front();
    // Only the interrupt instruction running as its process's first entry pauses on its own behalf.
    const bool by_interrupt_instruction =
        !paused->instruction_queue.empty() &&
        paused->current_instruction.entry == paused->instruction_queue.front() &&
        paused->current_instruction.state == InstructionState::EXECUTING &&
        paused->current_instruction.entry->name == interrupt_instruction;
    priority_enqueue(self, {{std::move(new_program), std::move(new_arguments), interrupt_options, false}});
    log.engine().info("Interrupted process: {}", ProcessesDump{std::span(&paused, 1)});
    pause_process(self, by_interrupt_instruction);
    // The interrupter was placed second, so removing the paused process makes it the front, which
    // the next line and execute_process rely on.
    remove_process(self, paused);
    const ProcessRef interrupter = get_current_process(self);
    if (!paused->instruction_queue.empty())
        interrupter->interrupted_process = paused;
    else
        // A finished process is dropped, but what it held is taken over, not lost with it.
        interrupter->interrupted_process = paused->interrupted_process;
    self.execution.scheduler_interval = 1;
    execute_process(self);
}

void Engine::set_input_wait_state(VillagerRecord& self) {
    const ProcessRef process = get_current_process(self);
    if (!process)
        return;
    log.write(KeldrinLog::EXECUTION, "Setting input wait...");
    pause_process(self, false);
    // Set after pause_process so that it replaces PAUSED; otherwise the scheduler would restore
    // the process on its next pass. In this state it neither runs instructions nor finishes until
    // set_ready_state or another change of state.
    process->state = ProcessState::WAITING_USER_INPUT;
}

void Engine::set_ready_state(VillagerRecord& self) {
    if (const ProcessRef process = get_current_process(self))
        process->state = ProcessState::READY;
}

void Engine::remove_process(VillagerRecord& self, const ProcessRef& process) {
    auto& queue = self.execution.process_queue;
    const auto found = std::find(queue.begin(), queue.end(), process);
    if (found != queue.end())
        queue.erase(found);
}

// Called when the front of the queue has changed: a paused process picks up its interrupted
// instruction, while one in another state runs its program.
void Engine::continue_with_current(VillagerRecord& self) {
    const ProcessRef process = get_current_process(self);
    if (!process)
        return;
    if (process->state == ProcessState::PAUSED)
        restore_process(self);
    else
        execute_process(self);
}

// One pass looks at the front process alone. With an empty queue it brings back the state process,
// if there is one, which is how a villager returns to its usual activity.
void Engine::process_scheduler(VillagerRecord& self) {
    Execution& execution = self.execution;
    log.write(KeldrinLog::EXECUTION, "Current process queue size: {}", execution.process_queue.size());
    if (execution.process_queue.empty()) {
        if (execution.state_process) {
            execution.process_queue.push_back(execution.state_process);
            execute_process(self);
        }
        return;
    }
    const ProcessRef process = execution.process_queue.front();
    switch (process->state) {
    case ProcessState::EXECUTING: return;
    case ProcessState::INACTIVE: execute_process(self); break;
    case ProcessState::READY:
        // A form opened before the process ever ran: it runs its program now.
        if (process->started)
            process->state = ProcessState::RUNNING;
        else
            execute_process(self);
        break;
    case ProcessState::PAUSED: restore_process(self); break;
    case ProcessState::RUNNING:
    case ProcessState::WAITING_USER_INPUT: break;
    }
    // A program or instruction run above may have interrupted or replaced the process. The new
    // front was then already dealt with, and must not be judged as if it were the old one.
    if (get_current_process(self) != process)
        return;
    finish_if_done(self);
}

// Retires or repeats the current process once it is RUNNING with no instructions left; a paused or
// waiting process is left alone even if its queue is empty. A state process alone in the queue
// runs again, one with others behind it gives way, and an ordinary process is removed and whatever
// it had interrupted comes back.
void Engine::finish_if_done(VillagerRecord& self) {
    Execution& execution = self.execution;
    const ProcessRef process = get_current_process(self);
    if (!process || process->state != ProcessState::RUNNING || !process->instruction_queue.empty())
        return;
    auto& queue = execution.process_queue;
    if (process->is_state_process) {
        if (queue.size() == 1) {
            // The swap happens only here, between two rounds, so the old state process uses up its
            // queued instructions first.
            if (execution.state_process_changed) {
                log.write(KeldrinLog::EXECUTION, "Switching from state process \"{}\" to \"{}\"",
                          process->program_name, execution.state_process->program_name);
                queue.front() = execution.state_process;
                execution.state_process_changed = false;
            }
            log.write(KeldrinLog::EXECUTION, "Hi, executing state process \"{}\"",
                      queue.front()->program_name);
            execute_process(self);
            return;
        }
        log.write(KeldrinLog::EXECUTION, "Current process queue size: {}", queue.size());
        process->state = ProcessState::PAUSED;
        remove_process(self, process);
        // Cannot be null: the queue held at least two processes before one was removed.
        const ProcessRef next = get_current_process(self);
        // A process that already holds one keeps it; the state process waits at the end of the queue.
        if (next->interrupted_process)
            queue.push_back(process);
        else
            next->interrupted_process = process;
        continue_with_current(self);
        return;
    }
    log.write(KeldrinLog::EXECUTION, "Current process name: \"{}\"", process->program_name);
    log.write(KeldrinLog::EXECUTION, "Process queue size: {}", queue.size());
    log.write(KeldrinLog::EXECUTION, "Current instrcution queue size: {}", process->instruction_queue.size());
    log.write(KeldrinLog::EXECUTION, "Current process state: \"{}\"", name_of(process->state));
    const ProcessRef held = process->interrupted_process;
    if (held) {
        log.write(KeldrinLog::EXECUTION, "There is an interrupted process: \"{}\"", held->program_name);
        log.write(KeldrinLog::EXECUTION, "------------------------------");
        log.write(KeldrinLog::EXECUTION, "Is state process? {}", held->is_state_process);
        log.write(KeldrinLog::EXECUTION, "State process ID: {}", held->state_process_id);
        log.write(KeldrinLog::EXECUTION, "Valid state process ID: {}",
                  execution.state_process ? execution.state_process->state_process_id : 0);
    }
    remove_process(self, process);
    process->interrupted_process = nullptr;
    // A held state process older than the present one is not resumed. With held id 3 and present
    // id 4 it is dropped; with both at 4 it is queued again. Without this a villager would fall
    // back into a state it has since left.
    if (held && held->is_state_process && execution.state_process &&
        held->state_process_id < execution.state_process->state_process_id) {
        log.write(KeldrinLog::EXECUTION,
                  "Found an old state process that was interrupted.\n\"{}\" WILL NOT be re-enqueued",
                  held->program_name);
        log.write(KeldrinLog::EXECUTION, "Process \"{}\" is finished execution and will be dequeued",
                  process->program_name);
        continue_with_current(self);
        return;
    }
    if (held) {
        // The held process goes to the back, behind whatever was queued meanwhile. If it is alone
        // it resumes now; otherwise the new front continues and the held one is restored when its
        // turn comes.
        queue.push_back(held);
        if (queue.size() == 1)
            restore_process(self);
        else
            continue_with_current(self);
        return;
    }
    log.write(KeldrinLog::EXECUTION, "Process \"{}\" is finished execution", process->program_name);
    continue_with_current(self);
}

// Instructions.

void Engine::execution_routine(VillagerRecord& self, double dtime) {
    Execution& execution = self.execution;
    execution.scheduler_timer += dtime;
    if (execution.scheduler_timer >= execution.scheduler_interval) {
        // Reset to zero, so time beyond the interval is lost: with interval 1 and steps of 0.4 the
        // scheduler runs on every third step, at 1.2.
        execution.scheduler_timer = 0;
        log.write(KeldrinLog::EXECUTION, "Executing scheduler for NPC \"{}\"", self.npc_name);
        process_scheduler(self);
    }
    // Read only after the scheduler, which may have put another process in front.
    const ProcessRef process = get_current_process(self);
    if (!process || process->state != ProcessState::RUNNING)
        return;
    ExecutionContext& context = process->execution_context;
    context.instr_timer += dtime;
    if (context.instr_timer < context.instr_interval)
        return;
    context.instr_timer = 0;
    // Before the next instruction, a walking villager more than 0.2 from its target is moved onto
    // it, so that instructions which start from its position do not add up the drift.
    const Walking& walking = self.npc_state.movement.walking;
    if (walking.is_walking && walking.target_pos && self.body &&
        distance(self.body->position(), *walking.target_pos) > 0.2) {
        log.write(KeldrinLog::INFO, "Corrected position for walking NPC \"{}\" to {}", self.npc_name,
                  *walking.target_pos);
        self.body->move_to(*walking.target_pos);
    }
    execute(self);
}

// Adds to whichever process is at the front, so a running program queues onto itself. With no
// process the instruction is silently dropped.
void Engine::enqueue(VillagerRecord& self, std::string name, Args args, std::string var_name) {
    if (const ProcessRef process = get_current_process(self))
        process->instruction_queue.push_back(std::make_shared<InstructionEntry>(
            InstructionEntry{std::move(name), std::move(args), std::move(var_name)}));
}

void Engine::execute(VillagerRecord& self) {
    const ProcessRef process = get_current_process(self);
    if (!process || process->instruction_queue.empty())
        return;
    run_instruction(self, process->instruction_queue.front());
}

// Runs one instruction for the current process, keeps its result if a variable was named, and
// takes it off the queue. Both execute and restore_process come through here.
void Engine::run_instruction(VillagerRecord& self, const InstructionRef& entry_ref) {
    const ProcessRef process = get_current_process(self);
    if (!entry_ref || !process)
        return;
    // A copy, which keeps the instruction alive: `entry_ref` may be the front of the queue, which the
    // instruction itself can clear.
    const InstructionRef entry = entry_ref;  // NOLINT(performance-unnecessary-copy-initialization)
    process->current_instruction = {entry, InstructionState::EXECUTING,
                                    self.body ? std::optional(self.body->position()) : std::nullopt};
    log.write(KeldrinLog::EXECUTION, "Executing instruction: \"{}\"", entry->name);
    Value result = execute_instruction(self, entry->name, entry->args);
    // Its effects on the queue are already settled: pause_process removes this entry itself, and
    // another process may be current by now. Its result is not stored.
    if (entry->name == interrupt_instruction)
        return;
    if (!entry->var_name.empty()) {
        Store variables = process_variables(self);
        // An existing variable is overwritten through set, which refuses a readonly one; a new one
        // is created writable.
        if (variables.variables_ && variables.variables_->contains(entry->var_name))
            variables.set(entry->var_name, std::move(result));
        else
            variables.put(entry->var_name, std::move(result), false);
    }
    auto& queue = process->instruction_queue;
    // Compares the entry itself, not its name. If the instruction cleared or changed the queue,
    // the front is a different entry that has not run and must stay.
    if (!queue.empty() && queue.front() == entry)
        queue.pop_front();
}

// Variables.

bool Engine::Store::put(std::string_view name, Value value, std::optional<bool> readonly) {
    if (!variables_)
        return false;
    if (const auto found = variables_->find(name); found != variables_->end()) {
        log_.write(KeldrinLog::ERROR,
                   "Attempt to create new variable with name {} faileddue to variable already existing: {}",
                   name,
                   dump(Value::map({{"value", found->second.value}, {"readonly", found->second.readonly}})));
        return false;
    }
    variables_->emplace(std::string(name), Variable{std::move(value), readonly});
    return true;
}

// A missing variable and one holding an empty value look the same to the caller.
Value Engine::Store::get(std::string_view name) const {
    if (!variables_)
        return {};
    const auto found = variables_->find(name);
    return found == variables_->end() ? Value() : found->second.value;
}

Value Engine::Store::get_or_put_if_nil(std::string_view name, Value initial_value) {
    Value value = get(name);
    if (!value.is_nothing())
        return value;
    // Permanent data records an explicit "not readonly", process variables leave the flag unset.
    // set treats both as writable.
    put(name, initial_value, permanent_ ? std::optional(false) : std::nullopt);
    return initial_value;
}

bool Engine::Store::set(std::string_view name, Value new_value) {
    if (!variables_)
        return false;
    const auto found = variables_->find(name);
    if (found == variables_->end())
        return false;
    // Only an explicit true blocks the write; an unset flag compares unequal to it.
    if (found->second.readonly == true) {
        log_.write(KeldrinLog::ERROR, "Attempt to set value of readonly variable: {}", name);
        return false;
    }
    found->second.value = std::move(new_value);
    return true;
}

std::optional<Variable> Engine::Store::remove(std::string_view name) {
    if (!variables_)
        return std::nullopt;
    const auto found = variables_->find(name);
    if (found == variables_->end())
        return std::nullopt;
    Variable removed = std::move(found->second);
    variables_->erase(found);
    return removed;
}

// The Store points into the current process's own variables, so it must not be kept beyond the
// life of that process.
Engine::Store Engine::process_variables(VillagerRecord& self) {
    const ProcessRef process = get_current_process(self);
    return Store(log, process ? &process->execution_context.variables : nullptr, false);
}

Engine::Store Engine::permanent_data(VillagerRecord& self) {
    return Store(log, &self.data, true);
}

// The monitor.

void Engine::start_timer(VillagerRecord& self, const std::string& name, std::optional<double> interval,
                         Args args) {
    auto& timers = self.execution.monitor.timer;
    for (const auto& [key, _] : timers)
        if (key == name) {
            log.write(KeldrinLog::DEBUG, "Attempted to start already started timer: \"{}\"", name);
            return;
        }
    const Timer* timer = timers_.find(name);
    if (!timer) {
        log.write(KeldrinLog::DEBUG, "Attempted to start non-existent timer: \"{}\"", name);
        return;
    }
    timers.emplace_back(name, ActiveTimer{0, interval.value_or(timer->interval), std::move(args), false});
}

// Marks the timer and leaves the erasing to monitor_routine, because a timer function may call
// this while that routine walks the list by index. Until then the timer's name stays taken.
void Engine::stop_timer(VillagerRecord& self, std::string_view name) {
    for (auto& [key, timer] : self.execution.monitor.timer)
        if (key == name) {
            timer.remove = true;
            return;
        }
    log.write(KeldrinLog::DEBUG, "Attempted to stop already stopped timer: \"{}\"", name);
}

bool Engine::callback_exists(std::string_view type, std::string_view subtype) const {
    return std::any_of(callbacks_.begin(), callbacks_.end(), [&](const auto& entry) {
        return entry.first.type == type && entry.first.subtype == subtype;
    });
}

void Engine::enqueue_callback(VillagerRecord& self, std::string type, std::string subtype, std::string name) {
    self.execution.monitor.to_execute.push_back({std::move(name), std::move(type), std::move(subtype)});
}

// Queues in registration order, but monitor_routine takes from the back, so the callback
// registered last runs first.
void Engine::enqueue_all_callbacks(VillagerRecord& self, std::string_view type, std::string_view subtype) {
    for (const auto& [key, _] : callbacks_)
        if (key.type == type && key.subtype == subtype)
            enqueue_callback(self, key.type, key.subtype, key.name);
}

// While the monitor is disabled no time is added to the timers and pending callbacks stay queued.
// Otherwise it advances each timer, then empties the callback queue.
void Engine::monitor_routine(VillagerRecord& self, double dtime) {
    MonitorState& monitor = self.execution.monitor;
    if (!monitor.enabled)
        return;
    // By index and name: a callback may start or stop timers while the pass walks them.
    for (std::size_t i = 0; i < monitor.timer.size();) {
        if (monitor.timer[i].second.remove) {
            monitor.timer.erase(monitor.timer.begin() + static_cast<std::ptrdiff_t>(i));
            // The next timer has moved into this index, so the index must not advance.
            continue;
        }
        ActiveTimer& active = monitor.timer[i].second;
        active.value += dtime;
        if (active.value >= active.interval) {
            // Counting restarts at zero and the excess is dropped: with interval 1 and steps of
            // 0.3 it fires on the fourth step, at 1.2. It is reset before the call because the
            // function may start a timer, and growing the list can invalidate the reference.
            active.value = 0;
            const std::string name = monitor.timer[i].first;
            const Args args = active.args;
            if (const Timer* timer = timers_.find(name)) {
                const TimerFunction keep = timer->function;
                keep(*this, self, args);
            }
        }
        ++i;
    }
    // Runs until nothing is pending, so callbacks queued by a callback also run in this pass. Each
    // is copied and removed before it is called, which leaves the list free to change.
    while (!monitor.to_execute.empty()) {
        const PendingCallback pending = monitor.to_execute.back();
        monitor.to_execute.pop_back();
        for (const auto& [key, function] : callbacks_)
            if (key.type == pending.type && key.subtype == pending.subtype && key.name == pending.name) {
                // The copy keeps the function valid if it registers further callbacks, and the
                // break ends the walk before the changed list is read again.
                const CallbackFunction keep = function;
                keep(*this, self);
                break;
            }
    }
}

}  // namespace tessalune::keldrin
