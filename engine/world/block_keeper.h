// Decides which blocks are in memory and which of them are active, fetches them from the database or has
// them made, and saves them. The server and the objects use this; packages have no need to.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/step_laps.h"
#include "engine/world/chunk.h"

namespace tessalune {

struct WorldParts;

class BlockKeeper {
public:
    struct Options {
        /// Without one, all new land is air in full daylight.
        ChunkSource* source = nullptr;
        /// Blocks within so many blocks of a player are active.
        int active_range = 4;
        /// Whether a step waits for the blocks around the players, so that a run can be repeated exactly.
        bool waits_for_land = false;
    };

    explicit BlockKeeper(WorldParts& parts) : parts_(parts) {}

    /// Once Content is frozen, and before the first block is asked for.
    void start(const Options& options);
    /// Waits until no worker is using the source. Call it if the source is to go before the world does.
    void stop();

    /// Takes in the blocks that have arrived, wakes those near the players, lets the others sleep, and
    /// unloads what nobody has asked for in a while. Call at the start of a step.
    void step(const std::vector<Pos>& player_blocks);

    /// Whether the block is in memory, finished. If so it stays for a while; if not it is fetched or made
    /// in the background. Ask again at each step, most urgent first: only a few chunks are under way at once.
    bool request(Pos block);
    bool is_active(Pos block) const;

    /// The saved entities of a block in memory: bytes that are stored with it and mean nothing here.
    std::string object_data(Pos block) const;
    /// When a change is written to the world's database. Only a save commits what was written, so a change
    /// can as well wait for it; writing sooner spreads the work of saving over the steps between.
    enum class Writing { soon, at_next_save };
    /// Loads the block if need be. Works where there is no land yet, too.
    void set_object_data(Pos block, std::string bytes, Writing writing = Writing::soon);
    /// Called before the block's conversions and timers run.
    std::function<void(Pos block)> on_activated;
    /// Called once the block no longer counts as active, while it is still in memory.
    std::function<void(Pos block)> on_deactivated;

    struct Changes {
        /// Blocks whose voxels changed, and nodes whose metadata did. Each is listed once.
        std::vector<Pos> blocks, metadata;
    };
    /// What has changed since the last call. Ends the life of the references that `World::meta` gave out,
    /// so call it at the end of every step.
    Changes take_changes();

    /// Puts every changed block into the database, for its next commit.
    void save();

    /// What has been done since the start, for the benchmarks.
    struct Counts {
        std::int64_t woken = 0, written = 0, unloaded = 0, written_to_unload = 0;
    };
    Counts counts() const;
    /// The parts of the last `step`.
    StepLaps laps;
    /// The parts of the last step's "land in".
    const StepLaps& land_in_laps() const;

private:
    void choose_active_blocks();
    /// The blocks within the active range of a player's block are claimed by it. Those of the other area
    /// are left as they are: the claim takes over from another that covers them, or is taken over by one.
    void add_claim(Pos center, const std::optional<Area>& claimed_already);
    void drop_claim(Pos center, const std::optional<Area>& claimed_still);
    void sort_awaited(const std::vector<Pos>& added, const std::vector<Pos>& dropped);
    void wake_arrived_blocks();
    void activate(Pos block);
    void deactivate(Pos block);

    WorldParts& parts_;
    Options options_;
    std::vector<Pos> player_blocks_;
    /// The players' blocks that the active blocks were last chosen for, in order.
    std::vector<Pos> claims_;
    /// How many claims cover each block. Only a block that is listed here is active or awaited.
    std::unordered_map<Pos, int> claimed_;
    /// Blocks that will be active as soon as they are in memory, nearest to a player first.
    std::vector<std::pair<int, Pos>> awaited_;
    /// A share of what awaited when the claims last changed, so that all of it wakes in a while.
    std::size_t wakes_per_step_ = 0;
    std::int64_t activated_ = 0;
};

}  // namespace tessalune
