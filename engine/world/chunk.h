// New land comes in chunks of 80 nodes a side. This is what the world asks of whoever makes them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/step_laps.h"
#include "engine/map/block.h"
#include "engine/map/voxel_buffer.h"

namespace tessalune {

constexpr int chunk_size = 5 * block_size;
/// How far what stands in a chunk may reach out of it.
constexpr int chunk_shell = block_size;

/// The chunk that holds a node. Lower corners lie at -32 + 80k.
constexpr Area chunk_around(Pos node) {
    const auto lower = [](int coordinate) {
        return floor_div(coordinate + 32, chunk_size) * chunk_size - 32;
    };
    const Pos min{lower(node.x), lower(node.y), lower(node.z)};
    return {min, min + Pos{1, 1, 1} * (chunk_size - 1)};
}

struct NewChunk;
struct Chunk;

/// Work that a package orders on the game's thread for a chunk about to be made, and that is done on the
/// workers, in the chunk's own making: after its land and decorations, before its light, which is then
/// made with the rest. Each piece of work belongs to its chunk alone, and may run at the same time as
/// other chunks' work; so it is made of copies, or of data that nothing changes any more, and it keeps what
/// it finds in itself for `joined`.
class ChunkWork {
public:
    virtual ~ChunkWork() = default;
    /// On a worker. Writes into the chunk's voxels, and beyond it into `written_beyond`.
    virtual void run(NewChunk& chunk) = 0;
    /// On the game's thread, once the chunk is part of the world, before anyone hears of it.
    virtual void joined(const Chunk& chunk) { (void)chunk; }
};

/// What packages are told of a new chunk.
struct Chunk {
    /// In `height_map`, where a column has no ground within the chunk.
    static constexpr int no_ground = -world_limit;

    Area area;
    /// Follows from the world's seed and the chunk's place.
    std::uint64_t seed = 0;
    /// The y of each column's highest walkable node before decoration; x fastest, then z.
    std::vector<int> height_map;
    /// Where things were put: under "dungeon" or "temple" the middle of each room's floor, and under a
    /// decoration's name the ground that each one stands on.
    std::map<std::string, std::vector<Pos>, std::less<>> notices;
    /// What was ordered for the chunk, done.
    std::vector<std::shared_ptr<ChunkWork>> work;
};

struct NewChunk {
    Chunk chunk;
    /// The chunk and its shell, unlit. The shell is "ignore" except for what reaches into it, such as the
    /// crown of a tree; that takes the place of air only, whichever neighbour is made first.
    VoxelBuffer voxels;
    /// For each column, like `height_map`, whether the sun shines in from above the chunk.
    std::vector<std::uint8_t> open_sky;
    /// What the chunk's work writes into the land around it, "ignore" where nothing, and empty where it
    /// writes nothing there: laid over land not made yet when that is made, as a write to it would be,
    /// and dropped where land is made already, whatever has become of it since.
    VoxelBuffer written_beyond{Area{}};
};

class ChunkSource {
public:
    virtual ~ChunkSource() = default;

    /// Runs on workers, several at a time. The result depends on nothing but the area.
    virtual NewChunk make_chunk(const Area& area) const = 0;
    /// Runs on the game's thread when the chunk is ordered: the work to do on it once it is made.
    virtual std::vector<std::shared_ptr<ChunkWork>> order_work(const Area& area) {
        (void)area;
        return {};
    }
    /// Runs on the game's thread once the chunk is part of the world.
    virtual void chunk_added(const Chunk& chunk) = 0;
    /// The same, with what it took as laps, one for each listener where there are several.
    virtual void chunk_added(const Chunk& chunk, StepLaps& laps) {
        chunk_added(chunk);
        laps.lap("chunk added");
    }
};

}  // namespace tessalune
