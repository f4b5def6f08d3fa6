// A world's database: records of bytes under keys. What is put becomes readable at once and durable with
// the next commit, which is one transaction, compressed and written off the game's thread.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace tessalune {

enum class Table {
    /// The seed, the clock, the node names and the like.
    world,
    blocks,
    players,
    /// What is known of a player while they are away: privileges and key.
    accounts,
    packages,
};

class Database {
public:
    /// Opens or makes the database in the folder. Throws Error, and changes nothing, if another process
    /// has the world open, or the file is plainly no world's database or of a newer format. The whole file is
    /// looked over in the background before anything is written to it, and each page as it is read: damage
    /// found so is reported, `damage` tells of it, and nothing more is written into the file.
    Database(const std::filesystem::path& folder, const Log& log);
    /// Waits for the commits under way. What was put after the last commit is dropped.
    ~Database();

    /// For any thread. A record that fails its checksum is set aside and reads as absent; a disk that
    /// cannot be read, or a file that is damaged around the record, throws Error, so that nothing is taken
    /// for absent that is not.
    std::optional<std::string> get(Table table, std::string_view key);
    /// In order.
    std::vector<std::string> keys(Table table);

    void put(Table table, std::string key, std::string bytes);
    /// The same for bytes that `make` gives when they are first needed: on the writing thread, or in a read
    /// that comes first, on the reading thread. It must work on a copy of its own, since it runs later, and
    /// at most once. `expected_size` is about how many bytes it will give.
    void put_later(Table table, std::string key, std::function<std::string()> make,
                   std::size_t expected_size);
    /// Reports a record that makes no sense and moves it to where it is kept but no longer read.
    void set_aside(Table table, std::string_view key, std::string_view reason);

    /// Returns at once. A write that fails is reported, and tried again together with the next commit.
    /// Once the file is found damaged, nothing more is written into it: commits go to a new file beside it.
    void commit();
    /// Commits and waits. Throws Error if the write fails, or went elsewhere because the file is damaged.
    void flush();
    /// Why the file is taken to be damaged, once a read or a write has found it so.
    std::optional<std::string> damage() const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

}  // namespace tessalune
