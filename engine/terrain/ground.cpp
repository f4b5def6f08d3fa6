/*
 * Turns the surveyed columns into nodes and later reads the nodes back. lay_ground writes each
 * column of the chunk from the top down: air, water, surface layers, then rock. The height map and
 * the dust are taken from the voxels as they stand, so they show what other steps have cut or
 * placed since, and both need lay_ground to have run.
 */
#include "engine/terrain/ground.h"

#include "engine/terrain/terrain.h"

namespace tessalune {
namespace {

/// Fills one column of a chunk from the top down.
class ColumnWriter {
public:
    ColumnWriter(Site& site, Pos column)
        : voxels_(site.voxels),
          index_(voxels_.index(column.with_y(site.area().max.y))),
          y_(site.area().max.y),
          floor_(site.area().min.y) {}

    int y() const { return y_; }
    bool done() const { return y_ < floor_; }

    // Writes down to `lowest` itself, and does nothing if the column is already below it. Callers
    // can therefore give layers that are empty or lie outside the chunk without checking.
    void fill_down_to(int lowest, ContentId id) {
        const int stride = voxels_.y_stride();
        for (lowest = std::max(lowest, floor_); y_ >= lowest; --y_) {
            voxels_[index_].id = id;
            index_ -= stride;
        }
    }

private:
    // Must be declared before `index_`, whose initialiser uses it.
    VoxelBuffer& voxels_;
    int index_;
    int y_;
    int floor_;
};

void lay_column(ColumnWriter writer, const Column& column, const Region& region, const BiomeMap& biomes) {
    const int above_ground = column.ground + 1;
    constexpr int above_water = Terrain::water_level + 1;
    // Over dry land this already reaches the ground, so the water fills below write nothing.
    writer.fill_down_to(std::max(above_ground, above_water), air_id);
    if (column.river) {
        writer.fill_down_to(above_ground, region.river_water);
    } else {
        // Stops at the ground where the water is shallower than this layer.
        writer.fill_down_to(std::max(above_ground, above_water - region.water_top.depth),
                            region.water_top.id);
        writer.fill_down_to(above_ground, region.water);
    }

    if (column.river && region.riverbed.depth > 0) {
        writer.fill_down_to(above_ground - region.riverbed.depth, region.riverbed.id);
    } else if (!column.bare) {
        // With the ground at 10, a top 1 deep and filler 3 deep, the top is node 10, the filler 9
        // to 7, and rock starts at 6.
        writer.fill_down_to(above_ground - region.top.depth, region.top.id);
        writer.fill_down_to(above_ground - region.top.depth - region.filler.depth, region.filler.id);
    }

    while (!writer.done()) {
        const Region& rock = biomes.at(column.climate, writer.y());
        // The region can change with depth, so rock is laid one region at a time. The min makes
        // each turn write at least one node, without which the loop might not end.
        writer.fill_down_to(std::min(rock.y_min, writer.y()), rock.stone);
    }
}

bool holds_dust(const NodeDef& node) {
    return node.walkable && (node.drawtype == DrawType::normal || node.drawtype == DrawType::allfaces);
}

}  // namespace

void lay_ground(Site& site) {
    for (const Pos pos : site.survey.footprint()) {
        const int index = site.survey.index(pos);
        lay_column(ColumnWriter(site, pos), site.survey.columns[index], *site.surface[index], site.biomes);
    }
}

// Walks down from the ground or the water level, whichever is higher, past nodes that are not
// walkable, so a cave mouth lowers the height. Values are appended in the order of the footprint,
// one for each column, even where nothing was found.
void measure_heights(Site& site) {
    const Area& area = site.area();
    for (const Pos column : site.survey.footprint()) {
        const int top = std::max(site.survey.at(column).ground, Terrain::water_level);
        Pos pos = column.with_y(std::min(top, area.max.y));
        while (pos.y >= area.min.y && !site.content.flags(site[pos].id).walkable) {
            --pos.y;
        }
        site.chunk.height_map.push_back(pos.y >= area.min.y ? pos.y : Chunk::no_ground);
    }
}

void lay_dust(Site& site) {
    const Area& area = site.area();
    const Area& reach = site.voxels.area();
    for (const Pos column : Area{reach.min.with_y(0), reach.max.with_y(0)}) {
        // A crown that reaches into the shell is dusted like the nearest column of the chunk.
        const int index = site.survey.index(
            {std::clamp(column.x, area.min.x, area.max.x), 0, std::clamp(column.z, area.min.z, area.max.z)});
        const ContentId dust = site.surface[index]->dust;
        const int surface = std::max(site.survey.columns[index].ground, Terrain::water_level);
        if (dust == ignore_id || surface < area.min.y || surface > reach.max.y) {
            continue;
        }
        const bool inside = area.contains(column.with_y(area.min.y));
        if (inside && surface > area.max.y) {
            continue;
        }
        // Inside the chunk the search ends at the known surface, so dust does not fall into caves.
        // In the shell the surface is only that of the nearest column, so the search may go on to
        // the chunk's bottom.
        const int lowest = inside ? surface : area.min.y;
        Pos pos = column.with_y(reach.max.y);
        while (pos.y > lowest && (site[pos].id == air_id || site[pos].id == ignore_id)) {
            --pos.y;
        }
        const ContentId top = site[pos].id;
        // A column that already has dust on top gets no second layer.
        if (top != ignore_id && top != dust && holds_dust(site.content.node(top))) {
            site.voxels.set(pos.above(), dust);
        }
    }
}

}  // namespace tessalune
