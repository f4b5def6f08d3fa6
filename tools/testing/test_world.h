// A fresh world with every package, for one test:
//
//     TestWorld game;
//     auto& ann = game.join("ann", Vec3{0, 0, 2});
//     ann.place("default:sand", {0, 5, 0});
//     game.step(2);
//
// The test fails if any callback has thrown. Only what is near a player is active, so join one to see
// timers fire and entities move.
#pragma once

#include <mutex>

#include <gmock/gmock.h>

#include "mods/game.h"
#include "tools/harness/harness.h"

namespace tessalune {

/// Keeps what is logged. A base of its own, so that it is there before the server.
class LogRecorder {
public:
    /// Whether any line so far contains the text.
    bool logged(std::string_view text) const;

protected:
    Log::Sink sink();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

class TestWorld : public LogRecorder, public Harness {
public:
    explicit TestWorld(const HarnessOptions& options = {},
                       std::vector<PackageEntry> packages = game_packages());
    ~TestWorld();
};

/// The game's packages with a stand-in for an outside one, which loads before them all.
std::vector<PackageEntry> game_with(PackageEntry stand_in);
/// The game's packages less some.
std::vector<PackageEntry> game_without(const std::vector<std::string>& names);

// So that a failed expectation can be read.
void PrintTo(const ItemStack& stack, std::ostream* stream);
void PrintTo(Pos pos, std::ostream* stream);
void PrintTo(Vec3 pos, std::ostream* stream);

}  // namespace tessalune
