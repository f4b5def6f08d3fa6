/*
 * Turns a Minecraft schematic into a BuildingRecord. A recursive reader walks the NBT bytes with
 * one shared cursor and keeps the few tags it needs, each only when the compound around it is
 * called "Schematic". The analyzer then checks that the sizes and both byte arrays are there and
 * large enough before it indexes them, and converts cell by cell, through the caller's converter
 * if one is given and otherwise through the built-in block table. Failures after the file is found
 * are logged and give a null record, so a half-filled one is not returned.
 */
#include "mods/plandrel/nbt_schematic.h"

#include <map>

#include "engine/core/error.h"
#include "mods/plandrel/building_reader.h"

namespace tessalune::plandrel {
namespace {

using village_records::BuildingRecord;
using village_records::CellGrid;

// Reading a compound or list recurses, so this bounds how much stack a file can use; the 65th open
// level throws BadData.
constexpr int max_nbt_nesting = 64;

// How one block id is converted. The views point at string literals, so a row can be copied and
// kept freely.
struct BlockRow {
    BlockMode mode;
    // Left empty in `P2_SELECT` rows, where the name comes from `select` instead.
    std::string_view name;
    /// For `P2_SELECT`: by data, 0 for the data that has no entry.
    std::map<int, std::string_view> select = {};
};

const std::map<int, BlockRow>& block_table() {
    using enum BlockMode;
    // Built on the first call and shared by later ones, so references into it stay valid.
    static const std::map<int, BlockRow> table = [] {
        std::map<int, BlockRow> rows = {
            {1, {P2_IGNORE, "default:stone"}},
            {2, {P2_IGNORE, "default:dirt_with_grass"}},
            {3, {P2_IGNORE, "default:dirt"}},
            {4, {P2_IGNORE, "default:cobble"}},
            {5,
             {P2_SELECT,
              {},
              {{0, "default:wood"},
               {1, "moretrees:spruce_planks"},
               {2, "moretrees:birch_planks"},
               {3, "default:junglewood"},
               {4, "moretrees:acacia_planks"},
               {5, "moretrees:oak_planks"}}}},
            {6,
             {P2_SELECT,
              {},
              {{0, "default:sapling"},
               {1, "moretrees:spruce_sapling"},
               {2, "moretrees:birch_sapling"},
               {3, "default:junglesapling"},
               {4, "moretrees:acacia_sapling"},
               {5, "moretrees:oak_sapling"}}}},
            {7, {P2_IGNORE, "minecraft:bedrock"}},
            {8, {P2_IGNORE, "default:water_flowing"}},
            {9, {P2_IGNORE, "default:water_source"}},
            {10, {P2_IGNORE, "default:lava_flowing"}},
            {11, {P2_IGNORE, "default:lava_source"}},
            {12, {P2_SELECT, {}, {{0, "default:sand"}, {1, "default:desert_sand"}}}},
            {13, {P2_IGNORE, "default:gravel"}},
            {14, {P2_IGNORE, "default:stone_with_gold"}},
            {15, {P2_IGNORE, "default:stone_with_iron"}},
            {16, {P2_IGNORE, "default:stone_with_coal"}},
            {17,
             {P2_SELECT,
              {},
              {{0, "default:tree"},
               {1, "moretrees:spruce_trunk"},
               {2, "moretrees:birch_trunk"},
               {3, "default:jungletree"},
               {4, "moretrees:acacia_trunk"},
               {5, "moretrees:oak_trunk"}}}},
            // Ours, beyond those: the blocks of plain houses whose nodes this game has.
            {20, {P2_IGNORE, "default:glass"}},
            {24, {P2_IGNORE, "default:sandstone"}},
            {41, {P2_IGNORE, "default:goldblock"}},
            {42, {P2_IGNORE, "default:steelblock"}},
            {45, {P2_IGNORE, "default:brick"}},
            {47, {P2_IGNORE, "default:bookshelf"}},
            {48, {P2_IGNORE, "default:mossycobble"}},
            {49, {P2_IGNORE, "default:obsidian"}},
            {53, {P2_STAIR, "stairs:stair_wood"}},
            {54, {P2_CONVERT, "default:chest"}},
            {56, {P2_IGNORE, "default:stone_with_diamond"}},
            {57, {P2_IGNORE, "default:diamondblock"}},
            {67, {P2_STAIR, "stairs:stair_cobble"}},
            {79, {P2_IGNORE, "default:ice"}},
            {80, {P2_IGNORE, "default:snowblock"}},
            {82, {P2_IGNORE, "default:clay"}},
            {85, {P2_IGNORE, "default:fence_wood"}},
            {98, {P2_IGNORE, "default:stonebrick"}},
            {108, {P2_STAIR, "stairs:stair_brick"}},
            {109, {P2_STAIR, "stairs:stair_stonebrick"}},
            {128, {P2_STAIR, "stairs:stair_sandstone"}},
        };
        // Only the low two bits of the data choose the kind of leaf, so all 16 values get an
        // entry: data 5 and 13 both give 5 % 4 = 13 % 4 = 1, the spruce leaves.
        constexpr std::string_view leaves[] = {"default:leaves", "moretrees:spruce_leaves",
                                               "moretrees:birch_leaves", "default:jungleleaves"};
        BlockRow leaf_row{P2_SELECT, {}};
        for (int data = 0; data < 16; ++data) {
            leaf_row.select[data] = leaves[data % 4];
        }
        rows.emplace(18, std::move(leaf_row));
        return rows;
    }();
    return table;
}

// Maps the direction in a block's data to a param2, so data 0 becomes 3 and data 2 becomes 0.
// Values from 4 up come back unchanged.
int facing(int data) {
    switch (data) {
    case 0: return 3;
    case 1: return 1;
    case 2: return 0;
    case 3: return 2;
    default: return data;
    }
}

/// Reading stops here: the data ends inside a tag, or a tag of no known type comes.
struct EndOfData {};

// Reads through a view, so the bytes must outlive the reader; the tags it returns hold copies and
// do not depend on them. The cursor only moves forward, which makes a reader good for one pass.
class NbtReader {
public:
    explicit NbtReader(std::string_view bytes) : bytes_(bytes) {}

    // Running out of bytes or meeting an unknown type is no error here: the tags gathered so far
    // are returned, and the caller must check which ones are set. BadData, thrown for impossible
    // counts or too deep nesting, is not caught and reaches the caller.
    SchematicTags read() {
        try {
            while (at_ < bytes_.size()) {
                const int type = byte();
                if (type == 0 || type > 11) {
                    break;
                }
                const std::string name = text();
                // The empty enclosing name means that nothing at the top level is kept; values
                // count only once a compound named "Schematic" has been entered.
                payload(type, name, "");
            }
        } catch (const EndOfData&) {
        }
        return tags_;
    }

private:
    std::size_t left() const { return bytes_.size() - at_; }
    // Compares with the bytes left instead of adding to the cursor, so a huge count cannot wrap
    // round and pass.
    void need(std::size_t count) const {
        if (count > left()) {
            throw EndOfData{};
        }
    }
    // Numbers are big-endian and read as unsigned: the bytes 1 and 2 give 1 << 8 | 2 = 258. The
    // cursor moves even where the caller drops the result, which is how unwanted numbers are
    // skipped.
    std::uint64_t number(int width) {
        need(static_cast<std::size_t>(width));
        std::uint64_t value = 0;
        for (int index = 0; index < width; ++index) {
            value = value << 8 | static_cast<unsigned char>(bytes_[at_++]);
        }
        return value;
    }
    int byte() { return static_cast<int>(number(1)); }
    std::string_view take(std::size_t count) {
        need(count);
        const std::string_view taken = bytes_.substr(at_, count);
        at_ += count;
        return taken;
    }
    std::string text() { return std::string(take(number(2))); }
    /// A count of things at least `each` bytes long, which the bytes left must be able to hold.
    std::size_t count(std::size_t each) {
        const std::uint64_t count = number(4);
        // A 32-bit count times at most 8 fits in 64 bits, so the product cannot overflow. Checking
        // it first keeps a short file from announcing billions of entries and having them looped
        // over.
        if (count * std::max<std::size_t>(each, 1) > left()) {
            throw BadData("{} entries of {} bytes, where {} bytes are left", count, each, left());
        }
        return static_cast<std::size_t>(count);
    }

    void enter() {
        if (++depth_ > max_nbt_nesting) {
            throw BadData("compounds and lists nested deeper than {}", max_nbt_nesting);
        }
    }

    // The fewest bytes a payload of each type can take, for checking a list's count before reading
    // it. A string needs its 2-byte length, a list its type byte and 4-byte count, and a compound
    // just its end byte.
    static std::size_t least_size(int type) {
        constexpr std::size_t sizes[] = {0, 1, 2, 4, 8, 4, 8, 4, 2, 5, 1, 4};
        return type >= 0 && type <= 11 ? sizes[type] : 1;
    }

    void keep_number(const std::string& name, std::uint64_t value, bool kept) {
        if (!kept) {
            return;
        }
        // Capped before the cast because a 4-byte value may not fit an int: 4294967295 is held as
        // 1073741824.
        const int held = static_cast<int>(std::min<std::uint64_t>(value, 1 << 30));
        if (name == "Width") {
            tags_.width = held;
        } else if (name == "Height") {
            tags_.height = held;
        } else if (name == "Length") {
            tags_.length = held;
        }
    }

    // Reads one payload and leaves the cursor just behind it, kept or not; the next tag can be
    // found only that way. `enclosing` is the name of the nearest compound around the tag.
    void payload(int type, const std::string& name, std::string_view enclosing) {
        const bool kept = enclosing == "Schematic";
        switch (type) {
        case 1: keep_number(name, number(1), kept); return;
        case 2: keep_number(name, number(2), kept); return;
        case 3: keep_number(name, number(4), kept); return;
        case 4: number(8); return;
        case 5: number(4); return;
        case 6: number(8); return;
        case 7: {
            const std::string_view array = take(count(1));
            if (kept && name == "Blocks") {
                tags_.blocks = std::string(array);
            } else if (kept && name == "Data") {
                tags_.data = std::string(array);
            }
            return;
        }
        case 8: {
            std::string held = text();
            if (kept && name == "Materials") {
                tags_.materials = std::move(held);
            }
            return;
        }
        case 9: {
            const int element = byte();
            // The count is read before the element type is judged, since an empty list may carry
            // type 0 and its count must still be consumed. With elements of an unknown type there
            // is no telling where the list ends, so reading stops.
            const std::size_t elements = count(least_size(element));
            if (element == 0 || element > 11) {
                if (elements > 0) {
                    throw EndOfData{};
                }
                return;
            }
            // Lists of lists nest as deep as compounds do, five bytes a level.
            enter();
            for (std::size_t index = 0; index < elements; ++index) {
                // A compound in a list takes the list's name.
                payload(element, name, enclosing);
            }
            --depth_;
            return;
        }
        case 10: {
            enter();
            while (true) {
                const int inner = byte();
                // The end byte has no name after it, so it must be recognised before `text()` is
                // called.
                if (inner == 0) {
                    break;
                }
                if (inner > 11) {
                    throw EndOfData{};
                }
                const std::string inner_name = text();
                payload(inner, inner_name, name);
            }
            --depth_;
            return;
        }
        // The count is of 4-byte integers and was already checked against the bytes left, so the
        // multiplied length fits too.
        case 11: take(count(4) * 4); return;
        default: throw EndOfData{};
        }
    }

    std::string_view bytes_;
    std::size_t at_ = 0;
    int depth_ = 0;
    SchematicTags tags_;
};

}  // namespace

// The built-in conversion. An id without a row keeps its identity in a made-up name, so id 200
// with data 3 becomes "minecraft:200_3" and different unknown blocks stay apart.
BlockConversion findMC2VXConversion(int id, int data) {
    if (id == 0) {
        return {.name = "air", .param2 = 0};
    }
    const auto& table = block_table();
    const auto row = table.find(id);
    if (row == table.end()) {
        return {.name = fmt::format("minecraft:{}_{}", id, data), .param2 = 0};
    }
    const BlockRow& block = row->second;
    switch (block.mode) {
    case BlockMode::P2_COPY: return {.name = std::string(block.name), .param2 = data};
    case BlockMode::P2_CONVERT: return {.name = std::string(block.name), .param2 = facing(data)};
    case BlockMode::P2_STAIR:
        // Data from 4 up marks an upside-down stair, with the direction in what remains: data 6
        // gives the upside-down name and facing(2) = 0.
        if (data >= 4) {
            return {.name = fmt::format("{}upside_down", block.name), .param2 = facing(data - 4)};
        }
        return {.name = std::string(block.name), .param2 = facing(data)};
    case BlockMode::P2_SELECT: {
        const auto chosen = block.select.find(data);
        const auto fallback = block.select.find(0);
        // Data without an entry falls back to entry 0, so planks with data 9 become default:wood.
        // The data is spent on choosing the name, hence the param2 of 0.
        const std::string_view name = chosen != block.select.end()     ? chosen->second
                                      : fallback != block.select.end() ? fallback->second
                                                                       : std::string_view("air");
        return {.name = std::string(name), .param2 = 0};
    }
    case BlockMode::P2_IGNORE: break;
    }
    return {.name = std::string(block.name), .param2 = 0};
}

SchematicTags read_nbt_schematic(std::string_view bytes) {
    return NbtReader(bytes).read();
}

// `path` comes without its extension. A file that is not there gives null without a warning, while
// one that cannot be used is logged as well.
std::shared_ptr<BuildingRecord> analyze_mc_schematic_file(const SaveRestore& files, const Log& log,
                                                          const BlockConverter* converter,
                                                          std::string_view path) {
    const std::string file = fmt::format("{}.schematic", path);
    std::optional<std::string> bytes;
    SchematicTags tags;
    try {
        bytes = files.read(file);
        if (!bytes) {
            return nullptr;
        }
        tags = read_nbt_schematic(*bytes);
    } catch (const Error& fault) {
        log.warning("[analyze_mc_schematic_file] ERROR: Failed to analyze {}: {}", file, fault.what());
        return nullptr;
    }
    // Catches files that broke off early, since the reader returns what it had by then.
    // `materials` is not required.
    if (!tags.width || !tags.height || !tags.length || !tags.blocks || !tags.data) {
        log.warning("[analyze_mc_schematic_file] ERROR: Failed to analyze {}", file);
        return nullptr;
    }
    const Pos size = {*tags.width, *tags.height, *tags.length};
    auto record = std::make_shared<BuildingRecord>();
    try {
        // Built before the volume is worked out, so a size that the grid refuses goes no further.
        record->scm_data_cache = CellGrid(size);
    } catch (const BadData& fault) {
        log.warning("[analyze_mc_schematic_file] ERROR: Failed to analyze {}: {}", file, fault.what());
        return nullptr;
    }
    const auto volume = static_cast<std::size_t>(std::int64_t{size.x} * size.y * size.z);
    // Longer arrays pass and their surplus is ignored; shorter ones would let `block_at` read past
    // the end.
    if (tags.blocks->size() < volume || tags.data->size() < volume) {
        log.warning("[analyze_mc_schematic_file] ERROR: Failed to analyze {}: {} blocks, but {} and {} given",
                    file, volume, tags.blocks->size(), tags.data->size());
        return nullptr;
    }
    record->size = size;
    record->rotated = 90;
    record->metadata.emplace();

    // Heights outside the building read as air, because a converter's level offset may point below
    // the floor or above the top. `x` and `z` are not checked and must be in range.
    const auto block_at = [&](int x, int y, int z) -> std::pair<int, int> {
        if (y < 0 || y >= size.y) {
            return {0, 0};
        }
        // The arrays run along x first, then z, then y, and x is mirrored. In a building of size
        // 4, 3, 2 the cell (1, 2, 1) lies at (2 * 2 + 1) * 4 + (4 - 1 - 1) = 22.
        const std::size_t index = (static_cast<std::size_t>(y) * size.z + z) * size.x + (size.x - 1 - x);
        // The cast keeps ids above 127 from turning negative where char is signed. Only the low
        // four bits of the data byte are used.
        return {static_cast<unsigned char>((*tags.blocks)[index]),
                static_cast<unsigned char>((*tags.data)[index]) & 0x0f};
    };
    // Mirrors `nodenames`: each name maps to its position there, given in order of first
    // appearance.
    std::map<std::string, std::uint16_t, std::less<>> index_of;
    try {
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) {
                for (int z = 0; z < size.z; ++z) {
                    const auto [id, data] = block_at(x, y, z);
                    BlockConversion conversion =
                        converter ? converter->findMC2VXConversion(id, data) : findMC2VXConversion(id, data);
                    // A converter may need the block above or below to decide; it is then asked
                    // again with both, and the second answer replaces the first. The built-in
                    // table is not asked this way.
                    if (converter && conversion.level_offset && *conversion.level_offset != 0) {
                        const auto [other_id, other_data] = block_at(x, y + *conversion.level_offset, z);
                        conversion = converter->findMC2VXConversion(id, data, other_id, other_data);
                    }
                    auto [entry, is_new] = index_of.try_emplace(conversion.name, 0);
                    if (is_new) {
                        // Checked before the name is added, so the index stored for it stays below
                        // `max_names`.
                        if (record->nodenames.size() >= CellGrid::max_names) {
                            throw BadData("a building names at most {} kinds of node", CellGrid::max_names);
                        }
                        entry->second = static_cast<std::uint16_t>(record->nodenames.size());
                        record->nodenames.push_back(conversion.name);
                    }
                    // A missing param2 counts as 0, and the clamp keeps the cast to one byte from
                    // wrapping: 300 is stored as 255, not 44.
                    const auto param2 =
                        static_cast<std::uint8_t>(std::clamp(conversion.param2.value_or(0), 0, 255));
                    if (bed_node_names.contains(conversion.name)) {
                        record->bed_list.push_back(
                            {.pos = {x, y, z}, .param2 = param2, .name = entry->second});
                    }
                    // Air is not written to the grid, though its name has already taken an index
                    // in `nodenames` like the others.
                    if (conversion.name != "air") {
                        record->scm_data_cache.set({x, y, z}, {.name = entry->second, .param2 = param2});
                    }
                }
            }
        }
    } catch (const BadData& fault) {
        log.warning("[analyze_mc_schematic_file] ERROR: Failed to analyze {}: {}", file, fault.what());
        return nullptr;
    }
    return record;
}

}  // namespace tessalune::plandrel
