// Between a building record and the voxels it becomes: its names translated once per building into what
// will really stand there, and for every cell the decision of which node to write, given what stands there.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/map/voxel_buffer.h"
#include "mods/plandrel/replacements.h"
#include "mods/plandrel/rotation_tables.h"
#include "mods/village_records/building_record.h"

namespace tessalune {
class Log;
class World;
}  // namespace tessalune

namespace tessalune::plandrel {

/// The content ids that placement compares against, for one set of replacements. An entry whose node is
/// not registered is absent and matches nothing, so a stored air cell never passes for a chest.
struct ContentIdTable {
    ContentId c_air = air_id;
    ContentId c_ignore = ignore_id;
    std::optional<ContentId> c_dirt, c_dirt_with_grass, c_snow, c_dirt_with_snow, c_water;
    std::optional<ContentId> c_plotmarker, c_mob_spawner;
    std::optional<ContentId> c_chest, c_bookshelf, c_chest_locked, c_chest_shelf, c_chest_ash, c_chest_aspen,
        c_chest_birch, c_chest_maple, c_chest_chestnut, c_chest_pine, c_chest_spruce;
    std::optional<ContentId> c_sign;
    /// What a torch cell becomes on the floor, the ceiling and a wall; air where it is not registered.
    ContentId c_torch = air_id, c_torch_ceiling = air_id, c_torch_wall = air_id;
    /// Set by each building that is written: the waters that falling snow freezes, into this.
    std::optional<ContentId> c_water_source, c_river_water_source;
    ContentId c_ice = air_id;
    /// What the village generator compares the land against.
    std::optional<ContentId> c_stone, c_snowblock, c_desert_sand, c_desert_stone, c_silver_sand,
        c_silver_sandstone, c_sand, c_tree, c_jtree, c_ptree, c_atree, c_asptree, c_stone_with_coal,
        c_sandstone;
    /// The snow shapes of the outside snow package, c_msnow_1 to c_msnow_11, and its snowy soil.
    std::array<std::optional<ContentId>, 11> c_msnow;
    std::optional<ContentId> c_msnow_soil;
    /// Only where the outside package ethereal is installed.
    std::optional<ContentId> c_ethereal_clay_red, c_ethereal_clay_orange;
    /// The road of a building placed on its own; air where gravel is no node.
    ContentId c_gravel = air_id;

    static bool is(std::optional<ContentId> entry, ContentId id) { return entry && *entry == id; }
    bool is_chest(ContentId id) const;
};

/// The chests that buildings name, by which chest filling chooses the loot.
constexpr std::string_view chest_kinds[] = {"cottages:chest_private", "cottages:chest_work",
                                            "cottages:chest_storage", "default:chest", "default:bookshelf"};

/// What one name of a building becomes.
struct TranslatedNode {
    enum class Class {
        none,
        is_grass,
        is_dirt,
        is_tree,
        is_chestlike,
        is_sign,
        is_door_a,
        is_door_b,
        /// Glass, which is written unturned.
        rotation_cleared,
        is_torch,
    };

    /// Set only when the final name is a registered node.
    std::string new_node_name;
    std::optional<ContentId> new_content;
    /// Whatever stands there stays: the name is no node, or the placeholder "qv:ignore".
    bool ignore = false;
    /// Whether the final node has a construction handler.
    bool construct = false;
    /// The kind of chest to fill, by which the loot is chosen. One of `chest_kinds`.
    std::string_view special_chest;
    bool is_bed = false;
    bool is_workplace_marker = false;
    Class node_class = Class::none;
    RotationKind rotation_kind = RotationKind::none;
    /// Stored values that are read as others before they are turned.
    std::map<int, int> param2_map;
};

/// What is written at one position, and the translated name that applies, if any.
struct CellDecision {
    ContentId content;
    std::uint8_t param2;
    const TranslatedNode* node;
};

/// The nodes that may stay where one node is wanted.
struct AcceptableNodes {
    std::set<ContentId> is_ok;
};

/// The facts of one placement that the decision for each cell reads.
struct DecisionContext {
    const ContentIdTable& cid;
    const RotationTable& rotation_table;
    /// Content that may stay where another is wanted: wanted id to the ids that are fine.
    const std::map<ContentId, AcceptableNodes>& also_acceptable;
    int brotate = 0;
    bool mirror_x = false;
    bool mirror_z = false;
    bool keep_ground = false;
    /// The column's ground, which grass cells take when the ground is kept.
    std::optional<ContentId> ground;
    /// The thin snow of the outside snow package, which an air cell leaves alone.
    std::optional<ContentId> snow_top;
    /// The scaffolding nodes of a project, which are no ground for a dirt cell to keep.
    std::array<std::optional<ContentId>, 3> scaffolding;
};

CellDecision generate_building_what_to_place_here_and_how(std::optional<village_records::CellGrid::Cell> cell,
                                                          Voxel current,
                                                          const std::vector<TranslatedNode>& translated,
                                                          const DecisionContext& context);

/// The outside snow package, where it is installed: the snow shape that fits on each node.
class SnowShapes {
public:
    struct Ids {
        ContentId c_air = air_id, c_ignore = ignore_id, c_snow = ignore_id, c_snow_top = ignore_id,
                  c_snow_fence = ignore_id;
    };
    struct Suggestion {
        /// `c_ignore` where no shape fits.
        ContentId new_id;
        std::uint8_t param2;
    };

    virtual Ids snow_ids() const = 0;
    virtual Suggestion suggest_snow_type(ContentId id, int param2) const = 0;

protected:
    ~SnowShapes() = default;
};

struct SnowDrop {
    int y;
    ContentId id;
    std::uint8_t param2;
};

}  // namespace tessalune::plandrel
