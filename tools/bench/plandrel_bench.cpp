// What buildings cost the schematic package: reading a village catalogue at start-up, and writing a chunk's
// worth of buildings into the buffer of a new chunk and its shell.
#include <benchmark/benchmark.h>

#include "engine/core/files.h"
#include "engine/core/random.h"
#include "engine/server/server.h"
#include "engine/world/chunk.h"
#include "engine/world/schematic.h"
#include "mods/game.h"
#include "mods/plandrel/plandrel.h"

namespace tessalune {
namespace {

constexpr Pos building_size = {12, 10, 12};
constexpr int catalogue_size = 60;

/// A house of walls, floors and fittings, four tenths of it air, each one a little different.
Schematic house(int seed) {
    Random random(seed);
    Schematic schematic;
    schematic.size = building_size;
    schematic.layer_chances.assign(building_size.y, Schematic::always);
    schematic.names = {"air",           "default:cobble",    "default:wood",           "default:glass",
                       "default:tree",  "stairs:stair_wood", "default:bookshelf",      "default:chest",
                       "default:torch", "doors:door_wood_a", "default:dirt_with_grass"};
    const auto cells = Area{{}, building_size.offset(-1, -1, -1)}.volume();
    for (std::int64_t cell = 0; cell < cells; ++cell) {
        const std::uint16_t name =
            random.integer(1, 10) <= 4 ? 0 : static_cast<std::uint16_t>(random.integer(1, 10));
        schematic.cells.push_back({.name = name, .param2 = static_cast<std::uint8_t>(random.integer(0, 3))});
    }
    return schematic;
}

ServerOptions quiet_world(const std::filesystem::path& folder) {
    return {.folder = folder,
            .packages = game_packages(),
            .seed = 1,
            .terrain = "none",
            .threads = 0,
            .log = [](LogLevel, std::string_view) {}};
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
        bytes = 0;
        cells = 0;
        for (int index = 0; index < catalogue_size; ++index) {
            const auto record =
                reader.analyze_file((folder.path() / fmt::format("house_{}_1_0", index)).string());
            bytes += record->memory_bytes();
            cells += record->scm_data_cache.stored();
        }
    }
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
        state.PauseTiming();
        for (int index = 0; index < static_cast<int>(buffer.area().volume()); ++index) {
            buffer[index] = Voxel{.id = index % 3 == 0 ? air_id : ContentId{2}};
        }
        plandrel::ContentIdTable cid = plandrel.writer.get_cid_table(&replacements);
        plandrel::ExtraCalls calls;
        state.ResumeTiming();
        for (std::size_t plot = 0; plot < plots.size(); ++plot) {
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

}  // namespace
}  // namespace tessalune
