// Nests and caverns in new land. Each new chunk may get one home: a nest where its middle column meets the
// ground, or, failing a nest, a cavern round its middle if it lies wholly below the sea.
#include "mods/ostervane/nests.h"

#include <algorithm>
#include <cmath>

#include "engine/terrain/terrain.h"
#include "mods/ostervane/ostervane.h"

namespace tessalune::ostervane {
namespace {

constexpr int default_spawn_rate = 64;
/// The shape's noise: features of about 30 nodes, the same for nests and caverns.
constexpr NoiseParams np_nest{0, 1, {30, 30, 30}, -40901, 3, 0.67};

/// Ground estimates no higher than this are sea or deep land: no home at all.
constexpr double lowest_ground = 4;
/// The ground is looked for in every column so far apart, away from the chunk's edges.
constexpr int estimate_spacing = 8;
/// The surface is looked for no lower than this, nor this far above the chunk's floor.
constexpr int lowest_surface = 2;
constexpr int surface_above_floor = 6;

constexpr int male_loot_one_in = 12, female_loot_one_in = 30;
constexpr int bone_pile_one_in = 24;
constexpr int soil_one_in = 8;
constexpr int pillar_one_in = 80;
constexpr int stalactite_of = 18;
constexpr double marker_delay_seconds = 0.2;

int spawn_rate(const Settings& settings, std::string_view key) {
    const double rate = settings.number(key, default_spawn_rate);
    // A rate below one, or one that is not whole, means the nearest that a draw can take.
    return std::isfinite(rate) ? std::max(1, static_cast<int>(std::lround(std::min(rate, 1e9)))) : 1;
}

/// The most that the shape's noise reaches either way: each octave of value noise stays within its amplitude.
double noise_reach(const NoiseParams& params) {
    double reach = 0;
    double amplitude = params.scale;
    for (int octave = 0; octave < params.octaves; ++octave, amplitude *= params.persistence) {
        reach += std::abs(amplitude);
    }
    return std::abs(params.offset) + reach;
}

/// The part of the chunk within so many nodes of the centre across and so many up and down.
Area around(const Area& chunk, Pos center, double across, double up_and_down) {
    const int width = static_cast<int>(std::ceil(across));
    const int height = static_cast<int>(std::ceil(up_and_down));
    const Pos reach{width, height, width};
    const Pos low = center - reach;
    const Pos high = center + reach;
    return {{std::max(low.x, chunk.min.x), std::max(low.y, chunk.min.y), std::max(low.z, chunk.min.z)},
            {std::min(high.x, chunk.max.x), std::min(high.y, chunk.max.y), std::min(high.z, chunk.max.z)}};
}

/// The shape's noise, read over the part of a chunk that a home can reach, as a radius of so many nodes: its
/// -1 to 1 spans nought to twice the scale.
class ShapedPart {
public:
    ShapedPart(const Noise& shape, const Area& area, double scale)
        : area_(area), size_(area.size()), noise_(shape.map_3d(area)), scale_(scale) {}
    /// The radius at a node; outside the part, one so far below nought that it meets no bound.
    double radius(Pos pos) const { return area_.contains(pos) ? (noise_[index(pos)] + 1) * scale_ : -1e9; }

private:
    std::size_t index(Pos pos) const {
        const Pos local = pos - area_.min;
        const auto at = [](int whole) { return static_cast<std::size_t>(whole); };
        return (at(local.z) * at(size_.y) + at(local.y)) * at(size_.x) + at(local.x);
    }
    Area area_;
    Pos size_;
    std::vector<float> noise_;
    double scale_;
};

void set_id(Voxel& voxel, ContentId id) {
    voxel = {id, voxel.light, 0};
}

int draw_loot_chance(Random& random) {
    return random.one_in(2) ? male_loot_one_in : female_loot_one_in;
}

/// A loot block or a bone pile on the home's floor: 1 in `loot_one_in` the one, else 1 in 24 the other.
void strew(Voxel& voxel, const Nests::Kind& kind, int loot_one_in, Random& random) {
    if (random.integer(1, loot_one_in) == 1) {
        set_id(voxel, kind.loot);
    } else if (random.integer(1, bone_pile_one_in) == 1) {
        set_id(voxel, kind.bone_pile);
    }
}

/// The chunk's nodes out of the buffer that holds it and its shell.
VoxelBuffer copy_of(const VoxelBuffer& voxels, const Area& chunk) {
    VoxelBuffer copy(chunk);
    const int row = chunk.size().x;
    for (int z = chunk.min.z; z <= chunk.max.z; ++z) {
        for (int y = chunk.min.y; y <= chunk.max.y; ++y) {
            std::copy_n(&voxels[voxels.index({chunk.min.x, y, z})], row,
                        &copy[copy.index({chunk.min.x, y, z})]);
        }
    }
    return copy;
}

ContentId id_or_air(const Content& content, std::string_view name) {
    const NodeDef* node = content.find_node(name);
    return node ? node->id : air_id;
}

}  // namespace

Nests::Nests(Ostervane& package)
    : Services(package),
      package_(package),
      nest_spawning_(settings.flag("nest_spawning", true)),
      cavern_spawning_(settings.flag("cavern_spawning", true)),
      nest_spawn_rate_(spawn_rate(settings, "nest_spawn_rate")),
      cavern_spawn_rate_(spawn_rate(settings, "cavern_spawn_rate")),
      shape_(np_nest, terrain.seed()) {
    fire_ = {id_or_air(content, "ostervane:stone_scorched"),
             id_or_air(content, "ostervane:soil_scorched"),
             id_or_air(content, "default:goldblock"),
             id_or_air(content, "ostervane:bone_pile_scorched"),
             std::string(fire_dragon),
             1};
    ice_ = {id_or_air(content, "ostervane:stone_frozen"),
            id_or_air(content, "ostervane:soil_frozen"),
            id_or_air(content, "default:steelblock"),
            id_or_air(content, "ostervane:bone_pile_frozen"),
            std::string(ice_dragon),
            2};
}

void Ostervane::register_nests() {
    auto nests = std::make_shared<Nests>(*this);
    // Ordered once every package has ordered its own chunk work, so that the carving comes after the
    // villages' and sees the land that they shaped and built on, as later callbacks see the nest.
    schedule.on_loaded.add([this, nests] {
        terrain.add_chunk_work([nests](const Area& chunk) { return nests->order_chunk(chunk); });
    });
    for (const std::string_view dragon : {fire_dragon, ice_dragon}) {
        framework.spawning.register_on_spawn(std::string(dragon), [](pollimar::Creature& creature, Pos pos) {
            if (auto* spawned = dynamic_cast<Dragon*>(&creature)) {
                spawned->nest_pos = pos.center();
                spawned->memorize("nest_pos", pos);
            }
        });
    }
}

/// One chunk's home, carved in its making from what was drawn as it was ordered.
class Nests::Work : public ChunkWork {
public:
    Work(Nests& nests, Attempt attempt) : nests_(nests), attempt_(attempt) {}

    void run(NewChunk& chunk) override { carving_ = nests_.carve(chunk, attempt_); }
    void joined(const Chunk& chunk) override {
        (void)chunk;
        nests_.joined(carving_);
    }

private:
    Nests& nests_;
    Attempt attempt_;
    Carving carving_;
};

void Nests::make_tables() {
    ContentId most = 0;
    for (const NodeDef* node : content.nodes()) {
        most = std::max(most, node->id);
    }
    open_.assign(static_cast<std::size_t>(most) + 1, 0);
    for (std::size_t id = 0; id < open_.size(); ++id) {
        open_[id] = package_.framework.nodes.get_node_def(static_cast<ContentId>(id)).walkable ? 0 : 1;
    }
}

std::shared_ptr<ChunkWork> Nests::order_chunk(const Area& chunk) {
    std::optional<Attempt> attempt = draw_attempt(chunk);
    if (!attempt) {
        return nullptr;
    }
    // By the first chunk, every node is registered.
    if (open_.empty()) {
        make_tables();
    }
    // What made land hangs over the chunk, such as the crowns of its neighbours' trees, is left to joining,
    // which lays it into the air over the home: whether a neighbour joined before the chunk was ordered or
    // while it was made depends on the workers, and the home must not.
    return std::make_shared<Work>(*this, *attempt);
}

std::optional<Nests::Attempt> Nests::draw_attempt(const Area& chunk) {
    Attempt attempt{};
    if (nest_spawning_ && random.integer(1, nest_spawn_rate_) == 1) {
        attempt.shape = Attempt::Shape::nest;
    } else if (cavern_spawning_ && random.integer(1, cavern_spawn_rate_) == 1 && chunk.max.y < 0) {
        attempt.shape = Attempt::Shape::cavern;
    } else {
        return std::nullopt;
    }
    // Drawn one after the other, high half first.
    const std::uint64_t high = random.next();
    attempt.seed = high << 32 | random.next();
    return attempt;
}

Nests::Carving Nests::carve(NewChunk& made, const Attempt& attempt) const {
    const Area& area = made.chunk.area;
    VoxelBuffer& voxels = made.voxels;
    const Pos center{floor_div(area.min.x + area.max.x, 2), floor_div(area.min.y + area.max.y, 2),
                     floor_div(area.min.z + area.max.z, 2)};
    Random random(attempt.seed);
    Carving carving;
    if (attempt.shape == Attempt::Shape::nest) {
        const std::optional<double> ground = ground_estimate(voxels, area);
        if (!ground || *ground <= lowest_ground) {
            return carving;
        }
        double test_y = *ground;
        if (const std::vector<int>& heights = made.chunk.height_map;
            heights.size() >= 2 && heights[heights.size() / 2 - 1] != Chunk::no_ground) {
            test_y = heights[heights.size() / 2 - 1];
        }
        const Kind* kind = kind_at({center.x, static_cast<int>(std::floor(test_y)), center.z});
        if (!kind) {
            return carving;
        }
        const std::optional<Pos> surface = find_surface(voxels, area, center);
        if (!surface) {
            return carving;
        }
        const VoxelBuffer as_made = copy_of(voxels, area);
        generate_dragon_nest(voxels, area, *surface, *kind, random);
        carving.by_liquids = hold_back_by_liquids(voxels, as_made, area);
        carving.home = Home{kind, *surface, center};
    } else {
        const Kind* kind = kind_at(center);
        if (!kind) {
            return carving;
        }
        const VoxelBuffer as_made = copy_of(voxels, area);
        generate_dragon_cavern(voxels, area, center, *kind, random);
        carving.by_liquids = hold_back_by_liquids(voxels, as_made, area);
        carving.home = Home{kind, center, center};
    }
    return carving;
}

void Nests::joined(const Carving& carving) {
    if (!carving.by_liquids.empty()) {
        Pos low = carving.by_liquids.front().first;
        Pos high = low;
        for (const auto& [pos, voxel] : carving.by_liquids) {
            low = {std::min(low.x, pos.x), std::min(low.y, pos.y), std::min(low.z, pos.z)};
            high = {std::max(high.x, pos.x), std::max(high.y, pos.y), std::max(high.z, pos.z)};
        }
        // "ignore" everywhere else, which writes nothing.
        VoxelBuffer changes({low, high});
        for (const auto& [pos, voxel] : carving.by_liquids) {
            changes.set(pos, voxel.id, voxel.param2);
        }
        world.write_buffer(changes);
    }
    if (carving.home) {
        schedule.after(marker_delay_seconds, [this, home = *carving.home] { settle(home); });
    }
}

std::vector<std::pair<Pos, Voxel>> Nests::hold_back_by_liquids(VoxelBuffer& voxels,
                                                               const VoxelBuffer& as_made,
                                                               const Area& chunk) const {
    // New land's liquids lie still as they were made; the carving's changes beside them reach the live map
    // as the chunk joins, as writes that wake them would. A change on the chunk's face may lie beside the
    // liquid of a neighbour made already, which the buffer does not hold.
    const auto is_liquid = [&](ContentId id) { return id != ignore_id && content.flags(id).liquid; };
    const auto was_liquid = [&](Pos pos) {
        return is_liquid(chunk.contains(pos) ? as_made.get(pos).id : voxels.get(pos).id);
    };
    std::vector<std::pair<Pos, Voxel>> held;
    for (int z = chunk.min.z; z <= chunk.max.z; ++z) {
        for (int y = chunk.min.y; y <= chunk.max.y; ++y) {
            int index = voxels.index({chunk.min.x, y, z});
            int before = as_made.index({chunk.min.x, y, z});
            for (int x = chunk.min.x; x <= chunk.max.x; ++x, ++index, ++before) {
                const Voxel carved = voxels[index];
                const Voxel made = as_made[before];
                if (carved.id == made.id && carved.param2 == made.param2) {
                    continue;
                }
                const Pos pos{x, y, z};
                const bool on_face = x == chunk.min.x || x == chunk.max.x || y == chunk.min.y ||
                                     y == chunk.max.y || z == chunk.min.z || z == chunk.max.z;
                if (on_face || is_liquid(made.id) || is_liquid(carved.id) ||
                    std::ranges::any_of(face_directions, [&](Pos way) { return was_liquid(pos + way); })) {
                    held.emplace_back(pos, carved);
                    voxels[index] = made;
                }
            }
        }
    }
    return held;
}

const Nests::Kind* Nests::kind_at(Pos pos) const {
    const double heat = terrain.heat_at(pos);
    const double humidity = terrain.humidity_at(pos);
    if (is_cold_biome(heat, humidity)) {
        return &ice_;
    }
    return is_warm_biome(heat, humidity) ? &fire_ : nullptr;
}

std::optional<double> Nests::ground_estimate(const VoxelBuffer& voxels, const Area& chunk) const {
    double sum = 0;
    int columns = 0;
    const auto is_open = [&](ContentId id) { return id < open_.size() && open_[id] != 0; };
    for (int z = chunk.min.z + estimate_spacing; z <= chunk.max.z - estimate_spacing + 1;
         z += estimate_spacing) {
        for (int x = chunk.min.x + estimate_spacing; x <= chunk.max.x - estimate_spacing + 1;
             x += estimate_spacing) {
            for (int y = chunk.min.y; y <= chunk.max.y; ++y) {
                if (is_open(voxels.get({x, y, z}).id)) {
                    sum += y;
                    ++columns;
                    break;
                }
            }
        }
    }
    return columns > 0 ? std::optional(sum / columns) : std::nullopt;
}

std::optional<Pos> Nests::find_surface(const VoxelBuffer& voxels, const Area& chunk, Pos center) {
    const int lowest = std::max(lowest_surface, chunk.min.y + surface_above_floor);
    for (int y = chunk.max.y; y >= lowest; --y) {
        const Pos pos = center.with_y(y);
        if (voxels.get(pos).id != air_id) {
            return std::nullopt;
        }
        const ContentId below = voxels.get(pos.below()).id;
        if (below != air_id && below != ignore_id) {
            return pos;
        }
    }
    return std::nullopt;
}

void Nests::generate_dragon_nest(VoxelBuffer& voxels, const Area& chunk, Pos center, const Kind& kind,
                                 Random& random) const {
    const int loot_one_in = draw_loot_chance(random);
    // Nothing is shaped where even the largest noise leaves every bound of the bowl, the base and the ring
    // behind: no nearer across than 19 + 0.77 r, nor higher or lower than where h + 0.77 h reaches that.
    const double largest_d_cut = 0.77 * (noise_reach(np_nest) + 1) * 7.88;
    const ShapedPart shaped(shape_, around(chunk, center, 19 + largest_d_cut, (19 + largest_d_cut) / 1.77),
                            7.88);
    const int stride = voxels.y_stride();
    const Vec3 middle = center.center();
    // z, then y, then x, as the noise runs: the floor that a row strews lies in the row below, which is done,
    // and pillars rise into rows to come, which shape them again.
    for (int z = chunk.min.z; z <= chunk.max.z; ++z) {
        for (int y = chunk.min.y; y <= chunk.max.y; ++y) {
            int index = voxels.index({chunk.min.x, y, z});
            const double h = std::abs(y - center.y);
            const double rise = y - center.y;
            for (int x = chunk.min.x; x <= chunk.max.x; ++x, ++index) {
                Voxel& voxel = voxels[index];
                const Pos pos{x, y, z};
                const double d = distance(pos, middle) - (shaped.radius(pos) - h) * 0.77;
                if (d < 15 - 0.66 * h) {
                    const double bound = 4 + 2 * rise;
                    if (d > bound) {
                        set_id(voxel, kind.stone);
                    } else if (d < bound && voxel.id != kind.stone) {
                        set_id(voxel, air_id);
                    }
                }
                if (d < 15 - 0.33 * h && d > 4 + 1.5 * rise && y < center.y) {
                    set_id(voxel, kind.stone);
                }
                if (13 - 0.66 * h < d && d < 19 - 0.66 * h && voxel.id != air_id &&
                    random.integer(1, soil_one_in) == 1) {
                    set_id(voxel, kind.soil);
                }
                const bool on_floor = y > chunk.min.y && voxels[index - stride].id == kind.stone;
                if (on_floor && voxel.id == air_id) {
                    strew(voxel, kind, loot_one_in, random);
                }
                if (on_floor && voxel.id == air_id && random.integer(1, pillar_one_in) == 1) {
                    const int top = std::min(y + random.integer(4, 6), chunk.max.y);
                    for (int pillar = y - 1; pillar <= top; ++pillar) {
                        set_id(voxels[index + (pillar - y) * stride], kind.stone);
                    }
                }
            }
        }
    }
}

void Nests::generate_dragon_cavern(VoxelBuffer& voxels, const Area& chunk, Pos center, const Kind& kind,
                                   Random& random) const {
    const int loot_one_in = draw_loot_chance(random);
    // The shell reaches no farther than 37 + r across, and up and down only while h + 0.06 h² stays below
    // that.
    const double widest = 37 + (noise_reach(np_nest) + 1) * 3.33;
    double tallest = 0;
    while (tallest + 0.06 * tallest * tallest < widest) {
        ++tallest;
    }
    const ShapedPart shaped(shape_, around(chunk, center, widest, tallest), 3.33);
    const int stride = voxels.y_stride();
    const Vec3 middle = center.center();
    for (int z = chunk.min.z; z <= chunk.max.z; ++z) {
        for (int y = chunk.min.y; y <= chunk.max.y; ++y) {
            int index = voxels.index({chunk.min.x, y, z});
            const double h = std::abs(y - center.y);
            const double k = (0.15 * h) * (0.4 * h);
            for (int x = chunk.min.x; x <= chunk.max.x; ++x, ++index) {
                Voxel& voxel = voxels[index];
                const Pos pos{x, y, z};
                const double d = distance(pos, middle) - shaped.radius(pos);
                if (d < 33 + (4 - k)) {
                    set_id(voxel, d < 29 + (4 - k) ? air_id : kind.stone);
                }
                const bool above_air = y > chunk.min.y && voxels[index - stride].id == air_id;
                if (y > center.y && voxel.id == kind.stone && above_air &&
                    random.integer(1, stalactite_of) <= kind.stalactite_chance) {
                    const int length = random.integer(3, 6);
                    for (int drip = 1; drip <= length && y - drip >= chunk.min.y; ++drip) {
                        set_id(voxels[index - drip * stride], kind.stone);
                    }
                }
                const bool on_floor = y > chunk.min.y && voxels[index - stride].id == kind.stone;
                if (on_floor && voxel.id == air_id) {
                    strew(voxel, kind, loot_one_in, random);
                }
            }
        }
    }
}

void Nests::settle(const Home& home) {
    package_.framework.spawning.place_marker(home.marker, home.kind->dragon, 0);
    if (Player* player = get_nearest_player(home.chunk_center.center());
        player && package_.hooks.unlock_chapter) {
        package_.hooks.unlock_chapter(*player, "dragons");
    }
}

Player* Nests::get_nearest_player(Vec3 pos) const {
    Player* nearest = nullptr;
    double best = 0;
    for (Player* player : players.all()) {
        const double away = distance(player->position(), pos);
        if (!nearest || away < best) {
            nearest = player;
            best = away;
        }
    }
    return nearest;
}

}  // namespace tessalune::ostervane
