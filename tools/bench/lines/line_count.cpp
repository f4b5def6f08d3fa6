// The hooks that clang's `-fsanitize-coverage=trace-loads,trace-stores` calls, and the counting behind them.
// This file itself is compiled without them.
#include "tools/bench/lines/line_count.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace tessalune::line_count {
namespace {

constexpr int line_bits = 6;
/// Room for 256 MB of distinct lines in one stretch, at most half full.
constexpr int table_bits = 23;
constexpr std::size_t table_size = std::size_t(1) << table_bits;

struct Stretch {
    std::uintptr_t start, end;
};

/// Only the thread that called `begin` counts. It is also off while the counting itself runs, since the
/// standard library's inline code that it calls may be instrumented.
thread_local bool counting = false;

struct Counter {
    /// A line is in the table if its stamp is this stretch's.
    std::unique_ptr<std::uintptr_t[]> lines = std::make_unique<std::uintptr_t[]>(table_size);
    std::unique_ptr<std::uint32_t[]> stamps = std::make_unique<std::uint32_t[]>(table_size);
    std::uint32_t stamp = 0;
    Counts counts;
    /// Sorted by start, not overlapping.
    std::vector<Stretch> watched;

    bool is_watched(std::uintptr_t address) const {
        const auto after = std::ranges::upper_bound(watched, address, {}, &Stretch::start);
        return after != watched.begin() && address < std::prev(after)->end;
    }

    void touch(std::uintptr_t address) {
        const std::uintptr_t line = address >> line_bits;
        std::size_t slot = (line * 0x9E3779B97F4A7C15ull) >> (64 - table_bits);
        while (stamps[slot] == stamp) {
            if (lines[slot] == line) {
                return;
            }
            slot = (slot + 1) & (table_size - 1);
        }
        stamps[slot] = stamp;
        lines[slot] = line;
        ++counts.lines;
        if (is_watched(address)) {
            ++counts.watched;
        }
    }
};

Counter& counter() {
    static Counter instance;
    return instance;
}

void touch(const void* address) {
    if (!counting) {
        return;
    }
    counting = false;
    counter().touch(reinterpret_cast<std::uintptr_t>(address));
    counting = true;
}

}  // namespace

void watch(const void* start, std::size_t size) {
    const auto begin = reinterpret_cast<std::uintptr_t>(start);
    std::vector<Stretch>& watched = counter().watched;
    watched.insert(std::ranges::upper_bound(watched, begin, {}, &Stretch::start), {begin, begin + size});
}

void forget_watched() {
    counter().watched.clear();
}

void begin() {
    Counter& state = counter();
    ++state.stamp;
    state.counts = {};
    counting = true;
}

Counts end() {
    counting = false;
    return counter().counts;
}

// The names that the compiler calls, which C linkage keeps as they are: a load and a store of each size, in
// bytes, all counted alike.
// NOLINTBEGIN(*-identifier-naming, *-reserved-identifier, cert-dcl37-c, cert-dcl51-cpp, *-macro-usage)
#define TESSALUNE_COUNT_ACCESSES(bytes, type)     \
    void __sanitizer_cov_load##bytes(type* at) {  \
        touch(at);                                \
    }                                             \
    void __sanitizer_cov_store##bytes(type* at) { \
        touch(at);                                \
    }
extern "C" {
void __sanitizer_cov_8bit_counters_init(char*, char*) {}
TESSALUNE_COUNT_ACCESSES(1, std::uint8_t)
TESSALUNE_COUNT_ACCESSES(2, std::uint16_t)
TESSALUNE_COUNT_ACCESSES(4, std::uint32_t)
TESSALUNE_COUNT_ACCESSES(8, std::uint64_t)
TESSALUNE_COUNT_ACCESSES(16, __int128)
}
#undef TESSALUNE_COUNT_ACCESSES
// NOLINTEND(*-identifier-naming, *-reserved-identifier, cert-dcl37-c, cert-dcl51-cpp, *-macro-usage)

}  // namespace tessalune::line_count
