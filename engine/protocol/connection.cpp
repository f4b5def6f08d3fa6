/*
 * Runs the client's end of the login and then passes messages both ways. The constructor sends
 * Hello; from then on `poll` drives everything, as `receive` reads the packets and `take` answers
 * Challenge with Proof, notes Definitions and starts play at Welcome. What the caller sends before
 * that waits in the line. All state lives in `Line`, which outlasts its pipe, so that the name and
 * the close reason can still be asked for.
 */
#include "engine/protocol/connection.h"

#include "engine/core/error.h"
#include "engine/protocol/identity.h"
#include "engine/protocol/network.h"
#include "engine/protocol/packets.h"

namespace tessalune {

struct Connection::Line {
    // Counts each packet that goes out, the login's too: Hello is number 1 and Proof usually 2, so
    // 0 is free to mean "not sent".
    std::uint64_t transmit(const ClientMessage& message) {
        pipe->send(write_client_packet(message));
        return ++sent;
    }

    // Only the first reason is kept. The pipe is left alone, because `receive` may still be
    // reading from it; `poll` frees it afterwards.
    void close(std::string reason) {
        if (std::exchange(state, State::closed) != State::closed) {
            close_reason = std::move(reason);
        }
    }

    // The flag is set before the signature is checked, so a second Challenge is refused whatever
    // it holds. Nothing is signed until the server's own signature has passed.
    void answer(const message::Challenge& challenge) {
        if (std::exchange(is_challenged, true) ||
            !is_signed_by(Signer::server, challenge.signature, hello, challenge)) {
            throw BadData("it did not prove who it is");
        }
        transmit(message::Proof{identity.sign(Signer::client, hello, challenge)});
    }

    /// Sees to what concerns the line itself, and tells whether the message is for the client too.
    bool take(const ServerMessage& message) {
        if (const auto* goodbye = std::get_if<message::Goodbye>(&message)) {
            close(goodbye->reason);
            return false;
        }
        if (const auto* challenge = std::get_if<message::Challenge>(&message)) {
            answer(*challenge);
            return false;
        }
        if (std::holds_alternative<message::Definitions>(message)) {
            has_definitions = true;
        } else if (!has_definitions) {
            throw BadData("it began without definitions");
        } else if (std::holds_alternative<message::Welcome>(message)) {
            state = State::playing;
            // In the order in which they were sent, and before the caller can send anything newer.
            for (const ClientMessage& early : std::exchange(waiting, {})) {
                transmit(early);
            }
        } else if (std::holds_alternative<message::Placed>(message)) {
            transmit(message::Arrived{});
        }
        return true;
    }

    void receive(std::vector<ServerMessage>& arrived) {
        // Asked first, so that the last words of a server that has gone are read before it is missed.
        const bool was_open = pipe->is_open();
        while (const std::optional<std::string> packet = pipe->receive()) {
            for (ServerMessage& message : inbox.read_packet(*packet)) {
                // What follows a Goodbye is still read but dropped.
                if (state != State::closed && take(message)) {
                    arrived.push_back(std::move(message));
                }
            }
        }
        if (!was_open) {
            close(is_challenged ? "The connection to the server was lost."
                                : fmt::format("No server answers at {}.", pipe->address()));
        }
    }

    std::unique_ptr<Pipe> pipe;
    Identity identity;
    message::Hello hello;
    Inbox inbox;
    State state = State::connecting;
    bool is_challenged = false, has_definitions = false;
    std::uint64_t sent = 0;
    std::vector<ClientMessage> waiting;
    std::string close_reason;
};

Connection Connection::dial(std::string_view address, std::string name, const std::filesystem::path& key_file,
                            std::string language) {
    const Identity identity = Identity::kept_in(key_file);
    return {dial_pipe(address), std::move(name), identity, std::move(language)};
}

Connection::Connection(std::unique_ptr<Pipe> pipe, std::string name, const Identity& identity,
                       std::string language)
    : line_(new Line{std::move(pipe), identity}) {
    line_->hello = {protocol_version, std::move(name), std::move(language), identity.key(), fresh_nonce()};
    line_->transmit(line_->hello);
}

Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&&) noexcept = default;
Connection::~Connection() = default;

// While connecting, the message is queued and 0 is returned, as its number is not known yet. Once
// closed, the message is dropped, also with 0.
std::uint64_t Connection::send(const ClientMessage& message) {
    if (line_->state == State::connecting) {
        line_->waiting.push_back(message);
    }
    return line_->state == State::playing ? line_->transmit(message) : 0;
}

std::vector<ServerMessage> Connection::poll() {
    std::vector<ServerMessage> arrived;
    if (line_->state == State::closed) {
        return arrived;
    }
    try {
        // Fills `arrived` as it goes, so messages taken before a fault still reach the caller.
        line_->receive(arrived);
    } catch (const BadData& fault) {
        line_->close(fmt::format("The server makes no sense: {}.", fault.what()));
    }
    // From here on the pipe is null. The check at the top of `poll` and the state check in `send`
    // keep both from using it.
    if (line_->state == State::closed) {
        line_->pipe.reset();
    }
    return arrived;
}

Connection::State Connection::state() const {
    return line_->state;
}

const std::string& Connection::name() const {
    return line_->hello.name;
}

const std::string& Connection::close_reason() const {
    return line_->close_reason;
}

}  // namespace tessalune
