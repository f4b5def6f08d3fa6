// The biomes with their names turned into ids, and the choice among them.
#pragma once

#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/terrain/biome.h"
#include "engine/terrain/survey.h"

namespace tessalune {

/// The id of a node, or `fallback` if there is none of that name.
ContentId id_or(const Content& content, std::string_view name, ContentId fallback);

/// A biome as the generator uses it, with every gap filled.
struct Region {
    struct Layer {
        ContentId id = ignore_id;
        int depth = 0;
    };

    Region(const Biome& biome, int index, const Content& content);

    /// The biome's place in the list that the map was made from; one past the end where there is no biome.
    int index;
    int y_min, y_max, vertical_blend;
    Climate point;
    ContentId stone, water, river_water;
    /// "ignore" for none.
    ContentId dust;
    Layer top, filler, water_top, riverbed;
    std::vector<ContentId> cave_liquids;
    ContentId wall, alternative_wall, stair;
};

/// For each `Region::index`, whether it is meant.
using RegionSet = std::vector<std::uint8_t>;

class BiomeMap {
public:
    BiomeMap(const std::vector<Biome>& biomes, const Content& content);
    BiomeMap(const BiomeMap&) = delete;

    const Region& at(Climate climate, int y) const;
    /// The region of a column's ground, which vertical blending may make the one below.
    const Region& at_surface(const Column& column) const;
    /// No names mean every region.
    RegionSet select(const std::vector<std::string>& names) const;

private:
    /// A range of heights, up to the next band, that the same biomes compete for.
    struct Band {
        int y_min;
        std::vector<const Region*> regions;
    };

    std::vector<std::string> names_;
    std::vector<Region> regions_;
    std::vector<Band> bands_;
    int widest_blend_ = 0;
};

}  // namespace tessalune
