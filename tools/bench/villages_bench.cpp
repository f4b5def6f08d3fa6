// What villages cost new land: generating a square of 800 chunks with and without the village generator,
// with each chunk's village work on the game's thread measured from its joining the world to handing the
// table to be saved (and its planning as it is ordered, and its shaping and placing on a worker, apart); and
// a walk at 20 nodes a second through the village nearest the origin, in new land.

#include <benchmark/benchmark.h>

#include <ctime>

#include "engine/core/files.h"
#include "engine/server/server.h"
#include "engine/terrain/terrain.h"
#include "mods/game.h"
#include "mods/tarrowfold/tarrowfold.h"
#include "tools/bench/server_runs.h"
#include "tools/harness/simulated_player.h"

namespace tessalune {
namespace {

/// x and z from -832 to 767, y from -32 to 127: 20 by 20 by 2 chunks.
constexpr Area square{{-832, -32, -832}, {767, 127, 767}};

/// Without the village generator and its path search, the villagers of its villages go too, since they
/// cannot load without it.
std::vector<PackageEntry> packages_with(bool villages) {
    std::vector<PackageEntry> packages = game_packages();
    if (!villages) {
        std::erase_if(packages, [](const PackageEntry& entry) {
            return entry.name == "tarrowfold" || entry.name == "mob_world_interaction" ||
                   entry.name == "tarrowfold_npc";
        });
    }
    return packages;
}

/// Seconds of processor time: of the calling thread, or of the whole process.
double cpu_seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

/// 1 with the village generator, 0 without. One pass each: the second would find the land made.
void generate_800_chunks(benchmark::State& state) {
    const bool villages = state.range(0) == 1;
    for ([[maybe_unused]] auto _ : state) {
        const TemporaryFolder folder;
        Server server({.folder = folder.path(),
                       .packages = packages_with(villages),
                       .seed = 1,
                       .terrain = "v7",
                       .log = [](LogLevel, std::string_view) {}});
        // The game's thread adds the chunks one by one while the workers make them: where its own time comes
        // near the wall's, it is what the land waits for.
        const double game_thread_before = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
        const double process_before = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
        state.SetIterationTime(seconds_of([&] { server.world.generate_area(square); }));
        state.counters["game_thread_cpu_s"] = cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - game_thread_before;
        state.counters["all_threads_cpu_s"] = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - process_before;
        if (villages) {
            auto& generator = server.packages.get<tarrowfold::Tarrowfold>();
            std::vector<std::int64_t> chunks = generator.pipeline().times.chunk_microseconds;
            std::ranges::sort(chunks);
            state.counters["village_chunks"] = static_cast<double>(chunks.size());
            state.counters["villages"] = static_cast<double>(generator.all_villages.size());
            if (!chunks.empty()) {
                state.counters["chunk_p99_ms"] = chunks[chunks.size() * 99 / 100] / 1000.0;
                state.counters["chunk_median_ms"] = chunks[chunks.size() / 2] / 1000.0;
                state.counters["chunk_max_ms"] = chunks.back() / 1000.0;
            }
            // Planning the villages that a chunk lists first, as it is ordered.
            std::vector<std::int64_t> orders = generator.pipeline().times.ordering_microseconds;
            std::ranges::sort(orders);
            if (!orders.empty()) {
                state.counters["ordering_p99_ms"] = orders[orders.size() * 99 / 100] / 1000.0;
                state.counters["ordering_max_ms"] = orders.back() / 1000.0;
            }
            // Ordering and joining together, for each chunk with villages.
            std::vector<std::int64_t> both = generator.pipeline().times.game_thread_microseconds;
            std::ranges::sort(both);
            if (!both.empty()) {
                state.counters["ordered_and_joined_p99_ms"] = both[both.size() * 99 / 100] / 1000.0;
            }
            // Shaping and placing in the chunks' making, on the workers.
            std::vector<std::int64_t> making = generator.pipeline().times.worker_microseconds;
            std::ranges::sort(making);
            if (!making.empty()) {
                state.counters["making_median_ms"] = making[making.size() / 2] / 1000.0;
                state.counters["making_p99_ms"] = making[making.size() * 99 / 100] / 1000.0;
            }
            // Where a chunk's time goes, on average over the chunks with villages.
            for (const auto& [label, microseconds] : generator.pipeline().times.step_microseconds) {
                std::string name = "ms " + label;
                std::ranges::replace(name, ' ', '_');
                state.counters[name] =
                    microseconds / 1000.0 / static_cast<double>(std::max<std::size_t>(chunks.size(), 1));
            }
            for (const auto& [label, microseconds] : generator.pipeline().times.slowest_chunk_steps) {
                std::string name = "slowest " + label;
                std::ranges::replace(name, ' ', '_');
                state.counters[name] = microseconds / 1000.0;
            }
        }
        server.shut_down();
    }
}
BENCHMARK(generate_800_chunks)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

/// Not a speed: a hash of every node of the same 800 chunks with the villages, their kinds, turns and light,
/// so that a change meant to make them faster can be shown to make the same land, node for node.
void the_land_of_800_chunks(benchmark::State& state) {
    for ([[maybe_unused]] auto _ : state) {
        const TemporaryFolder folder;
        Server server({.folder = folder.path(),
                       .packages = packages_with(true),
                       .seed = 1,
                       .terrain = "v7",
                       .log = [](LogLevel, std::string_view) {}});
        server.world.generate_area(square);
        std::uint64_t hash = 14695981039346656037ULL;
        VoxelBuffer chunk{Area{}};
        for (int z = square.min.z; z <= square.max.z; z += chunk_size) {
            for (int y = square.min.y; y <= square.max.y; y += chunk_size) {
                for (int x = square.min.x; x <= square.max.x; x += chunk_size) {
                    const Area area = chunk_around({x, y, z});
                    server.world.load_area(area);
                    server.world.read_buffer(area, chunk);
                    for (const Pos pos : area) {
                        const Voxel voxel = chunk.get(pos);
                        for (const unsigned part :
                             {unsigned(voxel.id), unsigned(voxel.param2), unsigned(voxel.light)}) {
                            hash = (hash ^ part) * 1099511628211ULL;
                        }
                    }
                }
            }
        }
        state.SetLabel(fmt::format("land {:016x}", hash));
        server.shut_down();
    }
}
BENCHMARK(the_land_of_800_chunks)->Iterations(1)->Unit(benchmark::kSecond);

/// 400 steps in real time at 20 nodes a second along x, through the centre of the village nearest the
/// origin, over land made as the walker comes.
void walk_through_the_nearest_village(benchmark::State& state) {
    constexpr double nodes_per_step = 20 * step_seconds;
    constexpr int steps_walked = 400;
    const TemporaryFolder folder;
    Server server({.folder = folder.path(),
                   .packages = game_packages(),
                   .seed = 1,
                   .terrain = "v7",
                   .log = [](LogLevel, std::string_view) {}});
    auto& generator = server.packages.get<tarrowfold::Tarrowfold>();
    generator.init_weights();
    std::optional<village_records::VillageRecord> nearest;
    for (const village_records::VillageRecord& village :
         generator.pipeline().villages_in_mapchunk({-32, -32, -32}, chunk_size)) {
        if (!nearest || std::hypot(village.vx, village.vz) < std::hypot(nearest->vx, nearest->vz)) {
            nearest = village;
        }
    }
    if (!nearest) {
        state.SkipWithError("no village near the origin");
        return;
    }
    const double start_x = nearest->vx - nodes_per_step * steps_walked / 2;
    const double height = server.terrain.ground_level(nearest->vx, nearest->vz) + 2;
    SimulatedPlayer walker(server, "walker");
    paced_steps(state, server, [&](std::size_t step) {
        walker.move_to(
            Vec3{start_x + nodes_per_step * static_cast<double>(step), height, double(nearest->vz)});
    });
    state.counters["village_chunks"] =
        static_cast<double>(generator.pipeline().times.chunk_microseconds.size());
}
BENCHMARK(walk_through_the_nearest_village)->Iterations(400)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessalune
