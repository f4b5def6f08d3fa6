// Chance. A PCG32 with draws of our own, because the standard distributions differ between libraries and a
// seed must give the same world everywhere.
#pragma once

#include <cstdint>
#include <iterator>
#include <utility>

#include "engine/core/geometry.h"

namespace tessalune {

/// Stirs `salt` into `seed`; neighbouring inputs give unrelated results.
std::uint64_t mix_seed(std::uint64_t seed, std::uint64_t salt);
std::uint64_t mix_seed(std::uint64_t seed, Pos pos);

class Random {
public:
    /// Any seed will do; neighbouring seeds give unrelated sequences from the first draw on.
    explicit Random(std::uint64_t seed);

    std::uint32_t next() {
        const std::uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
        const auto shifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
        const auto turn = static_cast<std::uint32_t>(old >> 59);
        return (shifted >> turn) | (shifted << (-turn & 31));
    }
    /// Both ends included, in either order.
    int integer(int low, int high);
    /// From 0 up to but not including 1.
    double real() { return next() * 0x1p-32; }
    double real(double low, double high) { return low + (high - low) * real(); }
    bool one_in(int chance) { return chance <= 1 || integer(1, chance) == 1; }

    /// One element of a range that is not empty.
    template <class Range>
    const auto& pick(const Range& range) {
        return *std::next(std::begin(range), integer(0, static_cast<int>(std::size(range)) - 1));
    }

private:
    std::uint64_t state_;
};

}  // namespace tessalune
