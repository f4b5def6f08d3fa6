// Pipes through the network: one reliable ENet channel over UDP and IPv4.
// A listener and its pipes belong to one thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/pipe.h"

namespace tessalune {

/// To "HOST" or "HOST:PORT". Returns at once; a pipe that nobody answers closes after some seconds.
/// Throws Error if the address is malformed or the host unknown.
std::unique_ptr<Pipe> dial_pipe(std::string_view address);

class Socket;

class Listener {
public:
    /// Port 0 picks a free one. Throws Error if the address cannot be listened on.
    Listener(const std::string& host, std::uint16_t port);

    std::uint16_t port() const;
    /// Sends and receives for all its pipes, for that long, and returns the pipes of new callers.
    std::vector<std::unique_ptr<Pipe>> serve(std::chrono::milliseconds duration);

private:
    std::shared_ptr<Socket> socket_;
};

}  // namespace tessalune
