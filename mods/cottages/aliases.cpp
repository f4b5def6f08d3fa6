// The package's older prefix, which worlds and schematics may still hold.

#include "mods/cottages/cottages.h"

namespace tessalune::cottages {

void Cottages::register_aliases() {
    // These three differ in more than their prefix: the old names lack _wood, so the loop below
    // cannot make them. Both random_buildings:roof and random_buildings:roof_wood end up at
    // cottages:roof_wood.
    content.register_alias("random_buildings:roof", "cottages:roof_wood");
    content.register_alias("random_buildings:roof_connector", "cottages:roof_connector_wood");
    content.register_alias("random_buildings:roof_flat", "cottages:roof_flat_wood");
    // Names that are the same under both prefixes. Each must match the part after "cottages:" of a
    // registered name, or its alias leads nowhere.
    for (const std::string_view name : {
             "roof_wood",
             "roof_connector_wood",
             "roof_flat_wood",
             "roof_straw",
             "roof_connector_straw",
             "roof_flat_straw",
             "barrel",
             "barrel_open",
             "barrel_lying",
             "barrel_lying_open",
             "tub",
             "window_shutter_open",
             "window_shutter_closed",
             "half_door",
             "half_door_inverted",
             "gate_closed",
             "gate_open",
             "bed_foot",
             "bed_head",
             "sleeping_mat",
             "loam",
             "bench",
             "table",
             "shelf",
             "stovepipe",
             "washing",
             "wagon_wheel",
             "feldweg",
             "straw_ground",
             "glass_pane",
             "straw_mat",
             "straw_bale",
             "straw",
             "chest_private",
             "chest_work",
             "chest_storage",
         }) {
        // For example, random_buildings:tub resolves to cottages:tub.
        content.register_alias(fmt::format("random_buildings:{}", name), fmt::format("cottages:{}", name));
    }
}

}  // namespace tessalune::cottages
