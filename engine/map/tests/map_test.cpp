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
    EXPECT_EQ(*Block::read(reader, stone.id + 1).voxels(), *block.voxels());
    ByteReader again(writer.bytes());
    EXPECT_THROW(Block::read(again, stone.id), BadData);
}

TEST(Map, NeverReadsAStaleOrAForeignBlock) {
    const Content content;
    Map map(content);
    const Pos near = {-1, -16, -17};
    const Pos far = near.offset(256, 0, 0);
    map.insert(block_of(near), Block(air));
    map.set_voxel(near, stone);
    map.set_voxel(far, stone);
    EXPECT_EQ(map.voxel(near), stone);
    EXPECT_EQ(map.voxel(near.above()), air);
    EXPECT_TRUE(map.node(far).is_ignore());
    map.erase(block_of(near));
    EXPECT_TRUE(map.node(near).is_ignore());
}

}  // namespace
}  // namespace tessalune
