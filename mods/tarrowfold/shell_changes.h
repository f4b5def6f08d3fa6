// What a chunk's village work changed in the shell of its buffer. The shell of a chunk being made is
// "ignore" but for what reaches into it (the crowns of trees near its border), so it is kept as the few rows
// that hold anything, and the rows of the shell still all "ignore" afterwards are passed over whole: no copy
// of the working area, and no look at each of its voxels.
#pragma once

#include <vector>

#include "engine/map/voxel_buffer.h"

namespace tessalune::tarrowfold {

class ShellAsMade {
public:
    /// The shell is what lies in the buffer outside `chunk`.
    ShellAsMade(const VoxelBuffer& buffer, const Area& chunk);

    /// The voxel at a place of the shell as the buffer held it.
    Voxel at(const VoxelBuffer& buffer, Pos pos) const;

    /// Calls `changed(pos, index, was)` for each voxel of the shell whose kind or turn now differs from how
    /// it was, in the buffer's order.
    template <class Changed>
    void for_each_change(const VoxelBuffer& buffer, Changed&& changed) const;

private:
    /// A stretch of a row along x in the shell that held anything but "ignore".
    struct Run {
        int index;
        int length;
        /// Where its voxels as made begin in `kept_`.
        std::size_t kept;
    };
    template <class Visit>
    void for_each_run(const VoxelBuffer& buffer, Visit&& visit) const;
    bool is_empty(const VoxelBuffer& buffer, int index, int length) const;

    Area chunk_;
    std::vector<Run> runs_;
    std::vector<Voxel> kept_;
    /// A row of "ignore" as long as the buffer's.
    std::vector<Voxel> empty_;
};

template <class Visit>
void ShellAsMade::for_each_run(const VoxelBuffer& buffer, Visit&& visit) const {
    const Area& all = buffer.area();
    const int length = all.size().x;
    for (int z = all.min.z; z <= all.max.z; ++z) {
        for (int y = all.min.y; y <= all.max.y; ++y) {
            const Pos first{all.min.x, y, z};
            const int row = buffer.index(first);
            const bool crosses =
                z >= chunk_.min.z && z <= chunk_.max.z && y >= chunk_.min.y && y <= chunk_.max.y;
            if (!crosses) {
                visit(first, row, length);
                continue;
            }
            const int before = chunk_.min.x - all.min.x;
            const int after = chunk_.max.x + 1 - all.min.x;
            if (before > 0) {
                visit(first, row, before);
            }
            if (after < length) {
                visit(Pos{chunk_.max.x + 1, y, z}, row + after, length - after);
            }
        }
    }
}

template <class Changed>
void ShellAsMade::for_each_change(const VoxelBuffer& buffer, Changed&& changed) const {
    auto kept = runs_.begin();
    for_each_run(buffer, [&](Pos first, int index, int length) {
        const Voxel* was = nullptr;
        if (kept != runs_.end() && kept->index == index) {
            was = &kept_[kept->kept];
            ++kept;
        } else if (is_empty(buffer, index, length)) {
            return;
        }
        for (int x = 0; x < length; ++x) {
            const Voxel now = buffer[index + x];
            const Voxel before = was ? was[x] : Voxel{};
            if (now.id != before.id || now.param2 != before.param2) {
                changed(first.offset(x, 0, 0), index + x, before);
            }
        }
    });
}

}  // namespace tessalune::tarrowfold
