// One building placed into the world as it stands, outside map generation: a building chosen at a
// Construction Sign, a landscape backup put back, or a village building reset from its plot. It is written
// whole, or, for a player who may not make nodes from nothing, as a scaffolding project, and what the writer
// collected follows: construction, doors, metadata, scaffolding, and the sign's list of what is needed.
//
//     const auto fault = placement.place_building_from_file_or_cache({.start_pos = corner, .end_pos = far,
//         .building_name = path, .rotate = "90", .scaffolding_only = true, .plotmarker_pos = sign});
//     if (fault) { chat("Error: " + *fault); }
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "mods/plandrel/building_reader.h"
#include "mods/plandrel/building_supplies.h"
#include "mods/plandrel/node_meta_files.h"
#include "mods/plandrel/village_placement.h"

namespace tessalune::plandrel {

/// What `place_building_from_file_or_cache` is asked to do.
struct PlacementRequest {
    /// The lower corner, with the turn that applies when `rotate` names none.
    PlotSite start_pos;
    Pos end_pos;
    /// A schematic's path without its extension; read only when `binfo` is null.
    std::string building_name;
    village_records::ReplacementList replacement_list;
    /// "0", "90", "180" or "270"; anything else keeps the start position's turn.
    std::optional<std::string> rotate;
    /// 1 mirrors along x, 3 along both; what the record says is left alone.
    int axis = 0;
    bool mirror = false;
    bool no_plotmarker = true;
    bool keep_ground = false;
    bool scaffolding_only = false;
    /// The node that keeps the project, which learns what is still to be dug and placed.
    std::optional<Pos> plotmarker_pos;
    std::shared_ptr<const BuildingRecord> binfo;
};

/// What one placement through a voxel buffer wrote and left to do.
struct PlacementResult {
    village_records::ReplacementList replacements;
    ExtraCalls extra_calls;
    /// Only for scaffolding.
    std::optional<MissingNodes> missing_nodes;
};

class BuildingPlacement {
public:
    /// The most materials that a project's list of needs holds.
    static constexpr int needed_slots = 48;

    /// The table form of a list, as the package makes it for a building of no village.
    using TableOf = std::function<ReplacementTable(village_records::ReplacementList* list)>;

    BuildingPlacement(const Content& content, World& world, BuildingReader& reader,
                      const BuildingWriter& writer, const VillagePlacement& village,
                      const NodeMetaFiles& node_meta, const SaveRestore& files,
                      const GlobalReplacements& replacements, const Supplies& supplies, TableOf table_of);

    /// An error text, or nothing once the building and all that follows it is in place.
    std::optional<std::string> place_building_from_file_or_cache(PlacementRequest request) const;
    /// The name by which the village generator's plot form asks.
    std::optional<std::string> place_building_from_file(PlacementRequest request) const {
        return place_building_from_file_or_cache(std::move(request));
    }
    /// Reads the box that the building needs and a layer above it from the world, writes the building into
    /// it and writes it back.
    PlacementResult place_building_using_voxelmanip(const PlotSite& pos, const BuildingRecord& binfo,
                                                    const village_records::ReplacementList& replacement_list,
                                                    bool keep_ground, bool scaffolding_only) const;
    /// Tells the configured scaffolding at `pos` what is to stand there.
    void setup_scaffolding(Pos pos, ContentId node_wanted, std::uint8_t param2_wanted) const;

private:
    void mark_dig_entry(const ExtraCalls::Scaffolding& entry, std::optional<Pos> plotmarker_pos) const;
    int list_needs(Pos project, const MissingNodes& missing) const;

    const Content& content_;
    World& world_;
    BuildingReader& reader_;
    const BuildingWriter& writer_;
    const VillagePlacement& village_;
    const NodeMetaFiles& node_meta_;
    const SaveRestore& files_;
    const GlobalReplacements& replacements_;
    const Supplies& supplies_;
    TableOf table_of_;
};

/// The turn that `rotate` names in degrees, or, for anything else, the start position's `brotate`.
int quarter_turns(const std::optional<std::string>& rotate, int brotate);

/// "(3,-2,17)".
std::string position_text(Pos pos);

}  // namespace tessalune::plandrel
