// The village buildings, read from their sources, each with its catalogue row, and the requests that set them
// out on a floor for the window to show.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/world/schematic.h"
#include "mods/tarrowfold/catalogue.h"
#include "tools/plans/walks.h"

namespace tessalune::plans {

struct Building {
    tarrowfold::CatalogueRow row;
    std::filesystem::path source;
    Schematic schematic;

    Front front() const;
    /// The highest layer, counted from 0, that is ground outside the walls.
    int ground_layer() const;
};

/// What the villages always put in place of a name that nobody registers, for drawing and setting out
/// buildings as a village shows them: the tents' wool panes.
std::string_view as_placed(std::string_view name);

/// Every catalogue row whose name contains one of the patterns, or every row without patterns, with its
/// schematic from `mods/tarrowfold/schematics/` below `root`. Throws BadData for a row without its source.
std::vector<Building> catalogue_buildings(const std::filesystem::path& root,
                                          const std::vector<std::string>& patterns = {});

/// Driver requests (one JSON object a line) that lay a stone floor and set the buildings on it side by side
/// along z, fronts towards -x, each node through its construction handler. Returns where to stand to see
/// them.
struct Scene {
    std::vector<std::string> requests;
    Pos viewpoint;
};
Scene scene(const std::vector<Building>& buildings);

}  // namespace tessalune::plans
