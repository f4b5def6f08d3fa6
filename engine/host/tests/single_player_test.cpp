/*
 * Plays a single-player game through a connected guest, with its world kept in a temporary folder.
 * Each wait polls the guest until a condition holds or its connection closes, so the expectations
 * that follow must tell the two apart.
 */
#include "engine/host/single_player.h"

#include <atomic>
#include <thread>

#include "engine/host/tests/hosted_world.h"

namespace tessalune {
namespace {

class Alone : public testing::Test {
protected:
    ServerOptions options() const {
        return {.folder = folder.path(),
                .packages = {tiny_package()},
                .terrain = "none",
                .admin = "solo",
                .log = [](LogLevel, std::string_view) {}};
    }

    static void until(Guest& guest, const std::function<bool()>& condition) {
        while (!condition() && !guest.is_closed()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            guest.poll();
        }
    }

    TemporaryFolder folder;
};

TEST_F(Alone, APausedWorldSendsItsLandWithoutAgeingAndIsSavedOnStopping) {
    std::int64_t steps = 0;
    // Both rounds use one folder: the first finds no sand and adds 4, and the second finds those 4
    // only if stopping saved them.
    for (const int sand : {0, 4}) {
        SinglePlayer game(options());
        game.set_paused(true);
        Guest guest(game.connect());
        until(guest, [&] { return guest.view.complete && game.progress().share == 1; });
        EXPECT_EQ(guest.count({.list = "main"}, "test:sand"), sand);

        std::atomic<bool> done = false;
        // The job writes to locals by reference, so `done` is set last and awaited before they are
        // read or destroyed.
        game.post([&](Server& server, Player& player) {
            player.inventory.add_item("main", "test:sand 4");
            steps += server.clock.steps();
            done = true;
        });
        until(guest, [&] { return done.load(); });
        game.stop();
    }
    EXPECT_EQ(steps, 0);
}

TEST_F(Alone, AWorldThatCannotBeOpenedSaysWhy) {
    replace_file(folder.path() / "tessalune.conf", "no setting");
    SinglePlayer game(options());
    Guest guest(game.connect());
    // The condition never holds, so only the closing of the connection ends this wait.
    until(guest, [] { return false; });

    EXPECT_THAT(guest.connection.close_reason(), testing::HasSubstr("tessalune.conf"));
    EXPECT_THROW(game.stop(), Error);
}

}  // namespace
}  // namespace tessalune
