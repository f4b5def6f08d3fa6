// The dedicated server. See docs/hosting.md.

#include <array>
#include <csignal>
#include <cstdio>

#include <poll.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include "engine/host/dedicated_server.h"
#include "mods/game.h"

namespace tessalune {
namespace {

/// SIGINT and SIGTERM, held back from every thread until they are asked for.
class StopSignals {
public:
    /// Make it before any thread is started.
    StopSignals() {
        // A blocked signal stays pending instead of ending the process, and threads inherit the
        // mask of the one that starts them. A thread started before this could still be killed by
        // either signal.
        sigemptyset(&signals_);
        sigaddset(&signals_, SIGINT);
        sigaddset(&signals_, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
    }

    // Asks without waiting, as the time limit is zero: the result is the signal's number, or -1
    // when none is pending. Asking takes the signal away, so a true answer must be acted on at
    // once.
    bool arrived() const {
        const timespec at_once{};
        return sigtimedwait(&signals_, nullptr, &at_once) > 0;
    }

private:
    sigset_t signals_;
};

/// Standard input, read without waiting.
class TypedLines {
public:
    // Gives the lines completed so far and keeps the rest for the next call. If "he" comes first
    // and "lp\nst" later, the first call gives nothing, the second gives "help" and keeps "st".
    std::vector<std::string> take() {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        // At its end, input counts as readable for ever, so without has_ended_ each later call
        // would read again and find nothing.
        if (has_ended_ || poll(&input, 1, 0) <= 0) {
            return {};
        }
        std::array<char, 4096> piece;
        const ssize_t size = read(STDIN_FILENO, piece.data(), piece.size());
        has_ended_ = size <= 0;
        // The added line break completes a last line that came without one. It also stands in for
        // the piece after a failed read, where a size of -1 must not become a length.
        unfinished_ += has_ended_ ? "\n" : std::string_view(piece.data(), size);
        std::vector<std::string> lines = split(unfinished_, '\n');
        // What follows the last line break is not a line yet. The cut at 65536 bytes keeps input
        // without line breaks from filling the memory.
        unfinished_ = lines.back().substr(0, max_line_bytes);
        lines.pop_back();
        return lines;
    }

private:
    static constexpr std::size_t max_line_bytes = 1 << 16;

    std::string unfinished_;
    bool has_ended_ = false;
};

void serve(const ServerOptions& options, const std::string& address, std::uint16_t port) {
    // Neither a closed output nor being put in the background is a reason to stop.
    std::signal(SIGPIPE, SIG_IGN);
    // With SIGTTIN ignored, reading the terminal from the background fails instead of halting the
    // process. TypedLines takes that failure for the end of input.
    std::signal(SIGTTIN, SIG_IGN);
    // This has to stand before the server, so that threads started from there on inherit the
    // blocked signals.
    const StopSignals stop_signals;
    if (!options.admin.empty() && !is_valid_player_name(options.admin)) {
        throw Error("The administrator's name must be 1 to 20 letters, digits, \"_\" or \"-\".");
    }

    DedicatedServer server(options, address, port);
    const Log log(options.log);
    // The port is asked of the server, since an option of 0 leaves the choice to the system.
    log.action("listening on {}:{}", address, server.port());
    TypedLines console;
    server.run([&](double) {
        for (const std::string& line : console.take()) {
            for (const std::string& reply : server.host().run_command(line)) {
                std::puts(reply.c_str());
            }
            // Into a pipe or file, stdout is buffered in blocks, and replies would otherwise sit
            // there unseen.
            std::fflush(stdout);
        }
        return !stop_signals.arrived();
    });
    log.action("the world is saved");
}

}  // namespace
}  // namespace tessalune

// What can still escape here, such as running out of memory, may end the program.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
    using namespace tessalune;
    ServerOptions options{.packages = game_packages()};
    std::string address = "127.0.0.1";
    std::uint16_t port = default_port;

    CLI::App app("Runs a Tessalune world for several players. Commands are read from standard input.");
    app.add_option("--world", options.folder, "The world's folder; made if need be")
        ->required()
        ->type_name("DIR");
    app.add_option("--port", port, "The UDP port; 0 picks a free one")->type_name("N")->capture_default_str();
    app.add_option("--listen", address, "The address to listen on; 0.0.0.0 admits other machines")
        ->type_name("ADDRESS")
        ->capture_default_str();
    app.add_option("--admin", options.admin, "The player who looks after the server")->type_name("NAME");
    app.add_option("--seed", options.seed, "The seed of a new world")->type_name("N");
    app.add_option("--set", options.settings, "A setting, on top of the world's tessalune.conf")
        ->type_name("KEY=VALUE");
    // After --help or a bad option, this returns from main with CLI11's exit code, and no world is
    // touched.
    CLI11_PARSE(app, argc, argv);

    try {
        serve(options, address, port);
    } catch (const std::exception& failure) {
        fmt::print(stderr, "tessalune-server: {}\n", failure.what());
        return 1;
    }
    return 0;
}
