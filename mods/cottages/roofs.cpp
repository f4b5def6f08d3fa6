// Roofs of seven materials, each a roof of two half-height steps, a connector for the course on the walls and
// a flat roof; with vertical slate for house fronts and reed for thatching. Villages swap roof materials of
// their buildings by these names.

#include "mods/cottages/modules.h"

namespace tessalune::cottages {

// Registers three nodes and their recipes from one name. `tiles` are the pictures of the six
// faces, top first. `basic_material` is the usual ingredient; a non-empty `homedecor_alternative`
// is a second way to the roof, and ties the usual one to the homedecor package.
void Cottages::register_roof(const std::string& name, const std::array<std::string, 6>& tiles,
                             const std::string& basic_material, const std::string& homedecor_alternative) {
    const std::vector<Tile> faces(tiles.begin(), tiles.end());
    // The boxes serve as both the drawn and the pointed-at shape, so the space above a step can be
    // aimed through.
    const auto shaped = [&](std::string_view description, std::vector<Box> boxes, std::vector<Tile> shown) {
        const NodeBox box = fixed_boxes(std::move(boxes));
        NodeDef def;
        def.description = S(fmt::format("{} {}", description, name));
        def.groups = {{"snappy", 2}, {"choppy", 2}, {"oddly_breakable_by_hand", 2}};
        def.drawtype = DrawType::nodebox;
        def.tiles = std::move(shown);
        def.holds_light = true;
        def.paramtype2 = Param2::facedir;
        def.node_box = box;
        def.selection_box = box;
        def.is_ground_content = false;
        return def;
    };
    const std::string roof = "cottages:roof_" + name;
    const std::string connector = "cottages:roof_connector_" + name;
    const std::string flat = "cottages:roof_flat_" + name;
    const bool straw = name == "straw";

    // The steps meet at the node's middle, the lower in front and the upper behind it, with
    // nothing under the upper one. The connector below has a lower step of full depth, so it is
    // solid down to the floor.
    content.register_node(
        roof, shaped("Roof", {{-0.5, -0.5, -0.5, 0.5, 0, 0}, {-0.5, 0, 0, 0.5, 0.5, 0.5}}, faces));
    // An alias keeps the name valid for recipes and buildings. Stair and slab are looked up
    // separately, so one may become an alias while the other gets its own node. The lookup finds
    // just what was registered before this call.
    if (straw && use_farming_straw_stairs && content.find_node("stairs:stair_straw")) {
        content.register_alias(connector, "stairs:stair_straw");
    } else {
        content.register_node(
            connector,
            shaped("Roof connector", {{-0.5, -0.5, -0.5, 0.5, 0, 0.5}, {-0.5, 0, 0, 0.5, 0.5, 0.5}}, faces));
    }
    if (straw && use_farming_straw_stairs && content.find_node("stairs:slab_straw")) {
        content.register_alias(flat, "stairs:slab_straw");
    } else {
        // The flat roof shows the top picture on its sides too, and the underside keeps its own:
        // for the red roof, shingles everywhere but below.
        content.register_node(flat, shaped("Roof (flat)", {{-0.5, -0.5, -0.5, 0.5, 0, 0.5}},
                                           {faces[0], faces[1], faces[0], faces[0], faces[0], faces[0]}));
    }

    const std::string _;
    // A roof without an alternative needs this recipe, as it has no other. One with an alternative
    // gets it when homedecor is there to supply the material, and then has both.
    if (homedecor_alternative.empty() || packages.is_installed("homedecor")) {
        recipes.shaped(roof + " 6", {{_, _, basic_material}, {_, basic_material, _}, {basic_material, _, _}});
    }
    if (!homedecor_alternative.empty()) {
        // Three wooden roofs and one piece of the alternative give three roofs. The name is built
        // by hand, so the wooden material has to stay registered as `wood`.
        const std::string wooden = "cottages:roof_wood";
        recipes.shaped(roof + " 3", {{homedecor_alternative, _, wooden}, {_, wooden, _}, {wooden, _, _}});
    }
    recipes.shaped(connector, {{roof}, {craftitem_wood}});
    // Two roofs give two flat ones, but two flat ones give one roof, so a trip there and back
    // halves them.
    recipes.shaped(flat + " 2", {{roof, roof}});
    recipes.shaped(roof, {{flat, flat}});
}

void register_roofs(Cottages& cottages) {
    const std::string& sides = cottages.texture_roof_sides;
    const std::string& bark = cottages.textures_roof_wood;
    const auto shingled = [&](const std::string& shingles) {
        return std::array<std::string, 6>{shingles, sides, sides, sides, sides, shingles};
    };
    const std::string slate = "cottages_slate.png";
    // Shared by the slate roof and the vertical slate, so a change here shows on both.
    const std::array<std::string, 6> slates = {slate, sides, slate, slate, sides, slate};
    const auto all = [](const std::string& texture) {
        return std::array<std::string, 6>{texture, texture, texture, texture, texture, texture};
    };

    cottages.register_roof("straw", all(cottages.straw_texture), "cottages:straw_mat");
    cottages.register_roof("reet", all("cottages_reet.png"), cottages.craftitem_papyrus);
    cottages.register_roof("wood", {bark, sides, sides, sides, sides, bark}, cottages.craftitem_wood);
    // The first ingredient is homedecor's own and counts if that package is installed; the coal
    // recipe works without it.
    cottages.register_roof("black", shingled("cottages_homedecor_shingles_asphalt.png"),
                           "homedecor:shingles_asphalt", cottages.craftitem_coal_lump);
    cottages.register_roof("red", shingled("cottages_homedecor_shingles_terracotta.png"),
                           "homedecor:shingles_terracotta", cottages.craftitem_clay_brick);
    cottages.register_roof("brown", shingled("cottages_homedecor_shingles_wood.png"),
                           "homedecor:shingles_wood", cottages.craftitem_dirt);
    cottages.register_roof("slate", slates, cottages.craftitem_stone);

    cottages.content.register_node(
        "cottages:slate_vertical",
        {.description = cottages.S("Vertical Slate"), .groups = {{"cracky", 2}, {"stone", 1}}},
        {.tiles = {slates.begin(), slates.end()},
         .paramtype2 = Param2::facedir,
         .is_ground_content = false,
         .sounds = cottages.sounds.stone});
    // A block separate from the roof `cottages:roof_reet`; both start from papyrus, and neither is
    // an ingredient of the other.
    cottages.content.register_node(
        "cottages:reet",
        {
            .description = cottages.S("Reet for thatching"),
            .groups =
                {{"hay", 3}, {"snappy", 3}, {"choppy", 3}, {"oddly_breakable_by_hand", 3}, {"flammable", 3}},
        },
        {.tiles = {"cottages_reet.png"}, .is_ground_content = false, .sounds = cottages.sounds.leaves});

    cottages.recipes.shaped("cottages:slate_vertical", {{cottages.craftitem_stone, cottages.craftitem_wood}});
    const std::string& papyrus = cottages.craftitem_papyrus;
    cottages.recipes.shaped("cottages:reet", {{papyrus, papyrus}, {papyrus, papyrus}});
}

}  // namespace tessalune::cottages
