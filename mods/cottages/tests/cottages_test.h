// A world with a stone floor, and two players who stand beside the spot where things happen.
#pragma once

#include "mods/cottages/cottages.h"
#include "tools/testing/test_world.h"

namespace tessalune {

struct CottagesTest : testing::Test {
    CottagesTest() { game.fill({{-4, -1, -4}, {4, -1, 4}}, "default:stone"); }

    std::string shown(Pos pos) { return fmt::format("{} {}", game.node(pos).name(), game.node(pos).param2); }
    Inventory& inventory(Pos pos) { return game.meta(pos).inventory; }

    TestWorld game{{.multiplayer = true}};
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0, -2});
    SimulatedPlayer& bob = game.join("bob", Vec3{0, 0, 2});
    cottages::Cottages& cottages = game.package<cottages::Cottages>();
    const Pos spot{0, 0, 0};
};

}  // namespace tessalune
