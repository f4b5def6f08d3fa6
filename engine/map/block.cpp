#include "engine/map/block.h"

#include <algorithm>

#include "engine/core/error.h"

namespace tessalune {

void Block::set(int index, Voxel voxel) {
    if (get(index) != voxel) {
        edit()[index] = voxel;
    }
}

Block::Voxels& Block::edit() {
    if (!voxels_) {
        voxels_ = std::make_shared<Voxels>();
        voxels_->fill(fill_);
    } else if (voxels_.use_count() > 1) {
        voxels_ = std::make_shared<Voxels>(*voxels_);
    }
    return *voxels_;
}

void Block::compact() {
    if (voxels_ && std::equal(voxels_->begin() + 1, voxels_->end(), voxels_->begin())) {
        fill_ = voxels_->front();
        voxels_.reset();
    }
}

// One plane for each byte of a voxel, because like bytes side by side compress far better.
void Block::write(ByteWriter& writer) const {
    const int count = is_uniform() ? 1 : block_volume;
    // Held apart from the members, since what is written through a char may alias them.
    const Voxel* const voxels = voxels_ ? voxels_->data() : &fill_;
    std::string planes(sizeof(Voxel) * count, '\0');
    char* const out = planes.data();
    for (int index = 0; index < count; ++index) {
        const Voxel voxel = voxels[index];
        out[index] = static_cast<char>(voxel.id >> 8);
        out[index + count] = static_cast<char>(voxel.id);
        out[index + count * 2] = static_cast<char>(voxel.light);
        out[index + count * 3] = static_cast<char>(voxel.param2);
    }
    writer.u8(is_uniform());
    writer.raw(planes);
}

Block Block::read(ByteReader& reader, std::size_t id_count) {
    const int count = reader.u8() != 0 ? 1 : block_volume;
    const std::string_view planes = reader.raw(sizeof(Voxel) * count);
    const auto voxel_at = [&](int index) {
        const auto byte = [&](int plane) { return static_cast<std::uint8_t>(planes[index + count * plane]); };
        const Voxel voxel{static_cast<ContentId>(byte(0) << 8 | byte(1)), byte(2), byte(3)};
        if (voxel.id >= id_count) {
            throw BadData("a block holds the node id {}, which has no name", voxel.id);
        }
        return voxel;
    };

    Block block(voxel_at(0));
    if (count > 1) {
        Voxels& voxels = block.edit();
        for (int index = 0; index < count; ++index) {
            voxels[index] = voxel_at(index);
        }
    }
    return block;
}

}  // namespace tessalune
