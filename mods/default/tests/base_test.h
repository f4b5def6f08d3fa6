// The fixture that the base package's tests share: an empty world at noon, with one player near the origin.
#pragma once

#include "mods/default/default.h"
#include "tools/testing/test_world.h"

namespace tessalune::default_ {

constexpr Pos origin{0, 0, 0};

struct BaseTest : testing::Test {
    explicit BaseTest(const HarnessOptions& options = {}) : game(options) {}

    std::string name_at(Pos pos) { return game.node(pos).name(); }
    int count_near(const std::string& node, int radius) {
        return game.count(Area::around(origin, radius))[node];
    }
    /// Makes the node's timer, which must be running, run out now.
    void hurry(Pos pos) {
        ASSERT_TRUE(game->world.is_timer_started(pos));
        game->world.start_timer(pos, step_seconds);
        game.step(0.5);
    }
    void set_night(bool is_night) { game->clock.set_time_of_day(is_night ? 0 : 0.5); }

    TestWorld game;
    Default& base = game.package<Default>();
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0, 2});
};

}  // namespace tessalune::default_
