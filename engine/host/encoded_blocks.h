// The blocks that a report sends, each encoded once for all the players who are sent it: a changed block
// goes to everyone who has it, and the players of a crowd are sent much the same new land.
#pragma once

#include <limits>
#include <string>
#include <unordered_map>

#include "engine/map/block.h"

namespace tessalune {

class EncodedBlocks {
public:
    /// The message that sends the block as it stands. The block must not change until `forget`.
    std::string_view message(Pos pos, const Block& block);
    /// Call whenever blocks may have changed: at the start of each report. Of the land that players have yet
    /// to see, the report sends `most_sent` blocks at most, to all of them together.
    void forget(std::int64_t most_sent = std::numeric_limits<std::int64_t>::max()) {
        messages_.clear();
        sent_ = 0;
        most_sent_ = most_sent;
    }
    /// Whether the report has sent all the blocks it may: each costs the game's thread some time, however
    /// few its bytes.
    bool is_full() const { return sent_ >= most_sent_; }

    /// How many messages were encoded, and how many times one was used again, since the start.
    std::int64_t encoded() const { return encoded_; }
    std::int64_t reused() const { return reused_; }

private:
    std::unordered_map<Pos, std::string> messages_;
    std::int64_t encoded_ = 0, reused_ = 0;
    std::int64_t sent_ = 0, most_sent_ = std::numeric_limits<std::int64_t>::max();
};

}  // namespace tessalune
