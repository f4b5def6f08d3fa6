// The text from which a schematic is baked: a legend, then the layers from the bottom up.
//
//     # A sapling's worth of tree.
//     T = default:tree force        replaces whatever is there, not just air
//     l = default:leaves 60%        is placed with that chance
//     - = default:tree param2 12
//     * = nothing                   like ".", which needs no legend
//
//     layer x2 50%                  comes twice, and each is left out half the time
//     .l.                           a row runs along x; the first has the lowest z
//     lTl
//     .l.
//
// A source that starts with "like NAME" takes the legend and layers of NAME, and may give letters new
// meanings.
#pragma once

#include <filesystem>
#include <vector>

#include "engine/world/schematic.h"

namespace tessalune::schematic_tool {

/// Throws BadData, naming the file and the line.
Schematic read_source(const std::filesystem::path& path);

/// The file in `folder` that each source bakes to. Every schematic of every package lies in that one folder
/// and is loaded by its name, so a second source of a name would replace the first: throws BadData, naming
/// both.
std::vector<std::filesystem::path> baked_paths(const std::filesystem::path& folder,
                                               const std::vector<std::filesystem::path>& sources);

}  // namespace tessalune::schematic_tool
