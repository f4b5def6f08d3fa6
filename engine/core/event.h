// An ordered list of listeners. A listener may add others while it runs; they hear the next emission.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "engine/core/guard.h"
#include "engine/core/step_laps.h"

namespace tessalune {

template <class Signature>
class Event;

template <class Result, class... Args>
class Event<Result(Args...)> {
public:
    explicit Event(Guard& guard) : guard_(guard) {}

    void add(std::function<Result(Args...)> listener) {
        listeners_.push_back({std::string(guard_.package()), std::move(listener)});
    }

    /// Calls every listener, oldest first.
    void emit(Args... args) const {
        for (std::size_t index = 0, count = listeners_.size(); index < count; ++index) {
            guard_.run(listeners_[index].package, [&] { listeners_[index].call(args...); });
        }
    }

    /// The same, with each listener's time a lap under its package's name, which lives as long as the event.
    void emit_timed(StepLaps& laps, Args... args) const {
        for (std::size_t index = 0, count = listeners_.size(); index < count; ++index) {
            guard_.run(listeners_[index].package, [&] { listeners_[index].call(args...); });
            laps.lap(listeners_[index].package);
        }
    }

    /// Calls every listener, oldest first, and tells whether any answered true.
    bool any(Args... args) const {
        bool answer = false;
        for (std::size_t index = 0, count = listeners_.size(); index < count; ++index) {
            answer |= ask(index, args...);
        }
        return answer;
    }

    /// Calls the listeners, newest first, until one answers true.
    bool until_handled(Args... args) const {
        for (std::size_t index = listeners_.size(); index-- > 0;) {
            if (ask(index, args...)) {
                return true;
            }
        }
        return false;
    }

private:
    struct Listener {
        std::string package;
        std::function<Result(Args...)> call;
    };
    // A deque, so that a listener stays in its place as others are added.

    bool ask(std::size_t index, Args... args) const {
        bool answer = false;
        guard_.run(listeners_[index].package, [&] { answer = listeners_[index].call(args...); });
        return answer;
    }

    Guard& guard_;
    std::deque<Listener> listeners_;
};

}  // namespace tessalune
