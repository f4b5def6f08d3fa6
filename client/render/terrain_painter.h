// Finds the blocks that can be seen, and draws them.
#pragma once

#include <vector>

#include "client/render/terrain_meshes.h"

namespace tessalune::client {

using BlockList = std::vector<const StoredMesh*>;

class TerrainPainter {
public:
    /// `frugal` spares software OpenGL the finer filtering.
    TerrainPainter(Gpu& gpu, const TerrainMeshes& meshes, const QuadPool& pool,
                   const std::vector<TileSheet>& sheets, bool frugal);

    /// Those that open space joins to the eye, the nearest first.
    BlockList visible_blocks(const View& view, double range);
    /// All that lie in the view, hidden or not.
    BlockList blocks_in(const View& view) const;

    /// With an eye, faces that are turned away from it are not even sent.
    void draw(const BlockList& blocks, Pass pass, std::optional<Vec3> eye);

private:
    Gpu& gpu_;
    const TerrainMeshes& meshes_;
    const QuadPool& pool_;
    std::vector<GlObject> sheets_;
    /// For each block around the eye, the sides through which it has been entered.
    std::vector<FaceSet> entered_;
};

}  // namespace tessalune::client
