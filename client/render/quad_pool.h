// Keeps the land's quads in a few large buffers, so that one call can draw from many blocks.
#pragma once

#include <map>
#include <span>
#include <vector>

#include "client/meshing/block_mesh.h"
#include "client/render/gpu.h"

namespace tessalune::client {

struct QuadRun {
    int page = 0;
    int first = 0, count = 0;
};

/// Where the quads of finished meshes are kept until they are released.
class QuadStore {
public:
    virtual ~QuadStore() = default;

    virtual QuadRun store(std::span<const QuadVertices> quads) = 0;
    virtual void release(QuadRun run) = 0;
};

class QuadPool final : public QuadStore {
public:
    QuadPool();

    QuadRun store(std::span<const QuadVertices> quads) override;
    void release(QuadRun run) override;
    /// In the order given, with one call for as long as they lie in one page.
    void draw(Gpu& gpu, std::span<const QuadRun> runs) const;

    std::size_t bytes() const { return bytes_; }

private:
    struct Page {
        VertexBuffer buffer;
        /// Lengths by first quad. No two gaps touch.
        std::map<int, int> gaps;
    };

    QuadRun find_room(int quads);

    GlObject indices_{GlKind::buffer};
    std::vector<Page> pages_;
    std::size_t bytes_ = 0;
};

}  // namespace tessalune::client
