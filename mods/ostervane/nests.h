// Dragons' homes in new land: a nest carved into the surface of a chunk, or a cavern deep below, of scorched
// stone in warm land and of frozen stone in cold land, strewn with bone piles and the odd block of gold or
// steel, and with a marker at its heart that wakes as its dragon, who keeps to it as its nest.
#pragma once

#include <optional>

#include "engine/core/noise.h"
#include "engine/server/package.h"

namespace tessalune {
struct Chunk;
}

namespace tessalune::ostervane {

class Ostervane;

class Nests : Services {
public:
    /// What a home is built of, and whose it is.
    struct Kind {
        ContentId stone, soil, loot, bone_pile;
        std::string dragon;
        /// Of 18, in a cavern's roof.
        int stalactite_chance;
    };
    struct Home {
        const Kind* kind;
        /// Where its dragon comes from.
        Pos marker;
        /// The middle of its chunk.
        Pos chunk_center;
    };

    explicit Nests(Ostervane& package);
    Nests(const Nests&) = delete;

    /// Carves a home into the chunk, with chance, and places its marker a little later.
    void generate(const Chunk& chunk);
    /// The carving alone, written back to the world; the home if one was made.
    std::optional<Home> carve(const Chunk& chunk);
    /// Places the home's marker where the node can be built over, and tells the nearest player of dragons.
    void settle(const Home& home);

    static bool is_cold_biome(double heat, double humidity) { return heat < 45 && humidity < 75; }
    static bool is_warm_biome(double heat, double humidity) { return heat > 60 && humidity < 80; }

private:
    const Kind* kind_at(Pos pos) const;
    /// The mean height of the first open node over a lattice of columns; nothing if none is open.
    std::optional<double> ground_estimate(const Area& chunk) const;
    std::optional<Pos> find_surface(const Area& chunk, Pos center) const;
    bool generate_dragon_nest(const Area& chunk, Pos center, const Kind& kind);
    void generate_dragon_cavern(const Area& chunk, Pos center, const Kind& kind);
    /// A loot block or a bone pile on the home's floor: 1 in `loot_one_in` the one, else 1 in 24 the other.
    void strew(Voxel& voxel, const Kind& kind, int loot_one_in);
    int draw_loot_chance();
    Player* get_nearest_player(Vec3 pos) const;

    Ostervane& package_;
    const bool nest_spawning_, cavern_spawning_;
    const int nest_spawn_rate_, cavern_spawn_rate_;
    const Noise shape_;
    Kind fire_, ice_;
    VoxelBuffer buffer_{Area{}};
};

}  // namespace tessalune::ostervane
