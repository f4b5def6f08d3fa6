// How many frames pass between the client's hearing of an edit and the frame that draws it, at 60 frames a
// second. Frame 0 is the one that receives the edit. The time is not the figure: the frames are.
#include <chrono>
#include <thread>

#include <benchmark/benchmark.h>

#include "client/render/terrain_meshes.h"
#include "engine/core/files.h"

namespace tessalune::client {
namespace {

using SteadyClock = std::chrono::steady_clock;

/// Keeps nothing, in place of the graphics card.
class NoQuads final : public QuadStore {
public:
    QuadRun store(std::span<const QuadVertices> quads) override {
        return {0, ++last_, static_cast<int>(quads.size())};
    }
    void release(QuadRun) override {}

private:
    int last_ = 0;
};

/// Flat land: soil below y = 4, and air above it.
struct Land {
    Land() {
        content.register_node("bench:soil", {}, {});
        content.register_node("bench:stone", {}, {});
        content.freeze();
        for (const Pos block : blocks) {
            map.insert(block,
                       Block(block.y < 0 ? Voxel{content.id("bench:soil"), 0} : Voxel{air_id, sunlight}));
        }
        for (const Pos pos : Area{nodes_of(blocks).min.with_y(0), nodes_of(blocks).max.with_y(3)}) {
            map.set_voxel(pos, {content.id("bench:soil"), 0});
        }
    }

    const Area blocks = {{-6, -1, -6}, {6, 1, 6}};
    const TemporaryFolder no_media;
    const Log silent{[](LogLevel, std::string_view) {}};
    Content content;
    Map map{content};
};

/// While the land is remeshed, its blocks wait, the nearest first, or have been handed to the workers a frame
/// before the edit.
enum class Remeshing { none, waiting, started };

void edit_to_frame(benchmark::State& state, Remeshing remeshing) {
    constexpr auto frame = std::chrono::microseconds(16'667);
    Land land;
    Assets assets(land.no_media.path(), land.silent);
    const NodeLooks looks(land.content, assets);
    NoQuads store;
    TerrainMeshes meshes(land.map, looks, store);
    const Vec3 eye = {8, 6, 8};
    const auto run_frames = [&](const std::function<bool()>& done) {
        int frames = 0;
        for (auto next = SteadyClock::now();; ++frames) {
            meshes.update(eye, 160, frame.count() * 1e-6);
            if (done()) {
                return frames;
            }
            std::this_thread::sleep_until(next += frame);
        }
    };
    meshes.invalidate(nodes_of(land.blocks), false);
    run_frames([&] { return meshes.is_up_to_date(); });

    // Beyond arm's reach, so that a worker meshes it.
    const Pos edited = {40, 4, 8};
    int total = 0, most = 0;
    bool stone = false;
    for ([[maybe_unused]] auto _ : state) {
        if (remeshing != Remeshing::none) {
            meshes.invalidate(nodes_of(land.blocks), false);
        }
        if (remeshing == Remeshing::started) {
            meshes.update(eye, 160, frame.count() * 1e-6);
        }
        stone = !stone;
        land.map.set_voxel(edited,
                           stone ? Voxel{land.content.id("bench:stone"), 0} : Voxel{air_id, sunlight});
        meshes.invalidate({edited, edited}, true);
        const int quads = int(mesh_block(BlockSnapshot(land.map, block_of(edited)), looks).quads.size());
        const int frames = run_frames([&] { return meshes.all().at(block_of(edited)).quads.count == quads; });
        total += frames;
        most = std::max(most, frames);
        state.PauseTiming();
        run_frames([&] { return meshes.is_up_to_date(); });
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(double(total), benchmark::Counter::kAvgIterations);
    state.counters["most_frames"] = most;
}
BENCHMARK_CAPTURE(edit_to_frame, idle, Remeshing::none)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(edit_to_frame, all_land_waits, Remeshing::waiting)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(edit_to_frame, all_land_started, Remeshing::started)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessalune::client
