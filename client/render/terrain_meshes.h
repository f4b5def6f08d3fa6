// Keeps a mesh for each block of the map, and renews those that are out of date: the nearest first, on
// workers. An edit within arm's reach is meshed on the spot.
#pragma once

#include <mutex>
#include <unordered_map>

#include "client/render/quad_pool.h"
#include "engine/core/workers.h"

namespace tessalune::client {

struct StoredMesh {
    Pos block;
    QuadRun quads;
    std::vector<MeshPart> parts;
    Passages passages = open_passages;
    /// The job whose result is shown. A later one's is wanted, and an earlier one's not.
    std::uint64_t shown_job = 0;
    /// The first job for the block since it was last dropped.
    std::uint64_t first_job = 0;
};

/// Nodes from a point to the nearest part of a block.
double distance_to_block(Vec3 point, Pos block);

class TerrainMeshes {
public:
    /// The store must outlive the meshes.
    TerrainMeshes(const Map& map, const NodeLooks& looks, QuadStore& store);

    /// The blocks that touch these nodes are out of date.
    void invalidate(const Area& nodes, bool urgent);
    void drop(Pos block);
    void update(Vec3 eye, double range, double frame_seconds);

    const std::unordered_map<Pos, StoredMesh>& all() const { return meshes_; }
    /// Blocks within range that were out of date after the last update.
    int waiting() const { return waiting_ + running_; }
    bool is_up_to_date() const { return waiting() == 0 && !invalidated_; }

private:
    struct Result {
        Pos block;
        std::uint64_t job;
        BlockMesh mesh;
    };

    void take_results();
    /// Meshes the block at once, or adds the job that meshes it to `jobs`.
    void start(Pos block, bool on_the_spot, std::vector<std::function<void()>>& jobs);
    void store(StoredMesh& stored, BlockMesh mesh, std::uint64_t job);

    const Map& map_;
    const NodeLooks& looks_;
    QuadStore& store_;
    std::unordered_map<Pos, StoredMesh> meshes_;
    /// With whether each is urgent.
    std::unordered_map<Pos, bool> stale_;
    bool invalidated_ = false;
    int waiting_ = 0, running_ = 0;
    std::uint64_t last_job_ = 0;

    std::mutex results_mutex_;
    std::vector<Result> results_;
    /// Last, so that its jobs end before all that they use.
    Workers workers_;
};

}  // namespace tessalune::client
