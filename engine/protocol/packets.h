// Messages as bytes. A client's packet is one message; a server's is all those of a step, and may be
// compressed. Reading throws BadData for whatever is malformed, oversized or out of range.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/protocol/messages.h"

namespace tessalune {

constexpr std::size_t max_client_packet_bytes = 128 << 10;
/// Before compression.
constexpr std::size_t max_server_packet_bytes = 32 << 20;

std::string write_client_packet(const ClientMessage& message);
/// Of a Hello of another version, only the version is read.
ClientMessage read_client_packet(std::string_view packet);

/// Collects the messages for a server's next packet.
class Outbox {
public:
    void add(const ServerMessage& message);
    /// Adds a message that `encode_message` made, for a message that several outboxes are to hold.
    void add_encoded(std::string_view message) { writer_.raw(message); }
    /// Before compression.
    std::size_t size() const { return writer_.bytes().size(); }
    /// The messages so far, as `encode_message` would give them one after another.
    const std::string& bytes() const { return writer_.bytes(); }
    /// Leaves the outbox empty.
    std::string take_packet(bool compressed);
    /// The messages as they stand, for `pack_packet`. Leaves the outbox empty.
    std::string take_messages();

private:
    ByteWriter writer_;
};

/// One message as an outbox would hold it.
std::string encode_message(const ServerMessage& message);

/// Makes a server's packet of the messages that an outbox gave. For any thread.
std::string pack_packet(std::string messages, bool compressed);

/// Reads one server's packets, and remembers from its definitions which node ids there are.
class Inbox {
public:
    std::vector<ServerMessage> read_packet(std::string_view packet);

private:
    std::size_t id_count_ = 0;
};

}  // namespace tessalune
