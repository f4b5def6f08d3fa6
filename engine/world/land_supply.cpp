#include "engine/world/land_supply.h"

#include <algorithm>
#include <chrono>

#include "engine/core/clock.h"
#include "engine/core/workers.h"

namespace tessalune {

namespace {

constexpr std::size_t most_fetches_under_way = 512;
/// Blocks read from the database in one job: enough that waking the worker costs little beside the reads,
/// few enough that the first of a crowd's blocks come soon and the workers share the rest.
constexpr std::size_t blocks_fetched_together = 16;
/// How often the blocks on their way from the database are marked as used where they are in memory: well
/// within the shortest time for which the store keeps a block that nobody uses, two seconds.
constexpr std::int64_t steps_between_keeping_fetched = steps_per_second / 4;
constexpr std::size_t most_chunks_under_way = 4;
/// Enough to keep every worker busy while the game's thread adds the chunks one by one.
constexpr std::size_t chunks_ordered_ahead = 32;

template <class Result>
bool is_ready(const std::future<Result>& future) {
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

template <class Job>
auto LandSupply::submit(Job job) {
    using Result = decltype(job());
    auto task = std::make_shared<std::packaged_task<Result()>>(
        [this, job]() -> Result { return stopping_ ? std::nullopt : job(); });
    auto result = task->get_future();
    context_.workers.submit([task] { (*task)(); });
    return result;
}

void LandSupply::start(const BlockKeeper::Options& options) {
    options_ = options;
    if (!options_.source) {
        store_.treat_gaps_as_air();
    }
}

void LandSupply::stop() {
    stopping_ = true;
    held_.clear();
    holding_ = in_round_ = false;
    for (const Fetch& fetch : std::exchange(fetches_, {})) {
        fetch.result.wait();
    }
    for (const Order& order : std::exchange(orders_, {})) {
        order.result.wait();
    }
    fetching_.clear();
    stopping_ = false;
}

BlockRecord* LandSupply::load(Pos block) {
    BlockRecord* record = store_.load(block);
    if (!record && store_.gaps_are_air() && world_blocks.contains(block)) {
        return &new_land_.add_air(block);
    }
    return record;
}

BlockRecord* LandSupply::load_for_writing(Pos block) {
    // The light that falls in from the side has to come from somewhere.
    if (store_.gaps_are_air()) {
        for (const Pos neighbor : Area::around(block, 1)) {
            if (!store_.map().find(neighbor)) {
                load(neighbor);
            }
        }
    }
    return load(block);
}

void LandSupply::generate(const Area& blocks) {
    std::vector<Pos> missing;
    std::unordered_set<Pos> chunks;
    for (const Pos block : blocks.intersection(world_blocks)) {
        if (!load(block) && options_.source && chunks.insert(chunk_of_block(block).min).second) {
            missing.push_back(block);
        }
    }
    // A package that hears of one chunk may ask for others, so what is missing is asked anew each time.
    std::size_t ordered = 0;
    for (std::size_t next = 0; next < missing.size(); ++next) {
        for (; ordered < std::min(missing.size(), next + chunks_ordered_ahead); ++ordered) {
            if (!store_.find(missing[ordered])) {
                order(chunk_of_block(missing[ordered]));
            }
        }
        complete(chunk_of_block(missing[next]));
    }
}

bool LandSupply::request(Pos block) {
    // Land that is not made yet is never in memory.
    const Pos corner = chunk_of_block(block).min;
    if (in_round_ && unmade_.contains(corner)) {
        return false;
    }
    if (store_.use(block)) {
        return true;
    }
    if (!world_blocks.contains(block)) {
        return false;
    }
    if ((options_.waits_for_land || !options_.source) && load(block)) {
        return true;
    }
    if (store_.may_be_stored(block)) {
        fetch(block);
        return false;
    }
    if (const Area chunk = chunk_of_block(block);
        options_.source && orders_.size() < most_chunks_under_way && find_order(chunk) == orders_.end()) {
        fetch_surroundings(chunk);
        order(chunk);
    }
    // The chunk is on order now, or can be ordered no sooner than the round ends. A block lost from a chunk
    // that is made has the chunk ordered again too, but the others of its chunk are still to be asked for.
    if (in_round_ && !store_.chunks().at(block).made) {
        unmade_.insert(corner);
    }
    return false;
}

void LandSupply::receive() {
    laps.start();
    receive_blocks();
    laps.lap("blocks arrived");
    if (options_.waits_for_land) {
        while (!orders_.empty()) {
            complete(Area(orders_.front().chunk));
        }
    } else if (!orders_.empty() && is_ready(orders_.front().result)) {
        complete(Area(orders_.front().chunk));
    }
}

void LandSupply::fetch(Pos block) {
    if (fetching_.size() >= most_fetches_under_way || !fetching_.insert(block).second) {
        return;
    }
    held_.push_back(block);
    if (!holding_ || held_.size() >= blocks_fetched_together) {
        send_fetches();
    }
}

void LandSupply::begin_requests() {
    holding_ = true;
    in_round_ = options_.source && !options_.waits_for_land;
    unmade_.clear();
}

void LandSupply::end_requests() {
    holding_ = in_round_ = false;
    send_fetches();
}

void LandSupply::send_fetches() {
    std::vector<std::function<void()>> jobs;
    for (std::size_t first = 0; first < held_.size(); first += blocks_fetched_together) {
        std::vector<Pos> blocks(held_.begin() + static_cast<std::ptrdiff_t>(first),
                                held_.begin() + static_cast<std::ptrdiff_t>(
                                                    std::min(held_.size(), first + blocks_fetched_together)));
        auto task =
            std::make_shared<std::packaged_task<std::optional<std::vector<std::optional<ArrivingBlock>>>()>>(
                [this, blocks]() -> std::optional<std::vector<std::optional<ArrivingBlock>>> {
                    if (stopping_) {
                        return std::nullopt;
                    }
                    std::vector<std::optional<ArrivingBlock>> arrived;
                    arrived.reserve(blocks.size());
                    for (const Pos block : blocks) {
                        try {
                            const auto bytes = context_.database.get(Table::blocks, block_key(block));
                            arrived.emplace_back(decode_block(block, bytes.value_or(""), context_.content));
                        } catch (const std::exception&) {
                            // The game's thread reads the block again, and deals with the trouble.
                            arrived.emplace_back();
                        }
                    }
                    return arrived;
                });
        fetches_.push_back({std::move(blocks), task->get_future()});
        jobs.emplace_back([task] { (*task)(); });
    }
    held_.clear();
    context_.workers.submit(std::move(jobs));
}

void LandSupply::receive_blocks() {
    // A block that was loaded at once in the meantime may have changed since, so it has to stay in memory
    // until the copy that is on its way has been thrown away. Up to 512 are on their way, mostly not in
    // memory, and each look in the store is a likely miss of the cache, so they are looked at now and then.
    if (context_.clock.steps() % steps_between_keeping_fetched == 0) {
        for (const Pos block : fetching_) {
            store_.use(block);
        }
    }
    while (!fetches_.empty() && is_ready(fetches_.front().result)) {
        Fetch fetch = std::move(fetches_.front());
        fetches_.pop_front();
        auto arrived = fetch.result.get();
        for (std::size_t index = 0; index < fetch.blocks.size(); ++index) {
            const Pos block = fetch.blocks[index];
            fetching_.erase(block);
            if (arrived && (*arrived)[index] && !store_.find(block)) {
                store_.insert(std::move(*(*arrived)[index]));
            } else {
                store_.load(block);
            }
        }
    }
}

std::deque<LandSupply::Order>::iterator LandSupply::find_order(const Area& chunk) {
    return std::find_if(orders_.begin(), orders_.end(),
                        [&](const Order& order) { return order.chunk == chunk; });
}

void LandSupply::order(const Area& chunk) {
    if (find_order(chunk) != orders_.end()) {
        return;
    }
    std::vector<std::shared_ptr<ChunkWork>> work;
    context_.guard.run("engine", [&] { work = options_.source->order_work(chunk); });
    orders_.push_back({chunk, submit([this, chunk, work = std::move(work)] {
                           NewChunk made = options_.source->make_chunk(chunk);
                           for (const std::shared_ptr<ChunkWork>& piece : work) {
                               piece->run(made);
                           }
                           made.chunk.work = work;
                           return std::optional(PreparedChunk(std::move(made), context_.content));
                       })});
}

/// Joining a chunk needs the blocks around it, and the game's thread should not be the one to read them.
void LandSupply::fetch_surroundings(const Area& chunk) {
    if (options_.waits_for_land) {
        return;
    }
    const bool was_holding = std::exchange(holding_, true);
    for (const Pos block : blocks_of(chunk.grown(chunk_shell))) {
        if (!store_.use(block) && store_.may_be_stored(block)) {
            fetch(block);
        }
    }
    holding_ = was_holding;
    if (!holding_) {
        send_fetches();
    }
}

/// Waits for the chunk, if it is on order, and adds it.
void LandSupply::complete(const Area& chunk) {
    const auto found = find_order(chunk);
    if (found == orders_.end()) {
        return;
    }
    auto result = std::move(found->result);
    orders_.erase(found);
    PreparedChunk prepared = result.get().value();
    if (store_.chunks().at(block_of(chunk.min)).made) {
        new_land_.replace_lost_blocks(prepared);
        return;
    }
    new_land_.add_chunk(prepared);
    laps.lap("chunk joined");
    context_.guard.run("engine", [&] {
        for (const std::shared_ptr<ChunkWork>& piece : prepared.chunk.work) {
            piece->joined(prepared.chunk);
        }
        laps.lap("chunk work");
        options_.source->chunk_added(prepared.chunk, laps);
    });
}

}  // namespace tessalune
