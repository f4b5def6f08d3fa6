// A box of voxels in one flat array, for work in bulk. It is a plain value: changing it changes no world
// until it is written back, and what is "ignore" in it then leaves the world's node alone.
#pragma once

#include <vector>

#include "engine/content/node_def.h"

namespace tessalune {

class VoxelBuffer {
public:
    /// All "ignore".
    explicit VoxelBuffer(const Area& area)
        : area_(area), size_(area.size()), voxels_(static_cast<std::size_t>(area.volume())) {}

    const Area& area() const { return area_; }
    /// Takes another area and keeps the memory, for a buffer that is used again and again. What it holds
    /// afterwards is undefined until it is filled.
    void reshape(const Area& area) {
        area_ = area;
        size_ = area.size();
        voxels_.resize(static_cast<std::size_t>(area.volume()));
    }

    /// x fastest, then y, then z. The position must lie in the area.
    int index(Pos pos) const {
        const Pos local = pos - area_.min;
        return (local.z * size_.y + local.y) * size_.x + local.x;
    }
    int y_stride() const { return size_.x; }
    Voxel& operator[](int index) { return voxels_[index]; }
    const Voxel& operator[](int index) const { return voxels_[index]; }

    /// "ignore" outside the area.
    Voxel get(Pos pos) const { return area_.contains(pos) ? voxels_[index(pos)] : Voxel{}; }
    /// Keeps the light. Does nothing outside the area.
    void set(Pos pos, ContentId id, int param2 = 0) {
        if (area_.contains(pos)) {
            Voxel& voxel = voxels_[index(pos)];
            voxel.id = id;
            voxel.param2 = static_cast<std::uint8_t>(param2);
        }
    }

private:
    Area area_;
    Pos size_;
    std::vector<Voxel> voxels_;
};

}  // namespace tessalune
