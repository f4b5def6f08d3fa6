/*
 * Picks the columns of a chunk that get a decoration and puts a stamp or an upright run of nodes
 * there. The constructor resolves names into node and region sets once; afterwards nothing in the
 * object changes. `place` takes one density for a square of columns, compares it with a hash of
 * the column, and tests the ground before `put` writes. `may_obstruct` uses the same density and
 * hash, so both agree on the columns picked.
 */
#include "engine/terrain/planter.h"

namespace tessalune {

Planter::Planter(Decoration decoration, std::optional<Stamp> stamp, const Content& content,
                 const BiomeMap& biomes, std::uint64_t world_seed, std::size_t number)
    : decoration_(std::move(decoration)),
      stamp_(std::move(stamp)),
      place_on_(content.node_set(decoration_.place_on)),
      neighbors_(content.node_set(decoration_.neighbors)),
      regions_(biomes.select(decoration_.biomes)),
      seed_(mix_seed(~world_seed, number)),
      obstructs_(stamp_.has_value()) {
    if (decoration_.noise) {
        noise_.emplace(*decoration_.noise, world_seed);
    }
    if (stamp_) {
        const Pos size = stamp_->size();
        const int back_x = decoration_.placement.center_x ? (size.x - 1) / 2 : 0;
        const int back_z = decoration_.placement.center_z ? (size.z - 1) / 2 : 0;
        // A stamp may be turned, so the larger of both axes counts. Centred, a size of 4 has 1
        // node behind the column and 2 before it, which gives 2; uncentred it gives 3.
        reach_ = std::max({back_x, size.x - 1 - back_x, back_z, size.z - 1 - back_z});
    }
    for (const std::string& name : decoration_.nodes) {
        if (const NodeDef* node = content.find_node(name)) {
            nodes_.push_back(node->id);
            obstructs_ |= content.flags(node->id).solid_cube && decoration_.offset_y >= 0;
        }
    }
}

void Planter::place(Site& site, const RegionSet& present, Random random) const {
    // `equal` holds when no region is set in both, so its negation means that one is shared.
    const bool occurs =
        !std::ranges::equal(regions_, present, [](auto one, auto other) { return !(one && other); });
    if (!occurs || (!stamp_ && nodes_.empty())) {
        return;
    }
    const Area footprint = site.survey.footprint();
    const int last = (chunk_size - 1) / decoration_.square;
    for (const Pos step : Area{{}, {last, 0, last}}) {
        const Area square = square_around(footprint.min + step * decoration_.square);
        const double share = density(square);
        if (share <= 0) {
            continue;
        }
        for (const Pos column : square.intersection(footprint)) {
            const int index = site.survey.index(column);
            const Pos ground = column.with_y(site.survey.columns[index].ground);
            // The order matters: `contains` must pass before `site[ground]` is read, as the ground
            // may lie above or below this chunk, and `put` comes late because it changes the land
            // and draws from `random`.
            if (picks(column, share) && suits(ground.y, *site.surface[index]) &&
                site.area().contains(ground) && place_on_.contains(site[ground].id) &&
                has_neighbors(site, ground) && put(site, ground, random) && decoration_.notify) {
                site.chunk.notices[decoration_.name].push_back(ground);
            }
        }
    }
}

bool Planter::may_obstruct(Pos ground, const Region& region) const {
    return obstructs_ && suits(ground.y, region) && picks(ground, density(square_around(ground)));
}

bool Planter::suits(int ground, const Region& region) const {
    return regions_[region.index] && ground >= decoration_.y_min && ground <= decoration_.y_max;
}

Area Planter::square_around(Pos pos) const {
    const int side = decoration_.square;
    const Pos origin = chunk_around(pos).min;
    // Counting from the chunk's corner keeps the remainder from going negative: with a corner at
    // -32 and a side of 16, x = -10 is 22 in, so its square starts at -16.
    const Pos corner{pos.x - (pos.x - origin.x) % side, 0, pos.z - (pos.z - origin.z) % side};
    return {corner, corner.offset(side - 1, 0, side - 1)};
}

double Planter::density(const Area& square) const {
    const Vec3 middle = lerp(square.min, square.max, 0.5);
    return noise_ ? noise_->at(middle.x, middle.z) : decoration_.fill_ratio;
}

bool Planter::picks(Pos column, double density) const {
    const std::uint64_t place = std::uint64_t(std::uint32_t(column.x)) << 32 | std::uint32_t(column.z);
    // The upper 32 bits become a fraction from 0 to just under 1, so a density of 0 picks nothing
    // and one of 1 picks every column.
    return static_cast<double>(mix_seed(seed_, place) >> 32) * 0x1p-32 < density;
}

bool Planter::has_neighbors(Site& site, Pos ground) const {
    if (decoration_.neighbors.empty()) {
        return true;
    }
    int count = 0;
    for (const Pos pos : Area{ground.offset(-1, 0, -1), ground.offset(1, 1, 1)}) {
        count += pos.with_y(ground.y) != ground && neighbors_.contains(site[pos].id) ? 1 : 0;
    }
    return count >= decoration_.neighbor_count;
}

bool Planter::put(Site& site, Pos ground, Random& random) const {
    const auto is_free = [&](Pos pos) {
        const ContentId id = site.voxels.get(pos).id;
        return decoration_.placement.force || id == air_id || id == ignore_id;
    };
    if (stamp_) {
        // Nothing is built on top of an earlier tree's foot or of a log.
        if (!is_free(ground.above()) && site.content.flags(site[ground.above()].id).walkable) {
            return false;
        }
        stamp_->place(site.voxels, ground.above(decoration_.offset_y), decoration_.placement, random);
        return true;
    }

    const ContentId id = random.pick(nodes_);
    // A maximum below the minimum is raised to it, so 3 and 0 give 3.
    const int param2 =
        random.integer(decoration_.param2.min, std::max(decoration_.param2.min, decoration_.param2.max));
    const int height =
        random.integer(decoration_.height.min, std::max(decoration_.height.min, decoration_.height.max));
    const Pos foot = ground.above(1 + decoration_.offset_y);
    int placed = 0;
    // Stops at the first node in the way, so a run of 4 may end after 2 and still count as placed.
    while (placed < height && is_free(foot.above(placed))) {
        site.voxels.set(foot.above(placed++), id, param2);
    }
    return placed > 0;
}

}  // namespace tessalune
