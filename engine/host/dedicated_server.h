// A world that players join through the network, stepped in real time on the caller's thread.
#pragma once

#include <functional>

#include "engine/host/host.h"
#include "engine/protocol/network.h"

namespace tessalune {

class DedicatedServer {
public:
    /// Port 0 picks a free one. Throws Error with a text for a person.
    DedicatedServer(ServerOptions options, const std::string& address, std::uint16_t port);

    Host& host() { return host_; }
    std::uint16_t port() const { return listener_.port(); }

    /// Steps until /shutdown is used or `after_step`, which is told how many seconds the step took, returns
    /// false. Then saves, also after a fault. Throws Error if the world failed or could not be saved.
    void run(const std::function<bool(double step_took)>& after_step);

private:
    void serve_network(std::chrono::milliseconds duration);

    // First, so that a port that is taken is found out before a world is made.
    Listener listener_;
    Host host_;
};

}  // namespace tessalune
