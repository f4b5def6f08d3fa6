// Utilities: the things that a creature can be busy with, and how it chooses among them.
//
// A utility is a name with the types of its arguments:
//
//     constexpr Utility<ObjectRef> flee{"deer:flee"};
//
// What is registered under it sets up the working values and returns the function for each run:
//
//     framework.register_utility<Deer>(flee, [](Deer& self, ObjectRef threat) -> Behavior {
//         return [&self, threat, patience = 3.0]() mutable {
//             if (threat && !self.get_action()) {
//                 action_move(self, self.get_wander_pos(2, 3, direction(threat->position(),
//                 self.position())));
//             }
//             patience -= self.dtime;
//             return patience <= 0;
//         };
//     });
//
// A definition's `utility_stack` says how much the creature wants it:
//
//     scored<Deer>(wander, [](Deer&) { return 0.1; }, 0.25),
//     scored<Deer>(flee, [](Deer& self) { return Score{self.threat ? 0.6 : 0, self.threat}; }),
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "engine/content/object_ref.h"
#include "engine/core/geometry.h"
#include "engine/core/inplace_function.h"

namespace tessalune::pollimar {

class Creature;

// These two belong to one creature and run only inside its step, so they may capture it by reference. Either
// may replace or drop itself, or remove the creature, and run on.

// Room for what they capture, held in the creature itself; only larger captures take memory of their own. An
// action to move somewhere captures the creature, the goal and the options of moving, and with a flock its
// members too; a mover the creature and a few counters.

/// One run of a utility or an action; true when it is done.
using Behavior = InplaceFunction<bool(), 160>;
/// One run of a movement; true on arrival.
using Mover = InplaceFunction<bool(Vec3 goal, double speed_factor), 48>;

/// Where a creature holds its utility's, its action's or its mover's function. What runs may replace or
/// drop itself and run on, so there are two places: a new function goes to the one that is not running,
/// and the one that runs is let go when its run ends. A slot runs one function at a time: asked to run
/// again while one runs, as when a mover puts another in its place and calls for it, it answers false, and
/// the new one runs from the next call on.
template <class Function>
class BehaviorSlot {
public:
    BehaviorSlot() = default;
    BehaviorSlot(const BehaviorSlot&) = delete;
    /// Takes over the other's function, while one that runs here runs on. One that runs there cannot move: it
    /// is let go at the end of its run, and this slot is left empty.
    BehaviorSlot& operator=(BehaviorSlot&& other) noexcept {
        if (this == &other) {
            return *this;
        }
        if (Function* const function = other.current(); function && other.current_ != other.running_) {
            set(std::move(*function));
        } else {
            reset();
        }
        other.reset();
        return *this;
    }
    BehaviorSlot(BehaviorSlot&& other) noexcept { *this = std::move(other); }
    ~BehaviorSlot() = default;

    explicit operator bool() const { return current_ != none; }
    const Function* get() const { return current_ != none ? &places_[current_] : nullptr; }

    void set(Function function) noexcept {
        if (!function) {
            return reset();
        }
        // The place of one that is not running is taken over.
        const int place = running_ != none ? 1 - running_ : current_ != none ? current_ : 0;
        places_[place] = std::move(function);
        current_ = place;
    }
    void reset() noexcept {
        if (current_ != none && current_ != running_) {
            places_[current_].reset();
        }
        current_ = none;
    }

    template <class... Args>
    bool run(Args&&... arguments) {
        if (current_ == none) {
            throw std::bad_function_call();
        }
        if (running_ != none) {
            return false;
        }
        const struct Running {
            BehaviorSlot& slot;
            int place;
            ~Running() {
                slot.running_ = none;
                if (slot.current_ != place) {
                    slot.places_[place].reset();
                }
            }
        } running{*this, running_ = current_};
        return places_[running.place](std::forward<Args>(arguments)...);
    }

private:
    static constexpr int none = -1;

    Function* current() { return current_ != none ? &places_[current_] : nullptr; }

    int current_ = none, running_ = none;
    std::array<Function, 2> places_;
};

/// Names a way of getting somewhere: `constexpr MovementMethod hop{"deer:hop"};`
struct MovementMethod {
    std::string_view name;
};

/// What is registered under a utility's name.
struct AnyUtilityStart {
    virtual ~AnyUtilityStart() = default;
};
template <class... Args>
struct UtilityStart : AnyUtilityStart {
    std::function<Behavior(Creature&, Args...)> start;
};

/// A utility together with its arguments: `flee(wolf)`.
struct UtilityCall {
    std::string_view name;
    /// A bit for each argument that is neither false nor absent. A running utility starts again when it wins
    /// without one that it had.
    unsigned given = 0;
    std::function<Behavior(const AnyUtilityStart&, Creature&)> start;
};

template <class Argument>
bool is_given(const Argument& argument) {
    if constexpr (std::is_same_v<Argument, ObjectRef>) {
        return argument.id() != 0;
    } else if constexpr (std::is_same_v<Argument, bool> || requires { argument.has_value(); }) {
        return static_cast<bool>(argument);
    } else {
        return true;
    }
}

template <class... Args>
struct Utility {
    std::string_view name;

    UtilityCall operator()(Args... arguments) const {
        unsigned given = 0;
        ((given = given << 1 | (is_given(arguments) ? 1 : 0)), ...);
        return {name, given, [arguments...](const AnyUtilityStart& registered, Creature& self) {
                    return dynamic_cast<const UtilityStart<Args...>&>(registered).start(self, arguments...);
                }};
    }
};

/// How much a utility is wanted, and the arguments to start it with. `{}` is not at all. For a utility
/// without arguments a plain number will do.
template <class... Args>
struct Score {
    Score() = default;
    Score(double value, Args... arguments) : value(value), arguments(std::move(arguments)...) {}

    double value = 0;
    std::tuple<Args...> arguments;
};

/// An element of a `utility_stack`. Make one with `scored`.
struct UtilityEntry {
    struct Bid {
        double score = 0;
        UtilityCall call;
    };

    std::string_view utility;
    std::function<Bid(Creature&)> get_score;
    /// Seconds between the runs of the utility and its action; if absent, every step.
    std::optional<double> step_delay;
};

/// `Self` is the class of the creature, and `get_score(Self&)` gives a `Score<Args...>`.
template <class Self = Creature, class... Args, class GetScore>
UtilityEntry scored(Utility<Args...> utility, GetScore get_score, std::optional<double> step_delay = {}) {
    const auto bid = [utility, get_score](Creature& self) -> UtilityEntry::Bid {
        const Score<Args...> score = std::invoke(get_score, dynamic_cast<Self&>(self));
        if (score.value <= 0) {
            return {};
        }
        return {score.value, std::apply(utility, score.arguments)};
    };
    return {utility.name, bid, step_delay};
}

}  // namespace tessalune::pollimar
