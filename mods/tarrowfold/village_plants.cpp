/*
 * Puts at most one plant on each open column of a village, straight into the voxel buffer. The ids
 * are looked up beforehand; one that is not registered stays empty, and the steps that would place
 * it are passed over. A column's plant is drawn first and offered to the tree grower; what does
 * not grow there becomes a crop on soil or a plain node, and snow and water come last. Two random
 * sources are kept apart: the seeded one settles which plant stands where, the context's one the
 * facings and shrubs.
 */
#include "mods/tarrowfold/village_plants.h"

#include "mods/plandrel/replacements.h"

namespace tessalune::tarrowfold {
namespace {

/// One dry shrub in so many columns where a crop finds no soil.
constexpr int shrub_one_in = 5;
/// Crops other than wheat lean this way and that.
constexpr int crop_facings = 179;

std::optional<ContentId> node_id(const Content& content, std::string_view name) {
    const NodeDef* node = plandrel::registered_node(content, name);
    return node ? std::optional(node->id) : std::nullopt;
}

}  // namespace

// Each name passes through the renames before the lookup. In realtest both soils come from one
// name and so share an id, and grass and desert sand end up under the same field soil.
PlantIds PlantIds::resolve(const Content& content, const plandrel::GlobalReplacements& renames,
                           bool is_realtest) {
    const auto id = [&](std::string_view name) { return node_id(content, renames.apply(std::string(name))); };
    // Ordinary water is looked up only where no river water is registered.
    const std::optional<ContentId> river = id("default:river_water_source");
    return {
        .c_wheat = id(is_realtest ? "farming:spelt_4" : "farming:wheat_8"),
        .c_cotton = id(is_realtest ? "farming:flax_4" : "farming:cotton_8"),
        .c_shrub = id("default:dry_shrub"),
        .c_soil_wet = id(is_realtest ? "farming:soil" : "tarrowfold:soil"),
        .c_soil_sand = id(is_realtest ? "farming:soil" : "tarrowfold:desert_sand_soil"),
        .c_msnow_1 = id("moresnow:snow_top"),
        .c_msnow_soil = id("moresnow:snow_soil"),
        .c_water = river ? river : id("default:water_source"),
    };
}

void village_area_fill_with_plants(const VillageAreaMap& map, const std::vector<VillageRecord*>& villages,
                                   const Area& working, VoxelBuffer& buffer, std::int64_t wseed,
                                   const PlantingContext& context, FileTrees& file_trees) {
    if (working.min.y > 0) {
        return;
    }
    const GroundIds& ground = context.ground;
    const PlantIds& plants = context.plants;
    const auto is = [](std::optional<ContentId> entry, ContentId id) { return GroundIds::is(entry, id); };
    // The draws follow the order of the columns, so one more or one fewer draw from this source
    // shifts the plants of the columns after it.
    Random source = seeded_source(block_seed(wseed, working.min.x, working.min.z));
    for (int x = working.min.x; x <= working.max.x; ++x) {
        for (int z = working.min.z; z <= working.max.z; ++z) {
            const AreaEntry& entry = map.at(x, z);
            // List positions count from 1: position 3 is villages[2], and 0 or less means no
            // village.
            if ((entry.code != area_code::flat_land && entry.code != area_code::free_core) ||
                entry.list_position <= 0 || entry.list_position > static_cast<int>(villages.size())) {
                continue;
            }
            const VillageRecord& village = *villages[entry.list_position - 1];
            const int h = village.vh;
            const Pos ground_pos{x, h, z};
            const Pos plant_pos{x, h + 1, z};
            const ContentId ground_node = buffer.get(ground_pos).id;
            ContentId candidate = buffer.get(plant_pos).id;
            bool snowy = false;
            bool chosen = false;
            bool needs_soil = false;
            for (const village_records::PlantChoice& plant : village.to_add_data.plantlist) {
                snowy = is(ground.snow, candidate) || is(ground.dirt_with_snow, ground_node) ||
                        is(ground.snowblock, ground_node);
                // The first plant to win its draw fills the place, so later ones get only what is
                // left: on bare ground, p of 3 and then p of 2 give 1/3 and 2/3 * 1/2 = 1/3. A p
                // of 1 wins without using up a draw.
                if ((candidate == air_id || is(ground.snow, candidate)) &&
                    (plant.p == 1 || source.integer(1, plant.p) == 1)) {
                    candidate = plant.id;
                    chosen = true;
                }
                needs_soil = is(plants.c_wheat, candidate) || is(plants.c_cotton, candidate);
            }
            // Tested after the draws, so that leaving a column alone does not change what its
            // neighbours get.
            if (!chosen || ground_node == ignore_id || candidate == ignore_id ||
                (context.is_left_alone && context.is_left_alone(plant_pos))) {
                continue;
            }
            if (context.trees.grow_a_tree(plant_pos, candidate, buffer, snowy, file_trees)) {
                buffer.set(plant_pos, buffer.get(plant_pos).id, 0);
                continue;
            }
            const auto plant_crop = [&](ContentId soil) {
                const int param2 =
                    is(plants.c_wheat, candidate) ? 0 : context.random.integer(1, crop_facings);
                buffer.set(ground_pos, soil);
                if (snowy && context.use_soil_snow && plants.c_msnow_soil) {
                    buffer.set(plant_pos, *plants.c_msnow_soil, param2);
                    // Keeps the snow top below from being laid over this node as well.
                    snowy = false;
                } else {
                    buffer.set(plant_pos, candidate, param2);
                }
            };
            if (needs_soil && plants.c_soil_wet &&
                (is(ground.dirt_with_grass, ground_node) || is(plants.c_soil_wet, ground_node) ||
                 is(ground.dirt_with_snow, ground_node))) {
                plant_crop(*plants.c_soil_wet);
            } else if (needs_soil && plants.c_soil_sand &&
                       (is(ground.desert_sand, ground_node) || is(plants.c_soil_sand, ground_node))) {
                plant_crop(*plants.c_soil_sand);
            } else if (needs_soil) {
                if (plants.c_shrub && context.random.integer(1, shrub_one_in) == 1) {
                    buffer.set(plant_pos, *plants.c_shrub);
                }
            } else if (!context.trees.is_realtest_sapling(candidate)) {
                buffer.set(plant_pos, candidate);
            }
            if (snowy && plants.c_msnow_1) {
                buffer.set({x, h + 2, z}, *plants.c_msnow_1);
            }
            // One column in nine, such as x = -6, z = 9, gets water right under its ground node.
            // The height test keeps h - 1 inside the working area.
            if (context.place_water_for_farming && needs_soil && x % 3 == 0 && z % 3 == 0 &&
                h > working.min.y && plants.c_water) {
                buffer.set({x, h - 1, z}, *plants.c_water);
            }
        }
    }
}

}  // namespace tessalune::tarrowfold
