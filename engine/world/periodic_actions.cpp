#include "engine/world/periodic_actions.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/clock.h"
#include "engine/core/random.h"

namespace tessalune {

namespace {

/// From here on, drawing the gaps between the lucky nodes is cheaper than looking at every node.
constexpr int rare_chance = 16;

}  // namespace

std::size_t PeriodicActions::Entry::turn_of(Pos block) const {
    return mix_seed(salt, block) % static_cast<std::uint64_t>(interval_steps);
}

void PeriodicActions::Entry::enlist(Pos block) {
    std::vector<Pos>& turn = turns[turn_of(block)];
    if (const auto place = std::lower_bound(turn.begin(), turn.end(), block);
        place == turn.end() || *place != block) {
        turn.insert(place, block);
    }
}

void PeriodicActions::Entry::strike_off(Pos block) {
    std::vector<Pos>& turn = turns[turn_of(block)];
    if (const auto place = std::lower_bound(turn.begin(), turn.end(), block);
        place != turn.end() && *place == block) {
        turn.erase(place);
    }
}

bool PeriodicActions::Entry::concerns(Pos block, const BlockRecord& record) const {
    const Area area = nodes_of(block);
    return area.max.y >= action.min_y && area.min.y <= action.max_y && record.holds_any(nodes);
}

void PeriodicActions::add(PeriodicAction action) {
    entries_.push_back({.package = std::string(context_.guard.package()),
                        .lap_name = fmt::format("actions {}", context_.guard.package()),
                        .nodes = context_.content.node_set(action.nodes),
                        .neighbors = context_.content.node_set(action.neighbors),
                        .interval_steps = std::max(round_to_int(action.interval * steps_per_second), 1),
                        .salt = entries_.size()});
    entries_.back().turns.resize(entries_.back().interval_steps);
    entries_.back().action = std::move(action);
    for (const auto& [block, voxels] : store_.map().blocks()) {
        if (const BlockRecord& record = *store_.find(block); record.active) {
            enroll(block, record);
        }
    }
}

// A block holds a few kinds of node, and most actions act on none of them. The table is made at the first
// look after actions were added, since the sets of nodes that are named before the content is frozen are
// filled anew as it freezes, and blocks come only after that.
std::vector<std::size_t> PeriodicActions::entries_acting_on(const BlockRecord& record) {
    if (indexed_entries_ != entries_.size()) {
        indexed_entries_ = entries_.size();
        acting_on_.assign(context_.content.id_count(), {});
        for (std::size_t index = 0; index < entries_.size(); ++index) {
            for (std::size_t id = 0; id < acting_on_.size(); ++id) {
                if (entries_[index].nodes.contains(static_cast<ContentId>(id))) {
                    acting_on_[id].push_back(index);
                }
            }
        }
    }
    std::vector<std::size_t> entries;
    for (const ContentId id : record.ids) {
        if (id < acting_on_.size()) {
            entries.insert(entries.end(), acting_on_[id].begin(), acting_on_[id].end());
        }
    }
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return entries;
}

void PeriodicActions::enroll(Pos block, const BlockRecord& record) {
    for (const std::size_t index : entries_acting_on(record)) {
        if (Entry& entry = entries_[index]; entry.concerns(block, record)) {
            entry.enlist(block);
        }
    }
}

void PeriodicActions::catch_up(Pos block, BlockRecord& record) {
    if (!record.asleep_since) {
        return;
    }
    const std::int64_t slept = context_.clock.steps() - *std::exchange(record.asleep_since, std::nullopt);
    store_.mark_unsaved(block);
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        const Entry& entry = entries_[index];
        const std::int64_t missed = slept / entry.interval_steps;
        if (entry.action.catch_up && missed > 0 && entry.concerns(block, record)) {
            run(entry, block, static_cast<int>(entry.action.chance / missed));
        }
    }
}

void PeriodicActions::dismiss(Pos block, BlockRecord& record) {
    for (const std::size_t index : entries_acting_on(record)) {
        if (Entry& entry = entries_[index]; entry.concerns(block, record)) {
            entry.strike_off(block);
            if (entry.action.catch_up) {
                record.asleep_since = context_.clock.steps();
                store_.mark_unsaved(block);
            }
        }
    }
}

// Actions may enroll blocks and add actions while they run; neither disturbs these loops.
void PeriodicActions::step(StepLaps& laps) {
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        const Entry& entry = entries_[index];
        const auto now = static_cast<std::size_t>(context_.clock.steps() % entry.interval_steps);
        const std::vector<Pos> blocks = entry.turns[now];
        for (const Pos block : blocks) {
            run(entry, block, entry.action.chance);
        }
        laps.lap(entry.lap_name);
    }
}

// The nodes are drawn first, so that what an action grows is not acted on in the same run.
void PeriodicActions::run(const Entry& entry, Pos block, int chance) {
    const Map& map = store_.map();
    const PeriodicAction& action = entry.action;
    // The block itself mostly holds the neighbours, and saves the look at the 26 around it.
    if (!action.neighbors.empty() && !store_.may_hold({block, block}, entry.neighbors) &&
        !store_.may_hold(Area::around(block, 1), entry.neighbors)) {
        return;
    }
    for (const int index : draw_nodes(*map.find(block), entry.nodes, chance)) {
        const Pos pos = node_in_block(block, index);
        const Node node = map.node(pos);
        if (entry.nodes.contains(node) && pos.y >= action.min_y && pos.y <= action.max_y &&
            (action.neighbors.empty() || has_neighbor(*map.find(block), pos, entry.neighbors))) {
            context_.guard.run(entry.package, [&] { action.action(pos, node); });
        }
    }
}

std::vector<int> PeriodicActions::draw_nodes(const Block& block, NodeSet nodes, int chance) {
    Random& random = context_.random;
    std::vector<int> drawn;
    if (chance < rare_chance) {
        for (int index = 0; index < block_volume; ++index) {
            if (nodes.contains(block.get(index).id) && random.one_in(chance)) {
                drawn.push_back(index);
            }
        }
        return drawn;
    }
    const double log_of_miss = std::log1p(-1.0 / chance);
    // A gap that reaches past the block ends the draw, so none need be longer, and each fits an int.
    const auto gap = [&] {
        return static_cast<int>(
            std::min<double>(block_volume, std::floor(std::log1p(-random.real()) / log_of_miss)));
    };
    for (int index = gap(); index < block_volume; index += 1 + gap()) {
        if (nodes.contains(block.get(index).id)) {
            drawn.push_back(index);
        }
    }
    return drawn;
}

// Most nodes lie inside their block, and their neighbours are read from it without asking the map.
bool PeriodicActions::has_neighbor(const Block& block, Pos pos, NodeSet neighbors) const {
    const Pos local = pos - block_of(pos) * block_size;
    const auto inside = [](int coordinate) { return coordinate > 0 && coordinate < block_size - 1; };
    if (!inside(local.x) || !inside(local.y) || !inside(local.z)) {
        for (const Pos other : Area::around(pos, 1)) {
            if (other != pos && neighbors.contains(store_.map().voxel(other).id)) {
                return true;
            }
        }
        return false;
    }
    if (block.is_uniform()) {
        return neighbors.contains(block.get(0).id);
    }
    const int center = index_in_block(local);
    for (const int dz : {-block_size * block_size, 0, block_size * block_size}) {
        for (const int dy : {-block_size, 0, block_size}) {
            for (const int dx : {-1, 0, 1}) {
                const int offset = dz + dy + dx;
                if (offset != 0 && neighbors.contains(block.get(center + offset).id)) {
                    return true;
                }
            }
        }
    }
    return false;
}

}  // namespace tessalune
