// Building materials of old rural houses: wagon wheels, loam and its stairs, straw ground for stables, simple
// glass panes, flat planks, tent wool and, for games without the wool package, a wool block.

#include "mods/cottages/modules.h"
#include "mods/stairs/stairs.h"

namespace tessalune::cottages {
namespace {

// Registers building nodes through register_historic, then adds stairs and recipes that refer to
// them by name. The thin nodes share one route: thin takes a single box and texture, has
// facing_boxes build the definition with these groups, and can set a rotating placement. Two parts
// depend on other packages: the stairs are skipped without the stairs package, and the wool name
// becomes an alias if white wool exists.
const Groups plain = {{"snappy", 2}, {"choppy", 2}, {"oddly_breakable_by_hand", 2}};

// Returns a definition that is not yet registered. The flag replaces on_place, as the flat planks
// and the tent wool need; the glass panes keep the placement that facing_boxes gave them.
NodeDef thin(const Cottages& cottages, std::string_view description, std::string texture, Box box,
             bool rotates_on_place = false) {
    NodeDef def = facing_boxes(cottages, description, plain, {std::move(texture)}, {box});
    if (rotates_on_place) {
        def.on_place = cottages.actions.rotating_placement();
    }
    return def;
}

void register_stairs(Cottages& cottages) {
    // Null when the stairs package is not there; loam and clay then have no stairs or slabs, and
    // none of the recipes below uses them.
    auto* stairs = cottages.packages.find<stairs::Stairs>();
    if (!stairs) {
        return;
    }
    stairs->register_stair_and_slab(
        {
            .subname = "loam",
            .recipeitem = "cottages:loam",
            .groups = plain,
            .images = {"cottages_loam.png"},
            .sounds = cottages.sounds.dirt,
        },
        cottages.S("Loam Stairs"), cottages.S("Loam Slab"));
    if (cottages.content.find_node("default:clay")) {
        stairs->register_stair_and_slab(
            {
                .subname = "clay",
                .recipeitem = "default:clay",
                .groups = {{"crumbly", 3}},
                .images = {"cottages_clay.png"},
                .sounds = cottages.sounds.dirt,
            },
            cottages.S("Clay Stairs"), cottages.S("Clay Slab"));
    }
}

void register_recipes(Cottages& cottages) {
    const std::string& iron = cottages.craftitem_iron;
    const std::string& stick = cottages.craftitem_stick;
    const std::string& dirt = cottages.craftitem_dirt;
    // Fills the free cells of a recipe grid, which keeps the other cells in their columns.
    const std::string _;
    cottages.recipes.shaped(
        "cottages:wagon_wheel 3",
        {{iron, stick, iron}, {stick, cottages.craftitem_steel, stick}, {iron, stick, iron}});
    // The last argument hands the wheel back after crafting, so it serves as a tool: three dirt
    // make four nodes and the wheel is kept.
    cottages.recipes.shaped("cottages:feldweg 4", {{_, "cottages:wagon_wheel", _}, {dirt, dirt, dirt}},
                            {{"cottages:wagon_wheel", "cottages:wagon_wheel"}});
    cottages.recipes.shaped("cottages:loam 4", {{cottages.craftitem_sand}, {cottages.craftitem_clay}});
    cottages.recipes.shaped("cottages:straw_ground 2", {{"cottages:straw_mat"}, {"cottages:loam"}});
    cottages.recipes.shaped(
        "cottages:glass_pane 4",
        {{stick, stick, stick}, {stick, cottages.craftitem_glass, stick}, {stick, stick, stick}});
    // The two panes turn into each other at one for one, so a player can switch between the
    // centred and the side form without loss.
    cottages.recipes.shaped("cottages:glass_pane_side", {{"cottages:glass_pane"}});
    cottages.recipes.shaped("cottages:glass_pane", {{"cottages:glass_pane_side"}});
    cottages.recipes.shaped("cottages:wood_flat 16", {{stick, "farming:string", stick}, {stick, _, stick}});
    // Two strings and a stick give two tent pieces, and the next recipe turns two of those into
    // one wool block.
    cottages.recipes.shaped("cottages:wool_tent 2", {{"farming:string", "farming:string"}, {_, stick}});
    cottages.recipes.shaped("cottages:wool", {{"cottages:wool_tent", "cottages:wool_tent"}});
}

}  // namespace

void register_historic(Cottages& cottages) {
    const auto& S = cottages.S;
    // As a wall-mounted, attached node the wheel depends on the node it hangs on and drops when
    // that is removed.
    cottages.content.register_node("cottages:wagon_wheel",
                                   {
                                       .description = S("wagon wheel"),
                                       .inventory_image = "cottages_wagonwheel.png",
                                       .wield_image = "cottages_wagonwheel.png",
                                       .groups = {{"choppy", 2}, {"dig_immediate", 2}, {"attached_node", 1}},
                                   },
                                   {
                                       .drawtype = DrawType::signlike,
                                       .tiles = {"cottages_wagonwheel.png"},
                                       .holds_light = true,
                                       .sunlight_propagates = true,
                                       .paramtype2 = Param2::wallmounted,
                                       .selection_box = NodeBox{.type = NodeBox::Type::wallmounted},
                                       .walkable = false,
                                       .is_ground_content = false,
                                   });
    cottages.content.register_node(
        "cottages:loam", {.description = S("loam"), .groups = {{"crumbly", 3}}},
        {.tiles = {"cottages_loam.png"}, .is_ground_content = false, .sounds = cottages.sounds.dirt});
    // The first texture covers the top and the second the other sides, so the straw lies on a body
    // of loam.
    cottages.content.register_node("cottages:straw_ground",
                                   {.description = S("straw ground for animals"), .groups = {{"crumbly", 3}}},
                                   {.tiles = {cottages.straw_texture, "cottages_loam.png"},
                                    .is_ground_content = false,
                                    .sounds = cottages.sounds.leaves});
    // The box is 0.1 of a node thick and centred, from -0.05 to 0.05; the side pane is as thick
    // but starts at the node's edge, from -0.5 to -0.4.
    cottages.content.register_node("cottages:glass_pane",
                                   thin(cottages, "simple glass pane (centered)", "cottages_glass_pane.png",
                                        {-0.5, -0.5, -0.05, 0.5, 0.5, 0.05}));
    cottages.content.register_node(
        "cottages:glass_pane_side",
        thin(cottages, "simple glass pane", "cottages_glass_pane.png", {-0.5, -0.5, -0.5, 0.5, 0.5, -0.4}));
    // A sheet on the floor of the node, one sixteenth thick: from -0.5 to -0.4375 is 0.0625.
    const Box flat = {-0.5, -0.5, -0.5, 0.5, -0.4375, 0.5};
    cottages.content.register_node(
        "cottages:wood_flat", thin(cottages, "flat wooden planks", "cottages_minimal_wood.png", flat, true));
    cottages.content.register_node("cottages:wool_tent",
                                   thin(cottages, "wool for tents", "cottages_wool.png", flat, true));
    // Either branch makes the name cottages:wool usable, so the recipe that yields it holds with
    // or without the wool package.
    if (cottages.content.find_node("wool:white")) {
        cottages.content.register_alias("cottages:wool", "wool:white");
    } else {
        cottages.content.register_node("cottages:wool",
                                       {
                                           .description = "Wool",
                                           .groups = {{"snappy", 2},
                                                      {"choppy", 2},
                                                      {"oddly_breakable_by_hand", 3},
                                                      {"flammable", 3},
                                                      {"wool", 1}},
                                       },
                                       {.tiles = {"cottages_wool.png"}, .is_ground_content = false});
    }
    register_stairs(cottages);
    register_recipes(cottages);
}

}  // namespace tessalune::cottages
