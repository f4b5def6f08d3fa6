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

/// A block whose voxels are all alike keeps just one. One that few kinds of voxel make up can be packed, a
/// byte for each voxel naming it in a palette: a quarter of the room, for a block that is only kept to be
/// sent, saved or looked at, and unpacked again by the first write. Copies share their voxels until one is
/// written to, so handing a snapshot to a worker costs nothing.
class Block {
public:
    using Voxels = std::array<Voxel, block_volume>;
    /// The most kinds of voxel that a packed block can hold.
    static constexpr int palette_size = 256;

    explicit Block(Voxel fill = {}) : fill_(fill) {}

    Voxel get(int index) const {
        if (voxels_) {
            return (*voxels_)[index];
        }
        return packed_ ? packed_->palette[packed_->indices[index]] : fill_;
    }
    void set(int index, Voxel voxel);
    /// Copies `count` voxels from `index` on, whatever the form.
    void copy(int index, int count, Voxel* out) const;

    /// Null unless the block is unpacked and not uniform.
    const Voxels* voxels() const { return voxels_.get(); }
    bool is_uniform() const { return !voxels_ && !packed_; }
    bool is_packed() const { return packed_ != nullptr; }
    /// For bulk writes; call `compact` afterwards. Unpacks the block.
    Voxels& edit();
    /// Gives up the array if all voxels are alike.
    void compact();
    /// Makes the block uniform or packed where it can be. False if it holds too many kinds of voxel.
    bool pack();

    /// Laid out to compress well.
    void write(ByteWriter& writer) const;
    /// Throws BadData, also for an id that is not below `id_count`.
    static Block read(ByteReader& reader, std::size_t id_count);

private:
    struct Packed {
        std::array<std::uint8_t, block_volume> indices;
        std::array<Voxel, palette_size> palette;
    };

    Voxel fill_;
    std::shared_ptr<Voxels> voxels_;
    std::shared_ptr<const Packed> packed_;
};

}  // namespace tessalune
