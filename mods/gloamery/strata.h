// The shore layers and the strata of stone that each new chunk gets once the generator has made it.
#pragma once

#include <unordered_map>

#include "engine/server/package.h"
#include "engine/world/chunk.h"

namespace tessalune::gloamery {

struct Claylike;
struct Stratum;

class Strata : Services {
public:
    explicit Strata(const Services& services);

    /// Lays the layers and strata over the chunk and what they reach of its shell. A chunk seed gives the
    /// same result over the same land.
    void generate(const Chunk& chunk);

private:
    void lay_claylike(const Claylike& layer, const Area& chunk, std::uint64_t seed);
    void lay_stratum(const Stratum& stratum, const Area& chunk, std::uint64_t seed);
    bool is_shore_ground(ContentId id, bool on_soil) const;
    /// "ignore" outside the reach and where no land is, and what was laid already where it was.
    ContentId at(Pos pos);
    /// At a position that holds a node.
    void set(Pos pos, ContentId id);
    const Block* block_at(Pos block);
    void write_changes();

    const ContentId air_, stone_, water_, sand_, dirt_, grass_;
    /// What a chunk's layers and strata may read and change: the chunk and part of its shell.
    Area reach_;
    /// The blocks that were changed, as copies, which share their voxels with the world's until written.
    /// A chunk reads only a few thousand of the million nodes in its reach, so it reads them where they are.
    std::unordered_map<Pos, Block> changed_blocks_;
    /// The block that was read last, since reads mostly follow each other within a block.
    Pos last_block_;
    const Block* last_ = nullptr;
    /// What the layers and strata of the chunk have changed, and nothing else, is written back.
    Area changed_;
    /// Kept from chunk to chunk, so that its memory is not made anew each time.
    VoxelBuffer buffer_{Area{}};
};

}  // namespace tessalune::gloamery
