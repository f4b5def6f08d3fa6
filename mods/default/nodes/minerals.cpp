// The ores, and the blocks that store what is won from them.

#include "mods/default/modules.h"

namespace tessalune::default_ {
namespace {

// Above zero, it also makes the mese block hold light and count as ground content; see
// register_blocks.
constexpr int mese_light = 3;

// The mineral word makes the node name, the title and the overlay image: coal gives
// default:stone_with_coal, Coal Ore and default_mineral_coal.png.
struct Ore {
    const char* mineral;
    int cracky;
    const char* drop;
};

constexpr Ore ores[] = {
    {"coal", 3, "default:coal_lump"},     {"iron", 2, "default:iron_lump"},
    {"copper", 2, "default:copper_lump"}, {"tin", 2, "default:tin_lump"},
    {"mese", 1, "default:mese_crystal"},  {"gold", 2, "default:gold_lump"},
    {"diamond", 1, "default:diamond"},
};

void register_ores(Default& base) {
    for (const auto& [mineral, cracky, drop] : ores) {
        // The ^ lays the mineral's image over the stone image, so an ore looks like the stone
        // around it.
        base.content.register_node(
            fmt::format("default:stone_with_{}", mineral),
            {.description = base.translate(capitalize(mineral) + " Ore"), .groups = {{"cracky", cracky}}},
            {
                .tiles = {fmt::format("default_stone.png^default_mineral_{}.png", mineral)},
                .drop = drop,
                .sounds = node_sound_stone_defaults(),
            });
    }
}

struct Block {
    // A full node name, as the names follow no single pattern: default:mese has no block ending.
    const char* name;
    const char* material;
    Groups groups;
    NodeSounds sounds;
    /// Only a block that is also found in the rock glows.
    int light = 0;
};

void register_blocks(Default& base) {
    // Level 2 asks for a tool whose maxlevel is at least 2, whatever its cracky rating.
    const Groups hard = {{"cracky", 1}, {"level", 2}};
    const NodeSounds stone = node_sound_stone_defaults();
    const NodeSounds metal = node_sound_metal_defaults();
    const Block blocks[] = {
        {"default:coalblock", "coal", {{"cracky", 3}}, stone},
        {"default:steelblock", "steel", hard, metal},
        {"default:copperblock", "copper", hard, metal},
        {"default:tinblock", "tin", hard, metal},
        {"default:bronzeblock", "bronze", hard, metal},
        {"default:mese", "mese", hard, stone, mese_light},
        {"default:goldblock", "gold", {{"cracky", 1}}, metal},
        {"default:diamondblock", "diamond", {{"cracky", 1}, {"level", 3}}, stone},
    };
    // The light value settles three fields: mese, with 3, holds light, glows and lets caves cut
    // through it, while a block that leaves it out gets 0 and does none of these.
    for (const auto& [name, material, groups, sounds, light] : blocks) {
        base.content.register_node(
            name, {.description = base.translate(capitalize(material) + " Block"), .groups = groups},
            {
                .tiles = {fmt::format("default_{}_block.png", material)},
                .holds_light = light > 0,
                .light_source = light,
                .is_ground_content = light > 0,
                .sounds = sounds,
            });
    }
}

}  // namespace

void register_mineral_nodes(Default& base) {
    register_ores(base);
    register_blocks(base);
}

}  // namespace tessalune::default_
