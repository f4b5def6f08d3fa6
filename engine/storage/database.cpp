#include "engine/storage/database.h"

#include <array>
#include <mutex>
#include <set>

#include "engine/core/bytes.h"
#include "engine/core/error.h"
#include "engine/core/workers.h"
#include "engine/storage/record_file.h"
#include "engine/storage/sqlite.h"

namespace tessalune {

namespace {

constexpr std::size_t max_record_bytes = std::size_t{1} << 30;
/// Once the records put since the last commit take this much room, the writing thread compresses them while
/// they wait: new land is put by the thousand between two saves.
constexpr std::size_t most_open_bytes = std::size_t{8} << 20;
/// Records are copied out to be compressed this many at a time, so that a put waits little for the mutex.
constexpr std::size_t records_packed_at_once = 16;
constexpr std::array table_names = {"world", "blocks", "players", "accounts", "packages"};

}  // namespace

// A change passes through three batches on its way to the file, and is read from the newest that has it.
struct Database::Connection {
    Connection(const std::filesystem::path& folder, const Log& log) : log(log), file(folder) {}

    const RecordBatch::Record* find_unwritten(const RecordKey& key) const {
        for (const RecordBatch* batch : {&open, &committed, &writing, &diverted}) {
            if (const auto found = batch->records.find(key); found != batch->records.end()) {
                return &found->second;
            }
        }
        return nullptr;
    }

    void set_aside(const RecordKey& key, std::string packed, std::string_view reason) {
        log.error("The record \"{}\" in the table \"{}\" is damaged and has been set aside: {}", key.second,
                  table_names[static_cast<int>(key.first)], reason);
        open.damaged.push_back({key, std::move(packed), std::string(reason)});
        put(key, {});
    }

    /// With the mutex held.
    void put(RecordKey key, RecordBatch::Record record) {
        RecordBatch::Record& into = open.records[std::move(key)];
        open_bytes -= unpacked_size(into);
        open_bytes += unpacked_size(record);
        into = std::move(record);
        if (open_bytes > most_open_bytes && !packing) {
            packing = true;
            writer.submit([this] { pack_open(); });
        }
    }

    /// What a record that waits for a commit counts towards `open_bytes`.
    static std::size_t unpacked_size(const RecordBatch::Record& record) {
        if (record.later) {
            return record.later->expected_size();
        }
        return record.bytes && !record.packed ? record.bytes->size() : 0;
    }

    /// For the writing thread, which also makes the bytes that are still to be made. A record that is put
    /// again meanwhile keeps its new bytes.
    void pack_open() {
        struct Raw {
            RecordKey key;
            std::string bytes;
            std::shared_ptr<LaterBytes> later;
        };
        std::unique_lock lock(mutex);
        std::optional<RecordKey> after;
        for (bool more = true; more;) {
            std::vector<Raw> raw;
            auto at = after ? open.records.upper_bound(*after) : open.records.begin();
            for (; at != open.records.end() && raw.size() < records_packed_at_once; ++at) {
                if (at->second.later) {
                    raw.push_back({at->first, {}, at->second.later});
                } else if (at->second.bytes && !at->second.packed) {
                    raw.push_back({at->first, *at->second.bytes, nullptr});
                }
            }
            more = at != open.records.end();
            if (raw.empty()) {
                break;
            }
            after = raw.back().key;
            lock.unlock();
            std::vector<std::string> packed;
            packed.reserve(raw.size());
            for (const Raw& record : raw) {
                packed.push_back(zstd_compress(record.later ? record.later->get() : record.bytes));
            }
            lock.lock();
            for (std::size_t index = 0; index < raw.size(); ++index) {
                const auto found = open.records.find(raw[index].key);
                if (found == open.records.end()) {
                    continue;
                }
                RecordBatch::Record& record = found->second;
                const bool is_same =
                    raw[index].later ? record.later == raw[index].later
                                     : !record.later && !record.packed && record.bytes == raw[index].bytes;
                if (is_same) {
                    open_bytes -= unpacked_size(record);
                    record = {std::move(packed[index]), true};
                }
            }
        }
        packing = false;
    }

    /// With the mutex held. Whichever thread finds the damage, the file is written to no more.
    void note_damage(std::string_view reason) {
        file.distrust_index();
        if (!damage) {
            damage = std::string(reason);
            log.error("The world's database is damaged, and nothing more is written into it, so that what it "
                      "holds can still be rescued: {}",
                      reason);
        }
    }

    /// The first work of the writing thread, so that nothing is written into a file that is damaged.
    void check_file() {
        std::optional<std::string> fault;
        try {
            file.check();
        } catch (const std::exception& failure) {
            // A file that cannot even be looked over is no safer to write into.
            fault = failure.what();
        }
        if (fault) {
            const std::lock_guard lock(mutex);
            note_damage(*fault);
        }
    }

    /// A batch that fails stays in `writing`, where the next one joins it.
    void write_committed() {
        std::unique_lock lock(mutex);
        writing.absorb(committed);
        const bool must_divert = damage && !diverted_to;
        lock.unlock();
        try {
            if (must_divert) {
                divert();
            }
            try {
                if (!writing.empty()) {
                    file.write(writing);
                }
            } catch (const DamagedFile& fault) {
                if (diverted_to) {
                    throw;
                }
                lock.lock();
                note_damage(fault.what());
                lock.unlock();
                divert();
                file.write(writing);
            }
            RecordBatch written;
            lock.lock();
            std::swap(written, writing);
            if (diverted_to) {
                // The world's own file lacks these, so they are read from here from now on.
                written.absorb(diverted);
                diverted = std::move(written);
            }
            failure = damage ? std::optional(damage_report()) : std::nullopt;
            lock.unlock();
        } catch (const std::exception& fault) {
            log.error("Saving the world failed and will be tried again: {}", fault.what());
            lock.lock();
            failure = fault.what();
        }
    }

    /// For the writing thread.
    void divert() {
        const std::filesystem::path to = file.divert_writes();
        const std::lock_guard lock(mutex);
        diverted_to = to;
        log.error("What is still to be saved goes to {} instead, beside the damaged file.", to.string());
    }

    /// With the mutex held.
    std::string damage_report() const {
        return fmt::format("the world's database is damaged, and has been left as it was ({}); what was "
                           "still to be saved is in {}",
                           *damage, diverted_to ? diverted_to->string() : std::string("no file"));
    }

    const Log& log;
    RecordFile file;
    std::mutex mutex;
    RecordBatch open, committed, writing;
    /// What the records in `open` that are not yet compressed hold.
    std::size_t open_bytes = 0;
    bool packing = false;
    /// Once the file is damaged: what has been saved to the other file instead.
    RecordBatch diverted;
    std::optional<std::string> failure;
    /// Why the file is taken to be damaged, once it is.
    std::optional<std::string> damage;
    /// Only the writing thread sets it.
    std::optional<std::filesystem::path> diverted_to;
    Workers writer{1};
};

Database::Database(const std::filesystem::path& folder, const Log& log)
    : connection_(std::make_unique<Connection>(folder, log)) {
    if (connection_->file.was_empty()) {
        log.warning("The world's database in {} was an empty file, so the world begins anew.",
                    folder.string());
    }
    connection_->writer.submit([connection = connection_.get()] { connection->check_file(); });
}

Database::~Database() {
    connection_->writer.wait_until_idle();
}

std::optional<std::string> Database::get(Table table, std::string_view name) {
    const RecordKey key{table, name};
    std::optional<std::string> packed;
    std::shared_ptr<LaterBytes> later;
    {
        const std::lock_guard lock(connection_->mutex);
        if (const RecordBatch::Record* unwritten = connection_->find_unwritten(key)) {
            if (!unwritten->later && !unwritten->packed) {
                return unwritten->bytes;
            }
            packed = unwritten->bytes;
            later = unwritten->later;
        }
    }
    if (later) {
        return later->get();
    }
    if (packed) {
        return zstd_decompress(*packed, max_record_bytes);
    }
    try {
        packed = connection_->file.read_packed(key);
    } catch (const DamagedFile& fault) {
        const std::lock_guard lock(connection_->mutex);
        connection_->note_damage(fault.what());
        // Taken for absent, the record would be made anew and saved over what may yet be rescued.
        throw Error("the record \"{}\" in the table \"{}\" cannot be read: {}", name,
                    table_names[static_cast<int>(table)], fault.what());
    }
    if (!packed) {
        return std::nullopt;
    }
    try {
        return zstd_decompress(*packed, max_record_bytes);
    } catch (const BadData& damage) {
        // Another thread may have replaced the record meanwhile, and that one must stay.
        const std::lock_guard lock(connection_->mutex);
        if (!connection_->find_unwritten(key) && connection_->file.read_packed(key) == packed) {
            connection_->set_aside(key, *packed, damage.what());
        }
        return std::nullopt;
    }
}

std::vector<std::string> Database::keys(Table table) {
    const std::lock_guard lock(connection_->mutex);
    std::vector<std::string> stored;
    try {
        stored = connection_->file.keys(table);
    } catch (const DamagedFile& fault) {
        connection_->note_damage(fault.what());
        throw;
    }
    if (const std::optional<std::string> damage = connection_->file.take_index_damage()) {
        connection_->note_damage(*damage);
    }
    std::set<std::string> keys(stored.begin(), stored.end());
    for (const RecordBatch* batch :
         {&connection_->diverted, &connection_->writing, &connection_->committed, &connection_->open}) {
        for (const auto& [key, record] : batch->records) {
            if (key.first == table && record.exists()) {
                keys.insert(key.second);
            } else if (key.first == table) {
                keys.erase(key.second);
            }
        }
    }
    return {keys.begin(), keys.end()};
}

void Database::put(Table table, std::string key, std::string bytes) {
    const std::lock_guard lock(connection_->mutex);
    connection_->put({table, std::move(key)}, {std::move(bytes)});
}

void Database::put_later(Table table, std::string key, std::function<std::string()> make,
                         std::size_t expected_size) {
    auto later = std::make_shared<LaterBytes>(std::move(make), expected_size);
    const std::lock_guard lock(connection_->mutex);
    connection_->put({table, std::move(key)}, {.later = std::move(later)});
}

void Database::set_aside(Table table, std::string_view name, std::string_view reason) {
    const RecordKey key{table, name};
    const std::lock_guard lock(connection_->mutex);
    std::optional<std::string> packed;
    if (const auto* unwritten = connection_->find_unwritten(key); !unwritten) {
        packed = connection_->file.read_packed(key);
    } else if (unwritten->later) {
        packed = zstd_compress(unwritten->later->get());
    } else if (unwritten->bytes) {
        packed = unwritten->packed ? *unwritten->bytes : zstd_compress(*unwritten->bytes);
    }
    if (packed) {
        connection_->set_aside(key, std::move(*packed), reason);
    }
}

void Database::commit() {
    {
        const std::lock_guard lock(connection_->mutex);
        connection_->committed.absorb(connection_->open);
        connection_->open_bytes = 0;
    }
    connection_->writer.submit([connection = connection_.get()] { connection->write_committed(); });
}

void Database::flush() {
    commit();
    connection_->writer.wait_until_idle();
    const std::lock_guard lock(connection_->mutex);
    if (connection_->failure) {
        throw Error("the world could not be saved: {}", *connection_->failure);
    }
}

std::optional<std::string> Database::damage() const {
    const std::lock_guard lock(connection_->mutex);
    return connection_->damage;
}

}  // namespace tessalune
