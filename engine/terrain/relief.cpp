/*
 * Computes the ground height of columns and marks river beds. `outline_at` reads the slowly
 * changing fields at lattice points four nodes apart; `over` and `at` blend the four outlines
 * around a column, and `finish` then adds fine grain, ledges and the river's valley. The lattice
 * is pinned to world coordinates and both callers blend alike, so a column comes out the same from
 * either. A flat landscape skips all of this.
 */
#include "engine/terrain/relief.h"

#include <map>
#include <span>

#include "engine/core/random.h"
#include "engine/terrain/terrain.h"

namespace tessalune {
namespace {

// Lengths and heights are in nodes.
constexpr int flat_ground = 8;
constexpr int sample_spacing = 4;
constexpr double bend_reach = 60;
constexpr double home_radius = 220;
/// Within about so far of the origin, land is favoured over sea.
constexpr double home_land_radius = 380;
constexpr double hill_height = 44;
constexpr double foothill_height = 18;
constexpr double peak_height = 205;
constexpr double marsh_height = 0.6;
constexpr double ledge_height = 22;
constexpr double river_half_width = 5.5;
constexpr double meander_reach = 21;
constexpr double river_depth = 4.5;
// Far enough that `finish` cuts nothing: 400 / 5.5 is about 73 half widths, past the end of the
// valley for land up to about 200 high.
constexpr double beyond_rivers = 400;
constexpr double waterline = Terrain::water_level;

/// Villages judge from this same noise where the deep sea is.
constexpr NoiseParams coast_noise = noise_params(0, 1, 256, 12345, 6);
constexpr NoiseParams grain_noise = noise_params(0, 1, 11, 3301, 2);

/// Height by landness: deep sea, shelf, beach, and lowland just above the dunes.
constexpr Vec2 shore_profile[] = {{-0.9, -46}, {-0.4, -27}, {-0.2, -10}, {-0.07, -3}, {0, 1},
                                  {0.03, 3.5}, {0.06, 7.2}, {0.3, 8.8},  {1.2, 13}};

// Needs at least two points with rising x. The clamp makes the loop stop at the last point at the
// latest. On `shore_profile`, 0.015 lies halfway from 0 to 0.03 and gives 2.25.
double follow(std::span<const Vec2> curve, double x) {
    x = std::clamp(x, curve.front().x, curve.back().x);
    std::size_t next = 1;
    while (curve[next].x < x) {
        ++next;
    }
    const Vec2 from = curve[next - 1];
    return from.y + (curve[next].y - from.y) * (x - from.x) / (curve[next].x - from.x);
}

double mix(double from, double to, double share) {
    return from + (to - from) * share;
}

/// Rises smoothly from 0 at `low` to 1 at `high`.
double ramp(double low, double high, double value) {
    const double share = std::clamp((value - low) / (high - low), 0.0, 1.0);
    return share * share * (3 - 2 * share);
}

/// Twice as fine, turned by 37 degrees and moved aside.
Vec2 next_octave(Vec2 point) {
    // Without the shift the origin would map to itself, and every octave would read the same noise
    // value there.
    return {1.6 * point.x - 1.2 * point.y + 4177, 1.2 * point.x + 1.6 * point.y - 2903};
}

/// Gathers the rise of every `ledge_height` nodes into one steep face.
double terraced(double height, double shift) {
    // The whole rise lies between 0.38 and 0.62 of a ledge. With no shift, 27.5 is 1.25 ledges and
    // drops to 22, 38.5 is 1.75 and climbs to 44, while 33 stays. The shift is taken off again, so
    // it moves the ledges and not the land as a whole.
    const double ledges = height / ledge_height + shift;
    const double below = std::floor(ledges);
    return (below + ramp(0.38, 0.62, ledges - below) - shift) * ledge_height;
}

}  // namespace

double homeliness(Vec2 point) {
    return 1 / (1 + (point.x * point.x + point.y * point.y) / (home_radius * home_radius));
}

Relief::Field::Field(double spread, int octaves, std::uint64_t seed)
    : octave_(noise_params(0, 1, spread, 0, 1), seed), octaves_(octaves) {}

double Relief::Field::at(Vec2 point) const {
    double sum = 0;
    double amplitude = 0.8;
    for (int octave = 0; octave < octaves_; ++octave) {
        sum += amplitude * octave_.at(point.x, point.y);
        point = next_octave(point);
        amplitude /= 2;
    }
    return sum;
}

double Relief::Field::ridged(Vec2 point) const {
    double sum = 0;
    double amplitude = 0.55;
    for (int octave = 0; octave < octaves_; ++octave) {
        const Vec2 next = next_octave(point);
        // One lattice alone would lay its crests along the axes, and leave level tops between them.
        const double wave = octave_.at(point.x, point.y) + octave_.at(next.y / 2, next.x / 2);
        const double crest = std::max(0.0, 1 - 0.75 * std::abs(wave));
        sum += amplitude * crest * crest;
        // The next octave keeps half the weight on a crest but a fifth far off it, so detail
        // gathers along the ridges.
        amplitude *= 0.2 + 0.3 * crest;
        point = next;
    }
    return sum;
}

// River distances are blended with their sign, so the bed is found between samples: -6 and 2 give
// 0 at a share of 0.75. A new field must be blended here too, or it falls back to its default.
Relief::Outline Relief::Outline::toward(const Outline& other, double share) const {
    return {mix(height, other.height, share), mix(ruggedness, other.ruggedness, share),
            mix(cliffs, other.cliffs, share), mix(ledge_shift, other.ledge_shift, share),
            mix(river_distance, other.river_distance, share)};
}

Relief::Relief(Landscape landscape, std::uint64_t world_seed)
    : landscape_(landscape),
      coasts_(coast_noise, world_seed),
      grain_(grain_noise, world_seed),
      bend_x_(150, 2, mix_seed(world_seed, 1)),
      bend_z_(150, 2, mix_seed(world_seed, 2)),
      continents_(1100, 2, mix_seed(world_seed, 3)),
      plains_(60, 3, mix_seed(world_seed, 4)),
      marshes_(230, 2, mix_seed(world_seed, 5)),
      uplands_(420, 2, mix_seed(world_seed, 6)),
      hills_(75, 3, mix_seed(world_seed, 7)),
      ranges_(500, 2, mix_seed(world_seed, 8)),
      peaks_(215, 5, mix_seed(world_seed, 9)),
      cliffs_(130, 2, mix_seed(world_seed, 10)),
      rivers_(540, 2, mix_seed(world_seed, 11)),
      meanders_(42, 1, mix_seed(world_seed, 12)) {}

/// Below 0 at sea and about 1 far inland. Land is favoured around the origin, where players start.
double Relief::landness(Vec2 point, Vec2 bent) const {
    const double land = 0.24 + 0.8 * continents_.at(bent) + 0.36 * coasts_.at(point.x, point.y);
    const double near_home =
        1 / (1 + (point.x * point.x + point.y * point.y) / (home_land_radius * home_land_radius));
    // Lifts poor land and leaves land above 0.45 alone. At 380 nodes from the origin the share is
    // a half, so -0.4 becomes 0.025.
    return mix(land, std::max(land, 0.45), near_home);
}

/// A river runs where its field is 0. Dividing by the field's slope gives it an even width.
double Relief::river_distance(Vec2 point, Vec2 bent) const {
    constexpr double least_slope = 0.0007;
    const double value = rivers_.at(bent);
    const double slope_x = rivers_.at({bent.x + 1, bent.y}) - value;
    const double slope_z = rivers_.at({bent.x, bent.y + 1}) - value;
    // `least_slope` keeps the divisor above 0 where the field is level. A value of 0.02 on a slope
    // of 0.004 is about 5 nodes from the river, before the meanders move it.
    const double slope = std::sqrt(slope_x * slope_x + slope_z * slope_z + least_slope * least_slope);
    return value / slope + meander_reach * meanders_.at(point);
}

Relief::Outline Relief::outline_at(Vec2 point) const {
    const Vec2 bend{bend_reach * bend_x_.at(point), bend_reach * bend_z_.at(point)};
    const Vec2 bent{point.x + bend.x, point.y + bend.y};
    const double land = landness(point, bent);
    const double inland = ramp(0.02, 0.3, land);
    const double upland = ramp(-0.15, 0.55, uplands_.at(bent));
    const double hill = upland * inland * ramp(-1, 1.1, hills_.at(point));
    const double swell = plains_.at(point);
    const double lowland = follow(shore_profile, land) + inland * (1 + 2.2 * swell);
    if (landscape_ == Landscape::gentle) {
        // Ruggedness and cliffs stay 0, so `finish` adds a little grain and no ledges.
        return {.height = lowland + hill * hill_height / 2, .river_distance = beyond_rivers};
    }

    // At the origin the field must be greater by 0.5 to raise the same mountains, and by half that
    // at `home_radius`.
    const double range =
        ramp(0.08, 0.72, ranges_.at(bent) - 0.5 * homeliness(point)) * ramp(-0.12, 0.3, land);
    const double peak = range > 0 ? peaks_.ridged({point.x + bend.x / 3, point.y + bend.y / 3}) : 0;
    const double marsh = ramp(0.4, 0.62, marshes_.at(bent)) * (1 - ramp(0, 0.3, upland + range));
    // `min` lets a marsh lower the land but not lift the sea floor.
    const double low = mix(lowland, std::min(lowland, marsh_height + 1.8 * swell), marsh);
    // The squared part of `peak` holds middling crests down: 0.5 gives about 72 nodes and 1 gives
    // 205, before `range` scales them.
    const double height =
        low + hill * hill_height + range * (foothill_height + peak * (0.4 + 0.6 * peak) * peak_height);
    return {
        .height = height,
        .ruggedness = range,
        .cliffs = ramp(-0.25, 0.35, cliffs_.at(bent) + 0.6 * range - 0.35) * ramp(13, 24, height),
        .ledge_shift = 0.45 * swell + bend.x / bend_reach,
        .river_distance = river_distance(point, bent),
    };
}

/// Breaks the slopes into cliffs, then cuts the river's valley.
Elevation Relief::finish(const Outline& outline, double grain) {
    double height = outline.height + grain * (0.2 + 2.2 * outline.ruggedness);
    // Even full cliffs keep a fifth of the unbroken slope, so the ledges are not dead level.
    height = mix(height, terraced(height, outline.ledge_shift), 0.8 * outline.cliffs);

    // Towards the heart of a range the river narrows to its spring, and the valley rises to a pass.
    const double spring = ramp(0.4, 1, outline.ruggedness);
    const double across = std::abs(outline.river_distance) / river_half_width + 0.12 * grain;
    // In half widths, like `across`: land 32 high gets a bank of 13, or about 72 nodes.
    const double valley_width = 3 + std::max(0.0, outline.height) / 3.2;
    const double up_the_bank = std::clamp((across - 1) / valley_width, 0.0, 1.0);
    // The bed runs from 4 below the waterline in the middle to 0.5 above it at `across` 1, just
    // where the bank begins, so the two join without a step.
    const double valley = across < 1 ? waterline + 0.5 - river_depth * (1 - across * across)
                                     : mix(waterline + 0.5, height, up_the_bank * (2 - up_the_bank));
    // `min` keeps the river from raising ground that is already lower, such as the sea floor.
    const double cut = std::min(height, mix(valley, height, spring));
    // Ground that was below the waterline before the cut belongs to the sea and is not marked.
    // `floor`, unlike a bare cast, also rounds negative heights down.
    return {static_cast<int>(std::floor(cut)), across < 1.1 && cut < waterline + 1 && height >= waterline};
}

std::vector<Elevation> Relief::over(const Area& area) const {
    const Pos size = area.size();
    if (landscape_ == Landscape::flat) {
        return std::vector<Elevation>(size.x * size.z, {.ground = flat_ground});
    }

    // Goes one sample past the last column's cell, because blending reads the next one too: x from
    // -5 to 10 needs samples -2 to 3.
    const Area samples{
        {floor_div(area.min.x, sample_spacing), 0, floor_div(area.min.z, sample_spacing)},
        {floor_div(area.max.x, sample_spacing) + 1, 0, floor_div(area.max.z, sample_spacing) + 1}};
    std::vector<Outline> outlines;
    for (const Pos sample : samples) {
        outlines.push_back(
            outline_at({double(sample.x * sample_spacing), double(sample.z * sample_spacing)}));
    }

    const int row = samples.size().x;
    const std::vector<float> grain = grain_.map_2d(area);
    std::vector<Elevation> elevations;
    elevations.reserve(grain.size());
    for (const Pos pos : Area{area.min.with_y(0), area.max.with_y(0)}) {
        // Not negative, so plain division and remainder find the cell.
        const Pos local = pos - samples.min * sample_spacing;
        const Outline* near = &outlines[local.z / sample_spacing * row + local.x / sample_spacing];
        const double share_x = double(local.x % sample_spacing) / sample_spacing;
        const double share_z = double(local.z % sample_spacing) / sample_spacing;
        const Outline outline =
            near[0].toward(near[1], share_x).toward(near[row].toward(near[row + 1], share_x), share_z);
        elevations.push_back(finish(outline, grain[elevations.size()]));
    }
    return elevations;
}

std::vector<Elevation> Relief::at(std::span<const Pos> columns) const {
    if (landscape_ == Landscape::flat) {
        return std::vector<Elevation>(columns.size(), {.ground = flat_ground});
    }
    // Each column blends the four samples around it just as `over` does.
    std::map<std::pair<int, int>, Outline> outlines;
    // Two of these references are in use at once below, which works because a `std::map` does not
    // move its entries when it grows.
    const auto outline = [&](int x, int z) -> const Outline& {
        const auto [found, added] = outlines.try_emplace({x, z});
        if (added) {
            found->second = outline_at({double(x * sample_spacing), double(z * sample_spacing)});
        }
        return found->second;
    };
    std::vector<Elevation> elevations;
    elevations.reserve(columns.size());
    for (const Pos column : columns) {
        const Pos pos = column.with_y(0);
        const int x = floor_div(pos.x, sample_spacing);
        const int z = floor_div(pos.z, sample_spacing);
        const double share_x = double(pos.x - x * sample_spacing) / sample_spacing;
        const double share_z = double(pos.z - z * sample_spacing) / sample_spacing;
        const Outline low = outline(x, z).toward(outline(x + 1, z), share_x);
        const Outline high = outline(x, z + 1).toward(outline(x + 1, z + 1), share_x);
        // Read through `map_2d` even for a single column, as `over` takes its grain from a map
        // too.
        elevations.push_back(finish(low.toward(high, share_z), grain_.map_2d({pos, pos}).front()));
    }
    return elevations;
}

}  // namespace tessalune
