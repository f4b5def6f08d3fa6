/*
 * Makes land with the terrain generator and boils it down to pictures or counts. For a plan, each
 * chunk's columns are searched from the top down into one Sight per pixel, higher chunks are added
 * while something still covers the sky, and the shading follows once all heights are known. A
 * section reads a single slice of nodes, and a census makes no chunks but asks the terrain about
 * single columns.
 */
#include "tools/map/chart.h"

namespace tessalune::map_tool {
namespace {

constexpr Color sky_color = Color::rgb(0xbfe0ff);
constexpr Color cave_color = Color::rgb(0x0c0a10);
/// In so many nodes of water, the floor is lost from sight.
constexpr double sight_under_water = 22;

// Share 0 gives `from` and 1 gives `to`: 200 towards 100 at 0.25 is 175.
Color mixed(Color from, Color to, double share) {
    const auto channel = [&](int one, int other) { return std::uint8_t(one + (other - one) * share); };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b)};
}

/// What is seen of a column from above.
struct Sight {
    // The highest solid or liquid node, and the highest solid one. On dry land they are the same;
    // under water their distance is the depth.
    int y = -world_limit;
    ContentId top = air_id;
    int floor_y = -world_limit;
    ContentId floor = air_id;
};

// May be called for a column with several chunks in any order, as only higher finds replace
// earlier ones. The loop ends at the first floor it meets.
void look_down(Sight& sight, const VoxelBuffer& voxels, Pos column, const Content& content) {
    for (Pos pos = column.with_y(voxels.area().max.y); pos.y >= voxels.area().min.y && pos.y > sight.floor_y;
         --pos.y) {
        const ContentId id = voxels[voxels.index(pos)].id;
        if (id == air_id || id == ignore_id || !(content.flags(id).walkable || content.flags(id).liquid)) {
            continue;
        }
        if (pos.y > sight.y) {
            sight.y = pos.y;
            sight.top = id;
        }
        if (!content.flags(id).liquid) {
            sight.floor_y = pos.y;
            sight.floor = id;
        }
    }
}

// Both ends count: corners two chunks apart along x give steps 0, 1 and 2.
std::vector<Area> chunks_in(const Area& area) {
    const Pos first = chunk_around(area.min).min;
    const Pos span = chunk_around(area.max).min - first;
    std::vector<Area> chunks;
    for (const Pos step : Area{{}, {span.x / chunk_size, span.y / chunk_size, span.z / chunk_size}}) {
        chunks.push_back(chunk_around(first + step * chunk_size));
    }
    return chunks;
}

}  // namespace

client::Image Cartographer::plan(const Area& area) const {
    const Area footprint{area.min.with_y(0), area.max.with_y(0)};
    client::Image image(footprint.size().x, footprint.size().z);
    std::vector<Sight> sights(image.pixels.size());
    for (Area chunk : chunks_in(footprint)) {
        // The shell is included because a chunk can also place nodes just outside itself, so a
        // column near a border is seen from more than one chunk.
        const Area seen = footprint.intersection(chunk.grown(chunk_shell));
        for (bool land_above = true; land_above; chunk = chunk_around(chunk.max.above())) {
            const NewChunk made = terrain.make_chunk(chunk);
            for (const Pos pos : seen) {
                look_down(sights[(area.max.z - pos.z) * image.width + pos.x - area.min.x], made.voxels, pos,
                          content);
            }
            land_above = std::ranges::count(made.open_sky, 0) > 0;
        }
    }

    for (std::size_t index = 0; index < sights.size(); ++index) {
        const Sight& sight = sights[index];
        // The pixel one up and one to the left; the minimum keeps the first row from reaching
        // before the start.
        const Sight& toward_light = sights[index - std::min<std::size_t>(index, image.width + 1)];
        const double slope = std::clamp((sight.y - toward_light.y) * 0.13, -0.55, 0.35);
        // The top's share in the colour: water 4.4 deep gives 0.75, and from 9.9 on the floor no
        // longer shows.
        const double murk = std::min(1.0, 0.55 + (sight.y - sight.floor_y) / sight_under_water);
        const Color color = mixed(colors[sight.floor], colors[sight.top], murk);
        image.pixels[index] = mixed(color, slope > 0 ? Color{} : cave_color, std::abs(slope));
    }
    return image;
}

// The spacing must be above 0, or the loops would not end. Of equally high columns the first is
// the peak.
Census take_census(const Terrain& terrain, const Area& area, int spacing) {
    Census census;
    for (int z = area.min.z; z <= area.max.z; z += spacing) {
        for (int x = area.min.x; x <= area.max.x; x += spacing) {
            const int ground = terrain.ground_level(x, z);
            const Biome* biome = terrain.biome_at({x, ground, z});
            ++census.columns;
            if (ground > census.peak.y) {
                census.peak = {x, ground, z};
            }
            census.dry += ground >= Terrain::water_level ? 1 : 0;
            ++census.biomes[biome ? biome->name : ""];
        }
    }
    return census;
}

client::Image Cartographer::section(const Area& area) const {
    const Area face{area.min, {area.max.x, area.max.y, area.min.z}};
    client::Image image(face.size().x, face.size().y);
    for (const Area& chunk : chunks_in(face)) {
        const NewChunk made = terrain.make_chunk(chunk);
        for (const Pos pos : face.intersection(chunk)) {
            Color& pixel = image.at(pos.x - face.min.x, face.max.y - pos.y);
            if (const ContentId id = made.voxels.get(pos).id; id != air_id) {
                pixel = colors[id];
            } else {
                // Air below the generator's ground level is drawn as cave, even where it is open
                // to the sky.
                pixel = pos.y > terrain.ground_level(pos.x, pos.z) ? sky_color : cave_color;
            }
        }
    }
    return image;
}

}  // namespace tessalune::map_tool
