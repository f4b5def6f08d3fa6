/*
 * Turns a constant table of built-in types into `VillageType` records and stores those that pass
 * the checks. Each row is copied into a record, given its package and its replacement step where
 * it has them, and handed to `add_village_type`, the same door that other packages use, so the
 * built-in types get no exemption. That function either refuses a record or completes it and puts
 * it in the map. The stored replacement functions keep a reference to the `Materials`, which must
 * therefore outlive them.
 */
#include "mods/tarrowfold/village_types.h"

namespace tessalune::tarrowfold {
namespace {

using ReplacementStep = ReplacementList (Materials::*)(Random&, ReplacementList) const;

// A row names only what differs from these defaults. The views point at string literals, and
// `register_village_types` copies them into owned strings.
struct BuiltinType {
    std::string_view name;
    // Left at 0 by the rows of lone houses, which pass the size check only through `only_single`.
    int min = 0, max = 0;
    int space_between_buildings = 1;
    std::string_view package;
    std::string_view texture;
    std::string_view name_prefix;
    double sapling_divisor = 10;
    std::string_view plant_type;
    int plant_frequency = 3;
    // Null for rows such as "forge", whose record is then given no `replacement_function`.
    ReplacementStep replacements = nullptr;
    std::vector<int> roadsize_list;
    bool only_single = false;
};

const BuiltinType builtin_types[] = {
    {.name = "velm",
     .min = 20,
     .max = 40,
     .texture = "default_stone_brick.png",
     .replacements = &Materials::replacements_velm},
    {.name = "pruvo",
     .min = 30,
     .max = 70,
     .texture = "default_brick.png",
     .sapling_divisor = 5,
     .plant_type = "farming:cotton_8",
     .plant_frequency = 1,
     .replacements = &Materials::replacements_pruvo},
    {.name = "medieval",
     .min = 25,
     .max = 60,
     .space_between_buildings = 2,
     .package = "cottages",
     .texture = "cottages_gloamery_straw.png",
     .plant_type = "farming:wheat_8",
     .plant_frequency = 1,
     .replacements = &Materials::replacements_medieval,
     .roadsize_list = {2, 3, 4, 5, 6}},
    {.name = "charachoal",
     .min = 10,
     .max = 15,
     .package = "cottages",
     .texture = "default_coal_block.png",
     .replacements = &Materials::replacements_charachoal},
    {.name = "lumberjack",
     .min = 10,
     .max = 30,
     .package = "cottages",
     .texture = "default_tree.png",
     .name_prefix = "Camp ",
     .sapling_divisor = 1,
     .plant_type = "default:junglegrass",
     .plant_frequency = 24,
     .replacements = &Materials::replacements_lumberjack},
    {.name = "claytrader",
     .min = 10,
     .max = 20,
     .package = "cottages",
     .texture = "default_clay.png",
     .replacements = &Materials::replacements_claytrader},
    {.name = "logcabin",
     .min = 15,
     .max = 30,
     .package = "cottages",
     .texture = "default_wood.png",
     .replacements = &Materials::replacements_logcabin},
    {.name = "grasshut",
     .min = 10,
     .max = 40,
     .package = "dryplants",
     .texture = "dryplants_reed.png",
     .replacements = &Materials::replacements_grasshut},
    {.name = "tent",
     .min = 5,
     .max = 20,
     .space_between_buildings = 2,
     .package = "cottages",
     .texture = "wool_white.png",
     .name_prefix = "Tent at ",
     .replacements = &Materials::replacements_tent},
    {.name = "tower",
     .package = "cottages",
     .texture = "default_mese.png",
     .name_prefix = "Tower at ",
     .replacements = &Materials::replacements_tower,
     .only_single = true},
    {.name = "chateau",
     .texture = "default_gold_block.png",
     .name_prefix = "Chateau ",
     .replacements = &Materials::replacements_chateau,
     .only_single = true},
    {.name = "forge", .name_prefix = "Forge at ", .only_single = true},
    {.name = "tavern", .name_prefix = "Inn at ", .only_single = true},
    {.name = "well",
     .name_prefix = "Well at ",
     .replacements = &Materials::replacements_medieval,
     .only_single = true},
    {.name = "trader", .name_prefix = "Trading post ", .only_single = true},
    {.name = "sawmill", .name_prefix = "Sawmill at ", .only_single = true},
    {.name = "farm_tiny", .name_prefix = "House ", .only_single = true},
    {.name = "farm_full", .name_prefix = "Farm ", .only_single = true},
    {.name = "single", .name_prefix = "House ", .only_single = true},
};

}  // namespace

// The map is touched only after both checks, so a refused record leaves an older one of the same
// name in place. A missing package gives false without a log line; a missing size is logged.
bool add_village_type(VillageTypeData& types, std::string name, VillageType record,
                      const VillageTypeContext& context) {
    // A record that lists no packages passes: "velm" has none, while "tent" needs "cottages".
    for (const std::string& package : record.mods) {
        if (!context.is_installed(package)) {
            return false;
        }
    }
    // A lone house needs no range: "tower" has 0 and 0 and passes. Otherwise both ends must be
    // positive, so 10 and 0 would be refused.
    if (!record.only_single && (record.min <= 0 || record.max <= 0)) {
        context.log.print(DEBUG_LEVEL_NORMAL,
                          fmt::format("{} {} {}", context.translate("Error: Village type"), name,
                                      context.translate("lacks size information.")));
        return false;
    }
    // Filled in before storing, so no record goes into the map with an empty plant: "velm" gets
    // the grass or the shrub, "lumberjack" keeps its junglegrass.
    if (record.plant_type.empty()) {
        record.plant_type =
            context.is_registered("default:grass_5") ? "default:grass_5" : "default:dry_shrub";
    }
    record.supported = true;
    // An existing entry is assigned to in place, so a pointer to it stays valid but sees the new
    // contents.
    types.insert_or_assign(std::move(name), std::move(record));
    return true;
}

void register_village_types(VillageTypeData& types, const Materials& materials,
                            const VillageTypeContext& context) {
    for (const BuiltinType& builtin : builtin_types) {
        VillageType record{
            .min = builtin.min,
            .max = builtin.max,
            .space_between_buildings = builtin.space_between_buildings,
            .texture = std::string(builtin.texture),
            .name_prefix = std::string(builtin.name_prefix),
            .sapling_divisor = builtin.sapling_divisor,
            .plant_type = std::string(builtin.plant_type),
            .plant_frequency = builtin.plant_frequency,
            .roadsize_list = builtin.roadsize_list,
            .only_single = builtin.only_single,
        };
        if (!builtin.package.empty()) {
            record.mods.emplace_back(builtin.package);
        }
        // The member pointer is copied into the closure, while `materials` is held by reference.
        // The first argument is ignored, as the step is already chosen.
        if (const ReplacementStep step = builtin.replacements) {
            record.replacement_function = [&materials, step](std::string_view, Random* source,
                                                             ReplacementList list) {
                // Without a random source no step can run, and the list comes back unchanged.
                return source ? (materials.*step)(*source, std::move(list)) : list;
            };
        }
        // A refused row is just not stored: without "dryplants" the "grasshut" row is passed over,
        // and the loop goes on.
        add_village_type(types, std::string(builtin.name), std::move(record), context);
    }
}

}  // namespace tessalune::tarrowfold
