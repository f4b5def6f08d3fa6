#include "client/render/terrain_meshes.h"

namespace tessalune::client {
namespace {

constexpr int max_workers = 3;
constexpr double on_the_spot_distance = 12;
constexpr int max_on_the_spot = 8;
/// Results are uploaded in the next frame, so these bound the time that it loses.
constexpr int jobs_per_second = 5000, min_jobs = 48, max_jobs = 512;

}  // namespace

double distance_to_block(Vec3 point, Pos block) {
    const Vec3 from_center = point - (block * block_size).center().offset(7.5, 7.5, 7.5);
    const auto outside = [](double offset) { return std::max(std::abs(offset) - block_size / 2.0, 0.0); };
    return Vec3{outside(from_center.x), outside(from_center.y), outside(from_center.z)}.length();
}

TerrainMeshes::TerrainMeshes(const Map& map, const NodeLooks& looks, QuadStore& store)
    : map_(map), looks_(looks), store_(store), workers_(std::min(Workers::default_count(), max_workers)) {}

void TerrainMeshes::invalidate(const Area& nodes, bool urgent) {
    for (const Pos block : blocks_of(nodes.grown(1))) {
        if (map_.find(block)) {
            stale_[block] |= urgent;
            invalidated_ = true;
        }
    }
}

void TerrainMeshes::drop(Pos block) {
    stale_.erase(block);
    if (const auto dropped = meshes_.extract(block)) {
        store_.release(dropped.mapped().quads);
    }
}

void TerrainMeshes::update(Vec3 eye, double range, double frame_seconds) {
    take_results();
    std::vector<std::pair<double, Pos>> due;
    for (const auto& [block, urgent] : stale_) {
        const double distance = distance_to_block(eye, block);
        if (distance < range) {
            // Those that cannot wait sort first, and are known by their sign.
            due.emplace_back(
                urgent && distance < on_the_spot_distance ? distance - on_the_spot_distance : distance,
                block);
        }
    }
    const int budget = std::clamp(round_to_int(frame_seconds * jobs_per_second), min_jobs, max_jobs);
    const int count = std::min<int>(std::max(budget - running_, max_on_the_spot), std::ssize(due));
    std::partial_sort(due.begin(), due.begin() + count, due.end());
    // Handed over together, so that this thread takes the workers' lock once a frame rather than once a job.
    std::vector<std::function<void()>> jobs;
    jobs.reserve(count);
    for (int index = 0; index < count; ++index) {
        start(due[index].second, due[index].first < 0 && index < max_on_the_spot, jobs);
    }
    workers_.submit(std::move(jobs));
    waiting_ = static_cast<int>(due.size()) - count;
    invalidated_ = false;
}

void TerrainMeshes::take_results() {
    std::vector<Result> results;
    {
        const std::scoped_lock lock(results_mutex_);
        results.swap(results_);
    }
    running_ -= static_cast<int>(results.size());
    for (Result& result : results) {
        // A block that changes in every frame still shows each mesh that is newer than the one it shows.
        const auto stored = meshes_.find(result.block);
        if (stored != meshes_.end() && result.job > stored->second.shown_job &&
            result.job >= stored->second.first_job) {
            store(stored->second, std::move(result.mesh), result.job);
        }
    }
}

void TerrainMeshes::start(Pos block, bool on_the_spot, std::vector<std::function<void()>>& jobs) {
    const Block* nodes = map_.find(block);
    if (!nodes || (nodes->is_uniform() && !looks_.cover(nodes->get(0).id).drawn)) {
        drop(block);
        return;
    }
    stale_.erase(block);
    const std::uint64_t job = ++last_job_;
    StoredMesh& stored = meshes_[block];
    stored.block = block;
    if (stored.first_job == 0) {
        stored.first_job = job;
    }
    if (on_the_spot) {
        store(stored, mesh_block(BlockSnapshot(map_, block), looks_), job);
        return;
    }
    ++running_;
    jobs.emplace_back([this, job, snapshot = BlockSnapshot(map_, block)] {
        BlockMesh mesh = mesh_block(snapshot, looks_);
        const std::scoped_lock lock(results_mutex_);
        results_.push_back({snapshot.pos, job, std::move(mesh)});
    });
}

void TerrainMeshes::store(StoredMesh& stored, BlockMesh mesh, std::uint64_t job) {
    // The old room is freed last, so that the upload need not wait for a frame that still draws from it.
    store_.release(std::exchange(stored.quads, store_.store(mesh.quads)));
    stored.shown_job = job;
    stored.parts = std::move(mesh.parts);
    stored.passages = mesh.passages;
}

}  // namespace tessalune::client
