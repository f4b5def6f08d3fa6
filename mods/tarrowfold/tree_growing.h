// Saplings that a new village brings become grown trees in the chunk that makes them: those in the
// gardens of its buildings, those set again where the land was eased and a tree cut, and those planted
// around the village. The base trees grow straight into the chunk's buffer; the others are tree files,
// queued and set into the buffer at the end of the chunk.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/random.h"
#include "engine/map/voxel_buffer.h"
#include "engine/world/schematic.h"

namespace tessalune {
class Log;
}

namespace tessalune::tarrowfold {

/// A tree file to set into the chunk once its buffer is complete, by the lowest corner.
struct FileTree {
    Pos corner;
    std::string file;
};
using FileTrees = std::vector<FileTree>;

class TreeGrowing {
public:
    /// Draws the trees' shapes from `random`, the server's general source: only which sapling stands
    /// where is seeded.
    TreeGrowing(const Content& content, Random& random, const Log& log);

    /// Grows or queues the tree of the sapling at `pos`. False for a sapling that it does not know, which
    /// the caller leaves or places as a plant.
    bool grow_a_tree(Pos pos, ContentId sapling, VoxelBuffer& buffer, bool snow, FileTrees& file_trees);

    /// The apple tree; `apple` hangs a few apples among its leaves.
    void grow_tree(VoxelBuffer& buffer, Pos pos, bool apple, bool snow);
    void grow_jungletree(VoxelBuffer& buffer, Pos pos, bool snow);
    void grow_pinetree(VoxelBuffer& buffer, Pos pos, bool snow);

    /// Sets every queued file into the buffer, turned at random, over whatever stands there.
    void grow_trees_voxelmanip(VoxelBuffer& buffer, const FileTrees& file_trees);

private:
    struct Ids {
        ContentId air = air_id, ignore = ignore_id;
        std::optional<ContentId> snow, snowblock, dirt_with_snow, snow_top;
        std::optional<ContentId> sapling, leaves, autumn_leaves, winter_leaves, tree, apple;
        std::optional<ContentId> jungle_sapling, jungle_leaves, jungle_tree;
        std::optional<ContentId> pine_sapling, pine_needles, pine_tree;
    };
    static bool is(std::optional<ContentId> entry, ContentId id) { return entry && *entry == id; }
    bool is_nothing(ContentId id) const { return id == ids_.air || id == ids_.ignore; }
    const Stamp* stamp(const std::string& file);

    const Content& content_;
    Random& random_;
    const Log& log_;
    Ids ids_;
    /// Loaded on first use; nothing for a file that cannot be read.
    std::map<std::string, std::unique_ptr<Stamp>, std::less<>> stamps_;
};

}  // namespace tessalune::tarrowfold
