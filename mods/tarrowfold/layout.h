// A village's plan: a tree of straight roads from a main road through the centre, a row of buildings on
// each side of every road, field tracks between the plots of medieval villages, the village's materials and
// what grows around it. Every choice is drawn from a source seeded with the village centre, so a village gets
// the same plan wherever its first chunk is; the plan is made once and kept.
#pragma once

#include "engine/core/translation.h"
#include "mods/tarrowfold/configuration.h"
#include "mods/tarrowfold/seeds.h"
#include "mods/tarrowfold/village_design.h"

namespace tessalune::tarrowfold {

using village_records::DirtRoad;

struct LayoutContext {
    const Configuration& config;
    std::int64_t wseed;
    VillageDesign& design;
    const Translator& translate;
};

/// Names the village, and makes its plan unless it has one.
void generate_village(VillageRecord& village, const VillageNoise& noise, const LayoutContext& context);

/// The roads and the plots along them, in layout order, drawn from `source`.
std::vector<PlotEntry> generate_bpos(const VillageRecord& village, Random& source, const VillageNoise& noise,
                                     int spacing, const LayoutContext& context);

/// Field tracks from the roads and the fronts of buildings out into the village's land.
std::vector<DirtRoad> generate_dirt_roads(const VillageRecord& village, const VillageNoise& noise,
                                          const std::vector<PlotEntry>& plots);

/// Plots whose building houses or employs somebody; roads are laid only where there are enough.
int count_inhabitated_buildings(const VillageRecord& village, const VillageDesign& design);

}  // namespace tessalune::tarrowfold
