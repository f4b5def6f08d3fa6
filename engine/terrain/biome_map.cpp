/*
 * Resolves the node names of biomes to ids once, then answers which biome holds at a climate and
 * height. The constructor builds the regions first and cuts the heights into bands, within each of
 * which the same regions compete. A lookup finds the band by binary search and takes the nearest
 * climate point in it. Surface lookups may ask a second time, just below the region found, to let
 * the lower one fray upwards.
 */
#include "engine/terrain/biome_map.h"

#include <limits>
#include <set>

namespace tessalune {
namespace {

Region::Layer layer_of(const BiomeLayer& layer, const Content& content) {
    const ContentId id = id_or(content, layer.node, ignore_id);
    // A layer without a known node gets no depth, so its "ignore" is never laid.
    return {id, id == ignore_id ? 0 : layer.depth};
}

}  // namespace

ContentId id_or(const Content& content, std::string_view name, ContentId fallback) {
    const NodeDef* node = content.find_node(name);
    return node ? node->id : fallback;
}

// Members are initialised in the order of their declaration, and some fall back on earlier ones:
// river water on water, walls on stone, stairs on walls. Reordering the fields would read ids not
// yet set.
Region::Region(const Biome& biome, int index, const Content& content)
    : index(index),
      y_min(biome.y_min),
      y_max(biome.y_max),
      vertical_blend(biome.vertical_blend),
      point{static_cast<float>(biome.heat_point), static_cast<float>(biome.humidity_point)},
      stone(id_or(content, biome.stone, id_or(content, "mapgen_stone", air_id))),
      water(id_or(content, "mapgen_water_source", air_id)),
      river_water(id_or(content, biome.river_water, id_or(content, "mapgen_river_water_source", water))),
      dust(id_or(content, biome.dust, ignore_id)),
      top(layer_of(biome.top, content)),
      filler(layer_of(biome.filler, content)),
      water_top(layer_of(biome.water_top, content)),
      riverbed(layer_of(biome.riverbed, content)),
      wall(id_or(content, biome.dungeon.wall, id_or(content, "mapgen_cobble", stone))),
      alternative_wall(id_or(content, biome.dungeon.alternative, wall)),
      stair(id_or(content, biome.dungeon.stair, wall)) {
    for (const std::string& liquid : biome.cave_liquids) {
        // An unknown liquid becomes water instead of being dropped, so the others keep their share
        // of the list.
        cave_liquids.push_back(id_or(content, liquid, water));
    }
    if (cave_liquids.empty()) {
        cave_liquids.push_back(water);
    }
}

BiomeMap::BiomeMap(const std::vector<Biome>& biomes, const Content& content) {
    // The lowest possible floor gives every height a band, so the search in at always has one to
    // step back to.
    std::set<int> floors{std::numeric_limits<int>::min()};
    for (const Biome& biome : biomes) {
        regions_.emplace_back(biome, names_.size(), content);
        names_.push_back(biome.name);
        // The competitors change only at these heights. Biomes at 0 to 10 and 5 to 50 give floors
        // 0, 5, 11 and 51, and only the band from 5 holds both.
        floors.insert({biome.y_min, biome.y_max + 1});
        widest_blend_ = std::max(widest_blend_, biome.vertical_blend);
    }
    // Stands in where no biome fits, and is in no band. It must be added before the bands are
    // made, as they point into this vector and growth would move its elements.
    regions_.emplace_back(Biome{}, names_.size(), content);

    for (const int floor : floors) {
        Band& band = bands_.emplace_back(Band{floor, {}});
        for (std::size_t index = 0; index < biomes.size(); ++index) {
            if (regions_[index].y_min <= floor && floor <= regions_[index].y_max) {
                band.regions.push_back(&regions_[index]);
            }
        }
    }
}

const Region& BiomeMap::at(Climate climate, int y) const {
    const auto above = std::upper_bound(bands_.begin(), bands_.end(), y,
                                        [](int height, const Band& band) { return height < band.y_min; });
    const Region* nearest = &regions_.back();
    float least = std::numeric_limits<float>::max();
    for (const Region* region : std::prev(above)->regions) {
        const float heat = region->point.heat - climate.heat;
        const float humidity = region->point.humidity - climate.humidity;
        // On equal distance the biome listed first stays.
        if (const float squared = heat * heat + humidity * humidity; squared < least) {
            least = squared;
            nearest = region;
        }
    }
    return *nearest;
}

const Region& BiomeMap::at_surface(const Column& column) const {
    const Region& own = at(column.climate, column.ground);
    if (column.ground - own.y_min >= widest_blend_) {
        return own;
    }
    const Region& below = at(column.climate, own.y_min - 1);
    // With a blend of 4 and a fray of 0.5, the reach is 2.5 cut to 2. If the lower region ends at
    // 9, it also takes grounds at 10 and 11, but not 12.
    const int reach = static_cast<int>(column.fray * static_cast<float>(below.vertical_blend + 1));
    return column.ground <= below.y_max + reach ? below : own;
}

RegionSet BiomeMap::select(const std::vector<std::string>& names) const {
    RegionSet chosen(regions_.size(), names.empty());
    for (std::size_t index = 0; index < names_.size(); ++index) {
        chosen[index] |= std::ranges::find(names, names_[index]) != names.end();
    }
    return chosen;
}

}  // namespace tessalune
