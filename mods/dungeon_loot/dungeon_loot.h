// Chests of loot in the dungeons and temples of new land. The same seed always gives the same chests.
//
//     if (auto* loot = packages.find<dungeon_loot::DungeonLoot>()) {
//         loot->register_({{.name = "lamps:lamp", .chance = 0.3, .count = Range{1, 4}}});
//     }
#pragma once

#include "engine/server/package.h"

namespace tessalune::dungeon_loot {

enum class RoomKind { normal, desert, sandstone, ice };

/// Both ends are included.
struct Range {
    int min = 0, max = 0;
};

struct Loot {
    std::string name;
    /// That the entry gives anything, once it is among those drawn for a chest.
    double chance = 1;
    /// If absent, one.
    std::optional<Range> count;
    /// The heights of the chests that may hold it. If absent, any.
    std::optional<Range> y;
    /// If empty, any.
    std::vector<RoomKind> types;
};

class DungeonLoot : public Package {
public:
    explicit DungeonLoot(const Services& services);

    void register_(const std::vector<Loot>& entries);
    /// The entries that suit such a chest, in order of registration.
    std::vector<Loot> _internal_get_loot(int pos_y, RoomKind dungeontype) const;

    std::vector<Loot> registered_loot;
    /// For each chunk.
    int CHESTS_MIN = 0, CHESTS_MAX = 2;
    int STACKS_PER_CHEST_MAX = 8;
};

}  // namespace tessalune::dungeon_loot
