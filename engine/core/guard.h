// The boundary between the engine and the packages' callbacks. An exception that crosses it is logged with
// the package's name, and the step goes on. The engine calls packages only through here or through an Event.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace tessalune {

class Guard {
public:
    explicit Guard(const Log& log) : log_(log) {}

    /// Runs `callback` on behalf of `owner`: a package's name, or a content name that starts with one.
    /// Tells whether it returned normally. `owner` must outlive the call.
    template <class Callback>
    bool run(std::string_view owner, Callback&& callback) {
        const std::string_view outer = std::exchange(owner_, owner);
        try {
            callback();
        } catch (const std::exception& fault) {
            owner_ = outer;
            report(owner, fault);
            return false;
        }
        owner_ = outer;
        return true;
    }

    /// The package whose code is running; "engine" when none is.
    std::string_view package() const { return owner_.substr(0, owner_.find(':')); }

    /// The faults since the last call (the first hundred of them). Start-up and tests fail on any.
    std::vector<std::string> take_faults() { return std::exchange(faults_, {}); }

private:
    void report(std::string_view owner, const std::exception& fault);

    const Log& log_;
    std::string_view owner_ = "engine";
    std::vector<std::string> faults_;
};

}  // namespace tessalune
