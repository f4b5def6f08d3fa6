/*
 * Hollows out the ground of a chunk from noise that is sampled on a coarse lattice and
 * interpolated for the nodes between. Carving and the query for a single node share
 * for_each_hollow and may_cut, so both read the fields in the same way. Carving also notes
 * scattered tunnel nodes in `site.cave_spots`, from which the pools pick their centres, so it has
 * to run before them. Each pool that is dug adds its bounds to `site.taken`, and later pools keep
 * clear of those.
 */
#include "engine/terrain/caves.h"

namespace tessalune {
namespace {

/// The fields are sampled once a cell, and their spreads are counted in cells.
constexpr int cell_size = 4;

// A tunnel runs where two winding sheets cross: where both of these are near 0.
constexpr NoiseParams first_sheet_noise = {.spread = {15, 13, 17}, .seed = 4801, .persistence = 0.42};
constexpr NoiseParams second_sheet_noise = {.spread = {18, 11, 14}, .seed = 9173, .persistence = 0.42};
/// How near. Where this drops to 0, tunnels end.
constexpr NoiseParams bore_noise = noise_params(0.115, 0.06, 23, 1559, 2);
/// Tunnels narrower than this stop short of the surface, so that the mouths are few and wide.
constexpr float least_mouth_bore = 0.135F;
constexpr int mouth_depth = 7;

constexpr NoiseParams cavern_noise = {.spread = {30, 13, 30}, .seed = 6029, .octaves = 4};

// Unlike the other fields, this one is sampled at every node, so its spread is in nodes.
constexpr NoiseParams pool_wall_noise = noise_params(1, 0.3, 6, 8537, 1);
constexpr int pool_attempts = 3;
constexpr int pool_roof = 4;
constexpr int spot_spacing = 61;

/// The field's value above which there is a cavern.
float cavern_threshold(int y) {
    // The threshold is 1.15 at y = 0, 0.905 at -130 and 0.66 from -260 down. Above 0 it goes on
    // rising, up to 1.64 at 260.
    constexpr float shallow = 1.15F, deep = 0.66F, full_depth = 260;
    return shallow + (deep - shallow) * std::clamp(static_cast<float>(-y) / full_depth, -1.0F, 1.0F);
}

struct Sample {
    float first, second, bore;
    /// Above 0 in a cavern.
    float cavern;

    Sample toward(const Sample& to, int nodes) const {
        const float share = static_cast<float>(nodes) / cell_size;
        return {first + (to.first - first) * share, second + (to.second - second) * share,
                bore + (to.bore - bore) * share, cavern + (to.cavern - cavern) * share};
    }
    // A tunnel is a disc of radius `bore` in the plane of the two sheet values: with a bore of
    // 0.1, sheets of 0.06 and 0.07 give 0.0085 < 0.01, which is open. A negative bore has to be
    // ruled out first, since squaring loses its sign.
    bool is_hollow() const {
        return cavern > 0 || (bore > 0 && first * first + second * second < bore * bore);
    }
};

/// x fastest, then y, then z.
using Corners = std::array<Sample, 8>;

// An interpolated value never leaves the range of its corners. So the cell is solid if no corner
// is in a cavern and one sheet stays on one side of 0, at least the greatest bore away. False only
// means that the nodes must be tested one by one.
bool is_surely_solid(const Corners& corners) {
    Sample low = corners[0];
    Sample high = corners[0];
    for (const Sample& corner : corners) {
        low.first = std::min(low.first, corner.first);
        low.second = std::min(low.second, corner.second);
        high = {std::max(high.first, corner.first), std::max(high.second, corner.second),
                std::max(high.bore, corner.bore), std::max(high.cavern, corner.cavern)};
    }
    return high.cavern <= 0 && std::max({low.first, -high.first, low.second, -high.second}) >= high.bore;
}

// With the ground at 20, a narrow bore cuts no higher than y = 13, while one of 0.135 or more may
// go up to the column's ceiling. Caverns are held to the same test.
bool may_cut(Pos pos, const Sample& sample, const Column& column) {
    return pos.y <= column.cave_ceiling &&
           (sample.bore >= least_mouth_bore || pos.y <= column.ground - mouth_depth);
}

// Rounds down below 0 as well, so that node -1 falls in cell -1 and not in cell 0.
Pos cell_of(Pos pos) {
    return {floor_div(pos.x, cell_size), floor_div(pos.y, cell_size), floor_div(pos.z, cell_size)};
}

/// Walls in whatever side of the liquid is open.
void seal_basin(Site& site, const Area& basin, ContentId liquid, ContentId stone) {
    for (const Pos pos : basin) {
        if (site[pos].id != liquid) {
            continue;
        }
        for (const Pos step : face_directions) {
            if (step.y <= 0 && site[pos + step].id == air_id) {
                site[pos + step].id = stone;
            }
        }
    }
}

}  // namespace

Caves::Caves(std::uint64_t world_seed)
    : first_sheet_(first_sheet_noise, world_seed),
      second_sheet_(second_sheet_noise, world_seed),
      bore_(bore_noise, world_seed),
      caverns_(cavern_noise, world_seed),
      pool_walls_(pool_wall_noise, world_seed) {}

template <class Visit>
void Caves::for_each_hollow(const Area& area, Visit visit) const {
    const Area cells{cell_of(area.min), cell_of(area.max)};
    // The last cells need corners beyond them: nodes 0 to 15 make cells 0 to 3, but lattice points
    // 0 to 4.
    const Area lattice{cells.min, cells.max.offset(1, 1, 1)};
    const std::vector<float> first = first_sheet_.map_3d(lattice);
    const std::vector<float> second = second_sheet_.map_3d(lattice);
    const std::vector<float> bore = bore_.map_3d(lattice);
    const std::vector<float> caverns = caverns_.map_3d(lattice);
    std::vector<Sample> samples;
    samples.reserve(first.size());
    for (const Pos point : lattice) {
        const std::size_t at = samples.size();
        // The threshold is taken off here, at the lattice point's height in nodes, so that
        // is_hollow can compare with 0.
        samples.push_back(
            {first[at], second[at], bore[at], caverns[at] - cavern_threshold(point.y * cell_size)});
    }

    const int up = lattice.size().x;
    const int ahead = up * lattice.size().y;
    for (const Pos cell : cells) {
        const Pos local = cell - cells.min;
        const Sample* at = &samples[local.z * ahead + local.y * up + local.x];
        const Corners corners{at[0],     at[1],         at[up],         at[up + 1],
                              at[ahead], at[ahead + 1], at[ahead + up], at[ahead + up + 1]};
        if (is_surely_solid(corners)) {
            continue;
        }
        const Pos origin = cell * cell_size;
        // A cell owns the 4 nodes a side that start at its origin. Its far corners belong to the
        // next cells, so no node is visited twice.
        const Area nodes = area.intersection({origin, origin + Pos{1, 1, 1} * (cell_size - 1)});
        for (const Pos row : Area{nodes.min, {nodes.min.x, nodes.max.y, nodes.max.z}}) {
            const Pos step = row - origin;
            // Settles y and z once for a whole row, which leaves a single interpolation along x
            // for each node. Side 0 is the end at low x, side 1 the end at high x.
            const auto row_end = [&](int side) {
                return corners[side]
                    .toward(corners[side + 2], step.y)
                    .toward(corners[side + 4].toward(corners[side + 6], step.y), step.z);
            };
            const Sample left = row_end(0);
            const Sample right = row_end(1);
            for (Pos pos = row; pos.x <= nodes.max.x; ++pos.x) {
                if (const Sample sample = left.toward(right, pos.x - origin.x); sample.is_hollow()) {
                    visit(pos, sample);
                }
            }
        }
    }
}

void Caves::carve(Site& site) const {
    int carved = 0;
    for_each_hollow(site.underground(), [&](Pos pos, const Sample& sample) {
        ContentId& id = site[pos].id;
        if (may_cut(pos, sample, site.survey.at(pos)) && site.content.flags(id).is_ground_content) {
            id = air_id;
            // Nodes of caverns are not counted; of the tunnel nodes, every 61st becomes a spot.
            if (sample.cavern <= 0 && ++carved % spot_spacing == 0) {
                site.cave_spots.push_back(pos);
            }
        }
    });
}

// The area is a single node, so the visitor runs at most once, and a node that is not hollow
// leaves the result false. No voxel is read.
bool Caves::is_hollow(Pos pos, const Column& column) const {
    bool hollow = false;
    for_each_hollow({pos, pos}, [&](Pos, const Sample& sample) { hollow = may_cut(pos, sample, column); });
    return hollow;
}

void Caves::add_pools(Site& site) const {
    Random random = site.random(Site::Step::pools);
    for (int attempt = 0; attempt < pool_attempts && !site.cave_spots.empty(); ++attempt) {
        const Pos center = random.pick(site.cave_spots);
        const Pos radius{random.integer(6, 13), random.integer(4, 7), random.integer(6, 13)};
        const Area bounds = Area{center - radius, center + radius}.grown(2);
        const auto overlaps = [&](const Area& other) { return !bounds.intersection(other).empty(); };
        if (bounds.intersection(site.area()) != bounds || std::ranges::any_of(site.taken, overlaps) ||
            bounds.max.y + pool_roof > site.survey.lowest_ground(bounds)) {
            continue;
        }
        dig_pool(site, center, radius, random.pick(site.region_at(center).cave_liquids));
        site.taken.push_back(bounds);
    }
}

void Caves::dig_pool(Site& site, Pos center, Pos radius, ContentId liquid) const {
    const Area chamber{center - radius, center + radius};
    const int level = center.y - 2;
    const std::vector<float> swell = pool_walls_.map_3d(chamber);
    std::size_t index = 0;
    for (const Pos pos : chamber) {
        const Pos away = pos - center;
        const Vec3 share{double(away.x) / radius.x, double(away.y) / radius.y, double(away.z) / radius.z};
        ContentId& id = site[pos].id;
        // With a swell of 1 and a radius of 10, a node 8 away along an axis is dug (0.64 < 0.8)
        // and one 9 away is not (0.81). The index must advance for every node, so it stands in the
        // operand that is always evaluated.
        if (share.length_squared() < 0.8 * swell[index++] &&
            (id == air_id || site.content.flags(id).is_ground_content)) {
            id = pos.y <= level ? liquid : air_id;
        }
    }
    // Runs once all the liquid is in place, as it looks for air beside liquid. The surface stays
    // open, because the nodes above are not looked at.
    seal_basin(site, {chamber.min, chamber.max.with_y(level)}, liquid, site.region_at(center).stone);
}

}  // namespace tessalune
