/*
 * Turns the rooms reported for a chunk into chests with loot. `furnish` scans around each centre,
 * keeps the rooms that are large and walled enough, draws some of them and passes each to
 * `place_chest`, which has `fill_chest` fill what it placed. Chance comes from generators seeded
 * by a position and the world's seed, so the order and number of draws are part of the result:
 * adding, dropping or moving one changes the chests that a seed gives.
 */
#include "mods/dungeon_loot/chests.h"

#include "engine/terrain/terrain.h"

namespace tessalune::dungeon_loot {
namespace {

constexpr NoiseParams seed_noise = noise_params(0, 1, 1, 10115, 4);
constexpr std::size_t max_rooms_scanned = 8;
constexpr int max_wall_distance = 9;  // nodes
constexpr int min_room_size = 4;      // nodes
constexpr std::size_t min_walls = 3;
constexpr int chance_steps = 1000;
/// A fifth to three quarters of a tool's life.
constexpr Range tool_wear{13107, 49151};

constexpr std::pair<std::string_view, RoomKind> kind_by_biome_prefix[] = {
    {"desert", RoomKind::desert},
    {"sandstone_desert", RoomKind::sandstone},
    {"icesheet", RoomKind::ice},
};

RoomKind room_kind(const Biome* biome) {
    for (const auto& [prefix, kind] : kind_by_biome_prefix) {
        // Only the start of the name counts, so "sandstone_desert" does not match "desert".
        // Without a biome the room is normal.
        if (biome && biome->name.starts_with(prefix)) {
            return kind;
        }
    }
    return RoomKind::normal;
}

/// At most `count` of the elements, in the order in which they were drawn.
template <class T>
std::vector<T> sample(std::vector<T> pool, int count, Random& draws) {
    std::vector<T> drawn;
    while (std::ssize(drawn) < count && !pool.empty()) {
        const auto chosen = pool.begin() + draws.integer(0, static_cast<int>(pool.size()) - 1);
        drawn.push_back(std::move(*chosen));
        // Erasing what was drawn prevents a second draw of it; a count above the pool's size just
        // empties the pool.
        pool.erase(chosen);
    }
    return drawn;
}

std::vector<Pos> reported_rooms(const Chunk& chunk) {
    std::vector<Pos> rooms;
    for (const std::string_view kind : {"dungeon", "temple"}) {
        if (const auto found = chunk.notices.find(kind); found != chunk.notices.end()) {
            rooms.insert(rooms.end(), found->second.begin(), found->second.end());
        }
    }
    // Dungeons come first, so temples are cut first: of 6 dungeons and 5 temples, 2 temples
    // remain.
    rooms.resize(std::min(rooms.size(), max_rooms_scanned));
    return rooms;
}

}  // namespace

Chests::Chests(const DungeonLoot& loot) : Services(loot), loot_(loot), noise_(seed_noise, info.seed) {}

void Chests::furnish(const Chunk& chunk) {
    const std::vector<Pos> centers = reported_rooms(chunk);
    if (centers.empty()) {
        return;
    }
    std::vector<Room> candidates;
    for (const Pos center : centers) {
        Room room = scan_room(center);
        if (std::min(room.size.x, room.size.z) >= min_room_size && room.walls.size() >= min_walls) {
            candidates.push_back(std::move(room));
        }
    }
    // Seeded by the first reported centre, even if that room was turned down.
    Random draws = generator_at(centers.front());
    const int count = draws.integer(loot_.CHESTS_MIN, loot_.CHESTS_MAX);
    for (const Room& room : sample(std::move(candidates), count, draws)) {
        place_chest(room, draws);
    }
}

Random Chests::generator_at(Pos pos) const {
    return Random(static_cast<std::uint64_t>(std::abs(std::floor(noise_.at(pos) * INT32_MAX))));
}

bool Chests::is_built(Pos pos) const {
    const Node node = world.node(pos);
    // An unloaded node reads as ignore and is not taken for a wall.
    return !node.is_air() && !node.is_ignore();
}

Chests::Room Chests::scan_room(Pos center) const {
    Room room{.type = room_kind(terrain.biome_at(center))};
    for (const Pos step : {Pos{1, 0, 0}, Pos{-1, 0, 0}, Pos{0, 0, 1}, Pos{0, 0, -1}}) {
        int steps = 1;
        while (steps <= max_wall_distance && !is_built(center + step * steps)) {
            ++steps;
        }
        const Pos wall = center + step * steps;
        // A wall counts if there is floor in front of it and it is at least two nodes high.
        // Without a wall in reach, `steps` ends at 10.
        if (steps <= max_wall_distance && is_built((wall - step).below()) && is_built(wall.above())) {
            room.walls.push_back({wall, -step});
            int& size = step.x != 0 ? room.size.x : room.size.z;
            // A wall 3 steps away leaves 2 free nodes on that side, for a span of 4. The nearer of
            // two opposite walls decides.
            const int span = 2 * (steps - 1);
            size = size == 0 ? span : std::min(size, span);
        }
    }
    return room;
}

void Chests::place_chest(const Room& room, Random& draws) {
    const Wall& wall = draws.pick(room.walls);
    const int axis_along_wall = wall.facing.x != 0 ? 2 : 0;
    // Keeps the chest off the corners: a size of 4 allows one node to either side of the middle.
    // The minimum size in `furnish` keeps this from going negative.
    const int leeway = room.size[axis_along_wall] / 2 - 1;
    Pos pos = wall.pos + wall.facing;
    pos[axis_along_wall] += draws.integer(-leeway, leeway);
    if (world.node(pos).is_air()) {
        world.set_node(pos, "default:chest", dir_to_facedir(-wall.facing));
        fill_chest(pos, room.type);
    }
}

void Chests::fill_chest(Pos pos, RoomKind kind) {
    // A fresh generator, so the contents depend on the chest's position and not on the draws made
    // before it.
    Random draws = generator_at(pos);
    std::vector<ItemStack> stacks;
    // The limit is on entries, not stacks: one entry for several tools makes a stack for each.
    for (const Loot& loot :
         sample(loot_._internal_get_loot(pos.y, kind), loot_.STACKS_PER_CHEST_MAX, draws)) {
        roll(loot, draws, stacks);
    }
    Inventory& inventory = world.meta(pos).inventory;
    for (const ItemStack& stack : stacks) {
        const int slot = draws.integer(0, inventory.size("main") - 1);
        if (inventory.stack("main", slot).empty()) {
            inventory.set_stack("main", slot, stack);
        } else {
            // A taken slot sends the stack wherever there is room, and what finds none is left
            // out.
            inventory.add_item("main", stack);
        }
    }
}

void Chests::roll(const Loot& loot, Random& draws, std::vector<ItemStack>& stacks) const {
    // The draw has 1001 outcomes. A chance of 0.3 passes for 0 to 300, and a chance of 1 passes
    // for all.
    if (static_cast<double>(draws.integer(0, chance_steps)) / chance_steps > loot.chance) {
        return;
    }
    const int amount = loot.count ? draws.integer(loot.count->min, loot.count->max) : 1;
    const ItemDef* item = content.find_item(loot.name);
    if (!item) {
        log.warning("Registered loot item {} does not exist", loot.name);
    } else if (item->tool_capabilities || item->stack_max == 1) {
        for (int made = 0; made < amount; ++made) {
            const int wear = item->tool_capabilities ? draws.integer(tool_wear.min, tool_wear.max) : 0;
            stacks.emplace_back(loot.name, 1, wear);
        }
    } else {
        stacks.emplace_back(loot.name, amount);
    }
}

}  // namespace tessalune::dungeon_loot
