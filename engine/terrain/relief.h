// The shape of the land: one height for each column, from the sea floor to the peaks, and the rivers.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/noise.h"

namespace tessalune {

enum class Landscape { varied, gentle, flat };

struct Elevation {
    /// The y of the topmost ground.
    int ground = 0;
    /// Whether this is a river's bed, so that water above it is river water.
    bool river = false;
};

/// 1 at the origin, where players start, and falling towards 0 within a few hundred nodes.
double homeliness(Vec2 point);

class Relief {
public:
    Relief(Landscape landscape, std::uint64_t world_seed);

    /// Over the area's footprint, x fastest. A column's elevation does not depend on the area asked for.
    std::vector<Elevation> over(const Area& area) const;
    /// The same elevations for scattered columns (only x and z count), in their order. Columns a few nodes
    /// apart share the coarse samples between them, so a ring of columns costs far less than one by one.
    std::vector<Elevation> at(std::span<const Pos> columns) const;

private:
    /// Octaves that are turned against each other, which hides the square grid of value noise.
    class Field {
    public:
        Field(double spread, int octaves, std::uint64_t seed);

        /// From about -1 to 1.
        double at(Vec2 point) const;
        /// From 0 to 1, with sharp crests from which lesser ones branch.
        double ridged(Vec2 point) const;

    private:
        Noise octave_;
        int octaves_;
    };

    /// What changes slowly enough to be sampled every few nodes.
    struct Outline {
        double height = 0;
        /// From 0 on plains to 1 in the high mountains.
        double ruggedness = 0;
        /// From 0 to 1: how far slopes break into cliffs and ledges.
        double cliffs = 0;
        double ledge_shift = 0;
        /// In nodes; the sign tells the bank.
        double river_distance = 0;

        Outline toward(const Outline& other, double share) const;
    };

    Outline outline_at(Vec2 point) const;
    double landness(Vec2 point, Vec2 bent) const;
    double river_distance(Vec2 point, Vec2 bent) const;
    static Elevation finish(const Outline& outline, double grain);

    Landscape landscape_;
    Noise coasts_;
    Noise grain_;
    Field bend_x_, bend_z_, continents_, plains_, marshes_, uplands_, hills_, ranges_, peaks_, cliffs_,
        rivers_, meanders_;
};

}  // namespace tessalune
