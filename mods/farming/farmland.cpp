// Farmland: which ground becomes which, and how it gets wet, dries out and goes back to plain ground.

#include "mods/default/sounds.h"
#include "mods/farming/modules.h"

namespace tessalune::farming {
namespace {

// The same reach serves the search for water and the search for unloaded ground in weather, so
// farmland dries only when the whole area that could hold its water is known.
constexpr int watering_reach = 3;  // nodes along each axis

struct Farmland {
    Soil soil;
    std::string description;
    /// Besides `soil.base`, what a hoe turns into this.
    std::vector<std::string> covered_grounds;
    Groups groups;
    std::vector<Tile> dry_tiles, wet_tiles;
    NodeSounds sounds;
};

// Builds the farmland of a dirt-like ground, whose tiles are overlays on the plain ground's own
// texture: "default_dirt.png" gives "default_dirt.png^farming_soil.png" on top when dry. The
// "grassland" group is what a seed's fertility list is matched against.
Farmland of_dirt(Soil soil, std::string description, const std::string& texture,
                 std::vector<std::string> covered_grounds) {
    return {
        .soil = std::move(soil),
        .description = std::move(description),
        .covered_grounds = std::move(covered_grounds),
        .groups = {{"grassland", 1}},
        .dry_tiles = {texture + "^farming_soil.png", texture},
        .wet_tiles = {texture + "^farming_soil_wet.png", texture + "^farming_soil_wet_side.png"},
        .sounds = default_::node_sound_dirt_defaults(),
    };
}

std::vector<Farmland> farmlands() {
    return {
        of_dirt({"default:dirt", "farming:soil", "farming:soil_wet"}, "Soil", "default_dirt.png",
                {"default:dirt_with_grass", "default:dirt_with_dry_grass",
                 "default:dirt_with_rainforest_litter", "default:dirt_with_coniferous_litter"}),
        of_dirt({"default:dry_dirt", "farming:dry_soil", "farming:dry_soil_wet"}, "Savanna Soil",
                "default_dry_dirt.png", {"default:dry_dirt_with_dry_grass"}),
        {
            .soil = {"default:desert_sand", "farming:desert_sand_soil", "farming:desert_sand_soil_wet"},
            .description = "Desert Sand Soil",
            .groups = {{"falling_node", 1}, {"sand", 1}, {"desert", 1}},
            .dry_tiles = {"farming_desert_sand_soil.png", "default_desert_sand.png"},
            .wet_tiles = {"farming_desert_sand_soil_wet.png", "farming_desert_sand_soil_wet_side.png"},
            .sounds = default_::node_sound_sand_defaults(),
        },
    };
}

// Registers the dry node, then reuses the same definition for the wet one. Only description,
// groups and tiles are replaced in between, so both share the Soil slot and the sounds, and both
// drop the plain base ground.
void register_nodes(const Services& game, const Farmland& kind) {
    // The "field" group is what the periodic action selects, so a farmland node without it would
    // never change with the weather.
    const Groups groups = kind.groups.with({{"crumbly", 3}, {"not_in_creative_inventory", 1}, {"field", 1}});
    NodeDef node = {
        {
            .description = game.translate(kind.description),
            .groups = groups.with({{"soil", dry_farmland}}),
            .slots = {kind.soil},
        },
        {.tiles = kind.dry_tiles, .drop = kind.soil.base, .sounds = kind.sounds},
    };
    game.content.register_node(kind.soil.dry, node);

    node.description = game.translate("Wet " + kind.description);
    node.groups = groups.with({{"soil", wet_farmland}, {"wet", 1}});
    node.tiles = kind.wet_tiles;
    game.content.register_node(kind.soil.wet, node);
}

// Each covered ground gets a Soil with itself as base, but the dry and wet nodes carry the kind's
// own Soil. Tilled grass therefore goes back to default:dirt, not to grass.
void make_tillable(Content& content, const Farmland& kind) {
    content.edit_node(kind.soil.base).slots.set(kind.soil);
    for (const std::string& ground : kind.covered_grounds) {
        content.edit_node(ground).slots.set(Soil{ground, kind.soil.dry, kind.soil.wet});
    }
}

// Moves one field node at most one stage. Something solid on top wins over water, water wins over
// drying, and drying takes two runs: wet to dry, then dry to base.
void weather(World& world, Pos pos, Node field) {
    const Soil* soil = field.def().find<Soil>();
    const Node above = world.node(pos.above());
    if (!soil || soil->base.empty() || soil->dry.empty() || soil->wet.empty() || above.is_ignore()) {
        return;
    }
    // The "plant" group marks the growth steps and not the seeds, which are in "seed". That is why
    // the last branch asks for both.
    const bool is_wet = field.group("wet") != 0;
    const bool bears_plant = above.group("plant") != 0;
    if (above.def().known && above.def().walkable && !bears_plant) {
        world.set_node(pos, soil->base);
    } else if (world.find_node_near(pos, watering_reach, "group:water")) {
        if (!is_wet) {
            world.set_node(pos, soil->wet);
        }
    } else if (!world.find_node_near(pos, watering_reach, "ignore")) {
        // Reached only with no water and no unloaded node in reach. A wet field dries even under a
        // crop, while a dry one keeps its form as long as a plant or seed stands on it.
        if (is_wet) {
            world.set_node(pos, soil->dry);
        } else if (!bears_plant && above.group("seed") == 0) {
            world.set_node(pos, soil->base);
        }
    }
}

}  // namespace

void register_farmland(Farming& farming) {
    for (const Farmland& kind : farmlands()) {
        register_nodes(farming, kind);
        make_tillable(farming.content, kind);
    }
    // This assignment replaces the whole group set, so groups not listed here are dropped. The
    // "soil" value of plain_ground is what hoe_on_use demands before it tills.
    farming.content.edit_node("default:desert_sand").groups = {
        {"crumbly", 3}, {"falling_node", 1}, {"sand", 1}, {"soil", plain_ground}};

    farming.world.register_periodic_action({
        .label = "Farming soil",
        .nodes = "group:field",
        .interval = 15,
        .chance = 4,
        .action = std::bind_front(weather, std::ref(farming.world)),
    });
}

}  // namespace tessalune::farming
