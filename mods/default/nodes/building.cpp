// What builders finish a house with: ladders, fences, glass, brick and lamps.

#include "mods/default/modules.h"

namespace tessalune::default_ {
namespace {

// The material ends up in both names: "steel" gives the node "default:ladder_steel" and the
// picture "default_ladder_steel.png", which serves for the wall, the inventory and the hand. The
// description comes in untranslated and is translated here. A ladder is climbable but not
// walkable, so that a player can move into its space and go up.
void register_ladder(Default& base, std::string_view material, std::string_view description,
                     const Groups& groups, const NodeSounds& sounds) {
    const std::string image = fmt::format("default_ladder_{}.png", material);
    base.content.register_node(fmt::format("default:ladder_{}", material),
                               {.description = base.translate(description),
                                .inventory_image = image,
                                .wield_image = image,
                                .groups = groups},
                               {
                                   .drawtype = DrawType::signlike,
                                   .tiles = {image},
                                   .holds_light = true,
                                   .sunlight_propagates = true,
                                   .paramtype2 = Param2::wallmounted,
                                   .selection_box = NodeBox{.type = NodeBox::Type::wallmounted},
                                   .walkable = false,
                                   .climbable = true,
                                   .is_ground_content = false,
                                   .sounds = sounds,
                               });
}

// What sets one wood's fence, rail and lamp post apart from another's. `planks` is the tail of the
// planks' node name and is built into the names of nodes and textures, so "pine_wood" leads to
// "default:fence_pine_wood".
struct Wood {
    const char* planks;
    const char* title;
    // Written out in full because it does not follow from `planks`: the post of "wood" has no
    // suffix, the others have one.
    const char* mese_post;
    int choppy;
    // Two values, since they can differ: an aspen fence has 3 and its rail 2.
    int fence_flammable, rail_flammable;
};

constexpr Wood woods[] = {
    {"wood", "Apple", "default:mese_post_light", 2, 2, 2},
    {"acacia_wood", "Acacia", "default:mese_post_light_acacia_wood", 2, 2, 2},
    {"junglewood", "Jungle", "default:mese_post_light_junglewood", 2, 2, 2},
    {"pine_wood", "Pine", "default:mese_post_light_pine_wood", 3, 3, 3},
    {"aspen_wood", "Aspen", "default:mese_post_light_aspen_wood", 3, 3, 2},
};

/// `kind` is "fence" or "fence_rail". In the hand it shows the grain of the planks, not of its own texture.
Joinery fencing(const Default& base, const Wood& wood, std::string_view kind, std::string_view title,
                int flammable) {
    // The overlay goes on top of the planks, and makealpha then turns its colour 255,126,126
    // transparent, which leaves the planks in the shape of the fence. So makealpha has to stay
    // last. For "fence" and "wood" the layers are default_fence_overlay.png, default_wood.png and
    // the overlay again.
    const std::string image =
        fmt::format("default_{0}_overlay.png^default_{1}.png^default_{0}_overlay.png^[makealpha:255,126,126",
                    kind, wood.planks);
    // `adjust` holds its own copy of the picture's name, because the returned value outlives the
    // local string. It changes the two item pictures and leaves the tiles of the node alone.
    return {
        .description = base.translate(fmt::format("{} Wood {}", wood.title, title)),
        .material = fmt::format("default:{}", wood.planks),
        .texture = fmt::format("default_{}_{}.png", kind, wood.planks),
        .groups = Groups{{"choppy", wood.choppy}, {"oddly_breakable_by_hand", 2}, {"flammable", flammable}},
        .sounds = node_sound_wood_defaults(),
        .adjust = [image](NodeDef& def) { def.inventory_image = def.wield_image = image; },
    };
}

// The fence is kept in a variable because the lamp post takes its material and texture from it; a
// change to the fence's texture therefore shows on the post too.
void register_joinery(Default& base, const Wood& wood) {
    const Joinery fence = fencing(base, wood, "fence", "Fence", wood.fence_flammable);
    base.register_fence(fmt::format("default:fence_{}", wood.planks), fence);
    base.register_fence_rail(fmt::format("default:fence_rail_{}", wood.planks),
                             fencing(base, wood, "fence_rail", "Fence Rail", wood.rail_flammable));
    base.register_mesepost(
        wood.mese_post, {
                            .description = base.translate(fmt::format("{} Wood Mese Post Light", wood.title)),
                            .material = fence.material,
                            .texture = fence.texture,
                        });
}

// The traits that glass and the lamp share: light passes through, and the generator does not treat
// them as ground. The result is a plain value that a caller may still change before registering
// it.
NodeDef glass_node(std::string description, Groups groups, DrawType drawtype, std::vector<Tile> tiles) {
    return {
        {.description = std::move(description), .groups = std::move(groups)},
        {
            .drawtype = drawtype,
            .tiles = std::move(tiles),
            .alpha = Alpha::clip,
            .holds_light = true,
            .sunlight_propagates = true,
            .is_ground_content = false,
            .sounds = node_sound_glass_defaults(),
        },
    };
}

void register_glass(Default& base) {
    const Groups brittle = {{"cracky", 3}, {"oddly_breakable_by_hand", 3}};
    base.content.register_node("default:glass",
                               glass_node(base.translate("Glass"), brittle, DrawType::glasslike_framed,
                                          {"default_glass.png", "default_glass_detail.png"}));
    // Has no "oddly_breakable_by_hand", unlike the plain glass and the lamp.
    base.content.register_node(
        "default:obsidian_glass",
        glass_node(base.translate("Obsidian Glass"), {{"cracky", 3}}, DrawType::glasslike_framed,
                   {"default_obsidian_glass.png", "default_obsidian_glass_detail.png"}));

    // Drawn without a frame, so one tile is enough; the framed kinds above give a second one for
    // the detail.
    NodeDef lamp =
        glass_node(base.translate("Mese Lamp"), brittle, DrawType::glasslike, {"default_meselamp.png"});
    // Has to be set before the registration, which is given the finished definition.
    lamp.light_source = LIGHT_MAX;
    base.content.register_node("default:meselamp", lamp);
}

}  // namespace

// Takes the woods from the table, so a new wood needs a row there and no code here. The steel
// ladder is in no "flammable" group, while the wooden one is.
void register_building_nodes(Default& base) {
    register_ladder(base, "wood", "Wooden Ladder",
                    {{"choppy", 2}, {"oddly_breakable_by_hand", 3}, {"flammable", 2}},
                    node_sound_wood_defaults());
    register_ladder(base, "steel", "Steel Ladder", {{"cracky", 2}}, node_sound_metal_defaults());
    for (const Wood& wood : woods) {
        register_joinery(base, wood);
    }
    register_glass(base);
    // The first tile is mirrored left to right, and the last one serves for the remaining faces. A
    // facedir node can be turned, but `place_param2` makes each new brick start at 0, whichever
    // way the builder looks, so that walls come out even.
    base.content.register_node("default:brick",
                               {.description = base.translate("Brick Block"), .groups = {{"cracky", 3}}},
                               {
                                   .tiles = {"default_brick.png^[transformFX", "default_brick.png"},
                                   .paramtype2 = Param2::facedir,
                                   .place_param2 = 0,
                                   .is_ground_content = false,
                                   .sounds = node_sound_stone_defaults(),
                               });
    // Its one group hides it from the creative inventory, and none is given by which a tool could
    // dig it.
    base.content.register_node(
        "default:cloud",
        {.description = base.translate("Cloud"), .groups = {{"not_in_creative_inventory", 1}}},
        {.tiles = {"default_cloud.png"}, .is_ground_content = false, .sounds = node_sound_defaults()});
}

}  // namespace tessalune::default_
