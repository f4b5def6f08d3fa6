// The village generator's own nodes: the road, field soils that stay wet without water, a torch that melts no
// snow, the plot marker, the workplace marker, the hidden mob spawner, and lava that sets nothing alight.

#include "mods/tarrowfold/tarrowfold.h"

namespace tessalune::tarrowfold {
namespace {

/// The road lies this much below the ground beside it.
constexpr double road_sunk = 2. / 16;
// Measured from the node's centre: the marker is 0.75 wide.
constexpr double plot_marker_half_width = 0.375;
// From the floor at -0.5 this makes a slab 3/16 high.
constexpr double plot_marker_top = -0.3125;
// Gives -0.4375, a plate one sixteenth thick on the node's floor.
constexpr double workplace_marker_top = -0.5 + 1. / 16;
constexpr int torch_light = 14 - 1;

/// The sounds of another package's node, or none where it is not registered.
NodeSounds sounds_of(const Content& content, std::string_view name) {
    // Where a package is missing the node still registers, only silent.
    const NodeDef* def = content.find_node(name);
    return def ? def->sounds : NodeSounds{};
}

/// How the village's nodes look and sound, by the farmland that the installed packages give.
struct Farmland {
    // Owned strings, since the tile names are joined from them with "^".
    std::string overlay, desert_base;
    // Views of literals, so they outlive the Farmland they came in.
    std::string_view gravel, soil;
};

// The first match wins, so "farming:soil_wet" decides even where both packages are installed. The
// last answer is given without a check; if its nodes are missing too, sounds_of finds no sounds.
Farmland farmland(const Content& content) {
    if (content.find_node("farming:soil_wet")) {
        return {"farming_soil_wet.png", "default_desert_sand.png", "default:gravel", "farming:soil_wet"};
    }
    // The node set of another game, where it stands in for the base game's.
    if (content.find_node("mcl_farming:soil_wet")) {
        return {"mcl_farming_farmland_wet.png", "default_dirt.png", "mcl_core:gravel",
                "mcl_farming:soil_wet"};
    }
    return {"farming_soil.png", "default_desert_sand.png", "default:gravel", "farming:soil"};
}

}  // namespace

// Other packages' nodes are looked up while this runs, for sounds, tiles and the lava, so they
// must be registered before it. The handlers capture this object, which therefore has to outlive
// the nodes. The torch and the tame lava depend on the configuration, and their names may not
// exist.
void Tarrowfold::register_village_nodes() {
    const Farmland land = farmland(content);
    const std::string& overlay = land.overlay;
    const NodeSounds soil_sounds = sounds_of(content, land.soil);

    content.register_node("tarrowfold:road",
                          {.description = intllib("Village Road"), .groups = {{"crumbly", 2}}},
                          {
                              .drawtype = DrawType::nodebox,
                              .tiles = {"default_gravel.png", "default_dirt.png"},
                              .holds_light = true,
                              .paramtype2 = Param2::facedir,
                              .node_box = fixed_box({{-0.5, -0.5, -0.5}, {0.5, 0.5 - road_sunk, 0.5}}),
                              .is_ground_content = false,
                              .sounds = sounds_of(content, land.gravel),
                          });
    // The id exists only once the road is registered, and the snow cover below needs it.
    road_node = content.node("tarrowfold:road").id;
    if (auto* snow = packages.find<Moresnow>()) {
        // With air as its cover, the road has no snow node of its own to be swapped for.
        snow->set_snow_cover(road_node, snow->c_air());
    }

    // The "wet" and "soil" groups are fixed in the definition instead of following from water
    // nearby. Digging gives plain dirt, so the field soil itself does not reach an inventory that
    // way.
    content.register_node(
        "tarrowfold:soil",
        {.description = intllib("Soil found on a field"),
         .groups =
             {{"crumbly", 3}, {"not_in_creative_inventory", 1}, {"grassland", 1}, {"soil", 3}, {"wet", 1}}},
        {
            .tiles = {"default_dirt.png^" + overlay, "default_dirt.png"},
            .drop = "default:dirt",
            .sounds = soil_sounds,
        });
    // Built like the soil above, but its base texture comes from farmland(), on the top under the
    // overlay and plain on the other sides.
    content.register_node("tarrowfold:desert_sand_soil",
                          {.description = intllib("Desert Sand"),
                           .groups = {{"crumbly", 3},
                                      {"not_in_creative_inventory", 1},
                                      {"sand", 1},
                                      {"desert", 1},
                                      {"soil", 3},
                                      {"wet", 1}}},
                          {
                              .tiles = {land.desert_base + "^" + overlay, land.desert_base},
                              .drop = "default:desert_sand",
                              .sounds = soil_sounds,
                          });

    // With the default 3D torches in use, "tarrowfold:torch" is not registered, so whoever places
    // a torch must choose its name by the same setting. Dug up, this one turns into the ordinary
    // torch.
    if (!config.USE_DEFAULT_3D_TORCHES) {
        content.register_node(
            "tarrowfold:torch",
            {.description = intllib("Torch"),
             .inventory_image = "default_torch_on_floor.png",
             .wield_image = "default_torch_on_floor.png",
             .groups = {{"choppy", 2}, {"dig_immediate", 3}, {"flammable", 1}, {"attached_node", 1}}},
            {
                .drawtype = DrawType::torchlike,
                .tiles = {Tile("default_torch_on_floor_animated.png").animated({.length = 3}),
                          Tile("default_torch_on_ceiling_animated.png").animated({.length = 3}),
                          Tile("default_torch_animated.png").animated({.length = 3})},
                .holds_light = true,
                .sunlight_propagates = true,
                .light_source = torch_light,
                .paramtype2 = Param2::wallmounted,
                .selection_box =
                    NodeBox{
                        .type = NodeBox::Type::wallmounted,
                        .wall_top = {{-0.1, -0.1, -0.1}, {0.1, 0.5, 0.1}},
                        .wall_bottom = {{-0.1, -0.5, -0.1}, {0.1, 0.1, 0.1}},
                        .wall_side = {{-0.5, -0.3, -0.1}, {-0.2, 0.3, 0.1}},
                    },
                .walkable = false,
                .is_ground_content = false,
                .drop = "default:torch",
            });
    }

    // The texture's name follows the node's: "default_stone_bricks.png" goes with
    // "default:stone_bricks", and the singular form is used otherwise.
    const bool has_bricks = content.find_node("default:stone_bricks") != nullptr;
    // Kept in a variable so that the handlers can be set before the definition is registered
    // below.
    NodeDef plot_marker = {
        {.description = intllib("Plot marker"), .groups = {{"cracky", 3}, {"stone", 2}}},
        {
            .drawtype = DrawType::nodebox,
            .tiles = {has_bricks ? "default_stone_bricks.png" : "default_stone_brick.png"},
            .holds_light = true,
            .paramtype2 = Param2::facedir,
            .node_box = fixed_box({{-plot_marker_half_width, -0.5, -plot_marker_half_width},
                                   {plot_marker_half_width, plot_marker_top, plot_marker_half_width}}),
            .is_ground_content = false,
        },
    };
    // A marker that belongs to a plot of a village stays, whoever digs.
    plot_marker.can_dig = [this](Pos pos, Actor&) {
        const NodeMeta& meta = world.meta(pos);
        // Both values must be set to protect the marker: with a village_id and plot_nr 3 it stays,
        // while with plot_nr 0, or with no village_id, it can be dug.
        return meta.get_string("village_id").empty() || meta.get_int("plot_nr") <= 0;
    };
    plot_marker.on_rightclick = [this](Pos pos, Node, Actor& clicker, ItemStack&, const PointedThing&) {
        // Looked up at each click, so the function may be set after registration; until then a
        // click does nothing.
        if (plotmarker_formspec) {
            plotmarker_formspec(pos, {}, Fields{}, clicker);
        }
    };
    // What the player sends back goes to the same function as the click, which passed empty
    // fields; the fields tell the two apart.
    plot_marker.on_receive_fields = [this](Pos pos, const Fields& fields, Player& sender) {
        if (plotmarker_formspec) {
            plotmarker_formspec(pos, {}, fields, sender);
        }
    };
    content.register_node("tarrowfold:plotmarker", plot_marker);

    // Not walkable, so the thin plate stops nobody who steps on the workplace.
    content.register_node("tarrowfold:mob_workplace_marker",
                          {.description = "Place where a mob ought to work", .groups = {{"crumbly", 3}}},
                          {
                              .drawtype = DrawType::nodebox,
                              .tiles = {"workplace_marker.png"},
                              .holds_light = true,
                              .paramtype2 = Param2::facedir,
                              .node_box = fixed_box({{-0.5, -0.5, -0.5}, {0.5, workplace_marker_top, 0.5}}),
                              .walkable = false,
                              .is_ground_content = false,
                          });

    // Players cannot dig it, and the creative inventory does not list it.
    content.register_node(
        "tarrowfold:mob_spawner",
        {.description = "Mob spawner", .groups = {{"not_in_creative_inventory", 1}}},
        {
            .tiles = {"wool_cyan.png^beds_bed_fancy.png", "wool_blue.png^doors_door_wood.png"},
            .diggable = false,
            .is_ground_content = false,
            .on_rightclick =
                [this](Pos pos, Node node, Actor& clicker, ItemStack& stack, const PointedThing& pointed) {
                    // Checked at the click, as for the plot marker, so the hook may be set late or
                    // not at all.
                    if (mob_spanwer_on_rightclick) {
                        mob_spanwer_on_rightclick(pos, node, clicker, stack, pointed);
                    }
                },
        });

    // With normal lava configured, the two tame nodes do not exist under any name.
    if (!config.use_normal_unsafe_lava) {
        register_tame_lava();
    }
}

// Derives each tame node from the base game's lava, changing only groups, description and liquid
// links; light, look and the rest stay as they were. A lava that is not registered is skipped.
void Tarrowfold::register_tame_lava() {
    constexpr std::string_view source = "tarrowfold:lava_source_tamed";
    constexpr std::string_view flowing = "tarrowfold:lava_flowing_tamed";
    const std::pair<std::string_view, std::string_view> tamed[] = {
        {"default:lava_source", source},
        {"default:lava_flowing", flowing},
    };
    for (const auto& [base, name] : tamed) {
        const NodeDef* lava = content.find_node(base);
        if (!lava) {
            continue;
        }
        // A copy, so that the base game's lava keeps its own groups.
        NodeDef def = *lava;
        // Whatever finds lava, heat or fire sources by these groups no longer matches the tame
        // nodes.
        for (const std::string_view group : {"lava", "hot", "igniter"}) {
            def.groups.erase(group);
        }
        // Gives code a group by which to recognise tame lava, now that "lava" is gone.
        def.groups.set("lava_tamed", 3);
        def.description = intllib(name == source ? "Lava Source (tame)" : "Flowing Lava (tame)");
        // Both nodes name the tame pair. With the copied links, a tame source would spread as
        // "default:lava_flowing", which keeps its groups.
        def.liquid.source = source;
        def.liquid.flowing = flowing;
        content.register_node(name, def);
    }
}

}  // namespace tessalune::tarrowfold
