/*
 * Holds the table of loot and connects it to the making of land. Each generated chunk gets a
 * short-lived `Chests`, which reads the limits and asks `_internal_get_loot` for entries that suit
 * a chest's height and room. Entries registered or limits changed later therefore count from the
 * next chunk on.
 */
#include "mods/dungeon_loot/dungeon_loot.h"

#include "engine/terrain/terrain.h"
#include "mods/dungeon_loot/chests.h"

namespace tessalune::dungeon_loot {
namespace {

// The fields are name, chance, count, heights and rooms. Empty braces leave a field open, so the
// cactus may lie at any height but only in sandstone and desert rooms.
std::vector<Loot> base_loot() {
    using enum RoomKind;
    constexpr Range shallow{-64, 32768};
    constexpr Range deep{-32768, -512};
    return {
        {"default:stick", 0.6, Range{3, 6}},
        {"default:flint", 0.4, Range{1, 3}},
        {"default:apple", 0.4, Range{1, 4}},
        {"default:cactus", 0.4, Range{1, 4}, {}, {sandstone, desert}},

        {"default:coal_lump", 0.9, Range{1, 12}},
        {"default:gold_ingot", 0.5},
        {"default:steel_ingot", 0.4, Range{1, 6}},
        {"default:mese_crystal", 0.1, Range{2, 3}},

        {"default:sword_wood", 0.6},
        {"default:pick_stone", 0.3},
        {"default:axe_diamond", 0.05},

        {"default:sand", 0.8, Range{4, 32}, shallow, {normal}},
        {"default:desert_sand", 0.8, Range{4, 32}, shallow, {sandstone}},
        {"default:desert_cobble", 0.8, Range{4, 32}, {}, {desert}},
        {"default:snow", 0.8, Range{8, 64}, shallow, {ice}},
        {"default:dirt", 0.6, Range{2, 16}, shallow, {normal, sandstone, desert}},
        {"default:obsidian", 0.25, Range{1, 3}, deep},
        {"default:mese", 0.15, {}, deep},
    };
}

}  // namespace

DungeonLoot::DungeonLoot(const Services& services) : Package(services), registered_loot(base_loot()) {
    terrain.on_generated.add([this](const Chunk& chunk) { Chests(*this).furnish(chunk); });
}

void DungeonLoot::register_(const std::vector<Loot>& entries) {
    // New entries go to the end and duplicates stay, each with its own place in the draw. The
    // order matters, because entries are drawn by index.
    registered_loot.insert(registered_loot.end(), entries.begin(), entries.end());
}

std::vector<Loot> DungeonLoot::_internal_get_loot(int pos_y, RoomKind dungeontype) const {
    std::vector<Loot> suitable;
    for (const Loot& loot : registered_loot) {
        // Both ends count: a deep entry suits -512 but not -511.
        const bool suits_height = !loot.y || (pos_y >= loot.y->min && pos_y <= loot.y->max);
        const bool suits_room = loot.types.empty() || std::ranges::count(loot.types, dungeontype) > 0;
        if (suits_height && suits_room) {
            suitable.push_back(loot);
        }
    }
    return suitable;
}

}  // namespace tessalune::dungeon_loot
