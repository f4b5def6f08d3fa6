/*
 * Supplies the stairs package with its built-in materials. uniform_materials lists those with a
 * single image as rows that share a few substances, and register_uniform has all four shapes cut
 * from each row at once. Glass needs different images for each shape, so register_glass builds a
 * Material per shape and calls the four methods one by one. Both get their translated texts from
 * Descriptions.
 */
#include "mods/stairs/materials.h"

#include "mods/default/sounds.h"

namespace tessalune::stairs {
namespace {

struct Substance {
    Groups groups;
    NodeSounds sounds;
};

/// Planks and bricks turn with their node. All else lines up with its neighbours.
enum class Pattern { turning, aligned };

/// A material with one image on every face.
struct Uniform {
    /// Also the name of the base package's node.
    std::string subname;
    // These only view their text. The table fills them from literals, which outlive it; a string
    // built on the spot would leave them dangling.
    std::string_view title, image;
    Substance substance;
    // A row that ends at its substance is aligned, so a new brick or plank has to say turning.
    Pattern pattern = Pattern::aligned;
};

// The subname names both the new nodes and the node they are crafted from, and the image only a
// file, so the two may differ: snowblock is drawn with default_snow.png. Substance and pattern are
// chosen separately too: brick has the groups of rock but turns, while stone_block has those of
// masonry but is aligned.
std::vector<Uniform> uniform_materials() {
    using namespace default_;
    using enum Pattern;
    const Substance hardwood{{{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}},
                             node_sound_wood_defaults()};
    // Starts from hardwood's groups, so oddly_breakable_by_hand and the sounds follow any change
    // made there.
    const Substance softwood{hardwood.groups.with({{"choppy", 3}, {"flammable", 3}}), hardwood.sounds};
    const Substance rock{{{"cracky", 3}}, node_sound_stone_defaults()};
    const Substance masonry{{{"cracky", 2}}, rock.sounds};
    const Substance sandstone{{{"crumbly", 1}, {"cracky", 3}}, rock.sounds};
    const Substance obsidian{{{"cracky", 1}, {"level", 2}}, rock.sounds};
    const Substance metal{{{"cracky", 1}, {"level", 2}}, node_sound_metal_defaults()};
    const Substance gold{{{"cracky", 1}}, metal.sounds};
    const Substance ice{{{"cracky", 3}, {"cools_lava", 1}, {"slippery", 3}}, node_sound_ice_defaults()};
    const Substance snow{{{"crumbly", 3}, {"cools_lava", 1}, {"snowy", 1}}, node_sound_snow_defaults()};
    return {
        {"wood", "Wooden", "wood", hardwood, turning},
        {"junglewood", "Jungle Wood", "junglewood", hardwood, turning},
        {"pine_wood", "Pine Wood", "pine_wood", softwood, turning},
        {"acacia_wood", "Acacia Wood", "acacia_wood", hardwood, turning},
        {"aspen_wood", "Aspen Wood", "aspen_wood", softwood, turning},
        {"stone", "Stone", "stone", rock},
        {"cobble", "Cobblestone", "cobble", rock},
        {"mossycobble", "Mossy Cobblestone", "mossycobble", rock},
        {"stonebrick", "Stone Brick", "stone_brick", masonry, turning},
        {"stone_block", "Stone Block", "stone_block", masonry},
        {"desert_stone", "Desert Stone", "desert_stone", rock},
        {"desert_cobble", "Desert Cobblestone", "desert_cobble", rock},
        {"desert_stonebrick", "Desert Stone Brick", "desert_stone_brick", masonry, turning},
        {"desert_stone_block", "Desert Stone Block", "desert_stone_block", masonry},
        {"sandstone", "Sandstone", "sandstone", sandstone},
        {"sandstonebrick", "Sandstone Brick", "sandstone_brick", masonry, turning},
        {"sandstone_block", "Sandstone Block", "sandstone_block", masonry},
        {"desert_sandstone", "Desert Sandstone", "desert_sandstone", sandstone},
        {"desert_sandstone_brick", "Desert Sandstone Brick", "desert_sandstone_brick", masonry, turning},
        {"desert_sandstone_block", "Desert Sandstone Block", "desert_sandstone_block", masonry},
        {"silver_sandstone", "Silver Sandstone", "silver_sandstone", sandstone},
        {"silver_sandstone_brick", "Silver Sandstone Brick", "silver_sandstone_brick", masonry, turning},
        {"silver_sandstone_block", "Silver Sandstone Block", "silver_sandstone_block", masonry},
        {"obsidian", "Obsidian", "obsidian", obsidian},
        {"obsidianbrick", "Obsidian Brick", "obsidian_brick", obsidian, turning},
        {"obsidian_block", "Obsidian Block", "obsidian_block", obsidian},
        {"brick", "Brick", "brick", rock, turning},
        {"steelblock", "Steel Block", "steel_block", metal},
        {"tinblock", "Tin Block", "tin_block", metal},
        {"copperblock", "Copper Block", "copper_block", metal},
        {"bronzeblock", "Bronze Block", "bronze_block", metal},
        {"goldblock", "Gold Block", "gold_block", gold},
        {"ice", "Ice", "ice", ice},
        {"snowblock", "Snow Block", "snow", snow},
    };
}

// Whole phrases go to the translator, such as "Inner Stone Stair" and not "Stone" alone, so those
// phrases are what a translation has to be listed under.
struct Descriptions {
    Descriptions(const Translator& translate, std::string_view title)
        : stair(translate(fmt::format("{} Stair", title))),
          slab(translate(fmt::format("{} Slab", title))),
          inner(translate(fmt::format("Inner {} Stair", title))),
          outer(translate(fmt::format("Outer {} Stair", title))) {}

    std::string stair, slab, inner, outer;
};

void register_uniform(Stairs& stairs, const Uniform& uniform) {
    const Descriptions text(stairs.translate, uniform.title);
    // The last two texts are complete, so the fallback that puts an English "Inner " or "Outer "
    // in front isn't used.
    stairs.register_stair_and_slab(
        {
            .subname = uniform.subname,
            .recipeitem = "default:" + uniform.subname,
            .groups = uniform.substance.groups,
            .images = {fmt::format("default_{}.png", uniform.image)},
            .sounds = uniform.substance.sounds,
            .worldaligntex = uniform.pattern == Pattern::aligned,
        },
        text.stair, text.slab, text.inner, text.outer);
}

/// Glass has a rim, which each face's image draws along that face's own outline.
void register_glass(Stairs& stairs, const std::string& subname, std::string_view title,
                    const Groups& groups) {
    const Descriptions text(stairs.translate, title);
    // Leaves worldaligntex at false, because the rim in each image has to turn with its shape.
    const auto faced_with = [&](std::vector<Tile> images) {
        return Material{subname, "default:" + subname, groups, std::move(images),
                        default_::node_sound_glass_defaults()};
    };
    const std::string whole = fmt::format("default_{}.png", subname);
    const std::string split = fmt::format("stairs_{}_split.png", subname);
    const std::string side = fmt::format("stairs_{}_stairside.png", subname);
    const std::string outer_side = fmt::format("stairs_{}_outer_stairside.png", subname);
    // The two ends of a stair are seen from opposite directions, so one image serves both if it is
    // flipped for one of them.
    const std::string mirrored = side + "^[transformFX";
    const std::string turned = side + "^[transformR90";

    // The order is top, bottom, right, left, back, front. Bottom and back are full faces, top and
    // front are split by the step, and the two ends have its outline.
    stairs.register_stair(faced_with({split, whole, mirrored, side, whole, split}), text.stair);
    // The third image stands for all four sides, each of which is half a face high.
    stairs.register_slab(faced_with({whole, whole, split}), text.slab);
    // The empty description is never shown, since the full one takes its place.
    stairs.register_stair_inner(faced_with({side + "^[transformR270", whole, mirrored, whole, whole, side}),
                                "", text.inner);
    stairs.register_stair_outer(faced_with({turned, whole, outer_side, side, turned, outer_side}), "",
                                text.outer);
}

}  // namespace

void register_materials(Stairs& stairs) {
    for (const Uniform& uniform : uniform_materials()) {
        register_uniform(stairs, uniform);
    }
    register_glass(stairs, "glass", "Glass", {{"cracky", 3}, {"oddly_breakable_by_hand", 3}});
    register_glass(stairs, "obsidian_glass", "Obsidian Glass", {{"cracky", 3}});
}

}  // namespace tessalune::stairs
