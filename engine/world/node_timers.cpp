/*
 * Keeps each node timer in the record of its block, and those of active blocks also on an agenda
 * sorted by due step. Starting and stopping change both, enroll and dismiss put a whole block's
 * timers on the agenda or take them off, and step fires what has come due. An agenda entry is
 * found again by working out its due step from the timer, so a timer must not be altered while it
 * is listed.
 */
#include "engine/world/node_timers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/error.h"

namespace tessalune {

namespace {

/// Never the step in which it was started, so a timer that restarts itself cannot hold the game up.
std::int64_t due_step(const NodeTimer& timer) {
    constexpr double rounding_slack = 1e-6;
    constexpr double longest_wait = 1e15;
    // The slack keeps rounding from costing a step: a wait of 2.0000000001 steps gives 2, not 3.
    // The clamp comes before the cast, since a huge wait would not fit the integer.
    const double steps = std::ceil((timer.timeout - timer.head_start) * steps_per_second - rounding_slack);
    return timer.started_step + static_cast<std::int64_t>(std::clamp(steps, 1.0, longest_wait));
}

}  // namespace

void NodeTimers::start(Pos pos, double timeout, double elapsed) {
    if (!std::isfinite(timeout) || !std::isfinite(elapsed)) {
        throw Error("a node timer cannot run for {} seconds, {} of them elapsed", timeout, elapsed);
    }
    BlockRecord* record = store_.find(block_of(pos));
    if (!record) {
        return;
    }
    // emplace would leave an existing timer as it is, so the old one goes first, together with its
    // agenda entry.
    stop(pos);
    const NodeTimer timer{timeout, elapsed, context_.clock.steps()};
    record->timers.emplace(index_in_block(pos), timer);
    store_.mark_unsaved(block_of(pos));
    if (record->active) {
        agenda_.emplace(due_step(timer), pos);
    }
}

void NodeTimers::stop(Pos pos) {
    if (const NodeTimer* timer = find(pos)) {
        agenda_.erase({due_step(*timer), pos});
        store_.find(block_of(pos))->timers.erase(index_in_block(pos));
        store_.mark_unsaved(block_of(pos));
    }
}

const NodeTimer* NodeTimers::find(Pos pos) const {
    const BlockRecord* record = store_.find(block_of(pos));
    if (!record) {
        return nullptr;
    }
    const auto found = record->timers.find(index_in_block(pos));
    return found == record->timers.end() ? nullptr : &found->second;
}

void NodeTimers::enroll(Pos block, const BlockRecord& record) {
    for (const auto& [index, timer] : record.timers) {
        agenda_.emplace(due_step(timer), node_in_block(block, index));
    }
}

void NodeTimers::dismiss(Pos block, const BlockRecord& record) {
    for (const auto& [index, timer] : record.timers) {
        agenda_.erase({due_step(timer), node_in_block(block, index)});
    }
}

void NodeTimers::step() {
    // The front is read afresh on each pass, because handlers may start and stop timers meanwhile.
    while (!agenda_.empty() && agenda_.begin()->first <= context_.clock.steps()) {
        const Pos pos = agenda_.begin()->second;
        if (store_.map().node(pos).def().known) {
            fire(pos, *find(pos));
        } else {
            // The timer is kept for the day when the node's package is back.
            agenda_.erase(agenda_.begin());
        }
    }
}

void NodeTimers::fire(Pos pos, NodeTimer timer) {
    // This erases the stored timer, which is why fire works on a copy. Doing it before the handler
    // runs also lets the check at the end notice a timer that the handler started itself, which
    // then wins over a returned true.
    stop(pos);
    const NodeDef& def = store_.map().node(pos).def();
    if (!def.on_timer) {
        return;
    }
    const auto steps = static_cast<double>(context_.clock.steps() - timer.started_step);
    bool again = false;
    context_.guard.run(def.name,
                       [&] { again = def.on_timer(pos, timer.head_start + steps / steps_per_second); });
    if (again && !find(pos)) {
        start(pos, timer.timeout, 0);
    }
}

}  // namespace tessalune
