// When a package's code runs: once all have loaded, at every step, after a delay, and at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/event.h"
#include "engine/core/step_laps.h"

namespace tessalune {

class Schedule {
public:
    /// Names a delayed call: when it is due in microseconds, and a serial number.
    using Job = std::pair<std::int64_t, std::uint64_t>;

    Schedule(const Clock& clock, Guard& guard);

    /// A delay of 0 means the next step. A call that arms another passes its lateness on, so a chain keeps
    /// time. Delayed calls are not saved. Capture values and ObjectRefs only.
    Job after(double seconds, std::function<void()> call);
    void cancel(const Job& job) { calls_.erase(job); }
    /// Again and again, the first time after `seconds`.
    void every(double seconds, std::function<void()> call);

    /// The completion phase: every package has loaded, and definitions can still be edited.
    Event<void()> on_loaded;
    Event<void(double dtime)> on_step;
    /// Before every save, for bringing `storage` up to date. It must have no effect on the game.
    Event<void()> on_save;
    /// The players are still there.
    Event<void()> on_shutdown;

    /// The world is saved every so many steps, near the end of the step.
    static constexpr int save_steps = 5 * steps_per_second;
    /// Whether this step is to save the world: one every `save_steps`, or one after it that a save was put
    /// off to. Such a step is long already, and work that can wait for the next one does less in it.
    bool saves_this_step() const { return clock_.steps() % save_steps == 0 || is_save_put_off_; }
    /// For the engine: whether the save of this step waits for the next.
    void put_off_save(bool put_off) { is_save_put_off_ = put_off; }

    /// For the engine.
    void step();
    /// The parts of the last `step`: the delayed calls, then each step listener under its package's name.
    StepLaps laps;

private:
    struct Call {
        std::string package;
        std::function<void()> run;
    };

    const Clock& clock_;
    Guard& guard_;
    std::map<Job, Call> calls_;
    std::uint64_t last_serial_ = 0;
    bool is_save_put_off_ = false;
    /// When the call that is running was due.
    std::optional<std::int64_t> running_due_;
};

}  // namespace tessalune
