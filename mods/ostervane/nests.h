// Dragons' homes in new land: a nest carved into the surface of a chunk, or a cavern deep below, of scorched
// stone in warm land and of frozen stone in cold land, strewn with bone piles and the odd block of gold or
// steel, and with a marker at its heart that wakes as its dragon, who keeps to it as its nest.
//
// Whether a chunk gets a try is drawn on the game's thread as the chunk is ordered, with a seed for the rest
// of the home's draws; the carving is done on a worker in the chunk's own making, after the villages' work
// and before its light; the marker follows on the game's thread once the chunk has joined the world.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/noise.h"
#include "engine/core/random.h"
#include "engine/server/package.h"
#include "engine/world/chunk.h"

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
    /// What the game's thread drew for a chunk as it was ordered.
    struct Attempt {
        enum class Shape { nest, cavern } shape;
        /// Of everything the home draws after: its gender, its floor, its soil, its pillars and drips.
        std::uint64_t seed;
    };
    /// What the carving leaves for the game's thread.
    struct Carving {
        std::optional<Home> home;
        /// Nodes that the carving changed beside a liquid, left as they were made: written as the chunk
        /// joins, so that the liquid hears of them and flows.
        std::vector<std::pair<Pos, Voxel>> by_liquids;
    };

    explicit Nests(Ostervane& package);
    Nests(const Nests&) = delete;

    /// On the game's thread as a chunk is ordered: the work that carves a home into it, or null.
    std::shared_ptr<ChunkWork> order_chunk(const Area& chunk);
    /// The draws alone: whether the chunk gets a try, and which; nothing if neither. What hangs over the
    /// chunk is left where it is.
    std::optional<Attempt> draw_attempt(const Area& chunk);
    /// Any thread, once the tables are made (`order_chunk` makes them): carves the home into the chunk's
    /// voxels.
    Carving carve(NewChunk& made, const Attempt& attempt) const;
    /// On the game's thread once the chunk is in the world: the liquids woken, the marker 0.2 s later.
    void joined(const Carving& carving);
    /// Places the home's marker where the node can be built over, and tells the nearest player of dragons.
    void settle(const Home& home);
    /// What the workers read of the nodes, copied on the game's thread: the framework keeps its answers in
    /// a table that grows as it is asked. Made by the first chunk tried, once every node is registered.
    void make_tables();

    static bool is_cold_biome(double heat, double humidity) { return heat < 45 && humidity < 75; }
    static bool is_warm_biome(double heat, double humidity) { return heat > 60 && humidity < 80; }

private:
    class Work;

    const Kind* kind_at(Pos pos) const;
    /// The mean height of the first open node over a lattice of columns; nothing if none is open.
    std::optional<double> ground_estimate(const VoxelBuffer& voxels, const Area& chunk) const;
    static std::optional<Pos> find_surface(const VoxelBuffer& voxels, const Area& chunk, Pos center);
    void generate_dragon_nest(VoxelBuffer& voxels, const Area& chunk, Pos center, const Kind& kind,
                              Random& random) const;
    void generate_dragon_cavern(VoxelBuffer& voxels, const Area& chunk, Pos center, const Kind& kind,
                                Random& random) const;
    /// What a home can reach of the chunk, around its centre.
    static Area nest_reach(const Area& chunk, Pos center);
    static Area cavern_reach(const Area& chunk, Pos center);
    /// Sets back the changed nodes beside a liquid, and lists them as carved.
    std::vector<std::pair<Pos, Voxel>> hold_back_by_liquids(VoxelBuffer& voxels, const VoxelBuffer& as_made,
                                                            const Area& chunk) const;
    Player* get_nearest_player(Vec3 pos) const;

    Ostervane& package_;
    const bool nest_spawning_, cavern_spawning_;
    const int nest_spawn_rate_, cavern_spawn_rate_;
    const Noise shape_;
    Kind fire_, ice_;
    /// By content id: open to the ground estimate, i.e. not walkable. Ids past its end are walkable.
    std::vector<char> open_;
};

}  // namespace tessalune::ostervane
