/*
 * Records the non-empty rows of a buffer's shell at construction, so that earlier voxels can be
 * looked up after the buffer has changed.
 */
#include "mods/tarrowfold/shell_changes.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace tessalune::tarrowfold {

// `memcmp` in `is_empty` relies on this: padding bytes could make equal voxels differ.
static_assert(std::has_unique_object_representations_v<Voxel>, "rows of voxels are compared as bytes");

ShellAsMade::ShellAsMade(const VoxelBuffer& buffer, const Area& chunk)
    : chunk_(chunk), empty_(static_cast<std::size_t>(buffer.area().size().x)) {
    for_each_run(buffer, [&](Pos, int index, int length) {
        if (!is_empty(buffer, index, length)) {
            // The run is added before its voxels, while `kept_.size()` is still their starting
            // offset.
            runs_.push_back({index, length, kept_.size()});
            kept_.insert(kept_.end(), &buffer[index], &buffer[index] + length);
        }
    });
}

bool ShellAsMade::is_empty(const VoxelBuffer& buffer, int index, int length) const {
    return std::memcmp(&buffer[index], empty_.data(), sizeof(Voxel) * static_cast<std::size_t>(length)) == 0;
}

Voxel ShellAsMade::at(const VoxelBuffer& buffer, Pos pos) const {
    const int index = buffer.index(pos);
    // The last run that begins at or before the place.
    const auto after = std::ranges::upper_bound(runs_, index, {}, &Run::index);
    if (after == runs_.begin()) {
        return {};
    }
    const Run& run = *std::prev(after);
    // A run at index 100 of length 5 covers 100 to 104; a place past its end was empty and gives a
    // default voxel.
    if (index >= run.index + run.length) {
        return {};
    }
    return kept_[run.kept + static_cast<std::size_t>(index - run.index)];
}

}  // namespace tessalune::tarrowfold
