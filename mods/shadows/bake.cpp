// Baking one block: rays from the sun, then a soft spread of light into the shade, then the write.
#include <cmath>

#include "mods/common/callbacks.h"
#include "mods/shadows/shadows.h"

namespace tessalune::shadows {
namespace {

/// The block and a margin of one node: coordinates -1 to 16.
constexpr int side = Shadows::blocksize + 2;
constexpr int box_volume = side * side * side;
constexpr int stride_y = side;
constexpr int stride_z = side * side;
/// Light above this counts as direct sunlight.
constexpr double direct_sunlight = 14;

constexpr int box_index(int x, int y, int z) {
    return ((z + 1) * side + (y + 1)) * side + (x + 1);
}

/// Which of the three parts of an axis a coordinate of the box falls in: the margin below, the block, above.
constexpr int part_of(int coordinate) {
    return coordinate < 0 ? 0 : coordinate < Shadows::blocksize ? 1 : 2;
}

double transparency_of(const NodeDef& node) {
    if (const auto* own = node.find<Transparency>()) {
        return std::clamp(own->share, 0.0, 1.0);
    }
    if (node.id == ignore_id || node.sunlight_propagates) {
        return 1;
    }
    switch (node.drawtype) {
    case DrawType::airlike:
    case DrawType::torchlike:
    case DrawType::firelike:
    case DrawType::plantlike: return 1;
    case DrawType::glasslike:
    case DrawType::glasslike_framed: return 0.95;
    case DrawType::liquid:
    case DrawType::flowing_liquid: return 0.9;
    case DrawType::allfaces: return 0.8;
    case DrawType::normal: return 0;
    default: return 0.01;
    }
}

}  // namespace

void Shadows::load_definitions() {
    // Content that no package defines any more keeps the look of a plain cube, and so throws shade.
    transparency_.assign(65536, 0);
    for (const NodeDef* node : content.nodes()) {
        transparency_[node->id] = transparency_of(*node);
    }
    transparency_[ignore_id] = 1;
    ids_.resize(box_volume);
    lights_.resize(box_volume);
    work_.resize(box_volume);
    clarity_.resize(box_volume);
}

bool Shadows::neighbors_are_there(Pos block) const {
    for (const Pos near : Area::around(block, 1)) {
        if (!world.map().find(near)) {
            return false;
        }
    }
    return true;
}

std::optional<EdgeClasses> Shadows::update_shadows(Pos block) {
    if (!read_box(block)) {
        return std::nullopt;
    }
    cast_rays(block * blocksize);
    const auto [darkest, brightest] = std::minmax_element(work_.begin(), work_.end());
    if (*darkest != *brightest) {
        inc_counter("blur");
        spread_into_shade();
    }
    return write_changes(block);
}

bool Shadows::read_box(Pos block) {
    const Pos corner = block * blocksize;
    const Map& map = world.map();
    std::array<const Block*, 27> blocks{};
    for (int index = 0; index < 27; ++index) {
        blocks[index] = map.find(block + Pos{index % 3 - 1, index / 3 % 3 - 1, index / 9 - 1});
        if (!blocks[index]) {
            return false;
        }
    }
    for (int z = -1; z <= blocksize; ++z) {
        for (int y = -1; y <= blocksize; ++y) {
            for (int x = -1; x <= blocksize; ++x) {
                const Block& from = *blocks[part_of(x) + 3 * part_of(y) + 9 * part_of(z)];
                const Voxel voxel = from.get(index_in_block(corner + Pos{x, y, z}));
                if (voxel.id == ignore_id) {
                    return false;
                }
                const int index = box_index(x, y, z);
                ids_[index] = voxel.id;
                lights_[index] = voxel.light;
                work_[index] = voxel.day_light();
                clarity_[index] = transparency_[voxel.id];
            }
        }
    }
    return true;
}

// Top down, so that a source inside the block already holds its own ray.
void Shadows::cast_rays(Pos corner) {
    const int period = std::abs(sun_.y);
    for (int y = blocksize - 1; y >= 0; --y) {
        const int shift = floor_mod(corner.y + y, period) == 0 ? 1 : 0;
        const int dx = sun_.x * shift;
        const int dz = sun_.z * shift;
        const int source_step = (1 * stride_y) - dx - dz * stride_z;
        for (int z = 0; z < blocksize; ++z) {
            for (int x = 0; x < blocksize; ++x) {
                const int index = box_index(x, y, z);
                const double source = work_[index + source_step];
                const double passes =
                    std::min({clarity_[index], clarity_[index - dx], clarity_[index - dz * stride_z]});
                work_[index] = source > direct_sunlight ? source * passes : 0;
            }
        }
    }
}

// Forwards and mirrored in one pass, each raised value taking effect at once.
void Shadows::spread_into_shade() {
    const MapParams& p = params_;
    const auto decay = [&p](double light) {
        return decay_light(light, p.decay_minimum_light, p.decay_light_threshold, p.decay_factor_bright,
                           p.decay_factor_dark);
    };
    // No neighbour can give more than this, so a node that has it already is passed over.
    const double most_given = std::max(decay(sunlight), decay(std::nextafter(p.decay_light_threshold, 0.0)));
    const auto spread_into = [&](int index) {
        if (clarity_[index] == 0 || work_[index] >= most_given) {
            return;
        }
        double brightest_bright = -1;
        double brightest_dark = -1;
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dy = -1; dy <= 1; ++dy) {
                const double* row = &work_[index + dz * stride_z + dy * stride_y - 1];
                for (int dx = 0; dx < 3; ++dx) {
                    const double light = row[dx];
                    double& kind = light >= p.decay_light_threshold ? brightest_bright : brightest_dark;
                    kind = std::max(kind, light);
                }
            }
        }
        // The decay grows with the light on each side of the threshold, so the brightest of each side
        // gives the most.
        for (const double light : {brightest_bright, brightest_dark}) {
            if (light >= 0) {
                work_[index] = std::max(work_[index], decay(light));
            }
        }
    };
    constexpr int last = blocksize - 1;
    for (int y = 0; y < blocksize; ++y) {
        for (int z = 0; z < blocksize; ++z) {
            for (int x = 0; x < blocksize; ++x) {
                spread_into(box_index(x, y, z));
                spread_into(box_index(last - x, last - y, last - z));
            }
        }
    }
}

// Only what changed, and without the map's lighting redone over it.
std::optional<EdgeClasses> Shadows::write_changes(Pos block) {
    const Pos corner = block * blocksize;
    EdgeClasses changed{};
    bool any = false;
    VoxelBuffer written(nodes_of(block));
    const auto edge = [](int coordinate) {
        return coordinate == 0 ? 0 : coordinate == blocksize - 1 ? 2 : 1;
    };
    for (int z = 0; z < blocksize; ++z) {
        for (int y = 0; y < blocksize; ++y) {
            for (int x = 0; x < blocksize; ++x) {
                const int index = box_index(x, y, z);
                const int night = lights_[index] >> 4;
                const int day =
                    std::min(sunlight, static_cast<int>(std::floor(std::max(work_[index], double(night)))));
                const auto light = static_cast<std::uint8_t>(night * 16 + day);
                if (light != lights_[index]) {
                    const Pos pos = corner + Pos{x, y, z};
                    written[written.index(pos)] = {ids_[index], light, 0};
                    changed[edge(x) + 3 * edge(y) + 9 * edge(z)] = true;
                    any = true;
                }
            }
        }
    }
    if (!any) {
        return std::nullopt;
    }
    world.write_light(written, written.area());
    inc_counter("update");
    return changed;
}

}  // namespace tessalune::shadows
