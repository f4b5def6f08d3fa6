// What a schematic cannot hold: the texts of signs, the contents of chests, owners. It is kept beside a saved
// building in a ".meta" file of offsets from the box's lower corner, and written back onto the building
// where it is placed again, turned and mirrored with it.
//
//     node_meta.create_schematic_with_meta(corner, other_corner, "house_0_0");
//     node_meta.restore_meta(path + ".meta", nullptr, start, end, 1, false);
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/value.h"
#include "mods/plandrel/save_restore.h"
#include "mods/village_records/building_record.h"

namespace tessalune {
class Content;
class World;
}  // namespace tessalune

namespace tessalune::plandrel {

using village_records::MetadataEntry;

/// The stored form of a ".meta" file, both ways. Reading leaves out entries that are damaged or lie beyond
/// the largest building, and stops after `max_entries`.
Value metadata_value(const std::vector<MetadataEntry>& entries);
std::vector<MetadataEntry> metadata_entries(const Value& stored);

class NodeMetaFiles {
public:
    static constexpr std::size_t max_entries = std::size_t{1} << 16;

    NodeMetaFiles(World& world, const Content& content, const SaveRestore& files, const Log& log);

    /// The box between two corners given either way.
    static Area sort_pos_get_size(Pos first, Pos second) { return Area::between(first, second); }

    /// Every node with metadata in the box, as offsets from its lower corner.
    std::vector<MetadataEntry> read_meta(Pos first, Pos second) const;
    /// Into "schems/NAME.meta". A box without metadata leaves no such file, so that an older one of the name
    /// is never restored onto another building.
    void save_meta(Pos first, Pos second, std::string_view base_name) const;
    /// Empties every node's metadata in the box.
    void clear_meta(Pos first, Pos second) const;
    /// Writes the entries, or those of the file at `path` (a whole path, ".meta" included), onto the box,
    /// turned `rotation` quarters. A mirrored building has each entry mirrored first along its own axes as
    /// its nodes are: `axis` 1 along x, 3 along both, any other along z.
    void restore_meta(std::optional<std::string_view> path, const std::vector<MetadataEntry>* entries,
                      Pos start, Pos end, int rotation, bool mirror, int axis = 0) const;
    /// The box as "schems/NAME.vxm" and its metadata as "schems/NAME.meta". Whether the schematic is there.
    bool create_schematic_with_meta(Pos first, Pos second, std::string_view base_name) const;

private:
    World& world_;
    const Content& content_;
    const SaveRestore& files_;
    const Log& log_;
};

}  // namespace tessalune::plandrel
