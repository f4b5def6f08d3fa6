/*
 * Turns a Material into nodes, recipes and fuel. Each method for a single shape pairs boxes with a
 * recipe in a Shape and hands it to register_shape. The straight stair and the slab also get a
 * recipe back into the material and, if the setting asks for it, a placeholder. The constructor
 * registers the built-in materials through the same methods, so a package that comes later can
 * reuse a subname and replace those nodes.
 */
#include "mods/stairs/stairs.h"

#include "mods/stairs/materials.h"
#include "mods/stairs/placement.h"

namespace tessalune::stairs {
namespace {

// Corners are given as least x, y, z and then greatest, with the node's middle at 0. The raised
// part of a stair is at +z, its back.
constexpr Box lower_half = {-0.5, -0.5, -0.5, 0.5, 0, 0.5};
constexpr Box upper_back = {-0.5, 0, 0, 0.5, 0.5, 0.5};
constexpr Box upper_back_left = {-0.5, 0, 0, 0, 0.5, 0.5};
constexpr Box upper_front_left = {-0.5, 0, -0.5, 0, 0.5, 0};

/// The upright node that a placeholder stands for.
struct ReplaceName {
    std::string replace_name;
};

/// The share of a whole node that the boxes fill, which is also the share of its burn time.
double volume_of(const std::vector<Box>& boxes) {
    // The sum is right only while the boxes of a shape don't overlap: 0.5 for a slab, 0.75 for a
    // stair, 0.875 for an inner corner and 0.625 for an outer one.
    double volume = 0;
    for (const Box& box : boxes) {
        volume += box.size().x * box.size().y * box.size().z;
    }
    return volume;
}

std::vector<Tile> tiles_of(const Material& material, bool culls_backs) {
    // A copy, since one material is cut into several shapes and the slab doesn't ask for culling.
    std::vector<Tile> tiles = material.images;
    for (Tile& tile : tiles) {
        tile.world_aligned |= material.worldaligntex;
        if (culls_backs && !tile.backface_culling) {
            tile.backface_culling = true;
        }
    }
    return tiles;
}

}  // namespace

struct Stairs::Shape {
    std::string_view prefix;
    std::vector<Box> boxes;
    std::vector<RecipeRow> recipe;
    int yield = 0;
    // Decides the group, the placing function and whether back faces are culled.
    bool is_slab = false;
};

Stairs::Stairs(const Services& services)
    : Package(services), replaces_placeholders_(settings.flag("enable_stairs_replace_abm", false)) {
    content.register_alias("stairs:stair_pinewood", "stairs:stair_pine_wood");
    content.register_alias("stairs:slab_pinewood", "stairs:slab_pine_wood");
    // The action looks for a group, so it can be set up before any node is in it.
    if (replaces_placeholders_) {
        register_placeholder_replacement();
    }
    register_materials(*this);
}

void Stairs::register_stair(const Material& material, const std::string& description) {
    const std::string& block = material.recipeitem;
    const Shape stair{
        "stair", {lower_half, upper_back}, {{"", "", block}, {"", block, block}, {block, block, block}}, 8};
    const std::string name = register_shape(stair, material, description);
    register_placeholder(name);
    if (!block.empty()) {
        // Four stairs of 0.75 hold just the three blocks that come back.
        recipes.shaped({block, 3}, {{name, name}, {name, name}});
    }
}

void Stairs::register_slab(const Material& material, const std::string& description) {
    const std::string& block = material.recipeitem;
    const Shape slab{"slab", {lower_half}, {{block, block, block}}, 6, true};
    const std::string name = register_shape(slab, material, description);
    register_placeholder(name);
    if (!block.empty()) {
        recipes.shaped({block, 1}, {{name}, {name}});
    }
}

void Stairs::register_stair_inner(const Material& material, const std::string& description,
                                  const FullDescription& full_description) {
    const std::string& block = material.recipeitem;
    const Shape inner{"stair_inner",
                      {lower_half, upper_back, upper_front_left},
                      {{"", block, ""}, {block, "", block}, {block, block, block}},
                      7};
    register_shape(inner, material, full_description.value_or("Inner " + description));
}

void Stairs::register_stair_outer(const Material& material, const std::string& description,
                                  const FullDescription& full_description) {
    const std::string& block = material.recipeitem;
    const Shape outer{
        "stair_outer", {lower_half, upper_back_left}, {{"", block, ""}, {block, block, block}}, 6};
    register_shape(outer, material, full_description.value_or("Outer " + description));
}

void Stairs::register_stair_and_slab(const Material& material, const std::string& desc_stair,
                                     const std::string& desc_slab, const FullDescription& desc_stair_inner,
                                     const FullDescription& desc_stair_outer) {
    register_stair(material, desc_stair);
    register_stair_inner(material, desc_stair, desc_stair_inner);
    register_stair_outer(material, desc_stair, desc_stair_outer);
    register_slab(material, desc_slab);
}

std::string Stairs::register_shape(const Shape& shape, const Material& material,
                                   const std::string& description) {
    std::string name = fmt::format("stairs:{}_{}", shape.prefix, material.subname);
    // Null if the recipe item is empty or not registered as a node; the shapes then give no light
    // and let no sunlight through.
    const NodeDef* base = content.find_node(material.recipeitem);
    // Only a warning: the later registration goes ahead and takes the name.
    if (content.find_node(name)) {
        log.warning("Overwriting stairs node: {}", name);
    }
    // The placing function keeps a reference to this object, so the package has to live as long as
    // its nodes can be placed. place_slab and rotate_and_place need the same signature, since one
    // expression picks between them.
    content.register_node(
        name,
        {
            .description = description,
            .groups = material.groups.with({{shape.is_slab ? "slab" : "stair", 1}}),
            .on_place = std::bind_front(shape.is_slab ? place_slab : rotate_and_place, std::cref(*this)),
        },
        {
            .drawtype = DrawType::nodebox,
            .tiles = tiles_of(material, !shape.is_slab),
            .alpha = base ? base->alpha : std::nullopt,
            .holds_light = true,
            .sunlight_propagates = base && base->sunlight_propagates,
            .light_source = base ? base->light_source : 0,
            .paramtype2 = Param2::facedir,
            .node_box = fixed_boxes(shape.boxes),
            .is_ground_content = false,
            .sounds = material.sounds,
        });

    if (!material.recipeitem.empty()) {
        recipes.shaped({name, shape.yield}, shape.recipe);
        // A material that burns for 7 seconds gives a stair floor(7 * 0.75) = 5. One that doesn't
        // burn gets no fuel entry.
        if (const double seconds = recipes.burn(material.recipeitem).time; seconds > 0) {
            recipes.fuel(name, std::floor(seconds * volume_of(shape.boxes)));
        }
    }
    return name;
}

/// Old worlds hold hanging stairs and slabs as nodes of their own.
void Stairs::register_placeholder(const std::string& upright_name) {
    if (replaces_placeholders_) {
        // No separator comes before the suffix, as in stairs:stair_stoneupside_down, and the name
        // has to stay so to match the nodes in old worlds.
        content.register_node(upright_name + "upside_down",
                              {.groups = {{"slabs_replace", 1}}, .slots = {ReplaceName{upright_name}}}, {});
    }
}

void Stairs::register_placeholder_replacement() {
    world.register_periodic_action({
        .label = "Slab replace",
        .nodes = "group:slabs_replace",
        .interval = 16,
        .chance = 1,
        .action =
            [this](Pos pos, Node node) {
                // Being in the group doesn't prove that a node carries a name to become. The
                // upright node isn't given this group, so a replaced one isn't picked up again.
                if (const auto* upright = node.def().find<ReplaceName>()) {
                    world.set_node(pos, upright->replace_name, turned_over(node.param2));
                }
            },
    });
}

}  // namespace tessalune::stairs
