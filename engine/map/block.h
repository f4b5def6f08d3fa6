// A cube of 16 nodes a side: the unit in which the world is stored, sent and drawn.
#pragma once

#include <array>
#include <memory>

#include "engine/content/node_def.h"
#include "engine/core/bytes.h"

namespace tessalune {

constexpr int block_size = 16;
constexpr int block_volume = block_size * block_size * block_size;

/// The position of the block that holds a node, counted in blocks.
constexpr Pos block_of(Pos node) {
    return {node.x >> 4, node.y >> 4, node.z >> 4};
}
/// The blocks that an area of nodes touches.
constexpr Area blocks_of(const Area& nodes) {
    return {block_of(nodes.min), block_of(nodes.max)};
}
/// The nodes that some blocks hold.
constexpr Area nodes_of(const Area& blocks) {
    return {blocks.min * block_size, blocks.max * block_size + Pos{15, 15, 15}};
}
constexpr Area nodes_of(Pos block) {
    return nodes_of(Area{block, block});
}
/// A node's place in its block: x fastest, then y, then z.
constexpr int index_in_block(Pos node) {
    return (node.z & 15) << 8 | (node.y & 15) << 4 | (node.x & 15);
}
constexpr Pos node_in_block(Pos block, int index) {
    return block * block_size + Pos{index & 15, index >> 4 & 15, index >> 8};
}

/// A block whose voxels are all alike keeps just one. Copies share their voxels until one is written to,
/// so handing a snapshot to a worker costs nothing.
class Block {
public:
    using Voxels = std::array<Voxel, block_volume>;

    explicit Block(Voxel fill = {}) : fill_(fill) {}

    Voxel get(int index) const { return voxels_ ? (*voxels_)[index] : fill_; }
    void set(int index, Voxel voxel);

    /// Null if the block is uniform.
    const Voxels* voxels() const { return voxels_.get(); }
    bool is_uniform() const { return !voxels_; }
    /// For bulk writes; call `compact` afterwards.
    Voxels& edit();
    /// Gives up the array if all voxels are alike.
    void compact();

    /// Laid out to compress well.
    void write(ByteWriter& writer) const;
    /// Throws BadData, also for an id that is not below `id_count`.
    static Block read(ByteReader& reader, std::size_t id_count);

private:
    Voxel fill_;
    std::shared_ptr<Voxels> voxels_;
};

}  // namespace tessalune
