#include "engine/core/geometry.h"

#include <functional>
#include <set>

#include <gtest/gtest.h>

namespace tessalune {
namespace {

// A hash table of 64 buckets takes the low six bits. Positions on a plane (a wall, a floor, a slice across a
// mine) must spread over nearly all of them whichever coordinate stands still, as 256 random keys would.
TEST(PosHash, LowBitsSpreadAPlaneWhicheverCoordinateIsFixed) {
    struct Plane {
        const char* name;
        Pos (*at)(int u, int v);
    };
    const Plane planes[] = {
        {"x fixed",
         [](int u, int v) {
             return Pos{7, u, v - 8};
         }},
        {"y fixed",
         [](int u, int v) {
             return Pos{u - 8, 12, v};
         }},
        {"z fixed",
         [](int u, int v) {
             return Pos{u, v - 8, -3};
         }},
        {"far out",
         [](int u, int v) {
             return Pos{30000 + u, -30000, 30000 + v * 16};
         }},
    };
    for (const auto& [name, at] : planes) {
        std::set<std::size_t> buckets;
        for (int u = 0; u < 16; ++u) {
            for (int v = 0; v < 16; ++v) {
                buckets.insert(std::hash<Pos>{}(at(u, v)) % 64);
            }
        }
        EXPECT_GE(buckets.size(), 56) << name;
    }
}

}  // namespace
}  // namespace tessalune
