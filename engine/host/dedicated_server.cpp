/*
 * Alternates on one thread between serving the network until a step is due and stepping the host.
 * New callers are admitted between steps, and both a normal end and a standard exception lead
 * through `Host::shut_down`.
 */
#include "engine/host/dedicated_server.h"

#include "engine/host/pace.h"

namespace tessalune {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

ServerOptions for_many(ServerOptions options) {
    options.singleplayer = false;
    return options;
}

}  // namespace

DedicatedServer::DedicatedServer(ServerOptions options, const std::string& address, std::uint16_t port)
    : listener_(address, port), host_(for_many(std::move(options))) {}

void DedicatedServer::serve_network(milliseconds duration) {
    for (std::unique_ptr<Pipe>& caller : listener_.serve(duration)) {
        host_.admit(std::move(caller));
    }
}

void DedicatedServer::run(const std::function<bool(double)>& after_step) {
    try {
        Pace pace;
        for (bool goes_on = true; goes_on && !host_.server().stop_requested();) {
            // Rounded down, so that a wait of 2.7 ms becomes 2 and does not run past the moment
            // the step is due.
            serve_network(std::chrono::floor<milliseconds>(pace.due() - steady_clock::now()));
            // Taken after the wait, so `after_step` is told of the work alone, the second serving
            // included.
            const auto start = steady_clock::now();
            host_.step(pace.begin_step());
            serve_network(milliseconds(0));
            goes_on = after_step(std::chrono::duration<double>(steady_clock::now() - start).count());
        }
    } catch (const std::exception&) {
        // If this throws as well, its exception replaces the one being handled.
        host_.shut_down("The server has failed.");
        throw;
    }
    host_.shut_down("The server is shutting down.");
}

}  // namespace tessalune
