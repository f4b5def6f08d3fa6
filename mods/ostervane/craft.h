// The dragon craft: bone and scales from the dead, steel that only a dragon's breath forges, and what is made
// of them. A forge is the heart of a structure of dragonstone; an ingot, and every tool or piece of armour
// forged from it, keeps the id of the dragon that breathed on it, and a tool weakens with its distance from
// that dragon and shatters once the dragon is gone. The binder keeps a dragon as saved state; the guide
// book tells all this, a chapter at a time.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/recipes.h"

namespace tessalune::ostervane {

constexpr std::string_view dragon_bone = "ostervane:dragon_bone";
constexpr std::string_view crucible = "ostervane:dragonstone_crucible";
constexpr std::string_view crucible_full = "ostervane:dragonstone_crucible_full";
constexpr std::string_view dragonbinder = "ostervane:dragonbinder";
constexpr std::string_view libri = "ostervane:libri_ostervane";
constexpr std::string_view unnamed_dragon = "Unnamed Dragon";

/// What tells a fire forge from an ice forge.
struct ForgeKind {
    std::string_view element;
    std::string_view name, description;
    /// The structure's blocks: corners and pillars of the core, walls of the shell.
    std::string_view core, shell;
    std::string_view product;
    /// Only the fire forge melts, and has an input.
    bool melts;
};

constexpr std::array<ForgeKind, 2> forge_kinds = {{
    {"fire", "ostervane:draconic_forge_fire", "Fire Draconic Steel Forge", "ostervane:dragonstone_block_fire",
     "ostervane:dragonstone_bricks_fire", "ostervane:draconic_steel_ingot_fire", true},
    {"ice", "ostervane:draconic_forge_ice", "Ice Draconic Steel Forge", "ostervane:dragonstone_block_ice",
     "ostervane:dragonstone_bricks_ice", "ostervane:draconic_steel_ingot_ice", false},
}};

/// The blocks of core and of shell in one forge structure.
constexpr int forge_core_count = 45;
constexpr int forge_shell_count = 49;

/// The rows of a tool or a piece of armour ("pick", "shovel", "axe", "sword", "helmet", "chestplate",
/// "leggings", "boots") from its material and its handle.
std::vector<RecipeRow> craft_shape(std::string_view shape, const std::string& material,
                                   const std::string& handle);

}  // namespace tessalune::ostervane
