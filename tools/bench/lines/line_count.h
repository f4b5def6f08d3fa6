// How many cache lines of memory the game's thread reads or writes in a stretch of work: in a crowd, each
// line that a step needs and the caches no longer hold is a wait for memory, so this says more about how a
// crowd scales than the time of one run on a shared machine does.
//
// Only a build made with `cmake --preset lines` counts (clang calls a hook at every load and store of the
// program's own code, not of the standard library's compiled parts); elsewhere these calls do nothing.
//
//     line_count::watch(&animal, sizeof(animal));
//     line_count::begin();
//     game.step();
//     const line_count::Counts counts = line_count::end();
#pragma once

#include <cstddef>

namespace tessalune::line_count {

#ifdef TESSALUNE_COUNT_LINES
constexpr bool enabled = true;
#else
constexpr bool enabled = false;
#endif

struct Counts {
    /// Each line counted once, however often it was touched.
    std::size_t lines = 0;
    /// Of those, the lines within the watched stretches.
    std::size_t watched = 0;
};

#ifdef TESSALUNE_COUNT_LINES
/// Lines within [start, start + size) count as watched too, until `forget_watched`.
void watch(const void* start, std::size_t size);
void forget_watched();
/// Counts the calling thread from now on.
void begin();
/// What the thread touched since `begin`.
Counts end();
#else
inline void watch(const void*, std::size_t) {}
inline void forget_watched() {}
inline void begin() {}
inline Counts end() {
    return {};
}
#endif

}  // namespace tessalune::line_count
