// Every village and lone house that new land has met in this world, kept in "qv_all_villages.data" in the
// world folder. A record stays where it is as the table grows, so whoever holds one holds the table's own.
// The file is written from a copy, on a thread of its own, so that a step never waits for the disk.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/value.h"
#include "engine/core/workers.h"
#include "mods/tarrowfold/village_log.h"
#include "mods/village_records/village.h"

namespace tessalune::tarrowfold {

using village_records::VillageRecord;

/// By village id.
using VillageTable = std::map<std::string, VillageRecord, std::less<>>;

constexpr std::string_view village_table_file = "qv_all_villages.data";
constexpr std::string_view generated_map_file = "qv_generated_map.data";

/// What a world file held. A file that could not be read has been moved aside, and the table starts empty.
struct RestoredVillages {
    VillageTable villages;
    Value generated_map;
};
RestoredVillages restore_villages(const std::filesystem::path& folder, const Log& log);

/// Moves a file that cannot be read out of the way, to the first free name "NAME.unreadable",
/// "NAME.unreadable2" and so on beside it, and says so. Nothing is lost and nothing is written over it.
void set_file_aside(const std::filesystem::path& path, const Log& log);

/// Writes the table in the order of saving, on a thread of its own. The game's thread keeps a copy of each
/// record as it last handed it over, and a save hands over only the records that differ from their copies:
/// whoever changed a record and however, the change is found, and a save in which little changed costs the
/// step little. A record's copy shares its replacement list, which is never changed in place.
class VillageTableWriter {
public:
    /// `on_disk` is what the file holds already.
    VillageTableWriter(std::filesystem::path path, const Log& log, const VillageTable& on_disk = {});
    /// Waits for the last change to be written.
    ~VillageTableWriter();

    /// Hands over every record of `villages` that differs from the copy last handed over, new records among
    /// them, and drops those no longer in it. Writes again what a failed write left unwritten.
    void save(const VillageTable& villages);
    /// The same, where only the records of these ids can have changed: the others are not looked at.
    void save_records(const VillageTable& villages, const std::vector<std::string>& ids);
    /// For tests: returns once every change handed over so far is written.
    void wait();

private:
    /// Null for a record taken out of the table.
    using Record = std::shared_ptr<const VillageRecord>;
    using Records = std::map<std::string, Record, std::less<>>;

    /// Whether `village` differs from its copy; if so the copy becomes the village, and goes to `changes`.
    /// The copy it replaces goes to `retired`.
    static void take_over(Records::iterator held, const VillageRecord& village, Records& changes,
                          std::vector<Record>& retired);
    /// `retired` are copies that the game's thread no longer holds: they are let go on the writing thread.
    void hand_over(Records&& changes, std::vector<Record> retired);
    void write_pending();

    std::filesystem::path path_;
    const Log& log_;
    /// Only the game's thread: each record as last handed over.
    Records handed_;
    std::mutex mutex_;
    /// Handed over and not yet written, the newest of each record.
    Records pending_;
    std::vector<Record> retired_;
    bool is_job_queued_ = false;
    // Only the writing thread touches these: each record's stored text, the whole text last written, and
    // whether the file lags behind the texts (since a change, or a write that failed).
    std::map<std::string, std::string, std::less<>> record_texts_;
    std::string written_;
    bool is_behind_ = true;
    // Last, so that it stops before what its job reads goes.
    Workers thread_{1};
};

}  // namespace tessalune::tarrowfold
