// One running world: it owns every service and every package, and takes the steps. It has no thread and no
// socket; whoever holds it decides when a step happens and who is connected.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/workers.h"
#include "engine/objects/entity_store.h"
#include "engine/server/package.h"
#include "engine/server/player_input.h"
#include "engine/server/world_record.h"
#include "engine/storage/database.h"
#include "engine/terrain/terrain.h"
#include "engine/world/block_keeper.h"

namespace tessalune {

struct ServerOptions {
    /// Made if it does not exist.
    std::filesystem::path folder;
    /// In load order.
    std::vector<PackageEntry> packages;
    /// "KEY=VALUE", on top of the world's tessalune.conf.
    std::vector<std::string> settings;

    // For a new world only. The seed defaults to a random one, and the terrain to the setting "mg_name".
    std::optional<std::uint64_t> seed;
    std::optional<std::string> terrain;

    bool singleplayer = true;
    /// The name of the single player, or of the server's administrator.
    std::string admin;
    /// A simulated world can be run twice alike: its clocks count steps, it waits for its land, and its day
    /// starts at noon and stands still unless "time_speed" is set.
    Clock::Mode clock = Clock::Mode::real;
    /// For a simulated clock: how long the world has lain shut down between its sessions, in seconds, which
    /// only its wall clock shows.
    std::int64_t simulated_time_away = 0;
    int threads = Workers::default_count();
    Log::Sink log = Log::terminal();
};

/// 1 to 20 letters, digits, "_" or "-".
bool is_valid_player_name(std::string_view name);
/// A whole number stands for itself; any other text gives a seed of its own.
std::uint64_t parse_seed(std::string_view text);

class Server {
public:
    /// Opens the world and loads the packages. Throws Error with a text for a person.
    explicit Server(ServerOptions options);
    /// Saves nothing: call `shut_down` first.
    ~Server();

    void step();
    /// The parts of the last `step`; those of its blocks are in `world.blocks().laps`.
    StepLaps laps;
    /// Each save listener's part of the last save, under its package's name.
    StepLaps save_listener_laps;
    /// What the last step changed in the world, and what was changed between it and the one before.
    const BlockKeeper::Changes& changes() const { return changes_; }
    /// Brings the active blocks up to date with where the players are. Every step begins with this.
    void follow_players();

    /// The link must outlive the player's stay. Throws Error for a bad name or one that is in the game.
    Player& join(const std::string& name, PlayerLink& link, ClientInfo client = {});
    void leave(Player& player);

    /// One transaction across blocks, objects, players and storage, written in the background.
    void save();
    /// Runs the shutdown hooks, has every player leave, saves and waits. Throws Error if that fails.
    void shut_down();
    /// Whether someone has used /shutdown.
    bool stop_requested() const { return stop_requested_; }

    /// The services as the engine itself uses them.
    Services services() { return services_with(engine_storage_, engine_translator_); }

    // In order of construction; each part needs only those before it.
    Settings settings;
    const Log log;
    Guard guard{log};
    Database database;

private:
    WorldRecord record_;
    Metadata engine_storage_;
    const Translator engine_translator_{"engine"};

public:
    const WorldInfo info;
    Clock clock;
    Random random;
    Content content;
    Recipes recipes{content};
    Terrain terrain;
    Workers workers;
    World world{{content, database, workers, clock, random, guard, log}};
    Packages packages;
    Objects objects{world, guard};
    Players players{objects, database, settings, clock};
    Effects effects{objects, players};
    Actions actions{objects, effects, settings, random, log};
    Schedule schedule{clock, guard};
    Commands commands{guard};
    Privileges privileges;
    DetachedInventories detached{content};
    PlayerInput input{services(), guard};

private:
    Services services_with(Metadata& storage, const Translator& translator);
    void register_builtins();
    void complete_start_up(bool simulated);
    Vec3 find_spawn();

    EntityStore entity_store_{objects, clock, log};
    BlockKeeper::Changes changes_;
    double time_speed_ = 0;
    bool stop_requested_ = false;
    /// The steps in a row that have put off the save that was due.
    int saves_put_off_ = 0;
    /// Where the search of the land for a spawn ended. The land's shape is fixed once the server has
    /// started, and each new player would search it again.
    std::optional<Vec3> land_spawn_;
};

}  // namespace tessalune
