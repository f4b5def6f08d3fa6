// The villages of a new chunk written into its voxel buffer: every plot's building and road piece, then the
// village's field tracks. Once the buffer is in the world, the construction handlers and the doors follow.
//
//     plandrel::ContentIdTable cid = plandrel.writer.get_cid_table();
//     auto calls = plandrel.placement.place_buildings(village, chunk.area, buffer, cid, village.id());
//     plandrel.placement.place_dirt_roads(village, chunk.area, buffer, feldweg);
//     world.write_buffer(buffer, chunk.area);
//     plandrel.placement.call_on_construct(calls->on_constr);
//     plandrel.placement.call_door_setup(calls->door_b);
//     plandrel.placement.set_meta(calls->meta);
//
// The village generator passes the chunk with its shell as the writable area, writes the shell back only
// where no land had been made, and builds and fills only what lies in the chunk, so land a player has changed
// stays changed.
#pragma once

#include <optional>
#include <string_view>

#include "mods/plandrel/building_writer.h"

namespace tessalune::plandrel {

class VillagePlacement {
public:
    VillagePlacement(const Content& content, World& world, const BuildingWriter& writer,
                     const GlobalReplacements& replacements, const PlacementRules& rules);

    /// Writes every plot of the village that lies in `writable`. The plots' `beds` and `workplaces` gather
    /// what their buildings hold, each once however many chunks write them, and the plan's replacements
    /// become the list of the table that was used. Touches nothing but the village and the buffer: the plot
    /// markers' texts come back in `meta`, for the caller to set once the buffer is in the world. Nothing
    /// without the village generator.
    std::optional<ExtraCalls> place_buildings(village_records::VillageRecord& village, const Area& writable,
                                              VoxelBuffer& buffer, ContentIdTable& cid,
                                              std::string_view village_id) const;
    /// The field tracks, over whatever the plots wrote.
    void place_dirt_roads(const village_records::VillageRecord& village, const Area& writable,
                          VoxelBuffer& buffer, ContentId c_road_node) const;
    /// Air above `ground_level` and the replaced dirt below it; the layer at the ground stays. A ground level
    /// outside the box is taken as the box's bottom.
    void clear_area(Pos start_pos, Pos end_pos, int ground_level,
                    const village_records::ReplacementList& replacements) const;

    /// Each position's node's construction handler, once the buffer is in the world.
    void call_on_construct(const std::map<ContentId, std::vector<Pos>>& on_constr) const;
    /// The texts that placing kept back, once the buffer is in the world.
    void set_meta(const std::vector<std::pair<Pos, Metadata::Entries>>& meta) const;
    /// Each lower door half written in bulk gets its state from its hinge, and the hidden node above it.
    void call_door_setup(const std::vector<PlacedNode>& door_b) const;

private:
    const Content& content_;
    World& world_;
    const BuildingWriter& writer_;
    const GlobalReplacements& replacements_;
    const PlacementRules& rules_;
};

/// Keeps the last of each pair that comes twice, which leaves the table that the list makes unchanged.
village_records::ReplacementList without_repeated_pairs(const village_records::ReplacementList& list);

}  // namespace tessalune::plandrel
