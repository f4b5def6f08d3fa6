// Something that is earned at a steady rate and may be saved up to a limit: the measure of every "not too
// fast" that has to forgive a burst after a stall.
#pragma once

#include <algorithm>

namespace tessalune {

class Allowance {
public:
    /// Starts full. `seconds_saved` is how many seconds' worth can be saved up.
    Allowance(double per_second, double seconds_saved)
        : per_second_(per_second), seconds_saved_(seconds_saved), left_(per_second * seconds_saved) {}

    void set_rate(double per_second) { per_second_ = per_second; }
    void pass(double seconds) {
        left_ = std::min(left_ + per_second_ * seconds, per_second_ * seconds_saved_);
    }

    /// Takes nothing if there is not enough.
    bool spend(double amount) {
        const bool is_covered = amount <= left_;
        left_ -= is_covered ? amount : 0;
        return is_covered;
    }
    /// Takes it whether it is there or not.
    void charge(double amount) { left_ -= amount; }
    double left() const { return left_; }

private:
    double per_second_, seconds_saved_, left_;
};

}  // namespace tessalune
