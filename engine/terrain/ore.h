// Nodes that the generator sets into the rock. Ores are placed in order of registration.
#pragma once

#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/noise.h"

namespace tessalune {

enum class OreKind {
    /// Clusters of `count` nodes, strewn in a cube of `size`.
    scatter,
    /// Lumps about `size` across, which swell where `noise` is further above `threshold`.
    blob,
    /// An unbroken layer whose middle lies at the height that `noise` gives.
    stratum,
    /// Patches of a layer, where `noise` over the plane is above `threshold`.
    sheet,
};

struct Ore {
    OreKind kind = OreKind::scatter;
    std::string node;
    /// The nodes that it may replace.
    NodeFilter hosts;
    int y_min = -world_limit;
    int y_max = world_limit;
    /// If empty, all.
    std::vector<std::string> biomes;

    /// One cluster or lump in so many nodes. In a stratum, one node in so many is ore.
    int scarcity = 1;
    int count = 1;
    int size = 1;
    /// Of a stratum or a sheet. With a greater `max_thickness`, it varies between the two.
    int thickness = 1;
    int max_thickness = 0;
    double threshold = 0;
    NoiseParams noise;
};

}  // namespace tessalune
