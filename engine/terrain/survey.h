// What is known of a stretch of land before a single node of it is made.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/noise.h"
#include "engine/terrain/relief.h"

namespace tessalune {

struct Climate {
    float heat = 0;
    float humidity = 0;
};

struct Column : Elevation {
    Climate climate;
    /// From 0 to 1: how much of a biome's vertical blend applies here.
    float fray = 0;
    /// Too steep to hold soil.
    bool bare = false;
    /// The highest y that may be hollowed out without letting water in.
    int cave_ceiling = 0;
};

struct Survey {
    /// Only its footprint counts.
    Area area;
    /// x fastest.
    std::vector<Column> columns;
    int highest_ground = -world_limit;

    int index(Pos pos) const { return (pos.z - area.min.z) * area.size().x + pos.x - area.min.x; }
    const Column& at(Pos pos) const { return columns[index(pos)]; }
    /// One position for each column, in order.
    Area footprint() const { return {area.min.with_y(0), area.max.with_y(0)}; }
    /// The lowest ground above a part of the area.
    int lowest_ground(const Area& part) const;
};

class Surveyor {
public:
    Surveyor(Landscape landscape, std::uint64_t world_seed);

    Survey survey(const Area& area) const;
    int ground_at(Pos pos) const { return relief_.over({pos, pos}).front().ground; }
    std::vector<Elevation> elevations_at(std::span<const Pos> columns) const { return relief_.at(columns); }
    Climate climate_at(Pos pos) const { return climate_at(pos, ground_at(pos)); }

private:
    /// Heat and humidity change slowly, so they are read on a coarse lattice and blended in between.
    static constexpr int climate_spacing = 4;

    /// Heat and humidity at a point of the lattice, before the mottle and the chill of high ground.
    Vec2 broad_climate_at(int x, int z) const;
    Climate climate_at(Pos pos, int ground) const;
    /// With the broad climate at the lattice's points around the column (lower x and z, then greater x, then
    /// greater z, then both greater) and the mottle there.
    Climate climate_at(Pos pos, int ground, const std::array<Vec2, 4>& around, float mottle) const;

    Landscape landscape_;
    Relief relief_;
    Noise heat_, humidity_, mottle_;
};

}  // namespace tessalune
