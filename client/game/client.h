// The client from start to end: the loading screen, then the game, until the player leaves.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "client/window/window.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/protocol/connection.h"

namespace tessalune::client {

struct LoadingProgress {
    /// From 0 to 1.
    double share = 0;
    std::string stage;
};

/// A picture to be taken as soon as the view is complete, after which the client ends.
struct Photo {
    std::filesystem::path file;
    /// Where the server has been asked to put the player, who then hangs there.
    std::optional<Vec3> at;
    std::optional<double> time_of_day;
    /// How often the view is switched first, as with F5: once to look from behind, twice from in front.
    int view_switches = 0;
    /// Seconds of frames to measure once the view is complete, before the picture is taken. What the
    /// frames cost is printed.
    double measured_seconds = 0;
};

struct ClientOptions {
    /// For the window's title.
    std::string world_name;
    /// Holds the preferences and the screenshots.
    std::filesystem::path data_folder;
    /// Overrule the preferences for this once.
    Settings settings;
    /// Yaw and pitch to start with, in radians.
    std::optional<Vec2> look;
    std::optional<Photo> photo;

    // These are set only for a world that runs in this process.
    std::function<LoadingProgress()> progress;
    std::function<void(bool)> set_paused;
};

/// Throws Error, with a text for a person, if the connection ends before the player leaves.
void run_client(Window& window, Connection& connection, const ClientOptions& options, const Log& log);

}  // namespace tessalune::client
