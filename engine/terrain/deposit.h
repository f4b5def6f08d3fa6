// A registered ore, made ready for placing.
#pragma once

#include "engine/terrain/ore.h"
#include "engine/terrain/site.h"

namespace tessalune {

class Deposit {
public:
    /// The ore's node must exist, and the ore must outlive this.
    Deposit(const Ore& ore, const Content& content, const BiomeMap& biomes, std::uint64_t world_seed);

    void place(Site& site, Random random) const;

private:
    void place_lumps(Site& site, const Area& area, Random& random) const;
    void scatter_cluster(Site& site, const Area& cube, Random& random) const;
    void shape_blob(Site& site, const Area& cube) const;
    void place_layer(Site& site, const Area& area, Random& random) const;
    bool belongs_at(const Site& site, Pos pos) const;
    void replace(Voxel& voxel) const;

    const Ore& ore_;
    ContentId id_;
    NodeSet hosts_;
    RegionSet regions_;
    Noise noise_;
    std::uint64_t world_seed_;
};

}  // namespace tessalune
