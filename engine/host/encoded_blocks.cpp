#include "engine/host/encoded_blocks.h"

#include "engine/protocol/packets.h"

namespace tessalune {

std::string_view EncodedBlocks::message(Pos pos, const Block& block) {
    ++sent_;
    const auto [found, is_new] = messages_.try_emplace(pos);
    if (is_new) {
        found->second = encode_message(message::BlockData{pos, block});
        ++encoded_;
    } else {
        ++reused_;
    }
    return found->second;
}

}  // namespace tessalune
