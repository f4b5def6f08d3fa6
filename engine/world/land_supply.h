// Gets blocks into memory, from the database or from the chunk source: in the background if there is time,
// and at once if there is not.
#pragma once

#include <atomic>
#include <deque>
#include <future>
#include <optional>
#include <unordered_set>

#include <absl/container/flat_hash_set.h>

#include "engine/world/block_keeper.h"
#include "engine/world/new_land.h"

namespace tessalune {

class LandSupply {
public:
    LandSupply(const WorldContext& context, BlockStore& store, NewLand& new_land)
        : context_(context), store_(store), new_land_(new_land) {}
    ~LandSupply() { stop(); }

    void start(const BlockKeeper::Options& options);
    /// Gives up the work under way, and waits until no worker is at it.
    void stop();

    /// The block, read now if it is stored. Null where there is no land.
    BlockRecord* load(Pos block);
    /// The same, for a block whose nodes are about to change.
    BlockRecord* load_for_writing(Pos block);
    /// Makes the land that is missing, now.
    void generate(const Area& blocks);

    /// Whether the block is in memory. If not, it is sent for, unless too much is under way.
    bool request(Pos block);
    /// A round of many requests, as for the blocks that wait to wake. The blocks to be read from the
    /// database go to the workers together as it ends, a few to a job: waking a worker for each block costs
    /// the game's thread more than asking for it. Within it, a chunk that is found not made yet and is not
    /// ordered is not looked at again: none of its blocks can be in memory.
    void begin_requests();
    void end_requests();
    /// Takes in a step's share of what has arrived.
    void receive();
    /// The parts of the last `receive`: the blocks that arrived, and for a chunk its joining, its work's
    /// and each package's part.
    StepLaps laps;

private:
    /// A few blocks read together, in the order asked for.
    struct Fetch {
        std::vector<Pos> blocks;
        /// For each block, nothing if it turned out to be missing or damaged; nothing at all if the read was
        /// given up.
        std::future<std::optional<std::vector<std::optional<ArrivingBlock>>>> result;
    };
    struct Order {
        Area chunk;
        std::future<std::optional<PreparedChunk>> result;
    };

    template <class Job>
    auto submit(Job job);
    void fetch(Pos block);
    void send_fetches();
    void receive_blocks();
    std::deque<Order>::iterator find_order(const Area& chunk);
    void order(const Area& chunk);
    void fetch_surroundings(const Area& chunk);
    void complete(const Area& chunk);

    WorldContext context_;
    BlockStore& store_;
    NewLand& new_land_;
    BlockKeeper::Options options_;
    std::deque<Fetch> fetches_;
    /// What is on its way from the database, or held to go with the next fetch.
    std::unordered_set<Pos> fetching_;
    std::vector<Pos> held_;
    bool holding_ = false;
    /// Within a round of requests, the corners of the chunks found not made.
    absl::flat_hash_set<Pos, std::hash<Pos>> unmade_;
    bool in_round_ = false;
    std::deque<Order> orders_;
    std::atomic<bool> stopping_ = false;
};

}  // namespace tessalune
