// Which utility runs, and the running of it, its action and its mover. Whatever runs may replace itself; its
// slot keeps it to the end of its run.
#include "mods/pollimar/pollimar.h"

namespace tessalune::pollimar {
namespace {

/// What remains of a countdown through rounding alone, in seconds.
constexpr double rounding_error = 1e-9;

}  // namespace

// One step of the scheduler: choose, start, then run if due. A choice is made when nothing runs or
// the timer fires, and the dead make none; what they still run loses its delay and runs at each
// step.
void Creature::execute_utilities() {
    has_scheduled_ = true;
    if (hp > 0 && (!utility_data_.func || timer(def.util_timer))) {
        choose_utility();
    }
    if (get_utility().empty()) {
        return;
    }
    if (!utility_data_.func) {
        initiate_utility(utility_data_.call);
    }
    step_delay = hp > 0 ? utility_data_.step_delay : std::nullopt;
    if (!step_delay) {
        seconds_to_run_ = 0;
    }
    if (!utility_data_.func || !is_run_due()) {
        return;
    }

    const double step_time = dtime;
    // The run answers for the steps that were skipped too. With a delay of 0.2 and steps of 0.05
    // it comes at every fifth step and is told 0.25.
    dtime += step_delay.value_or(0);
    if (utility_data_.func.run()) {
        clear_utility();
        clear_action();
    }
    // After the utility, so that an action it has just installed starts in this same step. The
    // utility may also have removed the creature.
    if (action_ && !is_removed() && action_.run()) {
        clear_action();
    }
    dtime = step_time;
}

void Creature::choose_utility() {
    UtilityData winner;
    for (const UtilityEntry& entry : def.utility_stack) {
        UtilityEntry::Bid bid = entry.get_score(*this);
        if (bid.score <= 0 && utility_data_.score > 0 && entry.utility == get_utility()) {
            clear_utility();
        }
        // A bid has to match the running score as well, and of equal bids the later in the stack
        // wins.
        if (bid.score > 0 && bid.score >= utility_data_.score && bid.score >= winner.score) {
            // Read first, because the initializer moves the call before it comes to `args`.
            const unsigned given = bid.call.given;
            winner = {.step_delay = entry.step_delay,
                      .call = std::move(bid.call),
                      .score = bid.score,
                      .args = given};
        }
    }
    if (!winner.args) {
        return;
    }
    const std::optional<unsigned> running_args = utility_data_.args;
    // The same utility goes on if the new call gives at least the arguments the running one was
    // given: 0b001 against 0b011 goes on, 0b011 against 0b001 is replaced. Their values are not
    // compared.
    const bool goes_on =
        running_args && winner.call.name == get_utility() && !(*running_args & ~*winner.args);
    if (!goes_on) {
        // The winner has no behavior yet, which is what makes execute_utilities start it.
        utility_data_ = std::move(winner);
    }
}

bool Creature::is_run_due() {
    // Taking 0.05 from 0.2 four times may leave a sliver above 0, which would cost one more step
    // without the tolerance.
    if (seconds_to_run_ > rounding_error) {
        seconds_to_run_ -= dtime;
        return false;
    }
    seconds_to_run_ = step_delay.value_or(0);
    return true;
}

// A copy: the call may be the creature's own, which the utility it starts replaces.
void Creature::initiate_utility(UtilityCall call) {  // NOLINT(performance-unnecessary-value-param)
    const auto registered = framework_package.registered_utilities.find(call.name);
    // Before the first scheduled step nothing is started; set_utility and set_utility_score hold
    // to the same rule.
    if (!has_scheduled_ || registered == framework_package.registered_utilities.end()) {
        return;
    }
    utility_data_.call = call;
    // Cleared before the start, which may install an action of its own.
    clear_action();
    if (Behavior behavior = call.start(*registered->second, *this)) {
        set_utility(std::move(behavior));
    }
}

void Creature::try_initiate_utility(UtilityCall call, double score) {
    if (score >= utility_data_.score) {
        initiate_utility(std::move(call));
        set_utility_score(score);
    }
}

void Creature::set_utility(Behavior behavior) {
    if (has_scheduled_) {
        utility_data_.func.set(std::move(behavior));
    }
}

void Creature::set_utility_score(double score) {
    if (has_scheduled_) {
        utility_data_.score = score;
    }
}

void Creature::set_action(Behavior action) {
    action_.set(std::move(action));
}

// The mover goes with the action, so the next move_to makes a new one.
void Creature::clear_action() {
    action_.reset();
    movement_data.goal.reset();
    movement_data.func.reset();
}

void Creature::move(Vec3 pos, MovementMethod method, double speed_factor, std::string_view animation_name) {
    movement_data.goal = pos;
    movement_data.method = method;
    movement_data.speed = speed * speed_factor;
    if (!animation_name.empty()) {
        movement_data.anim = animation_name;
    }
}

bool Creature::move_to(Vec3 goal, MovementMethod method, double speed_factor) {
    if (is_removed()) {
        return false;
    }
    // The method is looked up only while no mover is held, so naming another one takes effect once
    // the mover is cleared. An unknown name leaves the slot empty, and the result is false.
    if (!movement_data.func) {
        const auto& methods = framework_package.registered_movement_methods;
        if (const auto registered = methods.find(method.name); registered != methods.end()) {
            movement_data.func.set(registered->second(*this));
        }
    }
    return movement_data.func && movement_data.func.run(goal, speed_factor);
}

}  // namespace tessalune::pollimar
