// The database as it lies on the disk: one SQLite file in a folder that only one process may hold.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/database.h"
#include "engine/storage/sqlite.h"

namespace tessalune {

using RecordKey = std::pair<Table, std::string>;

/// What one transaction writes.
struct RecordBatch {
    struct Damaged {
        RecordKey key;
        std::string packed, reason;
    };

    /// Nothing removes the record.
    std::map<RecordKey, std::optional<std::string>> records;
    std::vector<Damaged> damaged;

    bool empty() const { return records.empty() && damaged.empty(); }
    /// Takes over the changes of a later batch, and leaves that empty.
    void absorb(RecordBatch& later);
};

class RecordFile {
public:
    explicit RecordFile(const std::filesystem::path& folder);

    // For any thread, and never held up by a write.

    /// The record as it is stored: compressed, with a checksum.
    std::optional<std::string> read_packed(const RecordKey& key);
    std::vector<std::string> keys(Table table);

    /// All or nothing. For one thread at a time.
    void write(const RecordBatch& batch);

private:
    /// The system lets go of it when the process ends, however it ends.
    class FolderLock {
    public:
        explicit FolderLock(const std::filesystem::path& folder);
        FolderLock(const FolderLock&) = delete;
        ~FolderLock();

    private:
        int descriptor_;
    };

    void write_rows(const RecordBatch& batch);

    FolderLock lock_;
    Sqlite writer_;
    std::mutex reader_mutex_;
    Sqlite reader_;
    Sqlite::Statement select_;
};

}  // namespace tessalune
