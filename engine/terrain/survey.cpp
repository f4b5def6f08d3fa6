#include "engine/terrain/survey.h"

#include "engine/terrain/terrain.h"

namespace tessalune {
namespace {

constexpr NoiseParams heat_noise = noise_params(51, 62, 420, 7411, 4, 0.4);
constexpr NoiseParams humidity_noise = noise_params(47, 54, 360, 2297, 4, 0.4);
/// Frays the borders between biomes.
constexpr NoiseParams mottle_noise = noise_params(0, 1, 5, 6151, 1);
constexpr double mottle_degrees = 0.9;

/// Players start where meadows meet woods: around the origin, the climate leans towards this.
constexpr Climate home_climate = {56, 54};
constexpr double home_pull = 0.75;

constexpr int chill_above = 45;
constexpr double chill_per_node = 0.42;

/// Soil slides off where the ground falls by this much from one side of a column to the other.
constexpr int bare_fall = 4;
/// The rock that is left between a cave and the water, and under level land.
constexpr int cave_roof = 5;
/// Caves may open to the sky where no ground nearby is lower than this.
constexpr int lowest_cave_mouth = Terrain::water_level + 5;

}  // namespace

int Survey::lowest_ground(const Area& part) const {
    int lowest = world_limit;
    for (const Pos pos : Area{part.min.with_y(0), part.max.with_y(0)}) {
        lowest = std::min(lowest, at(pos).ground);
    }
    return lowest;
}

Surveyor::Surveyor(Landscape landscape, std::uint64_t world_seed)
    : landscape_(landscape),
      relief_(landscape, world_seed),
      heat_(heat_noise, world_seed),
      humidity_(humidity_noise, world_seed),
      mottle_(mottle_noise, world_seed) {}

Climate Surveyor::climate_at(Pos pos, int ground) const {
    // The two are read askew, each its own way, so that borders do not run along the axes.
    const double u = 0.8 * pos.x - 0.6 * pos.z;
    const double v = 0.6 * pos.x + 0.8 * pos.z;
    const double mottle = mottle_degrees * mottle_.at(pos.x, pos.z);
    const double chill = chill_per_node * std::max(0, ground - chill_above);
    const double heat = heat_.at(u, v);
    const double humidity = humidity_.at(0.96 * pos.x + 0.28 * pos.z, 0.96 * pos.z - 0.28 * pos.x);
    const double pull = home_pull * homeliness({double(pos.x), double(pos.z)});
    return {static_cast<float>(heat + (home_climate.heat - heat) * pull + mottle - chill),
            static_cast<float>(humidity + (home_climate.humidity - humidity) * pull - mottle)};
}

Survey Surveyor::survey(const Area& area) const {
    const Area wider = area.grown(1);
    const int row = wider.size().x;
    const std::vector<Elevation> elevations = relief_.over(wider);
    const std::vector<float> mottle = mottle_.map_2d(area);

    Survey survey{.area = area};
    survey.columns.reserve(mottle.size());
    for (const Pos pos : survey.footprint()) {
        const Elevation* here = &elevations[(pos.z - wider.min.z) * row + pos.x - wider.min.x];
        const int lowest =
            std::min({here->ground, here[-1].ground, here[1].ground, here[-row].ground, here[row].ground});
        const int fall_x = here[1].ground - here[-1].ground;
        const int fall_z = here[row].ground - here[-row].ground;
        const bool may_open = lowest >= lowest_cave_mouth && landscape_ != Landscape::flat;

        Column column{*here};
        column.climate = climate_at(pos, column.ground);
        column.fray = std::clamp(0.5F + 0.6F * mottle[survey.columns.size()], 0.0F, 0.99F);
        column.bare =
            fall_x * fall_x + fall_z * fall_z >= bare_fall * bare_fall && column.ground >= lowest_cave_mouth;
        column.cave_ceiling = may_open ? column.ground : lowest - cave_roof;
        survey.columns.push_back(column);
        survey.highest_ground = std::max(survey.highest_ground, column.ground);
    }
    return survey;
}

}  // namespace tessalune
