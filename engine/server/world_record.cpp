/*
 * Turns what is known of the world as a whole into bytes under one key, and back. The bytes carry
 * no field names, so both methods must go through the same fields in the same order, after the
 * version that comes first.
 */
#include "engine/server/world_record.h"

#include "engine/core/bytes.h"
#include "engine/core/error.h"
#include "engine/storage/database.h"

namespace tessalune {
namespace {

constexpr int record_version = 1;
constexpr const char* record_key = "world";

}  // namespace

std::optional<WorldRecord> WorldRecord::read(Database& database) {
    const std::optional<std::string> bytes = database.get(Table::world, record_key);
    if (!bytes) {
        // Blocks without this record cannot belong to a new world: starting afresh would give
        // their content ids other names.
        if (!database.keys(Table::blocks).empty()) {
            throw Error("The world's database is damaged: it has land, but its table of node names is lost.");
        }
        return std::nullopt;
    }
    ByteReader reader(*bytes);
    if (reader.u8() != record_version) {
        throw Error("This world was saved by a newer version of the game.");
    }
    // Braces evaluate their contents from left to right, so these reads follow the order of the
    // bytes; as function arguments they would not have to.
    WorldRecord record{reader.u64(), std::string(reader.text()), reader.signed_varint(), reader.f64(),
                       static_cast<int>(reader.u32())};
    record.node_names.resize(reader.count());
    for (std::string& name : record.node_names) {
        name = reader.text();
    }
    return record;
}

void WorldRecord::write(Database& database) const {
    ByteWriter writer;
    writer.u8(record_version);
    writer.u64(seed);
    writer.text(terrain);
    writer.signed_varint(steps);
    writer.f64(time_of_day);
    writer.u32(day_count);
    writer.varint(node_names.size());
    for (const std::string& name : node_names) {
        writer.text(name);
    }
    database.put(Table::world, record_key, writer.take());
}

}  // namespace tessalune
