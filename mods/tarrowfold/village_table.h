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

/// Writes the table in the order of saving; a newer copy takes the place of one not yet written, and a copy
/// that reads as the file last written is not written again.
class VillageTableWriter {
public:
    /// `on_disk` is what the file holds already.
    VillageTableWriter(std::filesystem::path path, const Log& log, VillageTable on_disk = {});
    /// Waits for the last copy to be written.
    ~VillageTableWriter();

    void save(const VillageTable& villages);
    /// Only these records can have changed since the last whole copy: the file gets them, and the others
    /// as that copy had them. Far cheaper than a whole copy when the table is large; nobody may change
    /// them once handed over.
    void save_records(std::vector<std::shared_ptr<const VillageRecord>> records);
    /// For tests: returns once every copy handed over so far is written.
    void wait();

private:
    void write_pending();

    std::filesystem::path path_;
    const Log& log_;
    std::mutex mutex_;
    std::unique_ptr<VillageTable> pending_;
    /// Newer than `pending_`, in the order of saving.
    std::vector<std::shared_ptr<const VillageRecord>> pending_records_;
    // Only the writing thread touches these: the table as last handed over, the stored text of each of its
    // records that has not changed since it was last written, and the whole text last written.
    std::map<std::string, std::shared_ptr<const VillageRecord>, std::less<>> table_;
    std::map<std::string, std::string, std::less<>> record_texts_;
    std::string written_;
    bool is_job_queued_ = false;
    // Last, so that it stops before what its job reads goes.
    Workers thread_{1};
};

}  // namespace tessalune::tarrowfold
