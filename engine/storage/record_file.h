// The database as it lies on the disk: one SQLite file in a folder that only one process may hold.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/database.h"
#include "engine/storage/sqlite.h"

namespace tessalune {

using RecordKey = std::pair<Table, std::string>;

/// Bytes that are made when they are first asked for, on whichever thread asks, from a copy of what they
/// describe that nothing else changes: whoever puts them spends no time on making them.
class LaterBytes {
public:
    LaterBytes(std::function<std::string()> make, std::size_t expected_size)
        : make_(std::move(make)), expected_size_(expected_size) {}

    const std::string& get();
    /// About how many bytes they will come to, before they are made.
    std::size_t expected_size() const { return expected_size_; }

private:
    std::once_flag made_;
    std::function<std::string()> make_;
    std::string bytes_;
    std::size_t expected_size_;
};

/// What one transaction writes.
struct RecordBatch {
    struct Damaged {
        RecordKey key;
        std::string packed, reason;
    };

    struct Record {
        /// Nothing removes the record, unless it has bytes to come.
        std::optional<std::string> bytes;
        /// Whether the bytes are compressed already, as the file keeps them.
        bool packed = false;
        /// Instead of `bytes`: uncompressed bytes still to be made.
        std::shared_ptr<LaterBytes> later;

        bool exists() const { return bytes || later; }
    };

    std::map<RecordKey, Record> records;
    std::vector<Damaged> damaged;

    bool empty() const { return records.empty() && damaged.empty(); }
    /// Takes over the changes of a later batch, and leaves that empty.
    void absorb(RecordBatch& later);
};

class RecordFile {
public:
    /// Throws Error for a file that is plainly not a world's database, of a newer format, or in use.
    explicit RecordFile(const std::filesystem::path& folder);

    // For any thread, and never held up by a write.

    /// The record as it is stored: compressed, with a checksum.
    std::optional<std::string> read_packed(const RecordKey& key);
    /// Read from the records themselves, and held against their index: a damaged index leaves records out
    /// without a word from SQLite. Where the two disagree, the keys of both, and the records are read
    /// without the index from then on.
    std::vector<std::string> keys(Table table);
    /// Whether the file was there, but empty: SQLite takes that for a new database.
    bool was_empty() const { return was_empty_; }
    /// Why the index was found wrong, once; then nothing.
    std::optional<std::string> take_index_damage();
    /// From now on a record that the index does not find is looked for without it. For a damaged file.
    void distrust_index();

    /// All or nothing. For one thread at a time. Throws DamagedFile if the file turns out to be damaged.
    void write(const RecordBatch& batch);
    /// Looks the whole file over, and throws DamagedFile for damage. For the writing thread.
    void check();
    /// From now on, writes go to a new file beside this one, which nothing reads, so that a file found
    /// damaged stays as it is and whatever was to be saved is kept. Gives the new file. For the writing
    /// thread.
    std::filesystem::path divert_writes();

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

    void write_rows(Sqlite& target, const RecordBatch& batch);

    std::filesystem::path folder_;
    FolderLock lock_;
    bool was_empty_;
    Sqlite writer_;
    std::optional<Sqlite> diverted_;
    std::mutex reader_mutex_;
    Sqlite reader_;
    Sqlite::Statement select_;
    /// The same, through the records alone, slow as that is: for what the index does not find in a damaged
    /// file.
    Sqlite::Statement scan_;
    bool index_is_damaged_ = false;
    std::optional<std::string> index_damage_;
};

}  // namespace tessalune
