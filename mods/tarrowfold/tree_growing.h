// Saplings that a new village brings become grown trees in the chunk that makes them: those in the
// gardens of its buildings, those set again where the land was eased and a tree cut, and those planted
// around the village. The base trees grow straight into the chunk's buffer; the others are tree files,
// queued and set into the buffer at the end of the chunk.
#pragma once

#include <functional>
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

/// The trees of the outside game realtest, where it is installed: by tree key ("trees:" and a base name),
/// the prefix of its nodes, a height and where its leaves go. Absent in the game.
class RealtestTrees {
public:
    struct Tree {
        std::string name_prefix;
        std::function<int()> height;
        std::vector<Pos> leaves;
    };
    virtual const Tree* registered_trees(std::string_view key) const = 0;

protected:
    ~RealtestTrees() = default;
};

/// The outside map generator's own trees, where it is installed. Absent in the game.
class QvTrees {
public:
    virtual void add_savannatree(VoxelBuffer& buffer, Pos pos, Random* random) = 0;
    virtual void add_pinetree(VoxelBuffer& buffer, Pos pos, Random* random) = 0;

protected:
    ~QvTrees() = default;
};

class TreeGrowing {
public:
    /// Draws the trees' shapes from `random`, a source that need not repeat (the pipeline's is the chunk's
    /// own, so that chunks made side by side share none): only which sapling stands where is seeded.
    /// `realtest_saplings` are the saplings of the outside game's woods with their keys.
    TreeGrowing(const Content& content, Random& random, const Log& log,
                std::map<ContentId, std::string> realtest_saplings = {});

    /// Grows or queues the tree of the sapling at `pos`. False for a sapling that it does not know, which
    /// the caller leaves or places as a plant.
    bool grow_a_tree(Pos pos, ContentId sapling, VoxelBuffer& buffer, bool snow, FileTrees& file_trees);

    /// The apple tree; `apple` hangs a few apples among its leaves.
    void grow_tree(VoxelBuffer& buffer, Pos pos, bool apple, bool snow);
    void grow_jungletree(VoxelBuffer& buffer, Pos pos, bool snow);
    void grow_pinetree(VoxelBuffer& buffer, Pos pos, bool snow);
    /// Needles where there is nothing or snow; snow where there is nothing.
    void trees_add_pine_needles(VoxelBuffer& buffer, Pos pos) const;
    void trees_add_snow(VoxelBuffer& buffer, Pos pos) const;
    /// A tree of the outside game: only its sapling where its registry does not know the key.
    void grow_realtest_tree(VoxelBuffer& buffer, Pos pos, std::string_view key) const;

    /// Whether the outside game's woods include the sapling, which then never stands as a mere plant.
    bool is_realtest_sapling(ContentId sapling) const { return sapling_to_tree_realtest.contains(sapling); }
    /// The saplings of the outside game's woods, by content id, to their tree keys.
    const std::map<ContentId, std::string> sapling_to_tree_realtest;
    /// Set by the adapters of those packages, where they are installed.
    const RealtestTrees* realtest = nullptr;
    QvTrees* qv = nullptr;

    /// Sets every queued file into the buffer, turned at random, over whatever stands there.
    void grow_trees_voxelmanip(VoxelBuffer& buffer, const FileTrees& file_trees);

private:
    struct Ids {
        ContentId air = air_id, ignore = ignore_id;
        std::optional<ContentId> snow, snowblock, dirt_with_snow, snow_top;
        std::optional<ContentId> sapling, leaves, autumn_leaves, winter_leaves, tree, apple;
        std::optional<ContentId> jungle_sapling, jungle_leaves, jungle_tree;
        std::optional<ContentId> pine_sapling, pine_needles, pine_tree;
        std::optional<ContentId> qv_savanna_sapling, qv_pine_sapling;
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
