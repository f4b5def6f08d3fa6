/*
 * Checks that the 3600 given to one of two simulated clocks shows only in wall_seconds: restored
 * and stepped alike, they agree on steps, time of day and day count.
 */
#include <gtest/gtest.h>

#include "engine/core/clock.h"

namespace tessalune {
namespace {

TEST(Clock, ASimulatedWorldsTimeAwayShowsOnItsWallClockOnly) {
    Clock stayed(Clock::Mode::simulated), away(Clock::Mode::simulated, 3600);
    for (Clock* clock : {&stayed, &away}) {
        clock->restore(200, 0.25, 3);
        clock->step(1);
    }
    EXPECT_EQ(away.wall_seconds() - stayed.wall_seconds(), 3600);
    EXPECT_EQ(away.steps(), stayed.steps());
    EXPECT_EQ(away.time_of_day(), stayed.time_of_day());
    EXPECT_EQ(away.day_count(), stayed.day_count());
}

}  // namespace
}  // namespace tessalune
