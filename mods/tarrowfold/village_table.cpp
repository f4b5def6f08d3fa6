/*
 * Reads the stored villages back at the start and writes the table again as they change. A save
 * compares the records with the copies in handed_ and puts what differs into pending_; a job on
 * the writing thread takes that, renews the texts of those records alone and joins all the texts
 * into the new file. handed_ needs no lock, as the writing thread does not touch it, while the
 * mutex guards pending_, retired_ and is_job_queued_, which both threads change.
 */
#include "mods/tarrowfold/village_table.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/core/error.h"
#include "engine/core/files.h"

namespace tessalune::tarrowfold {
namespace {

/// Hundreds of thousands of villages.
constexpr std::size_t max_file_size = std::size_t{1} << 30;  // bytes

/// The whole text, or nothing when there is no file or it cannot be read.
std::optional<std::string> read_world_file(const std::filesystem::path& path, const Log& log,
                                           bool* is_unreadable) {
    try {
        return read_file(path, max_file_size);
    } catch (const Error& error) {
        // The flag tells a file that failed to read from one that is not there: both give no text,
        // but only the first is to be moved aside.
        log.error("[tarrowfold] {} cannot be read: {}", path.filename().string(), error.what());
        *is_unreadable = true;
        return std::nullopt;
    }
}

}  // namespace

void set_file_aside(const std::filesystem::path& path, const Log& log) {
    std::error_code failure;
    for (int attempt = 1; attempt < 1000; ++attempt) {
        std::filesystem::path aside = path;
        aside += attempt == 1 ? std::string(".unreadable") : fmt::format(".unreadable{}", attempt);
        // A rename can replace an existing file, so a taken name is passed over first. If the
        // rename itself fails, no further names are tried.
        if (std::filesystem::exists(aside, failure)) {
            continue;
        }
        std::filesystem::rename(path, aside, failure);
        if (failure) {
            break;
        }
        log.error("[tarrowfold] {} was moved aside to {}", path.filename().string(),
                  aside.filename().string());
        return;
    }
    log.error("[tarrowfold] {} could not be moved aside: {}", path.filename().string(), failure.message());
}

RestoredVillages restore_villages(const std::filesystem::path& folder, const Log& log) {
    RestoredVillages restored;
    const std::filesystem::path table_path = folder / village_table_file;
    bool is_unreadable = false;
    const std::optional<std::string> text = read_world_file(table_path, log, &is_unreadable);
    if (text) {
        const std::optional<Value> stored = deserialize(*text);
        // A stored nothing counts as an empty table, and its file stays where it is.
        if (!stored || (!stored->is_map() && !stored->is_nothing())) {
            log.error("[tarrowfold] {} holds no table of villages", village_table_file);
            is_unreadable = true;
        } else {
            for (const auto& [id, entry] : stored->entries()) {
                std::string reason;
                std::optional<VillageRecord> village = village_records::village_from_value(entry, &reason);
                // The key must equal the id that the record itself gives. One bad entry does not
                // cost the others: they are still restored, although the whole file is then moved
                // aside.
                if (!village || village->id() != id) {
                    log.error("[tarrowfold] The village {} of {} is left out: {}", id, village_table_file,
                              village ? "its centre is not its id" : reason);
                    // The file is kept as it was, so that the village can still be mended by hand.
                    is_unreadable = true;
                    continue;
                }
                restored.villages.emplace(id, std::move(*village));
            }
        }
    }
    if (is_unreadable) {
        set_file_aside(table_path, log);
    }

    // Only ever read; a damaged one shows no tiles.
    bool is_map_unreadable = false;
    if (const std::optional<std::string> map_text =
            read_world_file(folder / generated_map_file, log, &is_map_unreadable)) {
        const std::optional<Value> map = deserialize(*map_text);
        if (map && map->is_map()) {
            restored.generated_map = *map;
        } else {
            log.error("[tarrowfold] {} holds no map of tiles", generated_map_file);
        }
    }
    return restored;
}

// handed_ and pending_ share one copy of each record. No job is queued yet, so pending_ can be
// filled without the lock, and nothing is written before the first save.
VillageTableWriter::VillageTableWriter(std::filesystem::path path, const Log& log,
                                       const VillageTable& on_disk)
    : path_(std::move(path)), log_(log) {
    // The first write needs the text of every record.
    for (const auto& [id, village] : on_disk) {
        const Record& copy =
            handed_.emplace(id, std::make_shared<const VillageRecord>(village)).first->second;
        pending_.emplace(id, copy);
    }
}

// Only a save queues a job, so a write that fails during this wait is not tried again.
VillageTableWriter::~VillageTableWriter() {
    wait();
}

void VillageTableWriter::take_over(Records::iterator held, const VillageRecord& village, Records& changes,
                                   std::vector<Record>& retired) {
    if (*held->second == village) {
        // Each chunk that joins gives its villages a new list that reads as the old, which every later save
        // would read through: the copy takes the record's own.
        if (!held->second->to_add_data.replacements.is_shared_with(village.to_add_data.replacements)) {
            retired.push_back(std::exchange(held->second, std::make_shared<const VillageRecord>(village)));
        }
        return;
    }
    // The old copy is kept in `retired` rather than dropped here, since the last holder of a copy
    // pays for freeing it.
    retired.push_back(std::exchange(held->second, std::make_shared<const VillageRecord>(village)));
    changes.insert_or_assign(held->first, held->second);
}

void VillageTableWriter::save(const VillageTable& villages) {
    // Both tables are in the order of their ids, so they are walked side by side.
    Records changes;
    std::vector<Record> retired;
    auto held = handed_.begin();
    // With copies a, c, d and villages b, c, the walk marks a as removed, adds b and compares c;
    // the loop after it marks d as removed. A null in `changes` stands for a removal.
    for (const auto& [id, village] : villages) {
        while (held != handed_.end() && held->first < id) {
            changes.insert_or_assign(held->first, nullptr);
            held = handed_.erase(held);
        }
        if (held == handed_.end() || held->first != id) {
            // `held` now points at the new copy, and the step at the end of the loop brings it
            // back to the one it stood at before.
            held = handed_.emplace_hint(held, id, std::make_shared<const VillageRecord>(village));
            changes.insert_or_assign(id, held->second);
        } else {
            take_over(held, village, changes, retired);
        }
        ++held;
    }
    while (held != handed_.end()) {
        changes.insert_or_assign(held->first, nullptr);
        held = handed_.erase(held);
    }
    hand_over(std::move(changes), std::move(retired));
}

void VillageTableWriter::save_records(const VillageTable& villages, const std::vector<std::string>& ids) {
    Records changes;
    std::vector<Record> retired;
    for (const std::string& id : ids) {
        const auto village = villages.find(id);
        // An id that is not in the table is skipped, not taken as a removal; only a full save
        // finds removed villages.
        if (village == villages.end()) {
            continue;
        }
        auto held = handed_.find(id);
        if (held == handed_.end()) {
            held = handed_.emplace(id, std::make_shared<const VillageRecord>(village->second)).first;
            changes.insert_or_assign(id, held->second);
        } else {
            take_over(held, village->second, changes, retired);
        }
    }
    hand_over(std::move(changes), std::move(retired));
}

void VillageTableWriter::hand_over(Records&& changes, std::vector<Record> retired) {
    const std::scoped_lock lock(mutex_);
    // A newer change replaces one still waiting, a removal included, so a record saved twice
    // before the job runs is written once, as it last was.
    for (auto& [id, record] : changes) {
        pending_.insert_or_assign(id, std::move(record));
    }
    std::ranges::move(retired, std::back_inserter(retired_));
    // Even with nothing new: a write that failed is tried again.
    if (!is_job_queued_) {
        is_job_queued_ = true;
        thread_.submit([this] { write_pending(); });
    }
}

void VillageTableWriter::wait() {
    thread_.wait_until_idle();
}

void VillageTableWriter::write_pending() {
    Records changes;
    std::vector<Record> retired;
    {
        // The lock is held only for the exchange, not while texts are made or the file is written.
        // Clearing the flag together with taking the changes means that a save arriving later
        // queues a new job, so no change is left behind without one.
        const std::scoped_lock lock(mutex_);
        changes = std::exchange(pending_, {});
        retired = std::exchange(retired_, {});
        is_job_queued_ = false;
    }
    // Freeing a large village's copy takes long enough to be kept off the game's thread.
    retired.clear();
    for (const auto& [id, record] : changes) {
        if (record) {
            record_texts_.insert_or_assign(id, serialize(village_records::to_value(*record)));
        } else {
            record_texts_.erase(id);
        }
        is_behind_ = true;
    }
    changes.clear();
    if (!is_behind_) {
        return;
    }
    ValueWriter out(written_.size());
    out.begin_map();
    for (const auto& [id, text] : record_texts_) {
        out.key(id);
        out.stored(text);
    }
    out.end_map();
    std::string text = out.take();
    // A record changed and then changed back between two jobs gives the same text again, and the
    // disk is spared.
    if (text == written_) {
        is_behind_ = false;
        return;
    }
    try {
        replace_file(path_, text);
        // Set only once the file is replaced. After a failure is_behind_ stays true, which lets
        // the next job past the early return even if no record has changed.
        written_ = std::move(text);
        is_behind_ = false;
    } catch (const Error& error) {
        // The table in memory is whole, and so are the texts here; the next save writes them again.
        log_.error("[tarrowfold] {} could not be written: {}", path_.filename().string(), error.what());
    }
}

}  // namespace tessalune::tarrowfold
