// How the client's parts speak to the server.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/protocol/messages.h"

namespace tessalune::client {

/// A prediction is kept under the number of the message that it foresees, until the server has handled that.
using MessageNumber = std::uint64_t;
using Sender = std::function<MessageNumber(const ClientMessage&)>;

}  // namespace tessalune::client
