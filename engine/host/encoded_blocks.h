// The blocks that a report sends, each encoded once for all the players who are sent it: a changed block
// goes to everyone who has it, and the players of a crowd are sent much the same new land.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

#include "engine/map/block.h"

namespace tessalune {

class Outbox;

class EncodedBlocks {
public:
    /// Adds the message that sends the block as it stands. The first outbox that a report adds it to is
    /// encoded into, and the others copy from there, so neither the block may change nor that outbox be
    /// emptied until `forget`.
    void add(Pos pos, const Block& block, Outbox& outbox);
    /// How many blocks a report may send to all players together, asked again before each block, so that
    /// it can answer by the work that the step has done so far, the report's own included.
    using Limit = std::function<std::int64_t()>;

    /// Call whenever blocks may have changed: at the start of each report. Of the land that players have yet
    /// to see, the report sends at most what `most_sent` allows, to all of them together.
    void forget(Limit most_sent = {}) {
        messages_.clear();
        sent_ = 0;
        missed_now_ = 0;
        most_sent_ = std::move(most_sent);
    }
    /// Whether the report has sent all the blocks it may, or asked in vain for a few times as many: each
    /// costs the game's thread some time, however few its bytes, and each block asked for that is not in
    /// memory yet has the land's supply look for it.
    bool is_full() const {
        if (!most_sent_) {
            return false;
        }
        const std::int64_t most = most_sent_();
        return sent_ >= most || missed_now_ >= misses_a_block * most;
    }

    /// How many messages were encoded, and how many times one was used again, since the start.
    std::int64_t encoded() const { return encoded_; }
    std::int64_t reused() const { return reused_; }
    /// How many times a block was asked for to be sent and was not in memory yet, since the start.
    std::int64_t missed() const { return missed_; }
    void note_missed() {
        ++missed_;
        ++missed_now_;
    }

private:
    /// Where a block's message lies in the first outbox that it was added to.
    struct Encoded {
        const Outbox* outbox;
        std::size_t offset, size;
    };
    std::unordered_map<Pos, Encoded> messages_;
    std::int64_t encoded_ = 0, reused_ = 0, missed_ = 0;
    /// How many blocks the report may ask for in vain for each that it may send.
    static constexpr std::int64_t misses_a_block = 4;
    std::int64_t sent_ = 0, missed_now_ = 0;
    Limit most_sent_;
};

}  // namespace tessalune
