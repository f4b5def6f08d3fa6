#include "engine/world/block_keeper.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>

#include "engine/core/clock.h"
#include "engine/world/world_parts.h"

namespace tessalune {
namespace {

/// Enough for a crowd that walks on; what arrives all at once, as when a crowd joins, wakes within a second.
constexpr std::size_t least_wakes_per_step = 48;
constexpr std::size_t steps_to_wake_all = steps_per_second;
/// Some blocks take long to wake, for the stored entities and the handlers that come with them: once waking
/// has taken this long in a step, the rest waits for the next, unless fewer than the least have woken.
constexpr std::int64_t wake_microseconds_per_step = 4000;
constexpr std::size_t least_wakes_in_a_long_step = 8;
/// The distance of an awaited block that has yet to be measured.
constexpr int unknown_distance = std::numeric_limits<int>::max();

}  // namespace

void BlockKeeper::start(const Options& options) {
    options_ = options;
    parts_.supply.start(options);
    parts_.liquids.start();
}

void BlockKeeper::stop() {
    parts_.supply.stop();
}

void BlockKeeper::step(const std::vector<Pos>& player_blocks) {
    laps.start();
    parts_.supply.receive();
    laps.lap("land in");
    if (player_blocks != player_blocks_) {
        player_blocks_ = player_blocks;
        choose_active_blocks();
    }
    laps.lap("active blocks");
    wake_arrived_blocks();
    laps.lap("waking");
    parts_.metadata.notice_changes();
    parts_.store.tidy();
    laps.lap("writes and unloads");
}

// Players move a block at a time, so only the claims that changed are worked through: those of a crowd
// cover tens of thousands of blocks. A player who steps into the next block drops one claim for another that
// mostly covers the same blocks, and only the blocks that the two do not share are counted.
void BlockKeeper::choose_active_blocks() {
    std::vector<Pos> claims = player_blocks_;
    std::sort(claims.begin(), claims.end());
    std::vector<Pos> added, dropped;
    std::set_difference(claims.begin(), claims.end(), claims_.begin(), claims_.end(),
                        std::back_inserter(added));
    std::set_difference(claims_.begin(), claims_.end(), claims.begin(), claims.end(),
                        std::back_inserter(dropped));
    claims_ = std::move(claims);

    // Each added claim is paired with the nearest dropped one that overlaps it, if any is left.
    std::vector<std::optional<Area>> replaced(added.size()), replacing(dropped.size());
    for (std::size_t index = 0; index < added.size(); ++index) {
        std::optional<std::size_t> nearest;
        int nearest_distance = options_.active_range;
        for (std::size_t other = 0; other < dropped.size(); ++other) {
            const Pos way = added[index] - dropped[other];
            const int distance = std::max({std::abs(way.x), std::abs(way.y), std::abs(way.z)});
            if (!replacing[other] && distance <= nearest_distance) {
                nearest = other;
                nearest_distance = distance;
            }
        }
        if (nearest) {
            replaced[index] = Area::around(dropped[*nearest], options_.active_range);
            replacing[*nearest] = Area::around(added[index], options_.active_range);
        }
    }
    // What passes from one claim to another stays awake.
    for (std::size_t index = 0; index < added.size(); ++index) {
        add_claim(added[index], replaced[index]);
    }
    for (std::size_t index = 0; index < dropped.size(); ++index) {
        drop_claim(dropped[index], replacing[index]);
    }
    sort_awaited(added, dropped);
    wakes_per_step_ = std::max(least_wakes_per_step, awaited_.size() / steps_to_wake_all);
}

void BlockKeeper::add_claim(Pos center, const std::optional<Area>& claimed_already) {
    const Area blocks = Area::around(center, options_.active_range);
    for (const Pos block : blocks.intersection(world_blocks)) {
        if ((!claimed_already || !claimed_already->contains(block)) && ++claimed_[block] == 1 &&
            !is_active(block)) {
            awaited_.emplace_back(unknown_distance, block);
        }
    }
    if (options_.waits_for_land && options_.source) {
        parts_.supply.generate(blocks);
    }
}

void BlockKeeper::drop_claim(Pos center, const std::optional<Area>& claimed_still) {
    for (const Pos block : Area::around(center, options_.active_range).intersection(world_blocks)) {
        if (claimed_still && claimed_still->contains(block)) {
            continue;
        }
        if (const auto found = claimed_.find(block); --found->second == 0) {
            claimed_.erase(found);
            if (is_active(block)) {
                deactivate(block);
            }
        }
    }
}

// Each awaited block keeps its distance to the nearest claim, which only the claims that changed can
// change: an added claim may come nearer, and a block whose nearest claim was dropped looks at all again.
void BlockKeeper::sort_awaited(const std::vector<Pos>& added, const std::vector<Pos>& dropped) {
    std::erase_if(awaited_, [&](const auto& awaited) { return !claimed_.contains(awaited.second); });
    const auto distance = [](Pos block, Pos center) {
        const Pos way = block - center;
        return way.x * way.x + way.y * way.y + way.z * way.z;
    };
    for (auto& [nearest, block] : awaited_) {
        const bool was_nearest_dropped =
            nearest == unknown_distance ||
            std::ranges::any_of(dropped, [&, block = block, nearest = nearest](Pos center) {
                return distance(block, center) == nearest;
            });
        nearest = was_nearest_dropped ? unknown_distance : nearest;
        for (const Pos center : was_nearest_dropped ? claims_ : added) {
            nearest = std::min(nearest, distance(block, center));
        }
    }
    std::sort(awaited_.begin(), awaited_.end());
}

// All are brought in before any wakes, so that what wakes finds its surroundings there. Waking runs the
// packages' handlers and brings the stored entities back, so where the land comes in the background a crowd
// that walks into it wakes its blocks a share at a time, nearest first; where each step waits for the land,
// all wake at once.
void BlockKeeper::wake_arrived_blocks() {
    std::vector<std::pair<int, Pos>> arrived;
    std::vector<std::pair<int, Pos>> waiting;
    const std::size_t most = options_.waits_for_land ? awaited_.size() : wakes_per_step_;
    // The blocks to be read go to the workers together, which start on them while these wake.
    parts_.supply.begin_requests();
    for (const auto& awaited : awaited_) {
        (arrived.size() < most && request(awaited.second) ? arrived : waiting).push_back(awaited);
    }
    parts_.supply.end_requests();
    // What is left waits at the front, nearest first, as it came.
    std::vector<std::pair<int, Pos>> late;
    const Clock& clock = parts_.context.clock;
    const std::int64_t began = clock.work_microseconds();
    std::size_t woken = 0;
    for (const auto& [nearest, block] : arrived) {
        if (!options_.waits_for_land && woken >= least_wakes_in_a_long_step &&
            clock.work_microseconds() - began > wake_microseconds_per_step) {
            late.emplace_back(nearest, block);
        } else if (!is_active(block)) {
            activate(block);
            ++woken;
        }
    }
    late.insert(late.end(), waiting.begin(), waiting.end());
    awaited_ = std::move(late);
}

void BlockKeeper::activate(Pos block) {
    ++activated_;
    BlockRecord& record = *parts_.store.find(block);
    record.active = true;
    parts_.timers.enroll(block, record);
    parts_.actions.enroll(block, record);
    if (on_activated) {
        parts_.context.guard.run("engine", [&] { on_activated(block); });
    }
    parts_.conversions.convert(block, record);
    parts_.actions.catch_up(block, record);
}

void BlockKeeper::deactivate(Pos block) {
    BlockRecord& record = *parts_.store.use(block);
    record.active = false;
    parts_.store.pack_soon(block);
    parts_.timers.dismiss(block, record);
    parts_.actions.dismiss(block, record);
    if (on_deactivated) {
        parts_.context.guard.run("engine", [&] { on_deactivated(block); });
    }
}

const StepLaps& BlockKeeper::land_in_laps() const {
    return parts_.supply.laps;
}

bool BlockKeeper::request(Pos block) {
    return parts_.supply.request(block);
}

bool BlockKeeper::is_active(Pos block) const {
    const BlockRecord* record = parts_.store.find(block);
    return record && record->active;
}

std::string BlockKeeper::object_data(Pos block) const {
    if (const BlockRecord* record = parts_.store.load(block)) {
        return record->object_data;
    }
    const auto& waiting = parts_.store.chunks().at(block).draft.object_data;
    const auto found = waiting.find(block);
    return found == waiting.end() ? std::string() : found->second;
}

void BlockKeeper::set_object_data(Pos block, std::string bytes, Writing writing) {
    if (BlockRecord* record = parts_.supply.load(block)) {
        if (record->object_data != bytes) {
            record->object_data = std::move(bytes);
            if (writing == Writing::soon) {
                parts_.store.mark_unsaved(block);
            } else {
                parts_.store.mark_unsaved_until_save(block);
            }
        }
    } else if (world_blocks.contains(block)) {
        parts_.store.chunks().edit(block).draft.object_data[block] = std::move(bytes);
    }
}

BlockKeeper::Changes BlockKeeper::take_changes() {
    return {.blocks = parts_.store.take_changed(), .metadata = parts_.metadata.end_loans()};
}

BlockKeeper::Counts BlockKeeper::counts() const {
    const BlockStore::Counts& store = parts_.store.counts();
    return {.woken = activated_,
            .written = store.written,
            .unloaded = store.unloaded,
            .written_to_unload = store.written_to_unload};
}

void BlockKeeper::save() {
    parts_.metadata.notice_changes();
    parts_.store.save();
}

}  // namespace tessalune
