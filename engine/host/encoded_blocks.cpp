#include "engine/host/encoded_blocks.h"

#include "engine/protocol/packets.h"

namespace tessalune {

void EncodedBlocks::add(Pos pos, const Block& block, Outbox& outbox) {
    ++sent_;
    const auto [found, is_new] = messages_.try_emplace(pos);
    Encoded& encoded = found->second;
    if (!is_new) {
        const std::string_view message =
            std::string_view(encoded.outbox->bytes()).substr(encoded.offset, encoded.size);
        // A copy first, where the outbox would copy from its own bytes as they move.
        outbox.add_encoded(encoded.outbox == &outbox ? std::string(message) : message);
        ++reused_;
        return;
    }
    encoded = {&outbox, outbox.size(), 0};
    outbox.add(message::BlockData{pos, block});
    encoded.size = outbox.size() - encoded.offset;
    ++encoded_;
}

}  // namespace tessalune
