// What a world's database says of the world as a whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessalune {

class Database;

struct WorldRecord {
    std::uint64_t seed = 0;
    /// A generator's name, or "none".
    std::string terrain;
    std::int64_t steps = 0;
    double time_of_day = 0;
    int day_count = 0;
    /// By content id.
    std::vector<std::string> node_names;

    /// Nothing for a new world. Throws Error if the record is damaged or lost, because without the node
    /// names no block can be understood.
    static std::optional<WorldRecord> read(Database& database);
    void write(Database& database) const;
};

}  // namespace tessalune
