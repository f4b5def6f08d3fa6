// The ground of the world: stone, soil, sand, snow and ice.

#include "mods/default/modules.h"

namespace tessalune::default_ {
namespace {

// Decides two things in the loop below. Only `natural` stone counts as ground that caves may cut
// through, and only `brick` can be turned. `worked` stone has neither trait.
enum class Cut { natural, worked, brick };

// One row of the table. `name` and `image` are separate because they do not always agree: the node
// "stonebrick" uses the picture of "stone_brick".
struct Stone {
    const char* name;
    const char* description;
    const char* image;
    Cut cut;
    Groups groups;
    // Left out in most rows, which leaves the node without a drop of its own in the definition.
    // Natural stone and desert stone name their cobble here.
    std::optional<Drop> drop;
};

void register_stones(Default& base) {
    using enum Cut;
    // Mossy cobblestone takes this set and not the one for cobble, so its "stone" is 1 where the
    // other cobbles have 2. Whatever asks for the value of that group tells them apart.
    const Groups rock = {{"cracky", 3}, {"stone", 1}};
    const Groups cobble = {{"cracky", 3}, {"stone", 2}};
    const Groups masonry = {{"cracky", 2}, {"stone", 1}};
    const Groups sandstone = {{"crumbly", 1}, {"cracky", 3}};
    const Groups cut_sandstone = {{"cracky", 2}};
    // The lowest "cracky" of these sets, and the only one with a "level". Natural, brick and block
    // obsidian share it, while other stones change their groups once they are cut.
    const Groups obsidian = {{"cracky", 1}, {"level", 2}};
    const Stone stones[] = {
        {"stone", "Stone", "stone", natural, rock, "default:cobble"},
        {"cobble", "Cobblestone", "cobble", worked, cobble},
        {"stonebrick", "Stone Brick", "stone_brick", brick, masonry},
        {"stone_block", "Stone Block", "stone_block", worked, masonry},
        {"mossycobble", "Mossy Cobblestone", "mossycobble", worked, rock},
        {"desert_stone", "Desert Stone", "desert_stone", natural, rock, "default:desert_cobble"},
        {"desert_cobble", "Desert Cobblestone", "desert_cobble", worked, cobble},
        {"desert_stonebrick", "Desert Stone Brick", "desert_stone_brick", brick, masonry},
        {"desert_stone_block", "Desert Stone Block", "desert_stone_block", worked, masonry},
        {"sandstone", "Sandstone", "sandstone", natural, sandstone},
        {"sandstonebrick", "Sandstone Brick", "sandstone_brick", brick, cut_sandstone},
        {"sandstone_block", "Sandstone Block", "sandstone_block", worked, cut_sandstone},
        {"desert_sandstone", "Desert Sandstone", "desert_sandstone", natural, sandstone},
        {"desert_sandstone_brick", "Desert Sandstone Brick", "desert_sandstone_brick", brick, cut_sandstone},
        {"desert_sandstone_block", "Desert Sandstone Block", "desert_sandstone_block", worked, cut_sandstone},
        {"silver_sandstone", "Silver Sandstone", "silver_sandstone", natural, sandstone},
        {"silver_sandstone_brick", "Silver Sandstone Brick", "silver_sandstone_brick", brick, cut_sandstone},
        {"silver_sandstone_block", "Silver Sandstone Block", "silver_sandstone_block", worked, cut_sandstone},
        {"obsidian", "Obsidian", "obsidian", natural, obsidian},
        {"obsidianbrick", "Obsidian Brick", "obsidian_brick", brick, obsidian},
        {"obsidian_block", "Obsidian Block", "obsidian_block", worked, obsidian},
    };
    // The names are bound in the order of the fields of Stone, so a field added there has to be
    // added here. The row "stonebrick" becomes "default:stonebrick" with default_stone_brick.png,
    // facedir and a starting param2 of 0, and is not ground content; "stone" gets no param2 and
    // is.
    for (const auto& [name, description, image, cut, groups, drop] : stones) {
        base.content.register_node(fmt::format("default:{}", name),
                                   {.description = base.translate(description), .groups = groups},
                                   {
                                       .tiles = {fmt::format("default_{}.png", image)},
                                       .paramtype2 = cut == brick ? Param2::facedir : Param2::none,
                                       .place_param2 = cut == brick ? std::optional(0) : std::nullopt,
                                       .is_ground_content = cut == natural,
                                       .drop = drop,
                                       .sounds = node_sound_stone_defaults(),
                                   });
    }
}

/// A cube of ground content.
struct Earth {
    const char* name;
    const char* description;
    // In the order top, bottom, sides. The last tile given serves for the faces that are left, so
    // a single one covers the whole cube.
    std::vector<Tile> tiles;
    Groups groups;
    NodeSounds sounds;
    std::optional<Drop> drop;
};

// Does not set `is_ground_content`, so each node registered here keeps the default and caves may
// cut through it. A node that they must spare, such as the ice of a frozen sea, cannot go through
// this function. The names are bound in the order of the fields of Earth.
void register_earths(Default& base, std::initializer_list<Earth> earths) {
    for (const auto& [name, description, tiles, groups, sounds, drop] : earths) {
        base.content.register_node(fmt::format("default:{}", name),
                                   {.description = base.translate(description), .groups = groups},
                                   {.tiles = tiles, .drop = drop, .sounds = sounds});
    }
}

// Gives the cover on top, the bare soil below, and on the sides the soil with the edge of the
// cover over it. `marks` is appended to the top alone: "dirt", "grass" and
// "^default_footprint.png" make the top default_grass.png^default_footprint.png, while the sides
// stay default_dirt.png^default_grass_side.png. The sides do not repeat upwards, since the edge
// belongs at the top of each node.
std::vector<Tile> covered(std::string_view soil, std::string_view cover, std::string_view marks = "") {
    return {fmt::format("default_{}.png{}", cover, marks), fmt::format("default_{}.png", soil),
            Tile(fmt::format("default_{}.png^default_{}_side.png", soil, cover)).not_tiled_vertically()};
}

void register_soils(Default& base) {
    // Replaces the footstep and leaves the other sounds of dirt as they are, so covered soil still
    // digs and places like dirt.
    const auto underfoot = [](const char* sound, double gain) {
        return node_sound_dirt_defaults({.footstep = SoundSpec{sound, gain}});
    };
    const NodeSounds bare = node_sound_dirt_defaults();
    const NodeSounds soft = underfoot("default_grass_footstep", 0.25);
    const NodeSounds rustling = underfoot("default_grass_footstep", 0.4);
    const Groups soil = {{"crumbly", 3}, {"soil", 1}};
    // Built on `soil`, so a later change to that set reaches these nodes too. The grass with
    // footsteps and the savanna dirt with its grass take plain `soil` and stay out of
    // "spreading_dirt_type".
    const Groups spreading = soil.with({{"spreading_dirt_type", 1}});
    const Groups frozen = {{"cracky", 3}};
    // The covers are lost in digging: a covered node gives back the soil under it. The savanna
    // dirt has a drop of its own for that reason, as it lies on another soil.
    const Drop dirt = "default:dirt";
    register_earths(
        base,
        {
            {"dirt", "Dirt", {"default_dirt.png"}, soil, bare},
            {"dirt_with_grass", "Dirt with Grass", covered("dirt", "grass"), spreading, soft, dirt},
            {"dirt_with_grass_footsteps", "Dirt with Grass and Footsteps",
             covered("dirt", "grass", "^default_footprint.png"),
             soil.with({{"not_in_creative_inventory", 1}}), soft, dirt},
            {"dirt_with_dry_grass", "Dirt with Savanna Grass", covered("dirt", "dry_grass"), spreading,
             rustling, dirt},
            {"dirt_with_snow", "Dirt with Snow", covered("dirt", "snow"), spreading.with({{"snowy", 1}}),
             underfoot("default_snow_footstep", 0.2), dirt},
            {"dirt_with_rainforest_litter", "Dirt with Rainforest Litter",
             covered("dirt", "rainforest_litter"), spreading, rustling, dirt},
            {"dirt_with_coniferous_litter", "Dirt with Coniferous Litter",
             covered("dirt", "coniferous_litter"), spreading, rustling, dirt},
            {"dry_dirt", "Savanna Dirt", {"default_dry_dirt.png"}, soil, bare},
            {"dry_dirt_with_dry_grass", "Savanna Dirt with Savanna Grass", covered("dry_dirt", "dry_grass"),
             soil, rustling, "default:dry_dirt"},
            {"permafrost", "Permafrost", {"default_permafrost.png"}, frozen, bare},
            {"permafrost_with_stones",
             "Permafrost with Stones",
             {"default_permafrost.png^default_stones.png", "default_permafrost.png",
              "default_permafrost.png^default_stones_side.png"},
             frozen,
             node_sound_gravel_defaults()},
            {"permafrost_with_moss", "Permafrost with Moss", covered("permafrost", "moss"), frozen, soft},
        });
}

void register_sands(Default& base) {
    // The three sands share this set. Gravel falls as they do but is not in the group "sand", and
    // clay neither falls nor belongs to it.
    const Groups sand = {{"crumbly", 3}, {"falling_node", 1}, {"sand", 1}};
    // Gravel gives at most one item, and its entries are tried in order: flint comes up once in 16
    // times, and otherwise the gravel itself, which has no rarity. With the gravel first, flint
    // would never be reached. Clay breaks into four lumps.
    register_earths(
        base,
        {
            {"sand", "Sand", {"default_sand.png"}, sand, node_sound_sand_defaults()},
            {"desert_sand", "Desert Sand", {"default_desert_sand.png"}, sand, node_sound_sand_defaults()},
            {"silver_sand", "Silver Sand", {"default_silver_sand.png"}, sand, node_sound_sand_defaults()},
            {"gravel",
             "Gravel",
             {"default_gravel.png"},
             {{"crumbly", 2}, {"falling_node", 1}},
             node_sound_gravel_defaults(),
             Drop(1, {{{"default:flint"}, 16}, {{"default:gravel"}}})},
            {"clay",
             "Clay",
             {"default_clay.png"},
             {{"crumbly", 3}},
             node_sound_dirt_defaults(),
             "default:clay_lump 4"},
        });
}

void register_snow(Default& base) {
    // Runs when snow of either kind is set down, and changes the node under it only if that is
    // exactly "default:dirt_with_grass"; dry grass, litter and other ground stay as they are.
    // Nothing here turns the ground back when the snow goes. The world is captured by reference
    // and has to outlive the callback.
    const auto whiten_grass_below = [&world = base.world](Pos pos) {
        if (world.node(pos.below()).is("default:dirt_with_grass")) {
            world.set_node(pos.below(), "default:dirt_with_snow");
        }
    };
    // The layer is drawn 4/16 of a node high, from -0.5 to -0.25, but collides only up to -6/16,
    // which is 2/16 high, so a walker sinks halfway into it. A node may be placed straight into
    // it, and liquids wash it away.
    base.content.register_node("default:snow",
                               {
                                   .description = base.translate("Snow"),
                                   .inventory_image = "default_snowball.png",
                                   .wield_image = "default_snowball.png",
                                   .groups = {{"crumbly", 3}, {"falling_node", 1}, {"snowy", 1}},
                               },
                               {
                                   .drawtype = DrawType::nodebox,
                                   .tiles = {"default_snow.png"},
                                   .holds_light = true,
                                   .node_box = fixed_box({-0.5, -0.5, -0.5, 0.5, -0.25, 0.5}),
                                   .collision_box = fixed_box({-0.5, -0.5, -0.5, 0.5, -6.0 / 16, 0.5}),
                                   .buildable_to = true,
                                   .floodable = true,
                                   .sounds = node_sound_snow_defaults(),
                                   .on_construct = whiten_grass_below,
                               });
    // A full cube that stays where it is put, as it lacks the layer's "falling_node", and that
    // cools lava, which the layer does not.
    base.content.register_node("default:snowblock",
                               {.description = base.translate("Snow Block"),
                                .groups = {{"crumbly", 3}, {"cools_lava", 1}, {"snowy", 1}}},
                               {.tiles = {"default_snow.png"},
                                .sounds = node_sound_snow_defaults(),
                                .on_construct = whiten_grass_below});
}

// Caves cut through the ice that is a biome's rock, but not through a frozen sea.
void register_ice(Default& base) {
    // Shared by both kinds of ice, so that they dig, slide and cool lava alike.
    const Groups ice = {{"cracky", 3}, {"cools_lava", 1}, {"slippery", 3}};
    // Has to say that it is not ground content, because the default would let caves through.
    base.content.register_node("default:ice", {.description = base.translate("Ice"), .groups = ice},
                               {.tiles = {"default_ice.png"},
                                .holds_light = true,
                                .is_ground_content = false,
                                .sounds = node_sound_ice_defaults()});
    // Looks the same as the other ice but keeps the default for ground content. It drops
    // "default:ice" and is hidden from the creative inventory, so players who dig it end up with
    // the one ordinary kind.
    base.content.register_node(
        "default:cave_ice",
        {.description = base.translate("Cave Ice"), .groups = ice.with({{"not_in_creative_inventory", 1}})},
        {.tiles = {"default_ice.png"},
         .holds_light = true,
         .drop = "default:ice",
         .sounds = node_sound_ice_defaults()});
}

}  // namespace

// The groups of nodes refer to each other by name alone: the snow's callback, for one, needs
// "default:dirt_with_grass" and "default:dirt_with_snow" from the soils. Renaming a node in one
// function means looking for its name in the others.
void register_ground_nodes(Default& base) {
    register_stones(base);
    register_soils(base);
    register_sands(base);
    register_snow(base);
    register_ice(base);
}

}  // namespace tessalune::default_
