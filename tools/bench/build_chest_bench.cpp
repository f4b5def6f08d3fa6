// What the Construction Sign costs: choosing a large building from the world's folder (its read, node count,
// six views and materials table), the largest form that it then sends, and a project update by hand.
#include <benchmark/benchmark.h>

#include "engine/core/files.h"
#include "engine/core/random.h"
#include "engine/server/server.h"
#include "engine/world/schematic.h"
#include "engine/world/world.h"
#include "mods/game.h"
#include "mods/plandrel/building_preview.h"
#include "mods/plandrel/plandrel.h"
#include "mods/plandrel/sign_meta.h"
#include "tools/bench/server_runs.h"

namespace tessalune {
namespace {

/// Walls, floors and fittings, four tenths of it air.
Schematic building(Pos size, int seed) {
    // The seed fixes the whole building: names and param2 come from one generator in cell order,
    // so adding or reordering a draw gives other cells, and timings that no longer compare.
    Random random(seed);
    Schematic schematic;
    schematic.size = size;
    schematic.layer_chances.assign(size.y, Schematic::always);
    // Cells hold indices into this list. Air must stay first, since 0 stands for it below, and the
    // draw from 1 to 10 has to match the ten names after it.
    schematic.names = {"air",           "default:cobble",    "default:wood",      "default:glass",
                       "default:tree",  "stairs:stair_wood", "default:bookshelf", "default:brick",
                       "default:torch", "wool:red",          "default:stonebrick"};
    // Both corners of an area are inclusive, hence the -1: {40, 20, 40} spans 0 to 39, 0 to 19 and
    // 0 to 39, which is 32,000 cells, about 12,800 of them air.
    for (std::int64_t cell = 0; cell < Area{{}, size.offset(-1, -1, -1)}.volume(); ++cell) {
        const std::uint16_t name =
            random.integer(1, 10) <= 4 ? 0 : static_cast<std::uint16_t>(random.integer(1, 10));
        schematic.cells.push_back({.name = name, .param2 = static_cast<std::uint8_t>(random.integer(0, 3))});
    }
    return schematic;
}

constexpr Pos sign = {0, 10, 0};

struct SignBench {
    // The comma expression makes the folder, then the file, and only then the options, so the
    // building lies in the world's folder before the server is constructed.
    SignBench(const std::filesystem::path& folder, Pos size)
        : server((std::filesystem::create_directories(folder / "schems"),
                  replace_file(folder / "schems/big_0_0.vxm", building(size, 1).encode()),
                  quiet_world(folder))),
          chest(server.packages.get<plandrel::Plandrel>().build_chest()),
          key(plandrel::world_file_key("big_0_0")) {
        World& world = server.world;
        // Room for the building on either side of the sign, with four nodes to spare. For {40, 20,
        // 40} it runs from -44 to 44 on x and z and from 9 to 32 on y, so the ground is a single
        // layer of stone at y = 9.
        const Area land = {{-size.x - 4, sign.y - 1, -size.z - 4},
                           {size.x + 4, sign.y + size.y + 2, size.z + 4}};
        world.load_area(land);
        VoxelBuffer buffer = world.read_buffer(land);
        const ContentId stone = server.content.id("default:stone");
        for (int z = land.min.z; z <= land.max.z; ++z) {
            for (int y = land.min.y; y <= land.max.y; ++y) {
                for (int x = land.min.x; x <= land.max.x; ++x) {
                    buffer.set({x, y, z}, y < sign.y ? stone : air_id);
                }
            }
        }
        world.write_buffer(buffer);
        // Set only after the buffer is written: the buffer holds air at this place and would wipe
        // the sign out.
        world.set_node(sign, "plandrel:build", 1);
        world.meta(sign).set_string("owner", "ann");
    }

    /// The menu's way to the building, which selects it.
    void choose() {
        NodeMeta& meta = server.world.meta(sign);
        chest.cache.add_building(key, plandrel::stub_building("big_0_0"));
        plandrel::sign_meta::set_path(meta, {"import from world", "-current world-", "big_0_0"});
        // Emptied so that a repeated call does not start from the name and place that the last one
        // left. The form update then has to supply start_pos, which the project benchmark reads.
        meta.set_string("building_name", "");
        meta.set_string("start_pos", "");
        form = chest.update_formspec(sign, "main", Actor::nobody(), {});
    }

    // Must stay above chest, which refers to a package inside it: members are initialised in the
    // order of their declaration.
    Server server;
    plandrel::BuildChest& chest;
    std::string key;
    std::string form;
};

void choose_a_40x20x40_building_at_the_sign(benchmark::State& state) {
    const TemporaryFolder folder;
    SignBench bench(folder.path(), {40, 20, 40});
    for ([[maybe_unused]] auto _ : state) {
        bench.choose();
        benchmark::DoNotOptimize(bench.form);
    }
    // The largest form that the chosen building makes: its materials table, or any of its views.
    std::size_t largest = bench.form.size();
    // Outside the timed loop, so these forms count towards the size and not the time.
    for (const std::string_view view : plandrel::preview_view_names) {
        Fields fields;
        fields.values["preview"] = std::string(view);
        largest =
            std::max(largest, bench.chest.update_formspec(sign, "main", Actor::nobody(), fields).size());
    }
    state.counters["largest_form_kb"] = static_cast<double>(largest) / 1024;
}
BENCHMARK(choose_a_40x20x40_building_at_the_sign)->Unit(benchmark::kMillisecond);

/// A project update by hand of a 20 x 12 x 20 building on flat land: at the first update (range 0), and
/// with every other node of the building already placed (range 1).
void update_a_20x12x20_project(benchmark::State& state) {
    // Declared before the bench, so that it is destroyed after the server whose world lies in it.
    const TemporaryFolder folder;
    SignBench bench(folder.path(), {20, 12, 20});
    bench.choose();
    World& world = bench.server.world;
    const NodeMeta& meta = world.meta(sign);
    // Dereferenced unchecked, so choose() has to come first: its form update gives the sign these
    // corners.
    const Pos start = *plandrel::sign_meta::pos(meta, "start_pos");
    const Pos end = *plandrel::sign_meta::pos(meta, "end_pos");
    const auto building = bench.chest.cache.find(bench.key);
    plandrel::PlacementRequest request{
        .start_pos = {.x = start.x, .y = start.y, .z = start.z},
        .end_pos = end,
        .building_name = bench.key,
        .rotate = meta.get_string("rotate"),
        .axis = building->record->axis,
        .scaffolding_only = true,
        .plotmarker_pos = sign,
        .binfo = building->record,
    };
    auto& placement = bench.server.packages.get<plandrel::Plandrel>().building_placement;
    // A margin of one node on every side, so that what an update changes right beside the building
    // is put back too.
    const Area box = Area::between(start, end).grown(1);
    if (state.range(0) == 1) {
        // A copy, so that the request timed below keeps scaffolding_only set.
        auto whole = request;
        whole.scaffolding_only = false;
        placement.place_building_from_file_or_cache(whole);
        VoxelBuffer half = world.read_buffer(box);
        int index = 0;
        for (int z = box.min.z; z <= box.max.z; ++z) {
            // From start.y and not box.min.y, which leaves the layer under the building whole.
            for (int y = start.y; y <= box.max.y; ++y) {
                for (int x = box.min.x; x <= box.max.x; ++x) {
                    // The index advances only for nodes that are not air, because && stops before
                    // it otherwise. The first, third and fifth such nodes go: of five, two remain.
                    if (half.get({x, y, z}).id != air_id && index++ % 2 == 0) {
                        half.set({x, y, z}, air_id);
                    }
                }
            }
        }
        world.write_buffer(half);
    }
    const VoxelBuffer before = world.read_buffer(box);
    for ([[maybe_unused]] auto _ : state) {
        // Each pass must meet the same land, or later ones would time an update of nodes already
        // updated. Putting it back is kept out of the time.
        state.PauseTiming();
        world.write_buffer(before);
        state.ResumeTiming();
        benchmark::DoNotOptimize(placement.place_building_from_file_or_cache(request));
    }
    state.counters["nodes_to_place"] = meta.get_int("nodes_to_place");
    state.counters["nodes_to_dig"] = meta.get_int("nodes_to_dig");
}
BENCHMARK(update_a_20x12x20_project)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessalune
