// Notices when something differs from what a client was last told.
#pragma once

#include <optional>

namespace tessalune {

template <class T>
class Change {
public:
    /// True the first time, and whenever the value differs from the time before.
    bool to(const T& value) {
        const bool differs = last_ != value;
        if (differs) {
            last_ = value;
        }
        return differs;
    }
    /// Makes the next value count as a change.
    void forget() { last_.reset(); }

private:
    std::optional<T> last_;
};

}  // namespace tessalune
