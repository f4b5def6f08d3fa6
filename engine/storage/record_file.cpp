/*
 * Keeps the records in SQLite through two connections: one writes, and the other serves reads
 * under a mutex, which the write-ahead log lets run beside a write. Opening locks the folder,
 * makes the tables if the file is new and prepares the reading statements. Batches are merged with
 * absorb while they wait, and each write is one transaction. Once damage is known, reads fall back
 * from the index to the records themselves; after divert_writes, batches go to another file while
 * reads stay with the first.
 */
#include "engine/storage/record_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <system_error>

#include "engine/core/bytes.h"
#include "engine/core/error.h"

namespace tessalune {

namespace {

constexpr int format_version = 1;
constexpr const char* file_name = "world.sqlite";
/// Where the saves go once the world's file is found damaged.
constexpr const char* unsaved_file_name = "world-unsaved.sqlite";
constexpr const char* file_name_stem = "world-unsaved";

/// Each page is checked as it is read, so that damage is found before anything is written over it.
Sqlite checked_connection(const std::filesystem::path& file) {
    Sqlite connection(file);
    connection.execute("PRAGMA cell_size_check = ON");
    return connection;
}

Sqlite open_for_writing(const std::filesystem::path& file) {
    Sqlite connection = checked_connection(file);
    int version = 0;
    try {
        version = connection.ask_number("PRAGMA user_version");
    } catch (const Error& fault) {
        throw Error("the world cannot be opened, and nothing in it has been changed: {}", fault.what());
    }
    if (version > format_version) {
        throw Error("{} was saved by a newer version of the game (format {})", file.string(), version);
    }
    if (version < format_version) {
        // SQLite gives version 0 for a new file and also for a database that never set one, so the
        // presence of tables tells them apart. The version is set in the same transaction as the
        // tables, or a half-made file would be refused here next time.
        if (connection.ask_number("SELECT count(*) FROM sqlite_schema") > 0) {
            throw Error("{} is not a world's database", file.string());
        }
        // There is nothing to lose yet, so making the tables need not wait for the disk.
        connection.execute(
            fmt::format("PRAGMA synchronous = OFF; PRAGMA journal_mode = WAL; BEGIN;"
                        "CREATE TABLE records (kind INTEGER, key BLOB, packed BLOB, PRIMARY KEY (kind, key));"
                        "CREATE TABLE damaged (kind INTEGER, key BLOB, packed BLOB, reason BLOB);"
                        "PRAGMA user_version = {}; COMMIT",
                        format_version));
    }
    return connection;
}

bool is_empty_file(const std::filesystem::path& file) {
    std::error_code failure;
    return std::filesystem::is_regular_file(file, failure) && std::filesystem::file_size(file, failure) == 0;
}

}  // namespace

// Callers that come while the bytes are being made wait for them. If making them throws, the flag
// stays unset and the next call tries again; once made they never change, so the reference needs
// no lock.
const std::string& LaterBytes::get() {
    std::call_once(made_, [this] {
        bytes_ = make_();
        // What they were made from may be large, and is of no more use.
        make_ = nullptr;
    });
    return bytes_;
}

// Merging moves over only the keys that the later batch lacks, so the later change wins: a=1, b=1
// absorbing a=2 gives a=2, b=1. A removal is a record too, and so hides older bytes in the same
// way.
void RecordBatch::absorb(RecordBatch& later) {
    later.records.merge(records);
    records = std::move(later.records);
    damaged.insert(damaged.end(), later.damaged.begin(), later.damaged.end());
    later = {};
}

RecordFile::FolderLock::FolderLock(const std::filesystem::path& folder) {
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    descriptor_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor_ < 0) {
        throw Error("cannot open the world folder {}: {}", folder.string(),
                    failure ? failure.message() : std::generic_category().message(errno));
    }
    if (flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
        // The destructor does not run for a constructor that throws, so the descriptor is closed
        // here.
        close(descriptor_);
        throw Error("the world in {} is in use by another process", folder.string());
    }
}

RecordFile::FolderLock::~FolderLock() {
    close(descriptor_);
}

// Members are made in the order in which the class declares them, and that order matters: the lock
// comes before any look at the file, the test for emptiness before the writer fills it, and the
// writer's tables before the statements that name them.
RecordFile::RecordFile(const std::filesystem::path& folder)
    : folder_(folder),
      lock_(folder),
      was_empty_(is_empty_file(folder / file_name)),
      writer_(open_for_writing(folder / file_name)),
      reader_(checked_connection(folder / file_name)),
      select_(reader_, "SELECT packed FROM records WHERE kind = ? AND key = ?"),
      scan_(reader_, "SELECT packed FROM records NOT INDEXED WHERE kind = ? AND key = ?") {}

std::optional<std::string> RecordFile::read_packed(const RecordKey& key) {
    const std::lock_guard lock(reader_mutex_);
    // What the index does not find, or cannot read, may still be there once the file is known to be damaged.
    try {
        if (select_.with(static_cast<int>(key.first), key.second).next()) {
            std::string packed = select_.bytes(0);
            select_.finish();
            return packed;
        }
        if (!index_is_damaged_) {
            return std::nullopt;
        }
    } catch (const DamagedFile&) {
        // The first damage goes out to the caller. Database::get answers it with distrust_index,
        // so a later read of the same key passes on to the scan below.
        if (!index_is_damaged_) {
            throw;
        }
    }
    if (!scan_.with(static_cast<int>(key.first), key.second).next()) {
        return std::nullopt;
    }
    std::string packed = scan_.bytes(0);
    scan_.finish();
    return packed;
}

// Database calls this with its own mutex held, so nothing that holds the reader's mutex may wait
// for that one.
void RecordFile::distrust_index() {
    const std::lock_guard lock(reader_mutex_);
    index_is_damaged_ = true;
}

std::vector<std::string> RecordFile::keys(Table table) {
    const std::lock_guard lock(reader_mutex_);
    // Each read keeps what it found before any damage stopped it.
    const auto read = [&](const char* sql, std::set<std::string>& keys) -> std::optional<std::string> {
        try {
            Sqlite::Statement select(reader_, sql);
            select.with(static_cast<int>(table));
            while (select.next()) {
                keys.insert(select.bytes(0));
            }
        } catch (const DamagedFile& fault) {
            return fault.what();
        }
        return std::nullopt;
    };
    std::set<std::string> keys, indexed;
    const std::optional<std::string> records_fault =
        read("SELECT key FROM records NOT INDEXED WHERE kind = ?", keys);
    const std::optional<std::string> index_fault =
        read("SELECT key FROM records INDEXED BY sqlite_autoindex_records_1 WHERE kind = ?", indexed);
    const std::string file = (folder_ / file_name).string();
    if (records_fault && index_fault) {
        throw DamagedFile("neither the records of {} nor their index can be read: {}", file, *records_fault);
    }
    // If only one reading failed, the other ran to its end, and the keys of both are joined. With
    // no failure, records a, b, c against an index of a, c are reported as 2 of 3, and all three
    // are returned.
    std::optional<std::string> damage;
    if (records_fault || index_fault) {
        damage = fmt::format("the {} of {} cannot all be read: {}", records_fault ? "records" : "index", file,
                             records_fault ? *records_fault : *index_fault);
    } else if (indexed != keys) {
        damage = fmt::format("the index of {} holds {} of its {} records of one kind", file, indexed.size(),
                             keys.size());
    }
    if (damage) {
        if (!index_is_damaged_) {
            index_damage_ = damage;
        }
        index_is_damaged_ = true;
        keys.insert(indexed.begin(), indexed.end());
    }
    return {keys.begin(), keys.end()};
}

std::optional<std::string> RecordFile::take_index_damage() {
    const std::lock_guard lock(reader_mutex_);
    return std::exchange(index_damage_, std::nullopt);
}

void RecordFile::write(const RecordBatch& batch) {
    Sqlite& target = diverted_ ? *diverted_ : writer_;
    try {
        // Making the tables left this connection with synchronous off, and SQLite does not let
        // that change inside a transaction, so it is raised before BEGIN.
        target.execute("PRAGMA synchronous = FULL; BEGIN IMMEDIATE");
        write_rows(target, batch);
        target.execute("COMMIT");
    } catch (...) {
        // Undoing everything lets the caller write the same batch again; otherwise the plain
        // inserts into the table of damaged records would be repeated.
        target.roll_back();
        throw;
    }
}

// It reads the whole file, which takes a while once the world is large, and so it is done on the writing
// thread, ahead of every write.
void RecordFile::check() {
    // A quick check does not compare an index with its table, so entries missing from the index
    // are left for keys to notice.
    Sqlite::Statement check(writer_, "PRAGMA quick_check(1)");
    if (check.next() && check.bytes(0) != "ok") {
        throw DamagedFile("{} is damaged: {}", (folder_ / file_name).string(), check.bytes(0));
    }
}

std::filesystem::path RecordFile::divert_writes() {
    std::filesystem::path file = folder_ / unsaved_file_name;
    // Files left by earlier runs are kept: if world-unsaved.sqlite exists, the next is
    // world-unsaved-2.sqlite, then 3.
    for (int number = 2; std::filesystem::exists(file); ++number) {
        file = folder_ / fmt::format("{}-{}.sqlite", file_name_stem, number);
    }
    diverted_.emplace(open_for_writing(file));
    return file;
}

void RecordFile::write_rows(Sqlite& target, const RecordBatch& batch) {
    Sqlite::Statement keep(target, "INSERT INTO damaged VALUES (?, ?, ?, ?)");
    // Setting a record aside also puts its removal into the same batch, so one transaction moves
    // it and it is never missing from both tables.
    for (const auto& [key, packed, reason] : batch.damaged) {
        keep.with(static_cast<int>(key.first), key.second, packed, reason).next();
    }

    Sqlite::Statement replace(target, "INSERT OR REPLACE INTO records VALUES (?, ?, ?)");
    Sqlite::Statement remove(target, "DELETE FROM records WHERE kind = ? AND key = ?");
    for (const auto& [key, record] : batch.records) {
        if (record.later) {
            replace.with(static_cast<int>(key.first), key.second, zstd_compress(record.later->get())).next();
        } else if (record.bytes) {
            // The writing thread may have compressed the bytes while they waited. Compressing them
            // twice would spoil them, since a read decompresses once.
            const std::string packed = record.packed ? *record.bytes : zstd_compress(*record.bytes);
            replace.with(static_cast<int>(key.first), key.second, packed).next();
        } else {
            remove.with(static_cast<int>(key.first), key.second).next();
        }
    }
}

}  // namespace tessalune
