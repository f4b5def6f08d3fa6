// What the world costs the game's thread: starting, idling, taking in new land, relighting and saving.
#include <algorithm>
#include <chrono>
#include <map>

#include <benchmark/benchmark.h>

#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/random.h"
#include "engine/core/workers.h"
#include "engine/storage/database.h"
#include "engine/world/block_keeper.h"
#include "engine/world/block_record.h"
#include "engine/world/chunk_light.h"
#include "engine/world/world.h"
#include "mods/game.h"
#include "mods/tarrowfold_npc/tarrowfold_npc.h"
#include "tools/harness/harness.h"

namespace tessalune {
namespace {

/// Wooded hills in a sea, with crowns that hang over the chunks' edges.
class Archipelago : public ChunkSource {
public:
    explicit Archipelago(Content& content) {
        const Liquid liquid = {.source = "bench:water", .flowing = "bench:stream"};
        for (const LiquidType type : {LiquidType::source, LiquidType::flowing}) {
            NodeTraits traits = {.holds_light = true, .liquid = liquid};
            traits.liquid.type = type;
            content.register_node(type == LiquidType::source ? liquid.source : liquid.flowing, {}, traits);
        }
        content.register_node("bench:stone", {}, {});
        content.register_node("bench:leaves", {}, {.holds_light = true});
        content.register_node("bench:lamp", {}, {.light_source = max_source_light});
        stone_ = content.id("bench:stone");
        water_ = content.id("bench:water");
        leaves_ = content.id("bench:leaves");
    }

    NewChunk make_chunk(const Area& area) const override {
        NewChunk made{{.area = area}, VoxelBuffer(area.grown(chunk_shell))};
        for (const Pos top : Area{area.min.with_y(area.max.y), area.max}) {
            const int ground = height(top);
            made.open_sky.push_back(top.y >= std::max(ground, 0));
            for (Pos pos = top; pos.y >= area.min.y; --pos.y) {
                made.voxels.set(pos, pos.y <= ground ? stone_ : pos.y <= 0 ? water_ : air_id);
            }
        }
        Random random(mix_seed(0, area.min));
        for (int tree = 0; tree < 150; ++tree) {
            Pos root =
                area.min.offset(random.integer(0, chunk_size - 1), 0, random.integer(0, chunk_size - 1));
            root.y = height(root);
            if (root.y > 0 && area.contains(root)) {
                for (const Pos pos : Area::around(root.above(7), 2)) {
                    made.voxels.set(pos, leaves_);
                }
            }
        }
        return made;
    }
    void chunk_added(const Chunk&) override {}

private:
    static int height(Pos pos) {
        return round_to_int(4 + 12 * std::sin(pos.x / 23.0) * std::cos(pos.z / 31.0));
    }

    ContentId stone_, water_, leaves_;
};

struct Stage {
    explicit Stage(bool has_terrain, bool waits_for_land = true) {
        for (int action = 0; action < 30; ++action) {
            world.register_periodic_action({.nodes = action % 3 == 0 ? "bench:stone" : "bench:lamp",
                                            .neighbors = "air",
                                            .action = [](Pos, Node) {}});
        }
        content.freeze();
        world.blocks().start({.source = has_terrain ? &land : nullptr, .waits_for_land = waits_for_land});
    }

    void step(Pos player = {}) {
        clock.step(0);
        world.blocks().step({block_of(player)});
        world.step();
        if (clock.steps() % (5 * steps_per_second) == 0) {
            world.blocks().save();
            database.commit();
        }
        world.blocks().take_changes();
    }

    TemporaryFolder folder;
    Log log{Log::terminal()};
    Guard guard{log};
    Clock clock{Clock::Mode::simulated};
    Random random{1};
    Database database{folder.path(), log};
    Content content;
    Archipelago land{content};
    Workers workers{Workers::default_count()};
    World world{{content, database, workers, clock, random, guard, log}};
};

void start_empty_world_with_a_player(benchmark::State& state) {
    for ([[maybe_unused]] auto _ : state) {
        Stage(false).step();
    }
}
BENCHMARK(start_empty_world_with_a_player)->Unit(benchmark::kMillisecond);

/// As each test starts its own: a new folder, every package loaded, and the first step. The shutdown is not
/// counted.
void start_world_with_every_package(benchmark::State& state) {
    for ([[maybe_unused]] auto _ : state) {
        std::optional<Harness> game(std::in_place, game_packages(), HarnessOptions{},
                                    [](LogLevel, std::string_view) {});
        game->step();
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(start_world_with_every_package)->Unit(benchmark::kMillisecond);

/// A world's folder whose database holds so many blocks: copies of the game's own land, as a player who has
/// travelled for a while has. Gives where they are.
std::vector<Pos> store_blocks(const std::filesystem::path& folder, int count) {
    std::vector<std::string> land;
    {
        Harness game(game_packages(), {.terrain = "v7", .folder = folder}, [](LogLevel, std::string_view) {});
        game->world.generate_area(Area::around({0, 0, 0}, 100));
        game->world.blocks().save();
        game->database.flush();
        for (const std::string& key : game->database.keys(Table::blocks)) {
            if (block_of_key(key)) {
                land.push_back(game->database.get(Table::blocks, key).value());
            }
        }
    }
    const Log quiet([](LogLevel, std::string_view) {});
    Database database(folder, quiet);
    std::vector<Pos> stored;
    for (int copy = 0; copy < count; ++copy) {
        // Far from the land that was made, in columns of 64 blocks.
        const Pos block = {1000 + copy / 64 % 256, copy % 64 - 32, 1000 + copy / (64 * 256)};
        database.put(Table::blocks, block_key(block), land[copy % land.size()]);
        stored.push_back(block);
        if (copy % 20000 == 0) {
            database.commit();
        }
    }
    database.flush();
    return stored;
}

/// Opening a world's database, whose file is checked for damage. The argument is how many blocks it holds.
void open_a_world_of_stored_blocks(benchmark::State& state) {
    const TemporaryFolder folder;
    store_blocks(folder.path(), static_cast<int>(state.range(0)));
    const Log quiet([](LogLevel, std::string_view) {});
    // The file is looked over on the writing thread, which the opening does not wait for but the first save
    // does.
    double checked_seconds = 0;
    for ([[maybe_unused]] auto _ : state) {
        std::optional<Database> database(std::in_place, folder.path(), quiet);
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        database->flush();
        checked_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        database.reset();
        state.ResumeTiming();
    }
    state.counters["checked_ms"] = checked_seconds * 1000 / static_cast<double>(state.iterations());
    std::size_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        bytes += entry.is_regular_file() ? entry.file_size() : 0;
    }
    state.counters["megabytes"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK(open_a_world_of_stored_blocks)
    ->Arg(50'000)
    ->Arg(200'000)
    ->Arg(1'000'000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

/// Reading a stored block, as the workers do when a player walks into land that was made before.
void read_a_stored_block(benchmark::State& state) {
    const TemporaryFolder folder;
    const std::vector<Pos> stored = store_blocks(folder.path(), 200'000);
    const Log quiet([](LogLevel, std::string_view) {});
    Database database(folder.path(), quiet);
    database.flush();
    Random random(1);
    for ([[maybe_unused]] auto _ : state) {
        const Pos block = stored[random.integer(0, static_cast<int>(stored.size()) - 1)];
        benchmark::DoNotOptimize(database.get(Table::blocks, block_key(block)));
    }
}
BENCHMARK(read_a_stored_block)->Unit(benchmark::kMicrosecond);

/// The argument is how far out, in nodes, inactive land is loaded. It is used again, untimed, more often than
/// unused land is unloaded, so that the steps in between only keep it.
void world_step_with_an_idle_player(benchmark::State& state) {
    Stage stage(true);
    const Area loaded = Area::around({}, static_cast<int>(state.range(0)));
    stage.world.generate_area(loaded);
    for ([[maybe_unused]] auto _ : state) {
        if (stage.clock.steps() % (5 * steps_per_second) == 0) {
            state.PauseTiming();
            stage.world.load_area(loaded);
            stage.world.blocks().save();
            stage.step();
            state.ResumeTiming();
        }
        stage.step();
    }
    state.counters["blocks"] = static_cast<double>(stage.world.map().blocks().size());
}
BENCHMARK(world_step_with_an_idle_player)
    ->Arg(64)
    ->Arg(128)
    ->Arg(200)
    ->Iterations(4000)
    ->Unit(benchmark::kMicrosecond);

/// Choosing the active blocks, and waking and putting to sleep the blocks that change, while 32 players walk
/// apart from each other on land without terrain, one block at a time and each in its own step. The blocks
/// wake a share at a time, as where the land comes in the background.
void a_crowd_walks_on(benchmark::State& state) {
    Stage stage(false, false);
    constexpr int players = 32;
    for ([[maybe_unused]] auto _ : state) {
        const auto walked = static_cast<int>(stage.clock.steps());
        std::vector<Pos> player_blocks;
        for (int player = 0; player < players; ++player) {
            const Vec3 way = yaw_to_dir(2 * pi * player / players) * (4 + (walked + player) / 4);
            player_blocks.push_back(way.rounded());
        }
        stage.clock.step(0);
        stage.world.blocks().step(player_blocks);
        state.PauseTiming();
        stage.world.step();
        stage.world.blocks().take_changes();
        state.ResumeTiming();
    }
}
BENCHMARK(a_crowd_walks_on)->Iterations(400)->Unit(benchmark::kMicrosecond);

/// The workers are waited for between the steps, so land comes as fast as the world takes it in.
void world_step_while_running_into_new_land(benchmark::State& state) {
    Stage stage(true, false);
    std::vector<double> milliseconds;
    for ([[maybe_unused]] auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        stage.step({static_cast<int>(stage.clock.steps()), 0, 0});
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        milliseconds.push_back(took.count() * 1000);
        stage.workers.wait_until_idle();
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["p99_ms"] = milliseconds[milliseconds.size() * 99 / 100];
    state.counters["worst_ms"] = milliseconds.back();
}
BENCHMARK(world_step_while_running_into_new_land)
    ->Iterations(1500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void light_a_wooded_chunk(benchmark::State& state) {
    Stage stage(true);
    NewChunk made = stage.land.make_chunk(chunk_around({}));
    for ([[maybe_unused]] auto _ : state) {
        light_chunk(made, stage.content);
    }
}
BENCHMARK(light_a_wooded_chunk)->Unit(benchmark::kMillisecond);

void place_and_remove_a_lamp(benchmark::State& state) {
    Stage stage(false);
    stage.step();
    for ([[maybe_unused]] auto _ : state) {
        stage.world.set_node({}, "bench:lamp");
        stage.world.remove_node({});
    }
}
BENCHMARK(place_and_remove_a_lamp)->Unit(benchmark::kMicrosecond);

void lay_a_floor_of_41_by_41_in_the_open_sky(benchmark::State& state) {
    const Area floor = {{-20, 0, -20}, {20, 0, 20}};
    for ([[maybe_unused]] auto _ : state) {
        Stage stage(false);
        stage.step();
        for (const Pos pos : floor) {
            stage.world.set_node(pos, "bench:stone");
        }
    }
}
BENCHMARK(lay_a_floor_of_41_by_41_in_the_open_sky)->Unit(benchmark::kMillisecond);

/// A save of a world whose active land holds many entities, as where a crowd plays among animals and
/// villagers: 144 blocks of varied ground each with a chest of items, two farm animals and every other one a
/// villager, around one player. The world saves every five seconds as it steps; the counters are the middle
/// of the saves' parts, in milliseconds of the game's thread ("save" is what follows them, the commit), and
/// of the blocks written in a step that saves.
void save_blocks_holding_entities(benchmark::State& state) {
    constexpr int blocks_across = 12;
    constexpr int across = blocks_across * block_size;
    constexpr std::string_view animals[] = {"ferrowen:chicken", "ferrowen:cow", "ferrowen:pig",
                                            "ferrowen:sheep"};
    constexpr std::string_view ground[] = {"default:stone", "default:dirt", "default:sand", "default:gravel",
                                           "default:cobble"};
    Harness game(game_packages(), {.settings = {"log_level=warning", "active_block_range=7"}},
                 [](LogLevel, std::string_view) {});
    for (int x = 0; x < across; ++x) {
        for (int y = 0; y < 3; ++y) {
            game.fill({{x, y, 0}, {x, y, across - 1}}, ground[(x * 7 + y) % std::size(ground)]);
        }
    }
    game.join("ada", Vec3{across / 2.0, 3, across / 2.0});
    int kinds = 0;
    for (int bx = 0; bx < blocks_across; ++bx) {
        for (int bz = 0; bz < blocks_across; ++bz) {
            const Pos corner = {bx * block_size, 3, bz * block_size};
            game.set_node(corner.offset(2, 0, 2), "default:chest");
            Inventory& chest = game.meta(corner.offset(2, 0, 2)).inventory;
            for (int slot = 0; slot < 12; ++slot) {
                chest.set_stack("main", slot,
                                ItemStack(std::string(ground[slot % std::size(ground)]) + " 40"));
            }
            for (int animal = 0; animal < 2; ++animal) {
                game.spawn(animals[kinds++ % std::size(animals)],
                           Vec3{corner.x + 5.0 + 6 * animal, 3.0, corner.z + 8.0});
            }
            if ((bx + bz) % 2 == 0) {
                game.spawn(tarrowfold_npc::TarrowfoldNpc::villager,
                           Vec3{corner.x + 10.0, 3.0, corner.z + 4.0});
            }
        }
    }
    game.step(10);
    std::map<std::string_view, std::vector<double>> parts;
    for ([[maybe_unused]] auto _ : state) {
        std::int64_t written = 0;
        do {
            written = game->world.blocks().counts().written;
            game.step();
        } while (game->clock.steps() % (5 * steps_per_second) != 0);
        parts["blocks written"].push_back(
            static_cast<double>(game->world.blocks().counts().written - written));
        bool saving = false;
        double whole = 0;
        for (const auto& [part, taken] : game->laps.laps()) {
            saving = saving || part == "save listeners";
            if (saving) {
                parts[part].push_back(taken);
                whole += taken;
            }
            saving = saving && part != "save";
        }
        parts["whole save"].push_back(whole);
    }
    for (auto& [part, taken] : parts) {
        std::ranges::sort(taken);
        std::string counter = part == "blocks written" ? std::string(part) : fmt::format("{}_ms", part);
        std::ranges::replace(counter, ' ', '_');
        state.counters[counter] = taken[taken.size() / 2];
    }
    state.counters["entities"] = static_cast<double>(game.entities().size());
}
BENCHMARK(save_blocks_holding_entities)->Iterations(12)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tessalune
