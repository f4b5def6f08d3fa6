#include "engine/host/encoded_blocks.h"

#include <gmock/gmock.h>

#include "engine/protocol/packets.h"

namespace tessalune {
namespace {

// A report's limit is asked again before each block, and counts the blocks asked for in vain as well, four
// for each that it may send; each report starts afresh.
TEST(EncodedBlocks, TheLimitCountsBlocksSentAndBlocksAskedForInVain) {
    EncodedBlocks blocks;
    Outbox outbox;
    const Block air;
    std::int64_t limit = 32;
    blocks.forget([&] { return limit; });
    for (int missed = 0; missed < 4 * 32; ++missed) {
        EXPECT_FALSE(blocks.is_full()) << missed;
        blocks.note_missed();
    }
    EXPECT_TRUE(blocks.is_full());
    limit = 64;
    EXPECT_FALSE(blocks.is_full()) << "asked again";

    blocks.forget([&] { return limit; });
    for (int sent = 0; sent < 64; ++sent) {
        EXPECT_FALSE(blocks.is_full()) << sent;
        blocks.add({sent, 0, 0}, air, outbox);
    }
    EXPECT_TRUE(blocks.is_full());
    limit = 32;
    EXPECT_TRUE(blocks.is_full());

    blocks.forget();
    blocks.note_missed();
    EXPECT_FALSE(blocks.is_full()) << "no limit";
    EXPECT_EQ(blocks.missed(), 4 * 32 + 1) << "the count since the start";
}

}  // namespace
}  // namespace tessalune
