// One end of a two-way passage for packets, which arrive whole and in order: through the network, or from
// one thread to another.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace tessalune {

class Pipe {
public:
    /// Closes the pipe, once what was sent has gone out.
    virtual ~Pipe() = default;

    virtual void send(std::string packet) = 0;
    /// Never waits.
    virtual std::optional<std::string> receive() = 0;
    /// False once the other end is gone. What it sent before can still be received.
    virtual bool is_open() const = 0;
    /// Bytes that were sent and have not yet been taken in by the other end.
    virtual std::size_t backlog() const = 0;

    enum class Reach { process, machine, network };
    /// How far away the other end is.
    virtual Reach reach() const = 0;
    /// For the log.
    virtual std::string address() const = 0;
};

/// Both ends of a pipe within this process. Each may be used by a thread of its own.
std::pair<std::unique_ptr<Pipe>, std::unique_ptr<Pipe>> make_local_pipe();

}  // namespace tessalune
