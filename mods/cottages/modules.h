// The families of node that the package registers as it loads, one file each.
#pragma once

#include "mods/cottages/cottages.h"

namespace tessalune::cottages {

/// A node of boxes that turns to face whoever places it, and that map generation never digs through.
NodeDef facing_boxes(const Cottages& cottages, std::string_view description, Groups groups,
                     std::vector<Tile> tiles, std::vector<Box> boxes, std::optional<Box> selection = {});

void register_anvil(Cottages& cottages);
void register_barrels(Cottages& cottages);
void register_chests(Cottages& cottages);
void register_doorlike(Cottages& cottages);
void register_roads(Cottages& cottages);
void register_fences(Cottages& cottages);
void register_furniture(Cottages& cottages);
/// Before the hay, which gives grassy dirt the pitchfork's dig action.
void register_pitchfork(Cottages& cottages);
void register_hay(Cottages& cottages);
void register_historic(Cottages& cottages);
void register_mining(Cottages& cottages);
void register_roofs(Cottages& cottages);
/// The straw, with the threshing floor and the hand mill, whose recipes come between the straw's.
void register_straw(Cottages& cottages);
void register_threshing_floor(Cottages& cottages);
void register_handmill(Cottages& cottages);
void register_well(Cottages& cottages);

}  // namespace tessalune::cottages
