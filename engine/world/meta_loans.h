// Game code changes metadata through plain references. This remembers which were given out, and finds out
// from their revisions which were written to.
#pragma once

#include <map>
#include <vector>

#include "engine/world/block_store.h"

namespace tessalune {

class MetaLoans {
public:
    explicit MetaLoans(BlockStore& store) : store_(store) {}

    /// Where the block is not in memory, metadata that belongs to nothing.
    NodeMeta& lend(Pos pos);
    /// Null where it is blank or not in memory.
    const NodeMeta* find(Pos pos) const;

    /// Marks the blocks of the metadata that has changed as unsaved, and keeps the others in memory too.
    void notice_changes();
    /// Ends all loans, and tells which metadata changed during them.
    std::vector<Pos> end_loans();

private:
    struct Loan {
        NodeMeta* meta;
        std::uint64_t noticed_revision;
        bool changed = false;
    };

    BlockStore& store_;
    std::map<Pos, Loan> loans_;
    std::map<Pos, NodeMeta> landless_;
};

}  // namespace tessalune
