// The game with its window. This is the one place where the client meets the server and the packages.

#include <cstdlib>

#include <CLI/CLI.hpp>

#include "client/game/client.h"
#include "engine/core/error.h"
#include "engine/host/single_player.h"
#include "mods/game.h"

namespace tessalune {
namespace {

namespace fs = std::filesystem;

// What the command line leaves out keeps the value given here. The optional fields tell "not
// given" from every real value, and an empty `join` or `screenshot` means that the option was not
// used.
struct Arguments {
    std::string world = "world";
    std::optional<std::uint64_t> seed;
    bool creative = false;
    std::string name = "singleplayer";
    std::string join;
    std::vector<std::string> settings;
    std::pair<int, int> size = {1280, 720};
    std::string screenshot;
    std::optional<Vec3> at;
    std::optional<std::pair<double, double>> look;
    std::optional<double> time;
    std::string view = "first";
    double measure = 0;
};

// Ties each option to a field of `arguments`. The fields are written during the parse, after this
// function has returned, so `arguments` must live at least as long as the parsing.
void describe(CLI::App& app, Arguments& arguments) {
    const auto set_place = [&](const std::string& text) {
        arguments.at = parse_pos(text);
        if (!arguments.at) {
            // CLI11 treats this like its own parse errors, so a bad place ends the program with a
            // usage message before any window opens.
            throw CLI::ValidationError("--at", "expected X,Y,Z inside the world");
        }
    };
    auto* join = app.add_option("--join", arguments.join, "Play on a server")->option_text("HOST[:PORT]");
    auto* name = app.add_option("--name", arguments.name, "The player's name")->option_text("NAME");
    // A server has to be told who is playing: --join without --name is refused, and the default
    // name "singleplayer" serves only worlds played alone.
    join->needs(name);
    app.add_option("--world", arguments.world, "A world's name, or a path with a slash; made if it is new")
        ->option_text("NAME|DIR")
        ->excludes(join);
    app.add_option("--seed", arguments.seed, "The seed of a new world")->option_text("N")->excludes(join);
    // A blank option text keeps the list of exclusions out of the flag's line in --help.
    app.add_flag("--creative", arguments.creative, "Endless items, flying and no damage")
        ->option_text(" ")
        ->excludes(join);
    app.add_option("--set", arguments.settings, "A setting of the world, or a preference such as view_range")
        ->option_text("KEY=VALUE");
    // The delimiter splits 800x600 into the pair 800 and 600, and the range is checked for each of
    // the two.
    app.add_option("--size", arguments.size, "The window's size in pixels")
        ->delimiter('x')
        ->check(CLI::Range(240, 8192))
        ->option_text("WIDTHxHEIGHT");
    auto* screenshot = app.add_option("--screenshot", arguments.screenshot,
                                      "Write a PNG once the view is complete, and exit")
                           ->option_text("FILE");
    app.add_option_function<std::string>("--at", set_place, "Where the screenshot is taken")
        ->option_text("X,Y,Z")
        ->needs(screenshot)
        ->excludes(join);
    // Unlike --at, --time and --view, this does not need --screenshot: client_options applies it
    // to ordinary play as well.
    app.add_option("--look", arguments.look, "Degrees to the left of north (+z), and downwards")
        ->delimiter(',')
        ->check(CLI::Range(-360.0, 360.0))
        ->option_text("YAW,PITCH");
    app.add_option("--time", arguments.time, "The screenshot's time of day, from 0 to 1; 0.5 is noon")
        ->check(CLI::Range(0.0, 1.0))
        ->option_text("T")
        ->needs(screenshot);
    app.add_option("--view", arguments.view,
                   "The screenshot's view: from the eyes, from behind or from in front")
        ->check(CLI::IsMember({"first", "behind", "front"}))
        ->option_text("first|behind|front")
        ->needs(screenshot);
    app.add_option("--measure", arguments.measure,
                   "Before the screenshot, draw the complete view for so many seconds and print what a frame "
                   "costs the main thread")
        ->check(CLI::Range(0.0, 600.0))
        ->option_text("SECONDS")
        ->needs(screenshot);
}

// A relative XDG_DATA_HOME is passed over, so the folder does not shift with the working
// directory. Only without HOME does it end up below the current folder.
fs::path data_folder() {
    if (const char* data_home = std::getenv("XDG_DATA_HOME"); data_home && *data_home == '/') {
        return fs::path(data_home) / "tessalune";
    }
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / ".local/share/tessalune";
}

// "world" becomes worlds/world in the data folder, while "./world" is used as it stands. The names
// "." and ".." hold no slash but must count as paths, or they would mean the worlds folder itself
// and its parent.
fs::path world_folder(const std::string& world) {
    const bool is_path = world.find('/') != world.npos || world == "." || world == "..";
    return is_path ? fs::path(world) : data_folder() / "worlds" / world;
}

client::ClientOptions client_options(const Arguments& arguments) {
    client::ClientOptions options = {.world_name = arguments.join.empty() ? arguments.world : arguments.join,
                                     .data_folder = data_folder()};
    // play_alone hands the same assignments to the world, so a single --set option serves
    // preferences and world settings alike.
    for (const std::string& assignment : arguments.settings) {
        options.settings.assign(assignment);
    }
    if (arguments.look) {
        // The command line speaks of degrees, the client of radians: 90 becomes about 1.57.
        options.look = {radians(arguments.look->first), radians(arguments.look->second)};
    }
    if (!arguments.screenshot.empty()) {
        // The view is passed on as a number of switches, counted from the view through the eyes: 0
        // for "first", 1 for "behind", 2 for "front".
        const int switches = arguments.view == "behind" ? 1 : arguments.view == "front" ? 2 : 0;
        options.photo = {arguments.screenshot, arguments.at, arguments.time, switches, arguments.measure};
    }
    return options;
}

// Adds the hint about the server to an Error from the window, while other exceptions pass
// unchanged. The message goes in as an argument, so braces in it are not read as placeholders.
std::unique_ptr<client::Window> open_window(const Arguments& arguments) {
    try {
        return std::make_unique<client::Window>(arguments.size.first, arguments.size.second);
    } catch (const Error& error) {
        throw Error("{}\nTo host a world without a window, run build/tessalune-server.", error.what());
    }
}

// Runs the world and its client in one process. `options` is taken by value because the callbacks
// added below belong to this one game.
void play_alone(const Arguments& arguments, client::Window& window, client::ClientOptions options,
                const Log& log) {
    ServerOptions world = {.folder = world_folder(arguments.world),
                           .packages = game_packages(),
                           .seed = arguments.seed,
                           .admin = arguments.name};
    if (arguments.creative) {
        world.settings = {"creative_mode=true", "enable_damage=false"};
    }
    // The player's own assignments come after the two of --creative, so that order is kept when
    // they are handed over.
    world.settings.insert(world.settings.end(), arguments.settings.begin(), arguments.settings.end());

    SinglePlayer game(std::move(world));
    // The function carries its own copy of the arguments, so it does not depend on when it is run.
    // It is posted before the client connects.
    game.post([arguments](Server& server, Player& player) {
        if (arguments.creative) {
            server.privileges.set(player.player_name(), "fly", true);
        }
        if (arguments.at) {
            player.set_position(*arguments.at);
        }
        if (arguments.time) {
            // The option admits 1, which is the same moment as 0: fmod turns 1 into 0 and leaves
            // 0.5 alone.
            server.clock.set_time_of_day(std::fmod(*arguments.time, 1));
        }
    });
    // This callback and the next refer to the local `game`, so they may be called only while this
    // function runs.
    options.set_paused = [&](bool paused) { game.set_paused(paused); };
    options.progress = [&] {
        const SinglePlayer::Progress progress = game.progress();
        return client::LoadingProgress{progress.share, progress.stage};
    };
    // Declared after `game`, the connection is destroyed before it. The game is stopped only when
    // the client has returned.
    Connection connection = game.connect();
    client::run_client(window, connection, options, log);
    game.stop();
}

// The order matters: the name and the window come before anything is made on disk, so a bad name
// or a missing display leaves no new world behind.
void play(const Arguments& arguments) {
    if (!is_valid_player_name(arguments.name)) {
        throw Error("A name is 1 to 20 letters, digits, \"_\" or \"-\".");
    }
    const Log log(Log::terminal());
    const client::ClientOptions options = client_options(arguments);
    const auto window = open_window(arguments);
    if (arguments.join.empty()) {
        play_alone(arguments, *window, options, log);
        return;
    }
    // The identity key lies in this folder, which may not exist yet when the first thing a player
    // does is join a server.
    fs::create_directories(data_folder());
    Connection connection = Connection::dial(arguments.join, arguments.name, data_folder() / "identity.key");
    client::run_client(*window, connection, options, log);
}

}  // namespace
}  // namespace tessalune

// What can still escape here, such as running out of memory, may end the program.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
    // The given name "play" appears in the usage text in place of the program's path.
    CLI::App app("Tessalune: dig, build and explore. Press Esc in the game to see the controls.", "play");
    tessalune::Arguments arguments;
    tessalune::describe(app, arguments);
    CLI11_PARSE(app, argc, argv);
    try {
        tessalune::play(arguments);
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}\n", error.what());
        return 1;
    }
}
