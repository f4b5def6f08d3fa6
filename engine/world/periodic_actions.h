// Runs the periodic actions. Each knows the active blocks that hold its nodes, and gives every one of them
// a fixed turn within its interval, so the work is spread evenly over the steps.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/step_laps.h"
#include "engine/world/block_store.h"

namespace tessalune {

class PeriodicActions {
public:
    PeriodicActions(const WorldContext& context, BlockStore& store) : context_(context), store_(store) {}

    void add(PeriodicAction action);

    /// The block has become active, or is active and holds a new kind of node.
    void enroll(Pos block, const BlockRecord& record);
    /// Makes up for the runs that a newly active block slept through.
    void catch_up(Pos block, BlockRecord& record);
    /// The block is no longer active.
    void dismiss(Pos block, BlockRecord& record);

    /// Each action's run is a lap of its own, named for its package.
    void step(StepLaps& laps);

private:
    struct Entry {
        PeriodicAction action;
        std::string package;
        /// "actions " and the package's name.
        std::string lap_name;
        NodeSet nodes, neighbors;
        int interval_steps;
        std::uint64_t salt;
        /// For each step of the interval, the blocks whose turn comes then, in order. A crowd keeps tens of
        /// thousands of blocks active, which come and go by the hundred in a step: a turn holds few of them,
        /// and a short sorted list is quicker to keep than one tree of them all.
        std::vector<std::vector<Pos>> turns;

        std::size_t turn_of(Pos block) const;
        bool concerns(Pos block, const BlockRecord& record) const;
        void enlist(Pos block);
        void strike_off(Pos block);
    };

    /// In order, each once: those whose nodes include one of the ids that the block lists.
    std::vector<std::size_t> entries_acting_on(const BlockRecord& record);
    void run(const Entry& entry, Pos block, int chance);
    std::vector<int> draw_nodes(const Block& block, NodeSet nodes, int chance);
    bool has_neighbor(const Block& block, Pos pos, NodeSet neighbors) const;

    WorldContext context_;
    BlockStore& store_;
    std::deque<Entry> entries_;
    /// By node id, the entries that act on that node, for the first `indexed_entries_`.
    std::vector<std::vector<std::size_t>> acting_on_;
    std::size_t indexed_entries_ = 0;
};

}  // namespace tessalune
