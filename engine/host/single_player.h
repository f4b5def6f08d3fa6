// A world for one player, run on a thread of its own in the player's process. No socket is opened.
//
//     SinglePlayer game({.folder = folder, .packages = game_packages(), .admin = "singleplayer"});
//     Connection connection = game.connect();
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/protocol/connection.h"
#include "engine/server/server.h"

namespace tessalune {

class SinglePlayer {
public:
    /// Returns at once, and opens the world in the background. The player's name is `options.admin`.
    explicit SinglePlayer(ServerOptions options);
    /// Stops, if that has not been done.
    ~SinglePlayer();

    /// Call it once, at any time. If the world cannot be opened, the connection closes with the reason.
    Connection connect(std::string language = "en");

    struct Progress {
        /// From 0 to 1, which is when the land around the player has been sent.
        double share = 0;
        std::string stage;
    };
    Progress progress() const;

    /// While paused no game time passes, but land is still sent.
    void set_paused(bool paused);
    /// Runs on the world's thread between two steps, once the player has joined.
    void post(std::function<void(Server&, Player&)> task);

    /// Saves and waits. Throws Error, with a text for a person, if the world failed or could not be saved.
    void stop();

private:
    struct Runner;
    std::unique_ptr<Runner> runner_;
};

}  // namespace tessalune
