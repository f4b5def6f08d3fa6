/*
 * Builds a running world from its options, settings and stored record, drives it step by step and
 * writes it back. Start-up goes in one direction: the packages load while definitions are open,
 * the definitions are frozen, and only then do the blocks start. Each step moves the clock, then
 * the blocks, world, scheduled calls, objects and players in a fixed order, and saves near its end
 * when a save is due. Joining and leaving tie the players to their accounts, privileges and chat
 * messages.
 */
#include "engine/server/server.h"

#include <charconv>
#include <random>

#include "engine/core/files.h"
#include "engine/objects/dropped_item.h"
#include "engine/server/builtin_commands.h"
#include "engine/server/falling_node.h"

namespace tessalune {
namespace {

/// A save is put off by a step whose work before it has taken so long, for a few steps at most: the save
/// is a few milliseconds more.
constexpr std::int64_t long_step_before_save_microseconds = 15'000;
constexpr int most_saves_put_off = 10;
/// The workers make and fetch land, which arrives a little later for it on a machine with too few cores,
/// where the steps would otherwise wait for a core of their own.
constexpr int background_niceness = 5;
constexpr double morning = 0.28;
constexpr double noon = 0.5;
constexpr const char* no_terrain = "none";

bool is_simulated(const ServerOptions& options) {
    return options.clock == Clock::Mode::simulated;
}

// Three layers, each laid over the one before: the defaults here, the world's tessalune.conf, and
// the assignments in the options.
Settings read_settings(const ServerOptions& options) {
    Settings settings;
    settings.set("enable_damage", "true");
    settings.set("active_block_range", "4");
    settings.set("time_speed", is_simulated(options) ? "0" : "72");
    const std::filesystem::path file = options.folder / "tessalune.conf";
    try {
        // This runs before the world's folder is made, so a missing file is normal and reads as
        // empty.
        settings.read(read_file(file).value_or(""));
    } catch (const BadData& fault) {
        throw Error("{}: {}", file.string(), fault.what());
    }
    for (const std::string& assignment : options.settings) {
        settings.assign(assignment);
    }
    return settings;
}

std::optional<LogLevel> log_level_of(std::string_view name) {
    if (name == "info") {
        return LogLevel::info;
    }
    if (name == "action") {
        return LogLevel::action;
    }
    if (name == "warning") {
        return LogLevel::warning;
    }
    if (name == "error") {
        return LogLevel::error;
    }
    return std::nullopt;
}

// Runs while the log is still being constructed, so an unknown name falls back to `action`
// silently here; `report_unreadable_settings` warns of it once there is a log.
LogLevel least_log_level(const Settings& settings) {
    return log_level_of(settings.text("log_level", "action")).value_or(LogLevel::action);
}

/// Those of the engine's own that the getters with a fallback do not read.
void report_unreadable_settings(const Settings& settings, const Log& log) {
    if (const auto level = settings.text("log_level"); level && !log_level_of(*level)) {
        log.warning(
            "The setting log_level = \"{}\" is none of info, action, warning and error, so it is action.",
            *level);
    }
    // A blank value counts as not set and gets no warning.
    if (const auto spawn = settings.text("static_spawnpoint");
        spawn && !trim(*spawn).empty() && !settings.position("static_spawnpoint")) {
        log.warning(
            "The setting static_spawnpoint = \"{}\" is not a position (x,y,z) inside the world, so the "
            "game finds a place itself.",
            *spawn);
    }
}

// Hands the folder back so that the constructor can make it within the initializer of `database`,
// which needs it to exist. A folder that is already there is no failure.
const std::filesystem::path& made_folder(const std::filesystem::path& folder) {
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure) {
        throw Error("The world's folder {} cannot be made: {}", folder.string(), failure.message());
    }
    return folder;
}

WorldRecord open_record(Database& database, const ServerOptions& options, const Settings& settings) {
    // A stored record wins outright: the seed and terrain in the options, and "mg_name", matter
    // only the first time a world is opened.
    if (std::optional<WorldRecord> stored = WorldRecord::read(database)) {
        return std::move(*stored);
    }
    std::random_device device;
    // `std::random_device` yields 32 bits at a time, so two draws fill the upper and lower halves
    // of the seed.
    return {
        .seed = options.seed.value_or(std::uint64_t{device()} << 32 | device()),
        .terrain = options.terrain.value_or(settings.text("mg_name", "v7")),
        .time_of_day = is_simulated(options) ? noon : morning,
    };
}

}  // namespace

bool is_valid_player_name(std::string_view name) {
    return !name.empty() && name.size() <= 20 &&
           std::all_of(name.begin(), name.end(), [](unsigned char letter) {
               return letter < 128 && (std::isalnum(letter) || letter == '_' || letter == '-');
           });
}

// Three cases: "42" gives 42, "-5" gives 2^64 - 5, and text that is not wholly a number is mixed
// letter by letter. An empty text has no letters to mix and gives 0.
std::uint64_t parse_seed(std::string_view text) {
    const bool is_negative = text.starts_with('-');
    const char* const end = text.data() + text.size();
    std::uint64_t seed = 0;
    const auto [stop, failure] = std::from_chars(text.data() + (is_negative ? 1 : 0), end, seed);
    if (failure == std::errc{} && stop == end) {
        // Negating an unsigned number wraps around, which gives the same bits as the negative
        // number in two's complement.
        return is_negative ? -seed : seed;
    }
    // For "12ab" the mixing starts from the 12 already parsed; where no digits lead, or the number
    // is too large for 64 bits, it starts from 0.
    for (const unsigned char letter : text) {
        seed = mix_seed(seed, letter);
    }
    return seed;
}

// Members are initialized in the order of their declaration, whatever the order here: the settings
// come before the log, and the record before everything made from its seed, steps or node names.
// `random` mixes in the steps, so a world reopened after more steps starts from another seed. A
// world without terrain still needs a `Terrain` object, hence the "v7", but its blocks are never
// given it as a source.
Server::Server(ServerOptions options)
    : settings(read_settings(options)),
      log(options.log, least_log_level(settings)),
      database(made_folder(options.folder), log),
      record_(open_record(database, options, settings)),
      info{options.folder, record_.seed, options.singleplayer, record_.terrain != no_terrain},
      clock(options.clock, options.simulated_time_away),
      random(mix_seed(record_.seed, record_.steps)),
      content(record_.node_names),
      terrain(content, guard, info.has_terrain ? record_.terrain : "v7", record_.seed),
      workers(options.threads, background_niceness),
      packages(std::move(options.packages), database, guard),
      privileges(database, players, guard, options.admin, options.singleplayer) {
    settings.report_to(&log);
    report_unreadable_settings(settings, log);
    clock.restore(record_.steps, record_.time_of_day, record_.day_count);
    // Puts the world's actual values over whatever the configuration said, before any package
    // loads and can read them. A world stored with "v7" shows "v7" even if the file now names
    // another terrain.
    settings.set("mg_name", info.has_terrain ? record_.terrain : "singlenode");
    settings.set("chunksize", std::to_string(chunk_size / block_size));
    settings.set("mapgen_limit", std::to_string(world_limit));
    settings.set("water_level", std::to_string(Terrain::water_level));

    register_builtins();
    packages.load(std::bind_front(&Server::services_with, this));
    complete_start_up(is_simulated(options));
}

// The workers may be making land, with the terrain and for the world.
Server::~Server() {
    world.blocks().stop();
}

Services Server::services_with(Metadata& storage, const Translator& translator) {
    // Matched by position, so the order must follow that of `Services`. Only the last two differ
    // between callers.
    return {content, recipes,  world,    terrain,    objects,  players,   actions,
            effects, schedule, commands, privileges, detached, packages,  settings,
            clock,   random,   log,      info,       storage,  translator};
}

void Server::register_builtins() {
    objects.register_entity<DroppedItem>(DroppedItem::name);
    objects.register_entity<FallingNode>(FallingNode::name, std::ref(actions));
    // The command only raises a flag. Whoever drives the steps has to ask `stop_requested` and
    // then call `shut_down`.
    register_builtin_commands(services(), [this] { stop_requested_ = true; });
    world.on_liquid_drained.add([this](Pos pos) { actions.check_for_falling(pos); });
    world.blocks().on_activated = [this](Pos block) { entity_store_.wake(block); };

    players.find_spawn = [this] { return find_spawn(); };
    players.on_respawn.add([this](Player& player) {
        const std::optional<Vec3> spawn = settings.position("static_spawnpoint");
        if (spawn) {
            player.set_position(*spawn);
        }
        return spawn.has_value();
    });
}

// The order matters: `on_loaded` listeners may still edit definitions, so freezing waits for them,
// and the blocks start last, when workers can rely on definitions that no longer change.
void Server::complete_start_up(bool simulated) {
    schedule.on_loaded.emit();
    // Faults are collected by the guard instead of reaching this point as exceptions, so they are
    // asked for here. One is enough to stop the start, and the first is the one named.
    if (const std::vector<std::string> faults = guard.take_faults(); !faults.empty()) {
        throw Error("A package failed to start: {}", faults.front());
    }
    content.freeze();
    recipes.freeze();
    terrain.freeze();
    // Saved with the record, and handed to `Content` when the world is next opened.
    record_.node_names = content.node_names();
    // A negative speed becomes 0, so time stands still instead of running backwards.
    time_speed_ = std::max(0.0, settings.number("time_speed", 0));
    world.blocks().start({
        .source = info.has_terrain ? &terrain : nullptr,
        .active_range = std::clamp(settings.integer("active_block_range", 4), 1, 16),
        .waits_for_land = simulated,
    });
}

// The setting is looked up on each call and goes before the remembered place, so a change to it
// takes effect at once.
Vec3 Server::find_spawn() {
    if (const std::optional<Vec3> fixed = settings.position("static_spawnpoint")) {
        return *fixed;
    }
    if (land_spawn_) {
        return *land_spawn_;
    }
    // Outwards along a sunflower's spiral, which covers the land evenly.
    constexpr int attempts = 20'000;
    constexpr double spacing = 12;  // nodes
    constexpr double golden_angle = 2.399963;
    // Set before the search, so that the origin is remembered as the answer if no column suits or
    // the world has no terrain, and the search is not repeated.
    land_spawn_ = Vec3{};
    for (int attempt = 0; attempt < attempts && info.has_terrain; ++attempt) {
        // The root keeps the points evenly dense as the spiral widens: attempt 0 is the origin,
        // attempt 100 lies 120 nodes out, and the last about 1,700.
        const Pos column = (yaw_to_dir(attempt * golden_angle) * (spacing * std::sqrt(attempt))).rounded();
        if (const std::optional<int> level = terrain.spawn_level(column.x, column.z)) {
            land_spawn_ = column.with_y(*level);
            break;
        }
    }
    return *land_spawn_;
}

void Server::follow_players() {
    std::vector<Pos> player_blocks;
    for (const Player* player : players.all()) {
        player_blocks.push_back(block_of(player->position().rounded()));
    }
    world.blocks().step(player_blocks);
}

// Each lap closes the part just before it, so a call moved across a lap is counted under another
// name.
void Server::step() {
    laps.start();
    clock.step(time_speed_);
    follow_players();
    laps.lap("blocks");
    entity_store_.store_strays();
    laps.lap("strays");

    world.step();
    laps.lap("world");
    schedule.step();
    laps.lap("schedule");
    objects.step();
    laps.lap("objects");
    players.step();
    for (Player* player : players.all()) {
        input.refresh_craft_preview(*player);
    }
    laps.lap("players");

    if (schedule.saves_this_step()) {
        // A step that has run long already puts its save off to one of the next few, so that the two do not
        // come together.
        const bool put_off = clock.step_work_microseconds() >= long_step_before_save_microseconds &&
                             saves_put_off_ < most_saves_put_off;
        // Counts the delays in a row. After ten of them the condition above fails, so the eleventh
        // step saves however long it has run, and the count returns to 0.
        saves_put_off_ = put_off ? saves_put_off_ + 1 : 0;
        // While this is set, `saves_this_step` also holds for the next step, which is what brings
        // a delayed save back.
        schedule.put_off_save(put_off);
        if (!put_off) {
            save();
        }
    }
    laps.lap("save");
    // Taken after the save, so that changes made by save listeners are included.
    changes_ = world.blocks().take_changes();
    objects.free_retired();
    laps.lap("changes");
    clock.finish_step();
    // Even where a package's handler came upon the damage and the step went on, the world stops with it.
    if (const std::optional<std::string> damage = database.damage()) {
        throw Error("The world's database is damaged: {}", *damage);
    }
}

Player& Server::join(const std::string& name, PlayerLink& link, ClientInfo client) {
    if (!is_valid_player_name(name)) {
        throw Error("A name is 1 to 20 letters, digits, \"_\" or \"-\".");
    }
    // Comes before `players.join`, whose callback reads the privileges: a newcomer would otherwise
    // arrive without `interact` and `shout`.
    privileges.open_account(name);
    Player& player = players.join(name, link, std::move(client), [this](Player& arriving) {
        arriving.privileges.set(privileges.of(arriving.player_name()));
    });
    log.action("{} joins the game", name);
    if (!info.singleplayer) {
        players.send_chat_to_all(fmt::format("*** {} joined the game.", name));
    }
    return player;
}

void Server::leave(Player& player) {
    players.leave(player);
    // The player's name is still read after `players.leave`, so that call must not destroy the
    // object.
    log.action("{} leaves the game", player.player_name());
    players.send_chat_to_all(fmt::format("*** {} left the game.", player.player_name()));
}

// Each part is a lap of the step, so that the benchmarks can tell which of them the long steps wait for.
void Server::save() {
    save_listener_laps.start();
    // Listeners go first because they bring package storage up to date, and `packages.save` below
    // writes it.
    schedule.on_save.emit_timed(save_listener_laps);
    laps.lap("save listeners");
    record_.steps = clock.steps();
    record_.time_of_day = clock.time_of_day();
    record_.day_count = clock.day_count();
    record_.write(database);
    // The entities are with their blocks only while this callback runs, so the blocks have to be
    // saved inside it.
    entity_store_.lend_to_blocks([this] {
        laps.lap("entities saved");
        world.blocks().save();
        laps.lap("blocks saved");
    });
    players.save();
    laps.lap("players saved");
    packages.save();
    laps.lap("package storage saved");
    // Commits last, so that the record, blocks, players and storage written above land together.
    database.commit();
}

// The hooks run while everyone is still in the game. The players then leave and the entities are
// stored before the save, so that it includes both, and `flush` waits for the background writing
// that `commit` leaves behind.
void Server::shut_down() {
    schedule.on_shutdown.emit();
    for (Player* player : players.all()) {
        leave(*player);
    }
    entity_store_.store_all();
    save();
    database.flush();
}

}  // namespace tessalune
