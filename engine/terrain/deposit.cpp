/*
 * Places one ore in a chunk by turning host nodes into the ore's node. Scatter and blob ores go in
 * as cubes at random corners, the other kinds as a layer worked out column by column. All paths
 * end in replace, which leaves any node alone that is not a host, so the ground must be laid
 * before this runs.
 */
#include "engine/terrain/deposit.h"

namespace tessalune {
namespace {

/// Where in a chunk's range of heights a sheet lies, from 0 at the bottom to 1 at the top.
constexpr NoiseParams sheet_course = noise_params(0.5, 0.4, 140, 0, 1);

}  // namespace

Deposit::Deposit(const Ore& ore, const Content& content, const BiomeMap& biomes, std::uint64_t world_seed)
    : ore_(ore),
      id_(content.id(ore.node)),
      hosts_(content.node_set(ore.hosts)),
      regions_(biomes.select(ore.biomes)),
      noise_(ore.noise, world_seed),
      world_seed_(world_seed) {}

void Deposit::place(Site& site, Random random) const {
    Area area = site.area();
    area.min.y = std::max(area.min.y, ore_.y_min);
    area.max.y = std::min(area.max.y, ore_.y_max);
    if (area.intersection(site.underground()).empty()) {
        return;
    }
    if (ore_.kind == OreKind::scatter || ore_.kind == OreKind::blob) {
        place_lumps(site, area.intersection(site.underground()), random);
    } else {
        // The area is not cut to the underground part here, since a sheet's course is seeded and
        // scaled by these heights. Each column is limited by its own ground instead.
        place_layer(site, area, random);
    }
}

void Deposit::place_lumps(Site& site, const Area& area, Random& random) const {
    const Pos extent = Pos{1, 1, 1} * (ore_.size - 1);
    // Where the area is thinner than a lump, `max - extent` falls below `min`; taking the box
    // between the two keeps the corners from turning inside out.
    const Area corners{area.min, Area::between(area.min, area.max - extent).max};
    const double expected = static_cast<double>(area.volume()) / ore_.scarcity;
    // The fraction becomes a chance: an expected 2.3 lumps gives 2, and in 30% of cases 3.
    for (int left = static_cast<int>(expected + random.real()); left > 0; --left) {
        const Pos corner = site.random_pos(corners, random);
        const Area cube = area.intersection({corner, corner + extent});
        // The biome is tested at the corner alone, so a lump may reach over a biome's border.
        if (cube.empty() || !belongs_at(site, corner)) {
            continue;
        }
        if (ore_.kind == OreKind::scatter) {
            scatter_cluster(site, cube, random);
        } else {
            shape_blob(site, cube);
        }
    }
}

void Deposit::scatter_cluster(Site& site, const Area& cube, Random& random) const {
    // Each node is taken with the chance that leaves exactly `count` taken at the end of a whole cube.
    int wanted = ore_.count;
    // Counts the whole cube even where `cube` was clipped, so a clipped one gets fewer nodes at
    // the same density. With size 3 and count 8, the first node is taken with chance 8/27 and, if
    // it was, the next with 7/26.
    int left = ore_.size * ore_.size * ore_.size;
    for (const Pos pos : cube) {
        if (random.real() * left-- < wanted) {
            replace(site[pos]);
            --wanted;
        }
    }
}

void Deposit::shape_blob(Site& site, const Area& cube) const {
    const Vec3 center = lerp(cube.min, cube.max, 0.5);
    for (const Pos pos : cube) {
        Voxel& voxel = site[pos];
        // Noise has to outweigh the distance from the centre: in a blob of size 8, a node 4 away
        // loses 0.5. Hosts are tested first, which spares the noise for other nodes.
        if (hosts_.contains(voxel.id) &&
            noise_.at(pos) - distance(pos, center) / ore_.size > ore_.threshold) {
            replace(voxel);
        }
    }
}

void Deposit::place_layer(Site& site, const Area& area, Random& random) const {
    const std::vector<float> values = noise_.map_2d(area);
    // Each storey of chunks has a sheet of its own, which runs on into the chunks beside it.
    const Noise course(sheet_course, mix_seed(world_seed_, Pos{ore_.noise.seed, area.min.y, 0}));
    for (const Pos column : site.survey.footprint()) {
        // For a sheet this value only decides whether the column has any ore; for the other kinds
        // it is itself the height of the middle.
        double middle = values[site.survey.index(column)];
        if (ore_.kind == OreKind::sheet) {
            if (middle <= ore_.threshold) {
                continue;
            }
            // In an area from -32 to 47, a course of 0.5 puts the middle at -32 + 0.5 * 80 = 8.
            middle = area.min.y + course.at(column.x, column.z) * area.size().y;
        }
        const int thickness = random.integer(ore_.thickness, std::max(ore_.thickness, ore_.max_thickness));
        // A middle of 8 and a thickness of 3 give 6.5, so the layer runs from 7 to 9.
        const int bottom = static_cast<int>(std::ceil(middle - thickness / 2.0));
        const int top = std::min({bottom + thickness - 1, area.max.y, site.survey.at(column).ground});
        for (Pos pos = column.with_y(std::max(bottom, area.min.y)); pos.y <= top; ++pos.y) {
            const bool drawn = ore_.kind == OreKind::sheet || random.one_in(ore_.scarcity);
            if (drawn && hosts_.contains(site[pos].id) && belongs_at(site, pos)) {
                replace(site[pos]);
            }
        }
    }
}

bool Deposit::belongs_at(const Site& site, Pos pos) const {
    return ore_.biomes.empty() || regions_[site.region_at(pos).index];
}

void Deposit::replace(Voxel& voxel) const {
    if (hosts_.contains(voxel.id)) {
        voxel.id = id_;
    }
}

}  // namespace tessalune
