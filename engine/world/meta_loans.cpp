/*
 * Lends out metadata by reference and later compares revisions to see what was written to. A loan
 * points into the block's record, so the block has to stay in memory until `end_loans`; writes
 * made after that go unnoticed.
 */
#include "engine/world/meta_loans.h"

namespace tessalune {

namespace {

std::uint64_t revision_of(const NodeMeta& meta) {
    // Metadata revision 2 with inventory revision 5 gives 2 * 2^32 + 5, so a step in either shows.
    return std::uint64_t{meta.revision()} << 32 | meta.inventory.revision();
}

}  // namespace

NodeMeta& MetaLoans::lend(Pos pos) {
    const Content& content = store_.map().content();
    BlockRecord* record = store_.find(block_of(pos));
    if (!record) {
        return landless_.try_emplace(pos, content).first->second;
    }
    NodeMeta& meta = record->metadata.try_emplace(index_in_block(pos), content).first->second;
    // A second loan of the same node keeps the first revision, so writes made in between still
    // count.
    loans_.try_emplace(pos, Loan{&meta, revision_of(meta)});
    return meta;
}

const NodeMeta* MetaLoans::find(Pos pos) const {
    const BlockRecord* record = store_.find(block_of(pos));
    if (!record) {
        return nullptr;
    }
    const auto found = record->metadata.find(index_in_block(pos));
    return found == record->metadata.end() || found->second.is_blank() ? nullptr : &found->second;
}

void MetaLoans::notice_changes() {
    for (auto& [pos, loan] : loans_) {
        store_.use(block_of(pos));
        if (const std::uint64_t revision = revision_of(*loan.meta); revision != loan.noticed_revision) {
            loan.noticed_revision = revision;
            loan.changed = true;
            store_.mark_unsaved(block_of(pos));
        }
    }
}

std::vector<Pos> MetaLoans::end_loans() {
    notice_changes();
    std::vector<Pos> changed;
    for (const auto& [pos, loan] : loans_) {
        if (loan.changed) {
            changed.push_back(pos);
        }
        if (loan.meta->is_blank()) {
            // Lending creates blank metadata; what is still blank is removed again.
            store_.find(block_of(pos))->metadata.erase(index_in_block(pos));
        }
    }
    loans_.clear();
    landless_.clear();
    return changed;
}

}  // namespace tessalune
