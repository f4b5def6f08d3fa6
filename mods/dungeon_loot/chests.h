// Finds the rooms of a new chunk that can take a chest, stands chests against their walls and fills them.
#pragma once

#include "engine/core/noise.h"
#include "engine/world/chunk.h"
#include "mods/dungeon_loot/dungeon_loot.h"

namespace tessalune::dungeon_loot {

class Chests : Services {
public:
    explicit Chests(const DungeonLoot& loot);

    void furnish(const Chunk& chunk);

private:
    struct Wall {
        Pos pos;
        /// The step from the wall into the room.
        Pos facing;
    };
    struct Room {
        std::vector<Wall> walls;
        /// Twice the distance to the nearest wall along x and along z; 0 if there is none.
        Pos size;
        RoomKind type = RoomKind::normal;
    };

    Random generator_at(Pos pos) const;
    bool is_built(Pos pos) const;
    Room scan_room(Pos center) const;
    void place_chest(const Room& room, Random& draws);
    void fill_chest(Pos pos, RoomKind kind);
    void roll(const Loot& loot, Random& draws, std::vector<ItemStack>& stacks) const;

    const DungeonLoot& loot_;
    Noise noise_;
};

}  // namespace tessalune::dungeon_loot
