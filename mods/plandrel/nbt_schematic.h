// Buildings of an outside block game, kept as uncompressed NBT ".schematic" files: the root compound
// "Schematic" with its width, height and length, a byte of block id and a byte of block data per block. Each
// block becomes a node name and a rotation value through a block table.
//
//     const auto record = analyze_mc_schematic_file(files, log, converter, "mods/houses/tower");
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "mods/plandrel/save_restore.h"
#include "mods/village_records/building_record.h"

namespace tessalune::plandrel {

/// What one block becomes.
struct BlockConversion {
    std::string name;
    /// Absent: 0.
    std::optional<int> param2;
    /// Set, and not 0, for a block that is converted together with the block this many levels higher.
    std::optional<int> level_offset;
};

/// The outside package mccompat, where it is installed, in place of the built-in table.
class BlockConverter {
public:
    virtual BlockConversion findMC2VXConversion(int id, int data) const = 0;
    /// A block converted together with another at the same x and z.
    virtual BlockConversion findMC2VXConversion(int id, int data, int other_id, int other_data) const = 0;

protected:
    ~BlockConverter() = default;
};

/// How a row of the block table turns the block's data into a rotation value.
enum class BlockMode { P2_IGNORE, P2_COPY, P2_CONVERT, P2_STAIR, P2_SELECT };

/// The built-in block table (`conversionTable`): air for 0, "minecraft:ID_DATA" for an id without a row.
BlockConversion findMC2VXConversion(int id, int data);

/// The NBT tags of a ".schematic" that a building needs, each absent where the file lacks it.
struct SchematicTags {
    std::optional<int> width, height, length;
    std::optional<std::string> blocks, data, materials;
};

/// What a ".schematic" holds, up to an end of the data or a tag that cannot be read. Throws BadData for
/// counts beyond the bytes that are left, or compounds and lists nested too deep.
SchematicTags read_nbt_schematic(std::string_view bytes);

/// The record of "PATH.schematic", or nothing. A file without the tags a building needs, or a building
/// larger than may be, is refused and logged.
std::shared_ptr<village_records::BuildingRecord> analyze_mc_schematic_file(const SaveRestore& files,
                                                                           const Log& log,
                                                                           const BlockConverter* converter,
                                                                           std::string_view path);

}  // namespace tessalune::plandrel
