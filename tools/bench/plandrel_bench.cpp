// What buildings cost the schematic package: reading a village catalogue at start-up, and writing a chunk's
// worth of buildings into the buffer of a new chunk and its shell.
#include <chrono>

#include <benchmark/benchmark.h>

#include "engine/core/files.h"
#include "engine/core/random.h"
#include "engine/server/server.h"
#include "engine/world/chunk.h"
#include "engine/world/schematic.h"
#include "engine/world/world.h"
#include "mods/game.h"
#include "mods/plandrel/plandrel.h"
#include "tools/bench/server_runs.h"

namespace tessalune {
namespace {

// Times the plandrel package at four depths: its reader alone, its writer alone, its placement of
// a whole village, and that placement with the world's loading and writing around it. Generated
// houses go to a temporary folder as .vxm files, and the reader turns them into the records that
// the later steps place. The two village benchmarks share VillageBench, which lends the package a
// host that answers every building number with the same house. Where a benchmark pauses its clock,
// it lays fresh ground into the buffer, since the last round built on it.
constexpr Pos building_size = {12, 10, 12};
constexpr int catalogue_size = 60;

/// A house of walls, floors and fittings, four tenths of it air, each one a little different.
Schematic house(int seed) {
    // The seed alone decides the house, so runs can be compared. Adding or moving a draw below
    // changes all the cells that come after it.
    Random random(seed);
    Schematic schematic;
    schematic.size = building_size;
    schematic.layer_chances.assign(building_size.y, Schematic::always);
    // Cells refer to these names by position, and furnished_house relies on 2 being wood, 6 the
    // bookshelf, 7 the chest and 9 the door. A new name belongs at the end.
    schematic.names = {"air",           "default:cobble",    "default:wood",           "default:glass",
                       "default:tree",  "stairs:stair_wood", "default:bookshelf",      "default:chest",
                       "default:torch", "doors:door_wood_a", "default:dirt_with_grass"};
    const auto cells = Area{{}, building_size.offset(-1, -1, -1)}.volume();
    for (std::int64_t cell = 0; cell < cells; ++cell) {
        // A first draw of 1 to 4 gives air. Otherwise a second picks one of the ten other names,
        // so each of them takes about 6 cells in 100.
        const std::uint16_t name =
            random.integer(1, 10) <= 4 ? 0 : static_cast<std::uint16_t>(random.integer(1, 10));
        schematic.cells.push_back({.name = name, .param2 = static_cast<std::uint8_t>(random.integer(0, 3))});
    }
    return schematic;
}

void read_a_catalogue_of_60_buildings(benchmark::State& state) {
    const TemporaryFolder folder;
    for (int index = 0; index < catalogue_size; ++index) {
        replace_file(folder.path() / fmt::format("house_{}_1_0.vxm", index), house(index).encode());
    }
    Server server(quiet_world(folder.path()));
    plandrel::BuildingReader& reader = server.packages.get<plandrel::Plandrel>().reader;
    std::size_t bytes = 0;
    std::int64_t cells = 0;
    for ([[maybe_unused]] auto _ : state) {
        // Both sums start again each round, so that the counter describes one pass over the
        // catalogue however many rounds are run.
        bytes = 0;
        cells = 0;
        for (int index = 0; index < catalogue_size; ++index) {
            const auto record =
                reader.analyze_file((folder.path() / fmt::format("house_{}_1_0", index)).string());
            bytes += record->memory_bytes();
            cells += record->scm_data_cache.stored();
        }
    }
    // Divides by the cells that the records store, not by the 1440 of each house's box: 120000
    // bytes for 40000 stored cells would show as 3.
    state.counters["bytes_per_stored_cell"] = static_cast<double>(bytes) / static_cast<double>(cells);
}
BENCHMARK(read_a_catalogue_of_60_buildings)->Unit(benchmark::kMillisecond);

/// 30 plots in a chunk, 6 by 5, each building written over the whole buffer of the chunk and its shell.
void write_30_buildings_into_a_chunk(benchmark::State& state) {
    const TemporaryFolder folder;
    replace_file(folder.path() / "house_1_0.vxm", house(1).encode());
    Server server(quiet_world(folder.path()));
    plandrel::Plandrel& plandrel = server.packages.get<plandrel::Plandrel>();
    const auto building = plandrel.reader.analyze_file((folder.path() / "house_1_0").string());
    const Area chunk = {{0, 0, 0}, Pos{chunk_size - 1, chunk_size - 1, chunk_size - 1}};
    VoxelBuffer buffer(chunk.grown(chunk_shell));
    const plandrel::ReplacementTable replacements;
    std::vector<plandrel::PlotSite> plots;
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 5; ++column) {
            // Steps of 13 and 16 leave one free node on x and four on z between houses 12 wide;
            // the last plot, row 5 and column 4, starts at x 65 and z 64. Over the grid each of
            // the four turns occurs both mirrored and not, so no single orientation decides the
            // time.
            plots.push_back({.x = row * 13,
                             .y = 20,
                             .z = column * 16,
                             .bsizex = 12,
                             .bsizez = 12,
                             .brotate = (row + column) % 4,
                             .mirror = row % 2 == 1,
                             .o = column % 4});
        }
    }
    for ([[maybe_unused]] auto _ : state) {
        // The ground is laid anew off the clock because the writer changes the buffer: one node in
        // three is air, the rest content 2. The table and the list of calls are fresh too, so
        // nothing that one round leaves in them reaches the next.
        state.PauseTiming();
        for (int index = 0; index < static_cast<int>(buffer.area().volume()); ++index) {
            buffer[index] = Voxel{.id = index % 3 == 0 ? air_id : ContentId{2}};
        }
        plandrel::ContentIdTable cid = plandrel.writer.get_cid_table(&replacements);
        plandrel::ExtraCalls calls;
        state.ResumeTiming();
        for (std::size_t plot = 0; plot < plots.size(); ++plot) {
            // The whole buffer is writable here, shell included, whereas the village benchmarks
            // allow the chunk alone. Building numbers start at 1, so plot 0 is building 1.
            plandrel.writer.generate_building({.pos = plots[plot],
                                               .writable = buffer.area(),
                                               .buffer = buffer,
                                               .replacements = replacements,
                                               .cid = cid,
                                               .extra_calls = calls,
                                               .building_nr_in_bpos = static_cast<int>(plot) + 1,
                                               .village_id = "0:0",
                                               .binfo_extra = building.get(),
                                               .keep_ground = true});
        }
        benchmark::DoNotOptimize(calls);
    }
}
BENCHMARK(write_30_buildings_into_a_chunk)->Unit(benchmark::kMillisecond);

/// The village generator's part, as a stand-in: one building for every plot, and the village's own list.
class StandInHost final : public plandrel::VillageHost {
public:
    // The record stays owned by house, so the pointer holds only while that is kept, and it is
    // null until house is set.
    const village_records::BuildingRecord* building(int) const override { return house.get(); }
    void print(int, std::string_view) const override {}
    village_records::ReplacementList get_replacement_list(std::string_view, Random&) const override {
        return {};
    }
    plandrel::ReplacementTable get_replacement_table(
        std::string_view, Random*, const village_records::ReplacementList* list) const override {
        return plandrel::ReplacementTable::from_list(list ? *list : village_records::ReplacementList{});
    }
    ContentId road_node() const override { return road; }

    std::shared_ptr<village_records::BuildingRecord> house;
    ContentId road = air_id;
};

/// 30 plots of the chunk at the origin, 6 by 5, with field tracks between the rows.
village_records::VillageRecord village_of_30_plots(const Area& chunk) {
    village_records::VillageRecord village{.village_type = "medieval"};
    village.anz_buildings = 30;
    village.to_add_data.replacements = {{"default:dirt", "default:dirt_with_grass"}};
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 5; ++column) {
            village.to_add_data.bpos.push_back({.x = chunk.min.x + row * 13,
                                                .y = 20,
                                                .z = chunk.min.z + column * 16,
                                                .btype = 1,
                                                .bsizex = 12,
                                                .bsizez = 12,
                                                .brotate = (row + column) % 4,
                                                .mirror = row % 2 == 1,
                                                .o = column % 4});
        }
        // One track for each row, in the gap on z between its first two houses: they fill 0 to 11
        // and 16 to 27, the track 12 to 14.
        village.to_add_data.dirt_roads.push_back(
            {.x = chunk.min.x + row * 13, .y = 20, .z = chunk.min.z + 12, .bsizex = 12, .bsizez = 3});
    }
    return village;
}

/// A house as villages have them: the same walls and air, but a few chests, a bookshelf and two doors, in
/// place of a chest or shelf in every tenth node.
Schematic furnished_house(int seed) {
    Schematic schematic = house(seed);
    // These are positions in the list of names in house. The scattered fittings, about 18 cells in
    // 100, become wood first; were the six below placed before that loop, it would wipe them out
    // too.
    const auto is_fitting = [](std::uint16_t name) { return name == 6 || name == 7 || name == 9; };
    for (Schematic::Cell& cell : schematic.cells) {
        if (is_fitting(cell.name)) {
            cell.name = 2;
        }
    }
    for (const auto& [pos, name] : {std::pair{Pos{1, 1, 1}, 7},
                                    {Pos{10, 1, 1}, 7},
                                    {Pos{1, 5, 10}, 7},
                                    {Pos{5, 1, 10}, 6},
                                    {Pos{6, 1, 0}, 9},
                                    {Pos{6, 5, 0}, 9}}) {
        // x runs fastest, then y, then z, so {6, 5, 0} is cell (0 * 10 + 5) * 12 + 6 = 66.
        schematic.cells[(pos.z * building_size.y + pos.y) * building_size.x + pos.x].name =
            static_cast<std::uint16_t>(name);
    }
    return schematic;
}

// Runs while VillageBench initialises its server, so that the house is on disk before the server
// is built.
ServerOptions world_with_a_house(const std::filesystem::path& folder) {
    replace_file(folder / "house_1_0.vxm", furnished_house(1).encode());
    return quiet_world(folder);
}

struct VillageBench {
    explicit VillageBench(const std::filesystem::path& folder)
        : server(world_with_a_house(folder)), plandrel(server.packages.get<plandrel::Plandrel>()) {
        host.house = plandrel.reader.analyze_file((folder / "house_1_0").string());
        host.road = server.content.id("default:gravel");
        // The package now points into this object, which therefore has to stay at its address
        // until the destructor takes the pointer back.
        plandrel.rules.village = &host;
    }
    // The body runs before any member is destroyed. Members go in reverse order, host before
    // server, so without this the package would hold a pointer to a dead host while the server is
    // torn down.
    ~VillageBench() { plandrel.rules.village = nullptr; }

    // The order of the members matters: plandrel refers into server, and village is made from
    // chunk.
    Server server;
    plandrel::Plandrel& plandrel;
    StandInHost host;
    const Area chunk = chunk_around({0, 0, 0});
    village_records::VillageRecord village = village_of_30_plots(chunk);
};

/// The schematic package's share of a village chunk: its plots and field tracks, written into the buffer of
/// the chunk and its shell, with the chunk alone writable.
void place_a_village_of_30_plots(benchmark::State& state) {
    const TemporaryFolder folder;
    VillageBench bench(folder.path());
    VoxelBuffer buffer(bench.chunk.grown(chunk_shell));
    const ContentId gravel = bench.server.content.id("default:gravel");
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        for (int index = 0; index < static_cast<int>(buffer.area().volume()); ++index) {
            buffer[index] = Voxel{.id = index % 3 == 0 ? air_id : ContentId{2}};
        }
        plandrel::ContentIdTable cid = bench.plandrel.writer.get_cid_table();
        state.ResumeTiming();
        auto calls = bench.plandrel.placement.place_buildings(bench.village, bench.chunk, buffer, cid, "0:0");
        bench.plandrel.placement.place_dirt_roads(bench.village, bench.chunk, buffer, gravel);
        benchmark::DoNotOptimize(calls);
    }
}
BENCHMARK(place_a_village_of_30_plots)->Unit(benchmark::kMillisecond);

/// The village generator's chunk callback as it uses the schematic package: the area loaded and read, the
/// village placed, the chunk written back, then construction handlers, doors and the chests' loot.
void a_village_chunk_from_loading_to_its_doors(benchmark::State& state) {
    const TemporaryFolder folder;
    VillageBench bench(folder.path());
    World& world = bench.server.world;
    const Area reach = bench.chunk.grown(chunk_shell);
    VoxelBuffer buffer(reach);
    const ContentId gravel = bench.server.content.id("default:gravel");
    std::size_t constructed = 0;
    // Where the time goes, in milliseconds a chunk.
    double reading = 0, placing = 0, writing = 0, building = 0;
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    for ([[maybe_unused]] auto _ : state) {
        auto start = Clock::now();
        // The buffer is not refilled as in the other benchmarks: every round reads the land back
        // from the world, so from the second on it finds the houses of the round before.
        world.load_area(reach);
        world.read_buffer(reach, buffer);
        // The exchange hands back the old start and sets the new one, so no time is lost between
        // two phases. If reading ended at 5 ms and placing at 12, they would add 5 and 7.
        reading += since(std::exchange(start, Clock::now()));
        plandrel::ContentIdTable cid = bench.plandrel.writer.get_cid_table();
        const auto calls =
            bench.plandrel.placement.place_buildings(bench.village, bench.chunk, buffer, cid, "0:0");
        bench.plandrel.placement.place_dirt_roads(bench.village, bench.chunk, buffer, gravel);
        placing += since(std::exchange(start, Clock::now()));
        world.write_buffer(buffer, bench.chunk);
        writing += since(std::exchange(start, Clock::now()));
        // From here on the steps are given no buffer and work on the world, so the chunk must have
        // been written back first.
        bench.plandrel.placement.call_on_construct(calls->on_constr);
        bench.plandrel.placement.call_door_setup(calls->door_b);
        Random loot(7);
        for (const plandrel::ExtraCalls::Chest& chest : calls->chests) {
            bench.plandrel.chest_filling.fill_chest_random(chest, loot, "house");
        }
        building += since(start);
        // Holds the last round's nodes alone. The counting falls outside the four phases but
        // inside the benchmark's own time.
        constructed = 0;
        for (const auto& [_, positions] : calls->on_constr) {
            constructed += positions.size();
        }
    }
    const auto rounds = static_cast<double>(state.iterations());
    state.counters["constructed"] = static_cast<double>(constructed);
    state.counters["read_ms"] = reading / rounds;
    state.counters["place_ms"] = placing / rounds;
    state.counters["write_ms"] = writing / rounds;
    state.counters["construct_ms"] = building / rounds;
}
BENCHMARK(a_village_chunk_from_loading_to_its_doors)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessalune
