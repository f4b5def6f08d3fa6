/*
 * Runs the client's frame loop, through loading and play alike. A frame waits for its time, polls
 * the window, takes in the server's messages, and draws the loading screen or the game between the
 * Gui's begin and end before the picture is presented. The game comes into being when the
 * definitions arrive, and play starts once there is ground under the player and loading is done. A
 * closed connection ends the loop by an exception.
 */
#include "client/game/client.h"

#include <chrono>
#include <thread>

#include "client/game/game.h"
#include "client/render/gl.h"
#include "client/ui/menus.h"
#include "engine/core/error.h"
#include "engine/core/files.h"
#include "engine/protocol/definitions.h"

namespace tessalune::client {

namespace {

using Seconds = std::chrono::duration<double>;
using SteadyClock = std::chrono::steady_clock;

/// For displays that do not make the game wait for them.
constexpr Seconds shortest_frame{1.0 / 250};
/// While loading, the processor has better things to do than to draw.
constexpr Seconds loading_frame{1.0 / 30};
/// After a longer stall the game goes on from where it was.
constexpr Seconds longest_frame{0.25};

class Client {
public:
    Client(Window& window, Connection& connection, const ClientOptions& options, const Log& log)
        : window_(window), connection_(connection), options_(options), log_(log) {
        load_preferences();
    }

    void run() {
        while (!game_ || !game_->is_over()) {
            const double seconds = wait_for_frame();
            // Read after the wait, just as frame_start_ is, so the sleep counts in neither of the
            // two costs noted below.
            const double in_gl_before = seconds_in_gl();
            const Input& input = window_.poll(is_playing_ ? gui_.keyboard() : Window::Keyboard::game);
            // During play Escape is left to the game, which opens its pause menu with it.
            if (input.wants_to_quit || (!is_playing_ && input.pressed == SDL_SCANCODE_ESCAPE)) {
                break;
            }
            receive();
            gui_.begin(input, window_.size(), seconds);
            if (is_playing_) {
                game_->play(seconds);
            } else {
                show_progress(seconds);
            }
            gui_.end();
            // This also holds in the frame in which show_progress has just started the play.
            if (is_playing_) {
                game_->finish_frame();
                save_preferences_once_settled(input);
            }
            {
                const InGl timed;
                window_.present();
            }
            if (is_playing_) {
                const double in_gl = seconds_in_gl() - in_gl_before;
                game_->note_frame_cost({Seconds(SteadyClock::now() - frame_start_).count() - in_gl, in_gl});
            }
        }
    }

private:
    std::filesystem::path preferences_file() const { return options_.data_folder / "preferences.conf"; }

    void load_preferences() {
        // Set first, as mere defaults: the stored file and then the options are read over them.
        if (is_software_opengl()) {
            preferences_ = {.view_range = 64, .shadows = false};
        }
        try {
            Settings stored;
            stored.read(read_file(preferences_file()).value_or(""));
            preferences_.read(stored);
        } catch (const Error& error) {
            log_.warning("Cannot read {}: {}", preferences_file().string(), error.what());
        }
        // Outside the try, so an Error thrown here leaves the constructor.
        preferences_.read(options_.settings);
        // Copied after the overrides, which therefore do not by themselves count as a change to be
        // saved.
        saved_preferences_ = preferences_;
    }

    void save_preferences_once_settled(const Input& input) {
        // While the left button is held a value may still be changing, so writing waits until it
        // is up.
        if (preferences_ == saved_preferences_ || input.left.down) {
            return;
        }
        // Noted before the attempt, so that a failing disk is warned of once per change and not
        // frame after frame.
        saved_preferences_ = preferences_;
        try {
            std::filesystem::create_directories(options_.data_folder);
            replace_file(preferences_file(), preferences_.text());
        } catch (const std::runtime_error& error) {
            log_.warning("Cannot save the preferences: {}", error.what());
        }
    }

    double wait_for_frame() {
        std::this_thread::sleep_until(frame_start_ + (is_playing_ ? shortest_frame : loading_frame));
        const auto previous = std::exchange(frame_start_, SteadyClock::now());
        // A frame that took 2 seconds counts as 0.25.
        return std::min<Seconds>(frame_start_ - previous, longest_frame).count();
    }

    void receive() {
        // Until the definitions come, other messages are dropped; those behind them in the same
        // batch already go to the new game.
        for (const ServerMessage& message : connection_.poll()) {
            if (game_) {
                game_->receive(message);
            } else if (const auto* definitions = std::get_if<message::Definitions>(&message)) {
                content_ = make_content(*definitions);
                game_.emplace(
                    Game::Surroundings{window_, gui_, connection_, *content_, preferences_, options_, log_});
            }
        }
        // Checked after the batch, so what arrived before the end is still handled.
        if (connection_.state() == Connection::State::closed) {
            throw Error("{}", connection_.close_reason());
        }
    }

    void show_progress(double seconds) {
        const bool has_ground = game_ && game_->has_ground();
        LoadingProgress progress = {has_ground ? 1
                                    : game_    ? 0.6
                                               : 0.2,
                                    game_ ? "Receiving the land" : "Connecting"};
        // A world in this process reports its own loading, which replaces the rough shares above.
        if (options_.progress) {
            progress = options_.progress();
        }
        // The bar covers a part of the way that grows with the time: in 1/30 s a third, so from 0
        // towards 0.6 it gets to 0.2. From 0.1 s on it arrives at once.
        shown_progress_ = std::lerp(shown_progress_, progress.share, std::min(1.0, seconds * 10));
        draw_loading_screen(gui_, progress.stage, shown_progress_);
        // A reported share of 1 is not enough without ground, which also implies that game_
        // exists.
        if (has_ground && progress.share >= 1) {
            is_playing_ = true;
            game_->begin();
            window_.set_title(fmt::format("Tessalune - {}", options_.world_name));
        }
    }

    Window& window_;
    Connection& connection_;
    const ClientOptions& options_;
    const Log& log_;
    Gui gui_;
    Preferences preferences_, saved_preferences_;
    // Must stand before game_, which refers to it, because members are destroyed from last to
    // first.
    std::unique_ptr<Content> content_;
    std::optional<Game> game_;
    SteadyClock::time_point frame_start_;
    double shown_progress_ = 0;
    bool is_playing_ = false;
};

}  // namespace

void run_client(Window& window, Connection& connection, const ClientOptions& options, const Log& log) {
    std::make_unique<Client>(window, connection, options, log)->run();
}

}  // namespace tessalune::client
