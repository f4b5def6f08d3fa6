#include "mods/tarrowfold/village_table.h"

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
        if (!stored || (!stored->is_map() && !stored->is_nothing())) {
            log.error("[tarrowfold] {} holds no table of villages", village_table_file);
            is_unreadable = true;
        } else {
            for (const auto& [id, entry] : stored->entries()) {
                std::string reason;
                std::optional<VillageRecord> village = village_records::village_from_value(entry, &reason);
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

namespace {

std::map<std::string, std::shared_ptr<const VillageRecord>, std::less<>> shared(VillageTable table) {
    std::map<std::string, std::shared_ptr<const VillageRecord>, std::less<>> records;
    for (auto& [id, village] : table) {
        records.emplace(id, std::make_shared<const VillageRecord>(std::move(village)));
    }
    return records;
}

}  // namespace

VillageTableWriter::VillageTableWriter(std::filesystem::path path, const Log& log, VillageTable on_disk)
    : path_(std::move(path)), log_(log), table_(shared(std::move(on_disk))) {}

VillageTableWriter::~VillageTableWriter() {
    wait();
}

void VillageTableWriter::save(const VillageTable& villages) {
    auto copy = std::make_unique<VillageTable>(villages);
    const std::scoped_lock lock(mutex_);
    pending_ = std::move(copy);
    pending_records_.clear();
    if (!is_job_queued_) {
        is_job_queued_ = true;
        thread_.submit([this] { write_pending(); });
    }
}

void VillageTableWriter::save_records(std::vector<std::shared_ptr<const VillageRecord>> records) {
    const std::scoped_lock lock(mutex_);
    std::ranges::move(records, std::back_inserter(pending_records_));
    if (!is_job_queued_) {
        is_job_queued_ = true;
        thread_.submit([this] { write_pending(); });
    }
}

void VillageTableWriter::wait() {
    thread_.wait_until_idle();
}

void VillageTableWriter::write_pending() {
    std::unique_ptr<VillageTable> villages;
    std::vector<std::shared_ptr<const VillageRecord>> records;
    {
        const std::scoped_lock lock(mutex_);
        villages = std::move(pending_);
        records = std::exchange(pending_records_, {});
        is_job_queued_ = false;
    }
    if (villages) {
        table_ = shared(std::move(*villages));
        record_texts_.clear();
    }
    for (std::shared_ptr<const VillageRecord>& record : records) {
        std::string id = record->id();
        record_texts_.erase(id);
        table_.insert_or_assign(std::move(id), std::move(record));
    }
    // Most saves change a village or two of many: the others are written as they were last time.
    ValueWriter out(written_.size());
    out.begin_map();
    for (const auto& [id, village] : table_) {
        auto known = record_texts_.find(id);
        if (known == record_texts_.end()) {
            known = record_texts_.emplace(id, serialize(village_records::to_value(*village))).first;
        }
        out.key(id);
        out.stored(known->second);
    }
    out.end_map();
    std::string text = out.take();
    if (text == written_) {
        return;
    }
    try {
        replace_file(path_, text);
        written_ = std::move(text);
    } catch (const Error& error) {
        // The table in memory is whole; the next save writes it again.
        log_.error("[tarrowfold] {} could not be written: {}", path_.filename().string(), error.what());
    }
}

}  // namespace tessalune::tarrowfold
