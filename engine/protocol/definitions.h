// Carries the registry of items and nodes from a server to a client.
#pragma once

#include <memory>

#include "engine/content/content.h"
#include "engine/protocol/messages.h"

namespace tessalune {

message::Definitions definitions_of(const Content& content);
/// Frozen, and with the server's ids. Throws Error if the definitions do not fit together.
std::unique_ptr<Content> make_content(const message::Definitions& definitions);

}  // namespace tessalune
