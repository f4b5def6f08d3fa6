// The shore layers and the strata of stone that each new chunk gets once the generator has made it.
#pragma once

#include "engine/server/package.h"
#include "engine/world/chunk.h"

namespace tessalune::gloamery {

struct Claylike;
struct Stratum;

class Strata : Services {
public:
    explicit Strata(const Services& services);

    /// Reads the chunk and its shell, lays the layers and strata, and writes them back. A chunk seed gives
    /// the same result over the same land.
    void generate(const Chunk& chunk);

private:
    void lay_claylike(const Claylike& layer, const Area& chunk, std::uint64_t seed);
    void lay_stratum(const Stratum& stratum, const Area& chunk, std::uint64_t seed);
    bool is_shore_ground(ContentId id, bool on_soil) const;
    ContentId at(Pos pos) const { return buffer_.get(pos).id; }
    /// In the buffer, which must hold the position.
    void set(Pos pos, ContentId id) {
        buffer_[buffer_.index(pos)].id = id;
        Pos& low = changed_.min;
        Pos& high = changed_.max;
        low = {std::min(low.x, pos.x), std::min(low.y, pos.y), std::min(low.z, pos.z)};
        high = {std::max(high.x, pos.x), std::max(high.y, pos.y), std::max(high.z, pos.z)};
    }

    const ContentId air_, stone_, water_, sand_, dirt_, grass_;
    /// Kept from chunk to chunk, so that its memory is not made anew each time.
    VoxelBuffer buffer_{Area{}};
    /// What the layers and strata of the chunk have changed, and nothing else, is written back.
    Area changed_;
};

}  // namespace tessalune::gloamery
