/*
 * Gives programs the named instructions that change how their villager is run: interrupting it,
 * pacing it, and choosing what may interrupt it. The instruction interval and the interrupt
 * options are kept on the current process, while the scheduler interval is kept on the villager's
 * execution state, outside any one process. Waiting has no state of its own: it runs the interval
 * instruction at once and queues it again to end the wait. Null arguments are accepted and read as
 * defaults.
 */
#include "mods/keldrin/process_engine.h"

namespace tessalune::keldrin {

void register_engine_instructions(Engine& engine) {
    engine.register_instruction(
        std::string(interrupt_instruction), [](Engine& e, VillagerRecord& self, const Args& args) {
            const Value& given = args ? *args : Value();
            // Anything but a map in "new_args", nil included, becomes an empty map, so the new
            // program's arguments are never null.
            e.interrupt(self, given["new_program"].text_or(""),
                        make_args(given["new_args"].is_map() ? given["new_args"] : Value::map()),
                        given["interrupt_options"]);
            return Value();
        });
    engine.register_instruction(
        "keldrin:set_instruction_interval", [](Engine& e, VillagerRecord& self, const Args& args) {
            const Value& given = args ? *args : Value();
            if (const ProcessRef process = e.get_current_process(self))
                process->execution_context.instr_interval = std::max(0.0, given["interval"].number_or(1));
            // The result is independent of the interval: "freeze" true gives false, and a missing
            // "freeze" gives true.
            return Value(!given["freeze"].flag_or(false));
        });
    engine.register_instruction("keldrin:wait", [](Engine& e, VillagerRecord& self, const Args& args) {
        const double time = args ? (*args)["time"].number_or(1) : 1;
        // A wait of 5 sets the interval to 4 here; a time under 1 goes negative and is clamped to
        // 0.
        e.execute_instruction(self, "keldrin:set_instruction_interval",
                              make_args(Value::map({{"interval", time - 1}})));
        // Queued, not run now, or it would overwrite the longer interval at once. It sets 1,
        // whatever the interval was before the wait.
        e.enqueue(self, "keldrin:set_instruction_interval", make_args(Value::map({{"interval", 1}})));
        return Value();
    });
    engine.register_instruction(
        "keldrin:set_process_interval", [](Engine&, VillagerRecord& self, const Args& args) {
            self.execution.scheduler_interval = std::max(0.0, args ? (*args)["interval"].number_or(1) : 1);
            return Value();
        });
    engine.register_instruction("keldrin:set_interrupt_options", [](Engine& e, VillagerRecord& self,
                                                                    const Args& args) {
        const ProcessRef process = e.get_current_process(self);
        if (!process)
            return Value();
        // Built from these arguments alone, so options set earlier are replaced, not merged.
        process->interrupt_options = create_interrupt_options(args ? *args : Value());
        const InterruptOptions& options = process->interrupt_options;
        e.log.write(KeldrinLog::INFO, "New process: {}",
                    dump(Value::map(
                        {{"program_name", process->program_name},
                         {"state", name_of(process->state)},
                         {"interrupt_options", Value::map({{"allow_punch", options.allow_punch},
                                                           {"allow_rightclick", options.allow_rightclick},
                                                           {"allow_schedule", options.allow_schedule}})}})));
        return Value();
    });
}

}  // namespace tessalune::keldrin
