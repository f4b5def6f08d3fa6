// The .vxm format: "VXMM", version, size, the layers' chances (from version 3), the names, and a zlib stream
// of every cell's name, then chance, then param2. A chance is a byte with 255 for always, except that from
// version 4 a cell's byte holds the force flag in its top bit and the chance below it.
#include "engine/world/schematic.h"

#include "engine/core/bytes.h"
#include "engine/core/error.h"
#include "engine/core/files.h"

namespace tessalune {
namespace {

constexpr std::string_view signature = "VXMM";
// Older files have no layer chances, and decode fills in always for them.
constexpr int first_version_with_layers = 3;
constexpr int first_version_with_force = 4;
constexpr int current_version = 4;
constexpr std::uint8_t force_bit = 0x80;
// Two bytes for the name, one for the chance with its force flag, and one for param2.
constexpr std::size_t bytes_per_cell = 4;
// Comes to 16,777,216 cells, or 64 MiB of decompressed body at four bytes a cell.
constexpr std::size_t max_cells = 1 << 24;

// Halves the 0 to 255 scale down to seven bits: 255 gives 127, and 128 gives 64.
std::uint8_t chance_from_byte(std::uint8_t byte) {
    return byte / 2;
}

// A negative size turns into a huge number on its way to size_t, so it is refused here too.
std::uint16_t checked_u16(std::size_t number) {
    if (number > UINT16_MAX) {
        throw BadData("the schematic is too large for a file");
    }
    return static_cast<std::uint16_t>(number);
}

// Needs the size and the names to be filled in already, since it counts cells by the one and
// checks them against the other.
void read_cells(Schematic& schematic, std::string_view compressed, int version) {
    const std::size_t count = std::size_t(schematic.size.x) * schematic.size.y * schematic.size.z;
    if (count > max_cells) {
        throw BadData("the schematic claims {} nodes, more than the {} allowed", count, max_cells);
    }
    // The limit keeps a small stream from unpacking into an unbounded amount of memory. A body
    // longer than the size calls for is accepted, and its tail goes unread.
    const std::string body = zlib_decompress(compressed, max_cells * bytes_per_cell);
    if (body.size() < count * bytes_per_cell) {
        throw BadData("the schematic has fewer nodes than its size says");
    }
    ByteReader reader(body);
    schematic.cells.resize(count);
    // The body holds three runs, one after another, so the cells are walked three times in the
    // same order.
    for (Schematic::Cell& cell : schematic.cells) {
        cell.name = reader.u16();
        if (cell.name >= schematic.names.size()) {
            throw BadData("a node of the schematic has no name");
        }
    }
    for (Schematic::Cell& cell : schematic.cells) {
        const std::uint8_t byte = reader.u8();
        const bool has_force = version >= first_version_with_force;
        // From version 4, 0xFF is chance 127 with force, and 0x7F the same without. In version 3,
        // 0xFF halves to 127 and force stays off.
        cell.chance = has_force ? byte & Schematic::always : chance_from_byte(byte);
        cell.force = has_force && (byte & force_bit) != 0;
    }
    for (Schematic::Cell& cell : schematic.cells) {
        cell.param2 = reader.u8();
    }
}

}  // namespace

Schematic Schematic::load(std::string_view file_name) {
    // Folders in the name are dropped: "a/b.vxm" opens b.vxm in the media folder.
    const std::filesystem::path path = media_folder() / std::filesystem::path(file_name).filename();
    const std::optional<std::string> bytes = read_file(path);
    if (!bytes) {
        throw Error("the schematic {} is missing", path.string());
    }
    try {
        return decode(*bytes);
    } catch (const BadData& fault) {
        // Thrown again so that the message tells which file was at fault, which decode does not
        // know.
        throw BadData("the schematic {} is damaged: {}", path.string(), fault.what());
    }
}

Schematic Schematic::decode(std::string_view bytes) {
    if (!bytes.starts_with(signature)) {
        throw BadData("this is not a schematic file");
    }
    ByteReader reader(bytes.substr(signature.size()));
    const int version = reader.u16();
    if (version > current_version) {
        throw BadData("the schematic has version {}, and the newest known is {}", version, current_version);
    }
    Schematic schematic;
    schematic.size = {reader.u16(), reader.u16(), reader.u16()};
    for (int y = 0; y < schematic.size.y; ++y) {
        const bool stored = version >= first_version_with_layers;
        // The byte is read only where the version stores it; reading it from an older file would
        // eat into the names.
        schematic.layer_chances.push_back(stored ? chance_from_byte(reader.u8()) : always);
    }
    for (int left = reader.u16(); left > 0; --left) {
        schematic.names.emplace_back(reader.raw(reader.u16()));
    }
    read_cells(schematic, reader.rest(), version);
    return schematic;
}

std::string Schematic::encode() const {
    ByteWriter file;
    file.raw(signature);
    file.u16(current_version);
    for (int axis = 0; axis < 3; ++axis) {
        file.u16(checked_u16(size[axis]));
    }
    for (const std::uint8_t chance : layer_chances) {
        // The inverse of chance_from_byte: 127 becomes 255, and 64 becomes 128, which halves to 64
        // again.
        file.u8(chance * UINT8_MAX / always);
    }
    file.u16(checked_u16(names.size()));
    for (const std::string& name : names) {
        file.u16(checked_u16(name.size()));
        file.raw(name);
    }

    ByteWriter body;
    for (const Cell& cell : cells) {
        body.u16(cell.name);
    }
    for (const Cell& cell : cells) {
        // The chance goes in unscaled, so it must stay below 128 or it would set the force flag.
        body.u8(cell.chance | (cell.force ? force_bit : 0));
    }
    for (const Cell& cell : cells) {
        body.u8(cell.param2);
    }
    file.raw(zlib_compress(body.bytes()));
    return file.take();
}

}  // namespace tessalune
