// What villages cost new land: generating a square of 800 chunks with and without the village generator,
// with each chunk's village work on the game's thread measured from its joining the world to handing the
// table to be saved (and its planning as it is ordered, and its shaping and placing on a worker, apart); and
// a walk at 20 nodes a second through the village nearest the origin, in new land; and what the world's save
// of a table of 300 villages and lone houses costs the game's thread.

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
// One pass of either varies by a fifth from the next, more than the margin that the ratio is asked to keep,
// so each takes five, mixed among those of the other, and the middle one counts.
BENCHMARK(generate_800_chunks)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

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

/// Plans villages as new land would, chunk by chunk outwards from the origin, until the table holds `count`
/// villages and lone houses; then gives each building its beds, as placing it would, and their people.
void plan_a_table(Server& server, std::size_t count) {
    auto& generator = server.packages.get<tarrowfold::Tarrowfold>();
    generator.init_weights();
    for (int ring = 0; generator.all_villages.size() < count; ++ring) {
        for (int x = -ring; x <= ring; ++x) {
            for (int z = -ring; z <= ring; ++z) {
                if (std::max(std::abs(x), std::abs(z)) == ring) {
                    generator.pipeline().order_chunk(chunk_around({x * chunk_size, 0, z * chunk_size}));
                }
            }
        }
    }
    const ContentId bed = server.content.id("beds:bed_top");
    for (auto& [id, village] : generator.all_villages) {
        for (village_records::PlotEntry& plot : village.to_add_data.bpos) {
            const auto building = generator.BUILDINGS.find(plot.btype);
            if (plot.is_road() || building == generator.BUILDINGS.end()) {
                continue;
            }
            for (std::size_t place = 0; place < building->second.bed_list.size(); ++place) {
                if (const auto& at = building->second.bed_list[place]) {
                    plot.beds.push_back({.pos = Pos{plot.x + at->x, plot.y + at->y, plot.z + at->z},
                                         .p2 = at->facing.value_or(0),
                                         .typ = bed,
                                         .bnr = static_cast<int>(place) + 1});
                }
            }
        }
        generator.inhabitants.assign_mobs(village, id);
    }
}

/// The game thread's share of the world's save, every 5 s, with 300 villages and lone houses in the table:
/// 0 when nothing changed since the save before, 1 when a plot of one village did, 2 when every village
/// did; 3 as 0, with the caches emptied before each save, as the rest of a step and of the world's save
/// leave them. The writer's own work, on its thread, is waited for between saves and not counted.
void save_a_table_of_300_villages(benchmark::State& state) {
    const TemporaryFolder folder;
    Server server({.folder = folder.path(),
                   .packages = game_packages(),
                   .seed = 1,
                   .terrain = "v7",
                   .threads = 0,
                   .log = [](LogLevel, std::string_view) {}});
    plan_a_table(server, 300);
    auto& generator = server.packages.get<tarrowfold::Tarrowfold>();
    generator.save_data();
    generator.wait_for_saving();
    // Larger than the last cache.
    std::vector<char> elsewhere(std::size_t{64} << 20);
    int round = 0;
    for ([[maybe_unused]] auto _ : state) {
        ++round;
        if (state.range(0) == 3) {
            for (std::size_t at = 0; at < elsewhere.size(); at += 64) {
                ++elsewhere[at];
            }
            benchmark::DoNotOptimize(elsewhere.data());
        }
        if (state.range(0) == 1) {
            generator.all_villages.begin()->second.to_add_data.bpos.front().owner = fmt::format("p{}", round);
        } else if (state.range(0) == 2) {
            for (auto& [id, village] : generator.all_villages) {
                village.vh = round;
            }
        }
        state.SetIterationTime(seconds_of([&] { generator.save_data(); }));
        generator.wait_for_saving();
    }
    std::size_t plots = 0;
    std::size_t beds = 0;
    std::size_t houses = 0;
    for (const auto& [id, village] : generator.all_villages) {
        houses += village.is_single_house ? 1 : 0;
        plots += village.to_add_data.bpos.size();
        for (const village_records::PlotEntry& plot : village.to_add_data.bpos) {
            beds += plot.beds.size();
        }
    }
    state.counters["villages"] = static_cast<double>(generator.all_villages.size() - houses);
    state.counters["lone_houses"] = static_cast<double>(houses);
    state.counters["plots"] = static_cast<double>(plots);
    state.counters["beds"] = static_cast<double>(beds);
    state.counters["file_KB"] =
        static_cast<double>(read_file(folder.path() / tarrowfold::village_table_file)->size()) / 1024;
}
BENCHMARK(save_a_table_of_300_villages)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessalune
