/*
 * Checks that a block yields the same voxels whether it is uniform, packed or unpacked, and that
 * writing and reading it back loses nothing. Copies share storage, so several tests take a
 * snapshot, write to the original and look at the snapshot again. The last test covers the map's
 * cache, with positions chosen to compete for one slot.
 */
#include "engine/map/map.h"

#include <gtest/gtest.h>

#include "engine/core/error.h"

namespace tessalune {
namespace {

constexpr Voxel air = {air_id, 15, 0};
constexpr Voxel stone = {300, 0x21, 7};

TEST(Block, ASnapshotDoesNotSeeLaterWrites) {
    Block block(air);
    block.set(5, stone);
    const Block snapshot = block;
    // The snapshot shares the array, so this write must clone it first. The block is then all air
    // again, which lets `compact` drop the clone.
    block.set(5, air);
    block.compact();
    EXPECT_TRUE(block.is_uniform());
    EXPECT_EQ(snapshot.get(5), stone);
}

TEST(Block, IsStoredExactlyAndRefusesIdsWithoutAName) {
    Block block(air);
    block.set(block_volume - 1, stone);
    ByteWriter writer;
    block.write(writer);
    ByteReader reader(writer.bytes());
    // Ids must be below the count, so 301 is the smallest that admits stone's 300, and 300 itself
    // is refused below.
    EXPECT_EQ(*Block::read(reader, stone.id + 1).voxels(), *block.voxels());
    ByteReader again(writer.bytes());
    EXPECT_THROW(Block::read(again, stone.id), BadData);
}

// What is stored and sent: after the uniform flag, a plane of the ids' high bytes, then their low bytes, the
// light and param2, whatever form the block is kept in.
TEST(Block, IsWrittenInPlanesOfBytesInEveryForm) {
    // As many kinds as a palette takes, with every byte of a voxel telling them apart.
    const auto kind = [](int index) {
        const int number = index % 251;
        // Number 7, for example, gives id 0x207, light 49 and param2 248, so planes written in the
        // wrong order would show.
        return Voxel{static_cast<ContentId>(0x100 * (number % 5) + number),
                     static_cast<std::uint8_t>(number * 7), static_cast<std::uint8_t>(255 - number)};
    };
    Block unpacked(air);
    for (int index = 0; index < block_volume; ++index) {
        unpacked.set(index, kind(index));
    }
    Block packed = unpacked;
    packed.set(0, kind(0));
    ASSERT_TRUE(packed.pack());
    for (const Block* block : {&unpacked, &packed}) {
        ByteWriter writer;
        block->write(writer);
        const std::string& bytes = writer.bytes();
        ASSERT_EQ(bytes.size(), 1 + 4 * block_volume);
        EXPECT_EQ(bytes[0], 0);
        for (int index = 0; index < block_volume; ++index) {
            const Voxel voxel = kind(index);
            ASSERT_EQ(static_cast<std::uint8_t>(bytes[1 + index]), voxel.id >> 8) << index;
            ASSERT_EQ(static_cast<std::uint8_t>(bytes[1 + block_volume + index]), voxel.id & 0xff) << index;
            ASSERT_EQ(static_cast<std::uint8_t>(bytes[1 + 2 * block_volume + index]), voxel.light) << index;
            ASSERT_EQ(static_cast<std::uint8_t>(bytes[1 + 3 * block_volume + index]), voxel.param2) << index;
        }
    }
    ByteWriter writer;
    Block(stone).write(writer);
    // The flag is 1 and each plane is a single byte: id 300 is 0x012c, hence 01 and 2c, then light
    // 0x21 and param2 7.
    EXPECT_EQ(writer.bytes(), std::string("\x01\x01\x2c\x21\x07", 5));
}

/// Every voxel read back from a block, in order.
std::vector<Voxel> all_of(const Block& block) {
    std::vector<Voxel> voxels(block_volume);
    block.copy(0, block_volume, voxels.data());
    // `get` and `copy` each decode the block's form on their own, so they are held against each
    // other.
    for (int index = 0; index < block_volume; ++index) {
        EXPECT_EQ(block.get(index), voxels[index]) << index;
    }
    return voxels;
}

TEST(Block, PackedKeepsEveryVoxelUntilTooManyKinds) {
    // The kinds differ in every byte of a voxel, so that a palette keyed on the id alone would fail.
    const auto kind = [](int number) {
        // Numbers 0 and 256 share light 0, but their ids are 0 and 4, so all 257 kinds stay
        // distinct.
        return Voxel{static_cast<ContentId>(number % 7), static_cast<std::uint8_t>(number),
                     static_cast<std::uint8_t>(number / 7)};
    };
    for (const int kinds : {2, 255, 256, 257}) {
        Block block(air);
        for (int index = 0; index < block_volume; ++index) {
            // 37 has no factor in common with any of these counts, so every kind occurs.
            // Neighbours always differ too, which sends `pack` to its hash table at each step.
            block.set(index, kind((index * 37) % kinds));
        }
        const std::vector<Voxel> before = all_of(block);
        const bool fits = kinds <= Block::palette_size;
        // With 257 kinds `pack` gives up before touching the block, which must stay unpacked with
        // its voxels intact.
        EXPECT_EQ(block.pack(), fits) << kinds;
        EXPECT_EQ(block.is_packed(), fits) << kinds;
        EXPECT_FALSE(block.is_uniform());
        EXPECT_EQ(all_of(block), before) << kinds;

        ByteWriter writer;
        block.write(writer);
        ByteReader reader(writer.bytes());
        EXPECT_EQ(all_of(Block::read(reader, 7)), before) << kinds;
    }
}

TEST(Block, AWriteUnpacksAndLeavesPackedSnapshotsAlone) {
    Block block(air);
    block.set(100, stone);
    ASSERT_TRUE(block.pack());
    const Block snapshot = block;
    // Writing builds a new array from the palette and drops only this block's hold on the packed
    // form, which the snapshot still shares.
    block.set(101, stone);
    EXPECT_FALSE(block.is_packed());
    EXPECT_EQ(block.get(100), stone);
    EXPECT_EQ(block.get(101), stone);
    EXPECT_EQ(snapshot.get(101), air);
    EXPECT_TRUE(snapshot.is_packed());

    block.set(100, air);
    block.set(101, air);
    ASSERT_TRUE(block.pack());
    EXPECT_TRUE(block.is_uniform()) << "one kind needs no palette";
    EXPECT_EQ(block.get(0), air);
}

TEST(Map, NeverReadsAStaleOrAForeignBlock) {
    const Content content;
    Map map(content);
    const Pos near = {-1, -16, -17};
    // 256 nodes are 16 blocks, so x goes from block -1 to block 15. Both have 15 in their low four
    // bits and so share a cache slot, where only the full position tells them apart.
    const Pos far = near.offset(256, 0, 0);
    map.insert(block_of(near), Block(air));
    map.set_voxel(near, stone);
    // No block is there, so this must do nothing rather than write to the near one.
    map.set_voxel(far, stone);
    EXPECT_EQ(map.voxel(near), stone);
    EXPECT_EQ(map.voxel(near.above()), air);
    EXPECT_TRUE(map.node(far).is_ignore());
    // The near block is still remembered from the reads above, so the lookup after this fails if
    // erasing leaves the cache alone.
    map.erase(block_of(near));
    EXPECT_TRUE(map.node(near).is_ignore());
}

}  // namespace
}  // namespace tessalune
