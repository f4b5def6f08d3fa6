/*
 * Fills a `Doors` package with its stock of doors, trapdoors and fence gates. `register_catalogue`
 * describes the materials, and `add_door` and `add_trapdoor` turn them into the definitions that
 * `Doors` registers. Gates come from a table of woods instead. A door's recipe travels inside its
 * definition, while trapdoors get theirs from `register_catalogue`, after they are registered.
 * Texture names are built from the same words as the item names, so renaming an item also calls
 * for a renamed texture.
 */
#include "mods/doors/catalogue.h"

namespace tessalune::doors {
namespace {

// What a door and a trapdoor of one material have in common. `takes_lock` becomes `is_protected`,
// which gives the thing an owner and keys.
struct Material {
    std::string ingredient;
    Groups groups;
    NodeSounds sounds;
    SwingSounds swing;
    bool takes_lock = false;
    /// Whether the far side shows through.
    bool is_clear = false;
};

// `wood` is used three times: "pine_wood" names the gate "doors:gate_pine_wood", its texture
// "default_pine_wood.png" and its ingredient "default:pine_wood".
struct GateWood {
    std::string_view wood, description;
    /// Its rating in `choppy` and in `flammable`.
    int softness;
    double burn_seconds;
};

constexpr GateWood gate_woods[] = {
    {"wood", "Apple Wood Fence Gate", 2, 7},        {"acacia_wood", "Acacia Wood Fence Gate", 2, 8},
    {"junglewood", "Jungle Wood Fence Gate", 2, 9}, {"pine_wood", "Pine Wood Fence Gate", 3, 6},
    {"aspen_wood", "Aspen Wood Fence Gate", 3, 5},
};

Groups wood_groups(int softness) {
    return {{"choppy", softness}, {"oddly_breakable_by_hand", 2}, {"flammable", softness}};
}

// For clear materials. `takes_lock` stays false, so glass doors have no owner.
Material glazing(std::string ingredient, Groups groups) {
    return {.ingredient = std::move(ingredient),
            .groups = std::move(groups),
            .sounds = default_::node_sound_glass_defaults(),
            .swing = {{"doors_glass_door_open", 0.3}, {"doors_glass_door_close", 0.25}},
            .is_clear = true};
}

void add_door(Doors& doors, const std::string& kind, std::string_view description, const Material& material) {
    const Tile image = fmt::format("doors_door_{}.png", kind);
    // Two wide and used for three rows, so a door takes six of its ingredient.
    const RecipeRow row = {material.ingredient, material.ingredient};
    // `register_` puts "doors:" before the name. Opaque doors have their back faces culled, while
    // a clear door keeps its tile as it is.
    doors.register_(
        "door_" + kind,
        {
            .node = {{.description = doors.translate(description),
                      .inventory_image = fmt::format("doors_item_{}.png", kind),
                      .groups = material.groups.with({{"node", 1}})},
                     {.tiles = {material.is_clear ? image : image.culled(true)}, .sounds = material.sounds}},
            .is_protected = material.takes_lock,
            .swing = material.swing,
            .recipe = {row, row, row},
        });
}

void add_trapdoor(Doors& doors, const std::string& name, std::string_view description,
                  const Material& material) {
    const std::string front = fmt::format("doors_{}.png", name);
    doors.register_trapdoor(name, {
                                      .node = {{.description = doors.translate(description),
                                                .inventory_image = front,
                                                .wield_image = front,
                                                .groups = material.groups.with({{"door", 1}})},
                                               {.sounds = material.sounds}},
                                      .tile_front = front,
                                      .tile_side = fmt::format("doors_{}_side.png", name),
                                      .is_protected = material.takes_lock,
                                      .swing = material.swing,
                                  });
}

void add_gates(Doors& doors) {
    for (const auto& [wood, description, softness, burn_seconds] : gate_woods) {
        const std::string name = fmt::format("doors:gate_{}", wood);
        doors.register_fencegate(name, {.description = doors.translate(description),
                                        .texture = fmt::format("default_{}.png", wood),
                                        .material = fmt::format("default:{}", wood),
                                        .groups = wood_groups(softness)});
        // The closed gate is the item that is crafted and dropped, so the fuel is registered for
        // it and not for the open one.
        doors.recipes.fuel(name + "_closed", burn_seconds);
    }
}

}  // namespace

void register_catalogue(Doors& doors) {
    const Material wood{.ingredient = "group:wood",
                        .groups = wood_groups(2),
                        .sounds = default_::node_sound_wood_defaults(),
                        .swing = {{"doors_door_open", 0.06}, {"doors_door_close", 0.13}}};
    const Material steel{.ingredient = "default:steel_ingot",
                         .groups = {{"cracky", 1}, {"level", 2}},
                         .sounds = default_::node_sound_metal_defaults(),
                         .swing = {{"doors_steel_door_open", 0.2}, {"doors_steel_door_close", 0.2}},
                         .takes_lock = true};

    add_door(doors, "wood", "Wooden Door", wood);
    add_door(doors, "steel", "Steel Door", steel);
    add_door(doors, "glass", "Glass Door",
             glazing("default:glass", {{"cracky", 3}, {"oddly_breakable_by_hand", 3}}));
    add_door(doors, "obsidian_glass", "Obsidian Glass Door",
             glazing("default:obsidian_glass", {{"cracky", 3}}));
    // The full name is written out, since this call does not pass through `register_`, which would
    // add "doors:".
    doors.recipes.fuel("doors:door_wood", 14);

    // Two rows of three, so six planks make two trapdoors.
    const RecipeRow planks = {wood.ingredient, wood.ingredient, wood.ingredient};
    add_trapdoor(doors, "trapdoor", "Wooden Trapdoor", wood);
    doors.recipes.shaped("doors:trapdoor 2", {planks, planks});
    doors.recipes.fuel("doors:trapdoor", 7);

    // Two by two: four ingots make one trapdoor.
    const RecipeRow ingots = {steel.ingredient, steel.ingredient};
    add_trapdoor(doors, "trapdoor_steel", "Steel Trapdoor", steel);
    doors.recipes.shaped("doors:trapdoor_steel", {ingots, ingots});

    add_gates(doors);
}

}  // namespace tessalune::doors
