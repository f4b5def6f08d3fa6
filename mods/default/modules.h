// The parts of the base package that only register things. Its constructor calls each once.
#pragma once

#include "mods/default/default.h"

namespace tessalune::default_ {

/// The light that plants need to grow, and how long one without it waits before it tries again.
constexpr int growing_light = 13;
constexpr double growth_retry_seconds = 300;

/// Whether the world's generator is the older one, "v6", whose trees have other shapes.
bool has_old_trees(const Services& game);

void register_world_processes(Default& base);
void register_tree_growth(Default& base);

void register_ground_nodes(Default& base);
void register_tree_nodes(Default& base);
void register_mineral_nodes(Default& base);
void register_plant_nodes(Default& base);
void register_bush_nodes(Default& base);
void register_sea_bed_nodes(Default& base);
void register_liquid_nodes(Default& base);
void register_bookshelf(Default& base);
void register_signs(Default& base);
void register_building_nodes(Default& base);
void register_base_leafdecay(Default& base);

void register_chests(Default& base);
void register_furnace(Default& base);
void register_torches(Default& base);
void register_tools(Default& base);
void register_burning_items(Default& base);
void register_craftitems(Default& base);
void make_books_writable(Default& base);
void register_crafting(Default& base);

}  // namespace tessalune::default_
