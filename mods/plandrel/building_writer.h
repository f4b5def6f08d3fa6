// Writes one building of a plot, or one piece of village road, into a voxel buffer: turned and mirrored onto
// its plot, buried by its offset, on the ground of its site, with snow on snowy columns. What can only be
// done once the buffer is in the world (construction, doors, chests, trees) is collected in `ExtraCalls`.
// In scaffolding mode it sets up scaffolding and marks what is to be dug, and counts what is missing.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/metadata.h"
#include "mods/plandrel/node_translation.h"
#include "mods/village_records/village.h"

namespace tessalune {
class Random;
class World;
struct Services;
}  // namespace tessalune

namespace tessalune::plandrel {

using village_records::BuildingRecord;

/// Where a building goes: for villages, the plot.
struct PlotSite {
    /// The lower corner; `y` is the site's ground level.
    int x = 0, y = 0, z = 0;
    /// The extent, already swapped for a building turned by a quarter.
    int bsizex = 0, bsizez = 0;
    /// Quarter turns, each taking the building's +z to +x.
    int brotate = 0;
    bool mirror = false;
    /// The building's number in the village catalogue, if it is from there.
    std::optional<int> btype;
    /// A piece of village road in place of a building.
    bool road = false;
    bool no_plotmarker = false;
    /// The side that faces the road: 0 low x, 1 high z, 2 high x, 3 low z.
    int o = 0;
    /// What a farm grows in place of its cotton, where the village chose one.
    std::string fruit;

    /// A plot of a village's plan, as the village placement writes it.
    static PlotSite of(const village_records::PlotEntry& plot);
};

/// What the village generator offers the schematic package, which it fills at its load.
class VillageHost {
public:
    /// Its print's level for warnings that are of little use to players.
    static constexpr int DEBUG_LEVEL_WARNING = 1;

    /// Village road plots are written only in villages of more buildings that house or employ somebody.
    static constexpr int MINIMAL_BUILDUNGS_FOR_ROAD_PLACEMENT = 7;

    /// The catalogue's building of that number; null once it is taken out of the catalogue.
    virtual const BuildingRecord* building(int btype) const = 0;
    virtual void print(int level, std::string_view message) const = 0;
    // What a generator that does not give its own offers: no materials of a type beyond the village's own
    // list, no road plots, and no table of villages.

    /// The materials of a new village of the type, drawn with the village's own `random`, after the
    /// global replacements.
    virtual village_records::ReplacementList get_replacement_list(std::string_view village_type,
                                                                  Random& random) const;
    /// What a village's buildings are written with: its `list` (or, without one, the type's own), then the
    /// village generator's torch and tamed lava pairs.
    virtual ReplacementTable get_replacement_table(std::string_view village_type, Random* random,
                                                   const village_records::ReplacementList* list) const;
    /// The content id of `tarrowfold:road`, the node of road plots without a material of their own. "ignore",
    /// which leaves the map as it is, where the generator gives none.
    virtual ContentId road_node() const { return ignore_id; }
    /// The village of that id in the village table, which stays where it is; null for none. The host is a
    /// handle on the table, which it does not own, so the record may change through it.
    virtual village_records::VillageRecord* all_villages(std::string_view village_id) const;

protected:
    ~VillageHost() = default;
};

/// A node placed somewhere that someone comes back to.
struct PlacedNode {
    Pos pos;
    ContentId typ = ignore_id;
    std::uint8_t p2 = 0;

    bool operator==(const PlacedNode&) const = default;
};

struct ExtraCalls {
    struct Tree {
        Pos pos;
        /// The sapling.
        ContentId typ;
        bool snow;
    };
    struct Chest {
        Pos pos;
        ContentId typ;
        /// The plot's number, from 1; 0 for a building without one.
        int bpos_i;
        /// The kind of chest, by which its loot is chosen.
        std::string_view typ_name;
    };
    struct Sign {
        Pos pos;
        ContentId typ;
        int bpos_i;
    };
    struct WhatWhere {
        int y;
        ContentId id;
        std::uint8_t param2;

        bool operator==(const WhatWhere&) const = default;
    };
    /// Configured scaffolding to become `node_wanted`, or, with `what_where`, a dig-here indicator above
    /// the nodes to dig, the first of them `dig_down` lower.
    struct Scaffolding {
        Pos pos;
        ContentId node_wanted = ignore_id;
        std::uint8_t param2_wanted = 0;
        int dig_down = 0;
        std::vector<WhatWhere> what_where;
    };

    /// By the content id written.
    std::map<ContentId, std::vector<Pos>> on_constr;
    std::vector<Tree> trees;
    std::vector<Chest> chests;
    std::vector<Sign> signs;
    /// Filled by the outside trader package, which is absent.
    std::vector<Pos> traders;
    std::vector<PlacedNode> door_a, door_b;
    std::vector<Scaffolding> scaffolding;
    std::vector<Pos> clear_meta;
    /// A plot's own lists, so that a building written again adds none twice.
    std::vector<village_records::Bed> beds;
    std::vector<village_records::Workplace> workplaces;
    /// With `BuildingJob::meta_later`, the texts of the plot markers and bed spawners written, to set once
    /// the buffer is in the world.
    std::vector<std::pair<Pos, Metadata::Entries>> meta;
};

/// The nodes still needed, by content id.
using MissingNodes = std::map<ContentId, int>;

/// One call of `generate_building`.
struct BuildingJob {
    const PlotSite& pos;
    /// Nothing outside is written.
    Area writable;
    VoxelBuffer& buffer;
    const ReplacementTable& replacements;
    ContentIdTable& cid;
    ExtraCalls& extra_calls;
    /// The plot's number in its village, from 1.
    std::optional<int> building_nr_in_bpos;
    std::string village_id;
    /// The building; without it, the catalogue's for `btype`.
    const BuildingRecord* binfo_extra = nullptr;
    ContentId road_node = ignore_id;
    bool keep_ground = false;
    bool scaffolding_only = false;
    /// The markers' texts go into `extra_calls.meta` in place of the map, for a buffer that is not the
    /// map's yet, such as a chunk's in its making.
    bool meta_later = false;
};

/// Where one stands in front of a placed building, and which way one looks there, in degrees.
struct FrontPosition {
    Pos pos;
    int yaw;

    bool operator==(const FrontPosition&) const = default;
};

/// The tables that placement reads, which the package fills at load.
struct PlacementRules {
    RotationTable rotation_table;
    MirroredNodes mirrored_node;
    /// The saplings of the trees that exist.
    std::set<ContentId> is_sapling;
    /// Content that may stay where another is wanted.
    std::map<ContentId, AcceptableNodes> also_acceptable;
    /// The item that a player supplies for a wanted node; two ids with the same item are one plant.
    std::map<ContentId, std::string> player_can_provide;
    /// The node set of the outside game realtest is in use.
    bool is_realtest = false;
    /// The outside package ethereal is installed, whose baked clay the village generator looks for.
    bool ethereal_installed = false;
    const SnowShapes* moresnow = nullptr;
    const VillageHost* village = nullptr;

    bool moresnow_installed() const { return moresnow != nullptr; }
};

class BuildingWriter {
public:
    BuildingWriter(const Content& content, World& world, const GlobalReplacements& replacements,
                   const PlacementRules& rules, const Log& log);

    /// The content id of a name after the replacements, aliases and the global table: "ignore" for no name,
    /// air for one that is no node after all of them.
    ContentId get_content_id_replaced(std::optional<std::string_view> name,
                                      const ReplacementTable* replacements = nullptr) const;
    /// The same, but nothing where the name is no node after all of them.
    std::optional<ContentId> registered_content_id(std::string_view name,
                                                   const ReplacementTable* replacements = nullptr) const;
    ContentIdTable get_cid_table(const ReplacementTable* replacements = nullptr) const;

    std::vector<TranslatedNode> generate_building_translate_nodenames(const BuildingRecord& building,
                                                                      const ReplacementTable& replacements,
                                                                      const ContentIdTable& cid,
                                                                      bool mirror_x, bool mirror_z) const;

    /// From the buffer where there is one, else from the world, without loading: "ignore" where nothing is.
    Voxel get_node_somehow(Pos pos, const VoxelBuffer* buffer) const;
    /// Where snow of the outside snow package settles on the column from `top` down to `bottom`, or the
    /// water it freezes; nothing where the column has snow already, or without that package.
    std::optional<SnowDrop> qv_drop_moresnow(int x, int z, int top, int bottom, const VoxelBuffer& buffer,
                                             const ContentIdTable& cid) const;

    /// The plot marker in front of the plot and a hidden spawner below it for each bed of its building.
    void generate_building_plotmarker(
        const PlotSite& plot, const Area& writable, VoxelBuffer& buffer, ContentIdTable& cid,
        std::optional<int> plot_nr, const std::string& village_id, const std::string& scm,
        std::vector<std::pair<Pos, Metadata::Entries>>* meta_later = nullptr) const;
    /// For bed `bed` from 1; 0 is the plot marker's place.
    static FrontPosition get_pos_in_front_of_house(const PlotSite& plot, int bed = 0);

    /// The count of missing nodes in scaffolding mode; nothing otherwise.
    std::optional<MissingNodes> generate_building(const BuildingJob& job) const;
    /// A rectangle of road at the height of `rect`, with two nodes of air over it.
    static void place_road(const Area& writable, VoxelBuffer& buffer, ContentId road_node,
                           const PlotSite& rect, ContentId air);

private:
    struct Writing;

    void report(const std::string& message) const;

    const Content& content_;
    World& world_;
    const GlobalReplacements& replacements_;
    const PlacementRules& rules_;
    const Log& log_;
};

}  // namespace tessalune::plandrel
