// Text schematics of the outside building package WorldEdit (".we", ".wem"), in its five versions, read
// without that package into the nodes they list, and into a building record that carries their metadata.
//
//     const auto nodes = WorldeditFile::load_schematic(text, std::nullopt);
//     const auto record = analyze_we_file(files, log, "mods/houses/mill", std::nullopt);
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "mods/plandrel/save_restore.h"
#include "mods/village_records/building_record.h"

namespace tessalune::plandrel {

/// One node as a WorldEdit file lists it.
struct WorldeditNode {
    int x = 0, y = 0, z = 0;
    std::string name;
    int param1 = 0;
    int param2 = 0;
    /// Only where the file gave metadata.
    std::optional<village_records::MetadataEntry> meta;
};

struct WorldeditFile {
    static constexpr int LATEST_SERIALIZATION_VERSION = 5;

    struct Header {
        int version = 0;
        /// Whatever the header holds after the version; no version uses it.
        std::vector<std::string> extra_fields;
        std::string_view content;
    };

    /// Nothing where no version can be recognised.
    static std::optional<Header> read_header(std::string_view text);
    /// Nothing for a version other than 1 to 5 or content that does not parse. `origin_offset` moves the
    /// nodes of version 3 only.
    static std::optional<std::vector<WorldeditNode>> load_schematic(std::string_view text,
                                                                    std::optional<Pos> origin_offset);
};

/// The record of "PATH.we", or else "PATH.wem": nothing for neither, or for a text of no known form. One
/// that would be larger than a building may be is refused before its grid is made, and logged.
std::shared_ptr<village_records::BuildingRecord> analyze_we_file(const SaveRestore& files, const Log& log,
                                                                 std::string_view path,
                                                                 std::optional<Pos> origin_offset);

}  // namespace tessalune::plandrel
