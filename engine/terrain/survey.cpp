/*
 * Gathers what is known of land columns before nodes are set: height, river, climate, steepness
 * and how high caves may go. `survey` takes heights from `Relief` over an area one node wider than
 * asked, reads the broad climate on a lattice, and fills the columns x fastest, the order that
 * `Survey::index` relies on. A lone column ends in the same blending `climate_at`, so it gets the
 * climate that a survey would give it.
 */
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
// At the origin a heat of 80 goes three quarters of the way to 56 and becomes 62.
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
    // Stays the answer if the part holds no column. The part must lie within the survey's area, as
    // `at` does not check.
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

Vec2 Surveyor::broad_climate_at(int x, int z) const {
    // The two are read askew, each its own way, so that borders do not run along the axes.
    const double heat = heat_.at(0.8 * x - 0.6 * z, 0.6 * x + 0.8 * z);
    const double humidity = humidity_.at(0.96 * x + 0.28 * z, 0.96 * z - 0.28 * x);
    const double pull = home_pull * homeliness({double(x), double(z)});
    return {heat + (home_climate.heat - heat) * pull, humidity + (home_climate.humidity - humidity) * pull};
}

Climate Surveyor::climate_at(Pos pos, int ground) const {
    // Rounds down for negative coordinates as well, -3 to -4, so the column lies between this
    // point and the next.
    const int x = floor_div(pos.x, climate_spacing) * climate_spacing;
    const int z = floor_div(pos.z, climate_spacing) * climate_spacing;
    return climate_at(pos, ground,
                      {broad_climate_at(x, z), broad_climate_at(x + climate_spacing, z),
                       broad_climate_at(x, z + climate_spacing),
                       broad_climate_at(x + climate_spacing, z + climate_spacing)},
                      // The same reading as in a map of a whole area.
                      mottle_.map_2d({pos, pos}).front());
}

Climate Surveyor::climate_at(Pos pos, int ground, const std::array<Vec2, 4>& around, float mottle) const {
    const auto share = [](int coordinate) {
        return double(coordinate - floor_div(coordinate, climate_spacing) * climate_spacing) /
               climate_spacing;
    };
    const double share_x = share(pos.x);
    const double share_z = share(pos.z);
    const auto blend = [](Vec2 from, Vec2 to, double part) {
        return Vec2{from.x + (to.x - from.x) * part, from.y + (to.y - from.y) * part};
    };
    const Vec2 broad =
        blend(blend(around[0], around[1], share_x), blend(around[2], around[3], share_x), share_z);
    const double shift = mottle_degrees * mottle;
    // Ground at 95 is 50 above the limit and loses 21 degrees of heat; humidity is left alone.
    const double chill = chill_per_node * std::max(0, ground - chill_above);
    return {static_cast<float>(broad.x + shift - chill), static_cast<float>(broad.y - shift)};
}

Survey Surveyor::survey(const Area& area) const {
    // The extra ring gives columns at the edge neighbours to compare with, so `here[-1]` and
    // `here[row]` below stay in bounds.
    const Area wider = area.grown(1);
    const int row = wider.size().x;
    const std::vector<Elevation> elevations = relief_.over(wider);
    const std::vector<float> mottle = mottle_.map_2d(area);
    const Area lattice{
        {floor_div(area.min.x, climate_spacing), 0, floor_div(area.min.z, climate_spacing)},
        {floor_div(area.max.x, climate_spacing) + 1, 0, floor_div(area.max.z, climate_spacing) + 1}};
    std::vector<Vec2> broad;
    broad.reserve(lattice.volume());
    for (const Pos point : lattice) {
        broad.push_back(broad_climate_at(point.x * climate_spacing, point.z * climate_spacing));
    }
    const int lattice_row = lattice.size().x;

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
        const Vec2* near = &broad[(floor_div(pos.z, climate_spacing) - lattice.min.z) * lattice_row +
                                  floor_div(pos.x, climate_spacing) - lattice.min.x];
        // The number of finished columns is this column's index in `mottle`, so `push_back` must
        // come after these readings.
        column.climate =
            climate_at(pos, column.ground, {near[0], near[1], near[lattice_row], near[lattice_row + 1]},
                       mottle[survey.columns.size()]);
        // A mottle of 0 gives 0.5, and the cap keeps the result just under 1.
        column.fray = std::clamp(0.5F + 0.6F * mottle[survey.columns.size()], 0.0F, 0.99F);
        // Compares squares: falls of 3 and 3 make 18 and pass 16, while 3 and 2 make 13 and do
        // not. Low ground near the water does not count as bare, however steep.
        column.bare =
            fall_x * fall_x + fall_z * fall_z >= bare_fall * bare_fall && column.ground >= lowest_cave_mouth;
        // A column that may open can be hollowed up to its surface. Elsewhere the lowest of this
        // column and its four neighbours counts, since water may stand beside it: in a flat
        // landscape, with ground at 8, the ceiling is 3.
        column.cave_ceiling = may_open ? column.ground : lowest - cave_roof;
        survey.columns.push_back(column);
        survey.highest_ground = std::max(survey.highest_ground, column.ground);
    }
    return survey;
}

}  // namespace tessalune
