// Where the stones lie in new land. Chalk, the tuffs and the old red sandstone come as sheets of ore; mud and
// silt line the shores; and seven strata, from shale near the surface down to gneiss and serpentine in the
// deep, run through the stone of each new chunk.

#include "mods/gloamery/strata.h"
#include "engine/terrain/terrain.h"

#include "mods/gloamery/modules.h"

namespace tessalune::gloamery {
namespace {

const std::vector<std::string> sheet_hosts = {"default:stone", "default:dirt", "default:gravel",
                                              "default:stone_with_coal"};

struct Sheet {
    const char* node;
    int y_min, y_max;
    int thickness, max_thickness;
    double threshold;
    NoiseParams noise;
    bool only_in_stone;
};

const Sheet sheets[] = {
    {"gloamery:chalk", -20, 50, 20, 30, 0.45, noise_params(0.35, 0.2, 30, 0, 1, 0.6), true},
    {"gloamery:tuff", -200, 200, 15, 20, 0.5, noise_params(0.35, 0.19, 45, 12, 1, 0.6), false},
    {"gloamery:rhyolitic_tuff", -2000, 200, 15, 20, 0.53, noise_params(0.35, 0.2, 100, 13, 1, 0.6), false},
    {"gloamery:ors", -200, 500, 6, 8, 0.49, noise_params(0.28, 0.3, 10, 4, 1, 0.6), false},
};

void register_ores(Terrain& terrain) {
    terrain.register_ore({
        .kind = OreKind::scatter,
        .node = "gloamery:desert_stone_with_iron",
        .hosts = "default:desert_stone",
        .y_min = -1,
        .y_max = 200,
        .scarcity = 12 * 12 * 12,
        .count = 3,
        .size = 2,
    });
    for (const Sheet& sheet : sheets) {
        terrain.register_ore({
            .kind = OreKind::sheet,
            .node = sheet.node,
            .hosts = sheet.only_in_stone ? NodeFilter("default:stone") : NodeFilter(sheet_hosts),
            .y_min = sheet.y_min,
            .y_max = sheet.y_max,
            .thickness = sheet.thickness,
            .max_thickness = sheet.max_thickness,
            .threshold = sheet.threshold,
            .noise = sheet.noise,
        });
    }
}

}  // namespace

/// A thin layer on the ground of shores, one node thick.
struct Claylike {
    const char* node;
    int seed_offset;
    /// Each level gets the layer one time in so many.
    int chance;
    int y_min, y_max;
    bool on_soil;
};

constexpr Claylike claylikes[] = {
    {"gloamery:mud", 1, 4, 0, 2, false},
    {"gloamery:silt", 2, 4, -1, 1, true},
};

/// A lens of one stone in the common stone.
struct Stratum {
    const char* node;
    int seed_offset;
    /// Each try makes a lens one time in so many.
    int chance;
    int radius, vertical_radius;
    /// How far below the first stone under the start the lens lies.
    int depth;
    int y_min, y_max;
};

constexpr Stratum strata[] = {
    {"gloamery:shale", 5, 4, 23, 7, 50, -50, 20},
    {"gloamery:slate", 6, 6, 23, 5, 50, -500, 0},
    {"gloamery:schist", 7, 6, 19, 6, 50, -31000, -10},
    {"gloamery:basalt", 8, 5, 20, 5, 20, -31000, -50},
    {"gloamery:marble", 9, 4, 25, 6, 50, -31000, -75},
    {"gloamery:serpentine", 10, 4, 28, 8, 50, -31000, -350},
    {"gloamery:gneiss", 11, 4, 15, 5, 50, -31000, -250},
};

namespace {

/// Nodes along each axis of a chunk that earn a stratum one try.
constexpr double nodes_per_try = 45;
/// The spacing of the points at which shores are looked for, and how far away open water is looked for.
constexpr int probe_spacing = 4;
constexpr int water_distance = 8;
constexpr int layer_half_width = 4;

/// Whether the chunk spans the levels of a shore layer and those just above and below them.
bool spans(const Area& chunk, const Claylike& layer) {
    return chunk.max.y >= layer.y_max + 1 && chunk.min.y <= layer.y_min - 1;
}

bool overlaps(const Area& chunk, const Stratum& stratum) {
    return chunk.max.y >= stratum.y_min && chunk.min.y <= stratum.y_max;
}

/// The chunk and what the layers and strata reach of the shell around it. Lenses grow towards +x, +y and +z
/// only; the shores look out over water on every side but below.
Area reach_of(const Area& chunk) {
    const bool has_shores =
        std::ranges::any_of(claylikes, [&](const Claylike& layer) { return spans(chunk, layer); });
    const int behind = has_shores ? chunk_shell : 0;
    return {chunk.min.offset(-behind, 0, -behind), chunk.max + Pos{1, 1, 1} * chunk_shell};
}

/// From `low` to `high`, or `low` when there is no room.
int draw_start(Random& random, int low, int high) {
    return high < low ? low : random.integer(low, high);
}

}  // namespace

Strata::Strata(const Services& services)
    : Services(services),
      air_(content.id("air")),
      stone_(content.id("default:stone")),
      water_(content.id("default:water_source")),
      sand_(content.id("default:sand")),
      dirt_(content.id("default:dirt")),
      grass_(content.id("default:dirt_with_grass")) {}

void Strata::generate(const Chunk& chunk) {
    const std::int64_t start = clock.work_microseconds();
    // Most chunks lie in the sky, where there is nothing to lay.
    const bool has_shores =
        std::ranges::any_of(claylikes, [&](const Claylike& layer) { return spans(chunk.area, layer); });
    const bool has_strata =
        std::ranges::any_of(strata, [&](const Stratum& stratum) { return overlaps(chunk.area, stratum); });
    if (has_shores || has_strata) {
        reach_ = nodes_of(blocks_of(reach_of(chunk.area)));
        changed_ = {reach_.max, reach_.min};
        for (const Claylike& layer : claylikes) {
            lay_claylike(layer, chunk.area, chunk.seed);
        }
        for (const Stratum& stratum : strata) {
            lay_stratum(stratum, chunk.area, chunk.seed);
        }
        if (!changed_.empty()) {
            write_changes();
        }
        changed_blocks_.clear();
        last_ = nullptr;
        last_block_ = {};
    }
    log.info("[gloamery] Generated Strati after {:.2f}s.", (clock.work_microseconds() - start) / 1e6);
}

const Block* Strata::block_at(Pos block) {
    if (!last_ || block != last_block_) {
        const auto changed = changed_blocks_.find(block);
        last_ = changed != changed_blocks_.end() ? &changed->second : world.map().find(block);
        last_block_ = block;
    }
    return last_;
}

ContentId Strata::at(Pos pos) {
    if (!reach_.contains(pos)) {
        return ignore_id;
    }
    const Block* block = block_at(block_of(pos));
    return block ? block->get(index_in_block(pos)).id : ignore_id;
}

void Strata::set(Pos pos, ContentId id) {
    const Pos block = block_of(pos);
    auto [changed, is_new] = changed_blocks_.try_emplace(block);
    if (is_new) {
        changed->second = *world.map().find(block);
    }
    Voxel voxel = changed->second.get(index_in_block(pos));
    voxel.id = id;
    changed->second.set(index_in_block(pos), voxel);
    last_ = &changed->second;
    last_block_ = block;
    Pos& low = changed_.min;
    Pos& high = changed_.max;
    low = {std::min(low.x, pos.x), std::min(low.y, pos.y), std::min(low.z, pos.z)};
    high = {std::max(high.x, pos.x), std::max(high.y, pos.y), std::max(high.z, pos.z)};
}

/// In one write, as the land as read and changed would be written back whole: "ignore" stands for what
/// is as it was.
void Strata::write_changes() {
    buffer_.reshape(changed_);
    std::fill_n(&buffer_[0], changed_.volume(), Voxel{});
    for (const auto& [block, changed] : changed_blocks_) {
        const Block& present = *world.map().find(block);
        for (const Pos pos : nodes_of(block).intersection(changed_)) {
            const int index = index_in_block(pos);
            if (const Voxel voxel = changed.get(index); voxel != present.get(index)) {
                buffer_[buffer_.index(pos)] = voxel;
            }
        }
    }
    world.write_buffer(buffer_, changed_);
}

bool Strata::is_shore_ground(ContentId id, bool on_soil) const {
    return id == sand_ || (on_soil && (id == dirt_ || id == grass_));
}

void Strata::lay_claylike(const Claylike& layer, const Area& chunk, std::uint64_t seed) {
    const Pos minp = chunk.min, maxp = chunk.max;
    if (!spans(chunk, layer)) {
        return;
    }
    Random random(seed + layer.seed_offset);
    const ContentId id = content.id(layer.node);
    // The z grid takes its count from the x extent, as chunks are as deep as they are wide.
    const double probes = static_cast<double>(maxp.x - minp.x) / probe_spacing + 1;
    const int last = static_cast<int>(std::floor(probes - 2));
    for (int y = layer.y_min; y <= layer.y_max; ++y) {
        if (random.integer(1, layer.chance) != 1) {
            continue;
        }
        for (int i = 1; i <= last; ++i) {
            for (int k = 1; k <= last; ++k) {
                const Pos probe{minp.x + probe_spacing * i + 2, y, minp.z + probe_spacing * k + 2};
                const ContentId up = at(probe);
                if ((up != water_ && up != air_) ||
                    !is_shore_ground(at(probe.offset(0, -1, 0)), layer.on_soil)) {
                    continue;
                }
                int water = 0;
                for (const Pos step : {Pos{-1, 0, 0}, Pos{1, 0, 0}, Pos{0, 0, -1}, Pos{0, 0, 1}}) {
                    water += at(probe + step * water_distance) == water_;
                }
                if (water >= 3) {
                    continue;  // Open water, not a shore.
                }
                const Pos ground = probe.offset(0, -1, 0);
                for (int dz = -layer_half_width; dz <= layer_half_width; ++dz) {
                    for (int dx = -layer_half_width; dx <= layer_half_width; ++dx) {
                        const Pos pos = ground.offset(dx, 0, dz);
                        if (reach_.contains(pos) && is_shore_ground(at(pos), layer.on_soil)) {
                            set(pos, id);
                        }
                    }
                }
            }
        }
    }
}

void Strata::lay_stratum(const Stratum& stratum, const Area& chunk, std::uint64_t seed) {
    const Pos minp = chunk.min, maxp = chunk.max;
    if (!overlaps(chunk, stratum)) {
        return;
    }
    const int lo = std::max(minp.y, stratum.y_min);
    const int hi = std::min(maxp.y, stratum.y_max);
    const Pos size = chunk.size();
    const int volume = static_cast<int>((size.x / nodes_per_try) * ((hi - lo + 1) / nodes_per_try) *
                                        (size.z / nodes_per_try));
    const int tries = std::max(volume, 1);
    Random random(seed + stratum.seed_offset);
    log.info("\t<<{}>>", stratum.node);
    log.info("\tblocks: {} in vol: {} ({},{},{})", tries, volume, size.x, hi - lo + 1, size.z);

    const ContentId id = content.id(stratum.node);
    const int radius = stratum.radius, vertical_radius = stratum.vertical_radius;
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (random.integer(1, stratum.chance) != 1) {
            continue;
        }
        Pos start{0, draw_start(random, lo, hi - vertical_radius + 1), 0};
        start.x = draw_start(random, minp.x, maxp.x - radius + 1);
        start.z = draw_start(random, minp.z, maxp.z - radius + 1);
        int count = 0;
        if (const ContentId first = at(start); first == stone_ || first == air_) {
            for (int y = start.y - 1; y >= lo; --y) {
                if (at(start.with_y(y)) == stone_) {
                    start.y = std::max(y - stratum.depth, lo);
                    break;
                }
            }
            const int rx = random.integer(radius / 2, radius) + 1;
            int rz = random.integer(radius / 2, radius) + 1;
            const int ry = random.integer(vertical_radius / 2, vertical_radius) + 1;
            for (int a = 0; a <= rx; ++a) {
                // The lens widens and narrows from column to column.
                rz = std::max(rz + 3 - random.integer(1, 6), 1);
                for (int b = random.integer(1, 3); b <= rz; ++b) {
                    const int bottom = random.integer(1, 3);
                    const int top = ry + random.integer(1, 3);
                    for (int h = bottom; h <= top; ++h) {
                        const Pos pos = start.offset(a, h, b);
                        if (!reach_.contains(pos)) {
                            continue;
                        }
                        if (at(pos) == stone_) {
                            set(pos, id);
                            ++count;
                        }
                    }
                }
            }
        }
        log.info("\tgenerated {} blocks in ({},{},{})", count, start.x, start.y, start.z);
    }
}

void register_strata(Gloamery& gloamery) {
    register_ores(gloamery.terrain);
    auto strata = std::make_shared<Strata>(gloamery);
    gloamery.terrain.on_generated.add([strata](const Chunk& chunk) { strata->generate(chunk); });
}

}  // namespace tessalune::gloamery
