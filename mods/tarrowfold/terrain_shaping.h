// The land of a new chunk fitted to its villages, in the chunk's buffer and before any building is
// written: village ground flattened to the village's height, the ring around it eased back to the land's
// own, trees cut there set again as saplings, holes of caves under village ground in the shell filled, and
// what slid onto village land cleared. Also the test of what counts as ground.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/random.h"
#include "engine/map/voxel_buffer.h"
#include "mods/tarrowfold/area_map.h"
#include "mods/tarrowfold/tree_growing.h"

namespace tessalune::tarrowfold {

/// The nodes that shaping, repair and planting compare and write; absent where the game lacks them.
struct GroundIds {
    std::optional<ContentId> dirt, dirt_with_grass, dirt_with_snow, snow, snowblock, ice, stone,
        stone_with_coal, sand, sandstone, desert_sand, desert_stone, silver_sand, silver_sandstone, water,
        clay_red, clay_orange;

    static GroundIds resolve(const Content& content, bool ethereal_installed);
    static bool is(std::optional<ContentId> entry, ContentId id) { return entry && *entry == id; }
    /// Snow is looked for only where both snow and ice exist.
    bool has_snow() const { return snow && ice; }
};

/// Whether a node can be village ground, decided once per kind of node and kept for the run.
class GroundTest {
public:
    /// Starts from the verdicts that the schematic package gave its material groups.
    GroundTest(const Content& content, const std::map<ContentId, bool>& known);

    bool check_if_ground(ContentId id) const;
    /// Trunks and leaves: what grows on the ground.
    bool is_tree_part(ContentId id) const;
    /// Trunks alone, which hold leaves up.
    bool is_trunk(ContentId id) const;

private:
    bool classify(ContentId id) const;

    const Content& content_;
    /// -1 not yet classified. Packages that load later may add nodes.
    mutable std::vector<std::int8_t> verdicts_;
    mutable std::vector<std::int8_t> tree_parts_;
    mutable std::vector<std::int8_t> trunks_;
};

/// A tree to set again where shaping cut one.
struct TreeToRegrow {
    Pos pos;
    ContentId sapling;
    bool snow;
};

/// What shapes one column.
struct ColumnShape {
    int x = 0, z = 0;
    /// The chunk's upper y asks for blending.
    int target = 0;
    int vh = 0;
    /// Null: a tree cut here is not set again.
    std::vector<TreeToRegrow>* trees = nullptr;
    /// Where the shaping took trunks and leaves away, so that the rest of their trees goes too.
    std::vector<Pos>* cut_tree_parts = nullptr;
    bool artificial_snow = false;
    double blend = 0;
    std::optional<ContentId> forced_ground, forced_underground;
};

/// What a village's land is made of: its type's forced surface and fill, and its snow.
struct VillageGround {
    std::optional<ContentId> forced_ground, forced_underground;
    bool artificial_snow = false;
};

class TerrainShaping {
public:
    /// `trunks` maps a trunk's content id to its sapling's. `ground_level` is the land's own height,
    /// before anything was cut into it, which a chunk that sees only part of a hill eases it from.
    TerrainShaping(const GroundIds& ids, const GroundTest& ground, std::map<ContentId, ContentId> trunks,
                   TreeGrowing& trees, Random& random, int water_level, bool terrain_blend,
                   std::function<int(int x, int z)> ground_level);

    /// Rewrites one column of the chunk, which the buffer must hold.
    void lower_or_raise_terrain_at_point(const ColumnShape& column, const Area& chunk,
                                         VoxelBuffer& buffer) const;
    /// Shapes every column of the chunk itself, takes away what is left of the trees it cut, then grows the
    /// trees it set again. Gives where it took tree parts away, the shell included.
    std::vector<Pos> flatten_village_area(const std::vector<VillageRecord*>& villages,
                                          const std::vector<VillageGround>& grounds, const Area& chunk,
                                          VoxelBuffer& buffer, const VillageAreaMap& map,
                                          FileTrees& file_trees) const;
    /// A tree that the shaping cut goes whole: what touches the parts it took away, within a tree's reach of
    /// them, and no longer stands or is held: trunk nodes off the ground, such as branches, and leaves with
    /// no trunk near, wherever in the buffer they are. Leaves within reach of a standing trunk stay. Gives
    /// the positions it emptied.
    std::vector<Pos> remove_cut_trees(const std::vector<Pos>& cut_tree_parts, VoxelBuffer& buffer) const;
    /// Fills the one node at the village's height where a cave opened it, in a box of the shell.
    void fill_cavegen_holes_in_outer_shell(const std::vector<VillageRecord*>& villages, const Area& box,
                                           VoxelBuffer& buffer, const VillageAreaMap& map) const;
    /// Clears soil and debris that slid onto village land, in a box along the chunk's border.
    void undo_mudflow(const std::vector<VillageRecord*>& villages, const Area& box, VoxelBuffer& buffer,
                      const VillageAreaMap& map) const;

private:
    struct Layers {
        ContentId surface, below, fill;
    };
    Layers layers_for(ContentId surface, const ColumnShape& column) const;
    /// The height `blend` of the way from the village's to `old_height`, halves rounded up.
    static int eased_height(const ColumnShape& column, int old_height);
    /// A ring column of the chunk above the village.
    void ease_from_above(const ColumnShape& column, const Area& chunk, VoxelBuffer& buffer) const;
    ContentId or_air(std::optional<ContentId> id) const { return id.value_or(air_id); }

    std::function<int(int x, int z)> ground_level_;
    const GroundIds& ids_;
    const GroundTest& ground_;
    std::map<ContentId, ContentId> trunks_;
    TreeGrowing& trees_;
    Random& random_;
    int water_level_;
    bool terrain_blend_;
    /// Kept from one chunk to the next: how far from a cut tree's parts each node of the buffer lies.
    mutable std::vector<std::uint8_t> reached_;
};

}  // namespace tessalune::tarrowfold
