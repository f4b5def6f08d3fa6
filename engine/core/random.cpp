#include "engine/core/random.h"

namespace tessalune {
namespace {

/// One to one, and every bit of the input reaches every bit of the result.
std::uint64_t scramble(std::uint64_t bits) {
    constexpr std::uint64_t odd_multiplier = 0xd6e8feb86659fd93;
    bits += 0x9e3779b97f4a7c15;
    bits = (bits ^ (bits >> 32)) * odd_multiplier;
    bits = (bits ^ (bits >> 32)) * odd_multiplier;
    return bits ^ (bits >> 32);
}

}  // namespace

std::uint64_t mix_seed(std::uint64_t seed, std::uint64_t salt) {
    return scramble(scramble(seed) + salt);
}

std::uint64_t mix_seed(std::uint64_t seed, Pos pos) {
    const std::uint64_t column = std::uint64_t{std::uint32_t(pos.x)} << 32 | std::uint32_t(pos.z);
    return scramble(mix_seed(seed, column) + std::uint32_t(pos.y));
}

Random::Random(std::uint64_t seed) : state_(scramble(seed)) {}

// Always exactly one draw. The bias, the span over 2^32, is far below what a game can notice.
int Random::integer(int low, int high) {
    const std::int64_t first = std::min(low, high);
    const auto span = static_cast<std::uint64_t>(std::max(low, high) - first + 1);
    return static_cast<int>(first + static_cast<std::int64_t>(next() * span >> 32));
}

}  // namespace tessalune
