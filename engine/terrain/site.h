// A chunk under construction, which each step of the generator works on in turn.
#pragma once

#include <vector>

#include "engine/core/random.h"
#include "engine/terrain/biome_map.h"
#include "engine/terrain/survey.h"
#include "engine/world/chunk.h"

namespace tessalune {

struct Site {
    /// Each step draws from a source of its own, so that changing one leaves the others as they were.
    enum class Step { pools, ores, dungeons, decorations };

    const Content& content;
    const BiomeMap& biomes;
    Survey survey;
    /// The region of each column's ground, in the survey's order.
    std::vector<const Region*> surface;
    Chunk& chunk;
    VoxelBuffer& voxels;
    /// Some places in the tunnels, for pools and dungeons to start from, so that they can be found.
    std::vector<Pos> cave_spots;
    /// What pools have taken.
    std::vector<Area> taken;

    const Area& area() const { return chunk.area; }
    /// The part of the chunk that can hold ground.
    Area underground() const {
        return {area().min, area().max.with_y(std::min(area().max.y, survey.highest_ground))};
    }
    /// The position must lie in the chunk or its shell.
    Voxel& operator[](Pos pos) { return voxels[voxels.index(pos)]; }
    const Region& region_at(Pos pos) const { return biomes.at(survey.at(pos).climate, pos.y); }
    Random random(Step step, std::size_t number = 0) const {
        return Random(mix_seed(mix_seed(chunk.seed, static_cast<std::uint64_t>(step)), number));
    }
    Pos random_pos(const Area& within, Random& random) const {
        return {random.integer(within.min.x, within.max.x), random.integer(within.min.y, within.max.y),
                random.integer(within.min.z, within.max.z)};
    }
};

}  // namespace tessalune
