#include "engine/storage/database.h"

#include <array>
#include <mutex>
#include <set>

#include "engine/core/bytes.h"
#include "engine/core/error.h"
#include "engine/core/workers.h"
#include "engine/storage/record_file.h"

namespace tessalune {

namespace {

constexpr std::size_t max_record_bytes = std::size_t{1} << 30;
constexpr std::array table_names = {"world", "blocks", "players", "accounts", "packages"};

}  // namespace

// A change passes through three batches on its way to the file, and is read from the newest that has it.
struct Database::Connection {
    Connection(const std::filesystem::path& folder, const Log& log) : log(log), file(folder) {}

    const std::optional<std::string>* find_unwritten(const RecordKey& key) const {
        for (const RecordBatch* batch : {&open, &committed, &writing}) {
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
        open.records[key] = std::nullopt;
    }

    /// A batch that fails stays in `writing`, where the next one joins it.
    void write_committed() {
        std::unique_lock lock(mutex);
        writing.absorb(committed);
        lock.unlock();
        try {
            if (!writing.empty()) {
                file.write(writing);
            }
            RecordBatch written;
            lock.lock();
            std::swap(written, writing);
            failure.reset();
            lock.unlock();
        } catch (const std::exception& fault) {
            log.error("Saving the world failed and will be tried again: {}", fault.what());
            lock.lock();
            failure = fault.what();
        }
    }

    const Log& log;
    RecordFile file;
    std::mutex mutex;
    RecordBatch open, committed, writing;
    std::optional<std::string> failure;
    Workers writer{1};
};

Database::Database(const std::filesystem::path& folder, const Log& log)
    : connection_(std::make_unique<Connection>(folder, log)) {}

Database::~Database() {
    connection_->writer.wait_until_idle();
}

std::optional<std::string> Database::get(Table table, std::string_view name) {
    const RecordKey key{table, name};
    {
        const std::lock_guard lock(connection_->mutex);
        if (const auto* unwritten = connection_->find_unwritten(key)) {
            return *unwritten;
        }
    }
    const std::optional<std::string> packed = connection_->file.read_packed(key);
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
    const std::vector<std::string> stored = connection_->file.keys(table);
    std::set<std::string> keys(stored.begin(), stored.end());
    for (const RecordBatch* batch : {&connection_->writing, &connection_->committed, &connection_->open}) {
        for (const auto& [key, bytes] : batch->records) {
            if (key.first == table && bytes) {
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
    connection_->open.records[{table, std::move(key)}] = std::move(bytes);
}

void Database::set_aside(Table table, std::string_view name, std::string_view reason) {
    const RecordKey key{table, name};
    const std::lock_guard lock(connection_->mutex);
    std::optional<std::string> packed;
    if (const auto* unwritten = connection_->find_unwritten(key); !unwritten) {
        packed = connection_->file.read_packed(key);
    } else if (*unwritten) {
        packed = zstd_compress(**unwritten);
    }
    if (packed) {
        connection_->set_aside(key, std::move(*packed), reason);
    }
}

void Database::commit() {
    {
        const std::lock_guard lock(connection_->mutex);
        connection_->committed.absorb(connection_->open);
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

}  // namespace tessalune
