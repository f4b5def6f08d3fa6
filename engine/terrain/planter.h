// A registered decoration, made ready for placing.
//
// Which columns it picks follows from the seed and the column alone, so it can also say, without any land,
// where it may turn up.
#pragma once

#include <optional>

#include "engine/terrain/decoration.h"
#include "engine/terrain/site.h"

namespace tessalune {

class Planter {
public:
    /// `number` sets it apart from the world's other decorations. Without a stamp it places the nodes.
    Planter(Decoration decoration, std::optional<Stamp> stamp, const Content& content, const BiomeMap& biomes,
            std::uint64_t world_seed, std::size_t number);

    /// `present` holds the regions that occur on the site's surface.
    void place(Site& site, const RegionSet& present, Random random) const;
    /// Whether something that a player would bump into may be put on that ground.
    bool may_obstruct(Pos ground, const Region& region) const;
    /// How far, along x or z, what stands on a ground may reach from its column, whichever way it is turned.
    int reach() const { return reach_; }

private:
    bool suits(int ground, const Region& region) const;
    Area square_around(Pos pos) const;
    double density(const Area& square) const;
    bool picks(Pos column, double density) const;
    bool has_neighbors(Site& site, Pos ground) const;
    bool put(Site& site, Pos ground, Random& random) const;

    Decoration decoration_;
    std::optional<Stamp> stamp_;
    std::vector<ContentId> nodes_;
    NodeSet place_on_, neighbors_;
    RegionSet regions_;
    std::optional<Noise> noise_;
    std::uint64_t seed_;
    bool obstructs_;
    int reach_ = 0;
};

}  // namespace tessalune
