// What the generator sets on the ground, also under water: a node, a column of one node, or a schematic.
// Decorations are placed in order of registration, so a later one finds what the earlier ones left.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/noise.h"
#include "engine/world/schematic.h"

namespace tessalune {

/// Both ends included.
struct IntRange {
    int min = 0;
    int max = 0;
};

/// Designated initialisers must follow the order of the fields: where, what, how.
struct Decoration {
    std::string name;

    NodeFilter place_on;
    /// The side of the squares of a chunk within which the density is constant.
    int square = 16;
    /// The share of the ground that gets one, unless `noise` gives that share.
    double fill_ratio = 0;
    std::optional<NoiseParams> noise;
    /// If empty, all.
    std::vector<std::string> biomes;
    /// Of the ground.
    int y_min = -world_limit;
    int y_max = world_limit;
    /// At least `neighbor_count` of these must be among the 8 nodes around the ground and the 8 above those.
    NodeFilter neighbors;
    int neighbor_count = 1;

    /// One of these, standing on the ground.
    std::vector<std::string> nodes;
    IntRange height = {1, 1};
    IntRange param2;
    /// Or this file of the media folder, with its lowest layer level with the ground.
    std::string schematic;

    /// Only `force` applies to single nodes and columns.
    Placement placement;
    int offset_y = 0;
    /// Whether `Chunk::notices` lists, under `name`, where it was placed.
    bool notify = false;
};

}  // namespace tessalune
