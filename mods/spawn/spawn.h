// Puts new players, and respawning ones who have no bed to go to, on open ground in a mild biome near the
// world's origin. The place is found once in each run of the server, by a square spiral over a coarse grid.
#pragma once

#include <functional>
#include <optional>

#include "engine/server/package.h"
#include "mods/common/respawn.h"

namespace tessalune::spawn {

/// Where the spiral goes: 64 nodes a step, edges of 1, 1, 2, 2, 3, 3 and so on steps, turning from +z to -x,
/// -z and +x.
class Spiral {
public:
    static constexpr int spacing = 64;  // nodes

    /// The column, x and z, at which it stands.
    Pos point() const { return point_; }
    void advance();

private:
    Pos point_;
    int edge_length_ = 1;
    int steps_ = 0;
    int turns_ = 0;
};

struct SearchGround {
    /// Whether the column's biome, at the height at which the biomes are told apart, is one for a start.
    std::function<bool(int x, int z)> is_suitable;
    std::function<std::optional<int>(int x, int z)> spawn_level;
};

/// Walks the spiral from the origin until it finds a suitable column with a level, tests no column further
/// than `limit` from the origin along either axis, and gives up after 128 by 128 columns.
std::optional<Vec3> search(const SearchGround& ground, int limit);

class Spawn : public Package {
public:
    explicit Spawn(const Services& services);

private:
    /// Tells whether the player was placed.
    bool place(Player& player);
    bool has_bed_to_go_to(const Player& player) const;

    const bool is_bed_respawn_enabled_;
    /// Those of the beds, if they are installed.
    const RespawnPoints* bed_points_ = nullptr;
    /// Empty until the first player needs it, and nothing inside if the search failed.
    std::optional<std::optional<Vec3>> found_;
};

}  // namespace tessalune::spawn
