#include "mods/tarrowfold/siting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

namespace tessalune::tarrowfold {
namespace {

constexpr int block_side = 80;  // nodes
/// Below this the siting noise is deep water.
constexpr double deep_water = -0.3;
/// The lone houses of how many chunks on each side a chunk looks at.
constexpr int house_radius = 2;  // chunks

struct Centre {
    int x, z;
};

/// The first three draws of a block: whether it is a candidate at all, and where its centre would lie. The
/// source goes on from there.
struct BlockDraws {
    Random source;
    int chance;
    Centre centre;

    bool is_candidate(const Noise& siting_noise, const Configuration& config) const {
        return chance <= config.VILLAGE_CHANCE && siting_noise.at(centre.x, centre.z) >= deep_water;
    }
};

BlockDraws draw_block(int x, int z, const SitingContext& context) {
    Random source = seeded_source(block_seed(context.wseed, x, z));
    const int chance = source.integer(1, 400);
    const int centre_x = source.integer(x, x + block_side - 1);
    const int centre_z = source.integer(z, z + block_side - 1);
    return {source, chance, {centre_x, centre_z}};
}

/// Villages take the height of their size until the land decides.
int provisional_height(int size, int drawn) {
    if (size >= 40) {
        return 1;
    }
    if (size >= 30) {
        return 40 - drawn;
    }
    if (size >= 25) {
        return 35 - drawn;
    }
    return drawn;
}

/// The first of the building's village types that has a record.
std::optional<std::string> lone_house_type(const CatalogueBuilding& building, const VillageDesign& design) {
    for (const std::string& type : building.village_types) {
        if (type != "single" && design.village_type(type)) {
            return type;
        }
    }
    return std::nullopt;
}

bool has_no_size(const std::optional<ChosenBuilding>& chosen) {
    return !chosen || chosen->sizex <= 0 || chosen->sizez <= 0;
}

/// The village of a block, drawn.
std::optional<VillageRecord> draw_village_at(int x, int z, const Noise& siting_noise,
                                             const SitingContext& context) {
    const Configuration& config = context.config;
    const int step = std::max(config.VILLAGE_CHECK_COUNT, 1);
    if (floor_mod(floor_div(x, block_side), step) != 0 || floor_mod(floor_div(z, block_side), step) != 0) {
        return std::nullopt;
    }
    // A candidate gives way to any candidate beside it in its row and to those in the two rows below it.
    const int radius = config.VILLAGE_CHECK_RADIUS;
    for (int i = -radius; i <= radius; i += step) {
        for (int k = -radius; k <= 0; k += step) {
            if ((i != 0 || k != 0) && draw_block(x + block_side * i, z + block_side * k, context)
                                          .is_candidate(siting_noise, config)) {
                return std::nullopt;
            }
        }
    }

    BlockDraws own = draw_block(x, z, context);
    if (!own.is_candidate(siting_noise, config)) {
        return std::nullopt;
    }
    Random& source = own.source;
    const std::vector<std::string>& types = context.design.village_types();
    if (types.empty()) {
        return std::nullopt;
    }
    std::string type = types[source.integer(1, static_cast<int>(types.size())) - 1];
    if (context.village_counter < 1 && context.is_cottages_installed && !config.FIRST_VILLAGE_TYPE.empty()) {
        type = config.FIRST_VILLAGE_TYPE;
    }
    const VillageType& record = context.design.village_type_or_default(type);
    const int size = source.integer(record.min, record.max);
    const int drawn = source.integer(1, 5);
    return VillageRecord{
        .vx = own.centre.x,
        .vz = own.centre.z,
        .vs = size,
        .vh = provisional_height(size, drawn),
        .village_type = type,
    };
}

/// The lone house of a chunk, drawn, before the table is asked for its height.
std::optional<VillageRecord> draw_house_at(Pos corner, int side, const SitingContext& context) {
    Random source = seeded_source(block_seed(context.wseed, corner.x, corner.z));
    if (source.integer(1, std::max(context.config.INVERSE_HOUSE_DENSITY, 1)) > 1) {
        return std::nullopt;
    }
    const int orientation = source.integer(0, 3);
    const std::vector<PlotEntry> no_plots;
    std::optional<ChosenBuilding> chosen =
        context.design.choose_building(no_plots, source, orientation, "single");
    if (has_no_size(chosen)) {
        context.log.print(DEBUG_LEVEL_INFO, context.translate("FAILURE to generate a building."));
        chosen = context.design.choose_building(no_plots, source, orientation, "velm");
    }
    if (has_no_size(chosen)) {
        return std::nullopt;
    }
    const std::optional<CatalogueBuilding> building = context.design.building(chosen->number);
    const std::optional<std::string> type =
        building ? lone_house_type(*building, context.design) : std::nullopt;
    if (!type) {
        return std::nullopt;
    }

    // The house and the flat land in front of it.
    const int rotation = chosen->rotation;
    const int size_x = chosen->sizex;
    const int size_z = chosen->sizez;
    const bool is_sideways = rotation % 2 == 1;
    const int extent_x = is_sideways ? size_x + size_x / 2 : size_x;
    const int extent_z = is_sideways ? size_z : size_z + size_z / 2;
    const int blend_radius = (std::max(extent_x, extent_z) + 16) / 2 + 2;
    const int centre_x = source.integer(corner.x, corner.x + side - 1);
    const int centre_z = source.integer(corner.z, corner.z + side - 1);
    const int flat_x = centre_x - (extent_x + 1) / 2;
    const int flat_z = centre_z - (extent_z + 1) / 2;
    int house_x = flat_x;
    int house_z = flat_z;
    if (rotation == 1) {
        house_x += size_x / 2;
    } else if (rotation == 0) {
        house_z += size_z / 2;
    }

    VillageRecord house{
        .vx = centre_x,
        .vz = centre_z,
        .vs = blend_radius,
        .vh = 10,
        .village_type = *type,
        .is_single_house = true,
    };
    house.to_add_data.bpos.push_back({
        .x = house_x,
        .y = house.vh,
        .z = house_z,
        .btype = chosen->number,
        .bsizex = size_x,
        .bsizez = size_z,
        .brotate = rotation,
        .mirror = chosen->mirror,
        .o = orientation,
        .road_nr = 0,
        .side = 1,
    });
    return house;
}

}  // namespace

std::optional<VillageRecord> villages_at_point(int x, int z, const Noise& siting_noise,
                                               const SitingContext& context) {
    return context.memo ? context.memo->village_at(x, z, siting_noise, context)
                        : draw_village_at(x, z, siting_noise, context);
}

std::vector<VillageRecord> villages_in_mapchunk(Pos corner, int side, const SitingContext& context) {
    if (context.memo) {
        context.memo->forget_if_full();
    }
    const Noise siting_noise(siting_noise_params(), context.world_seed);
    std::vector<VillageRecord> found;
    const int radius = context.config.VILLAGE_CHECK_RADIUS;
    for (int i = -radius; i <= radius; ++i) {
        for (int k = -radius; k <= radius; ++k) {
            if (std::optional<VillageRecord> village =
                    villages_at_point(corner.x + i * side, corner.z + k * side, siting_noise, context)) {
                found.push_back(std::move(*village));
            }
        }
    }
    return found;
}

namespace {

/// A lone house takes the height that the table holds for it.
void take_stored_height(VillageRecord& house, const SitingContext& context) {
    if (const auto stored = context.villages.find(house.id());
        stored != context.villages.end() && stored->second.optimal_height) {
        house.optimal_height = stored->second.optimal_height;
        house.vh = *stored->second.optimal_height;
        house.artificial_snow = stored->second.artificial_snow;
        house.to_add_data.bpos.front().y = house.vh;
    }
}

}  // namespace

std::optional<VillageRecord> house_in_one_mapchunk(Pos corner, int side, const SitingContext& context) {
    std::optional<VillageRecord> house =
        context.memo ? context.memo->house_at(corner, side, context) : draw_house_at(corner, side, context);
    if (house) {
        take_stored_height(*house, context);
    }
    return house;
}

void SitingMemo::forget_if_full() {
    if (size() >= most_places) {
        villages_.clear();
        houses_.clear();
    }
}

const std::optional<VillageRecord>& SitingMemo::village_at(int x, int z, const Noise& siting_noise,
                                                           const SitingContext& context) {
    const Pos place{x, context.village_counter < 1 ? 1 : 0, z};
    auto found = villages_.find(place);
    if (found == villages_.end()) {
        found = villages_.emplace(place, draw_village_at(x, z, siting_noise, context)).first;
    }
    return found->second;
}

const std::optional<VillageRecord>& SitingMemo::house_at(Pos corner, int side, const SitingContext& context) {
    const Pos place{corner.x, side, corner.z};
    auto found = houses_.find(place);
    if (found == houses_.end()) {
        found = houses_.emplace(place, draw_house_at(corner, side, context)).first;
    }
    return found->second;
}

namespace {

/// The five points of a lone house that a village's blend ring may not hold: its centre, then the corners of
/// its plot.
using HousePoints = std::array<std::pair<int, int>, 5>;

HousePoints house_points(const VillageRecord& house) {
    const PlotEntry& plot = house.to_add_data.bpos.front();
    return {{
        {house.vx, house.vz},
        {plot.x, plot.z},
        {plot.x + plot.bsizex, plot.z},
        {plot.x + plot.bsizex, plot.z + plot.bsizez},
        {plot.x, plot.z + plot.bsizez},
    }};
}

/// What the intersection test finds of a house against one other record.
struct Judgement {
    bool is_too_close = false;
    /// By either rule.
    bool is_refused = false;
};

/// Both rules of the intersection test for one other record.
Judgement judge_against(const VillageRecord& other, const VillageRecord& house, const HousePoints& points,
                        const VillageNoise& noise, const SitingContext& context) {
    Judgement judgement;
    if (other.vx == house.vx && other.vz == house.vz) {
        return judgement;
    }
    const bool says = context.log.is_shown(DEBUG_LEVEL_WARNING);
    const double distance = std::hypot(house.vx - other.vx, house.vz - other.vz);
    if (distance < 1.1 * (house.vs + other.vs)) {
        judgement = {.is_too_close = true, .is_refused = true};
        if (says) {
            context.log.print(DEBUG_LEVEL_WARNING,
                              fmt::format("DROPPING house at {}:{} because it is too close to {}:{}",
                                          house.vx, house.vz, other.vx, other.vz));
        }
    }
    if (!other.is_single_house && std::ranges::any_of(points, [&](const auto& point) {
            return noise.inside_village_terrain_blend_area(point.first, point.second, other);
        })) {
        judgement.is_refused = true;
        if (says) {
            context.log.print(DEBUG_LEVEL_WARNING,
                              fmt::format("DROPPING house at {}:{} due to intersection with village at {}",
                                          house.vx, house.vz, other.id()));
        }
    }
    return judgement;
}

}  // namespace

void house_in_mapchunk_mark_intersection(const std::vector<VillageRecord*>& others, VillageRecord& house,
                                         const VillageNoise& noise, const SitingContext& context) {
    if (house.to_add_data.bpos.empty()) {
        house.areas_intersect = true;
        return;
    }
    const HousePoints points = house_points(house);
    for (VillageRecord* other : others) {
        const Judgement judgement = judge_against(*other, house, points, noise, context);
        house.areas_intersect = house.areas_intersect || judgement.is_refused;
        if (judgement.is_too_close && other->is_single_house) {
            other->areas_intersect = true;
        }
    }
}

std::vector<VillageRecord> houses_in_mapchunk(Pos corner, int side, const SitingContext& context) {
    const VillageNoise noise(context.world_seed);
    const Noise siting_noise(siting_noise_params(), context.world_seed);

    // Every chunk near enough to judge a candidate by, each sited once. A stored village stands in for its
    // candidate, as it is: the first village of a world is of a type, and a size, that its block sites no
    // more once it is stored. The test reads no heights, so the candidates are judged as drawn.
    struct Sited {
        const VillageRecord* village = nullptr;
        const VillageRecord* house = nullptr;
    };
    // What is drawn for this call alone, where no memo keeps it.
    std::deque<VillageRecord> drawn;
    const auto held = [&](const std::optional<VillageRecord>& record) -> const VillageRecord* {
        return record ? &*record : nullptr;
    };
    const auto hold = [&](std::optional<VillageRecord> record) -> const VillageRecord* {
        return record ? &drawn.emplace_back(std::move(*record)) : nullptr;
    };
    if (context.memo) {
        context.memo->forget_if_full();
    }
    const int village_radius = context.config.VILLAGE_CHECK_RADIUS;
    const int reach = house_radius + std::max(house_radius, village_radius);
    const int across = 2 * reach + 1;
    std::vector<Sited> sited(static_cast<std::size_t>(across * across));
    const auto at = [&](int i, int k) -> Sited& {
        return sited[static_cast<std::size_t>((i + reach) * across + k + reach)];
    };
    // Only this chunk's own villages can be the world's first, since it stores them all; those farther out
    // are stored later, as what they are, and are judged so here.
    SitingContext later = context;
    later.village_counter = std::max(context.village_counter, 1);
    for (int i = -reach; i <= reach; ++i) {
        for (int k = -reach; k <= reach; ++k) {
            const Pos chunk = corner.offset(i * side, 0, k * side);
            Sited& here = at(i, k);
            const bool is_listed_here = std::abs(i) <= village_radius && std::abs(k) <= village_radius;
            const SitingContext& siting = is_listed_here ? context : later;
            const VillageRecord* candidate =
                context.memo ? held(context.memo->village_at(chunk.x, chunk.z, siting_noise, siting))
                             : hold(draw_village_at(chunk.x, chunk.z, siting_noise, siting));
            if (candidate) {
                const auto stored = context.villages.find(candidate->id());
                here.village = stored != context.villages.end() ? &stored->second : candidate;
            }
            if (std::abs(i) <= 2 * house_radius && std::abs(k) <= 2 * house_radius) {
                here.house = context.memo ? held(context.memo->house_at(chunk, side, context))
                                          : hold(draw_house_at(chunk, side, context));
            }
        }
    }

    const int half = (side + 1) / 2;
    std::vector<VillageRecord> kept;
    for (int i = -house_radius; i <= house_radius; ++i) {
        for (int k = -house_radius; k <= house_radius; ++k) {
            const VillageRecord* candidate = at(i, k).house;
            if (!candidate) {
                continue;
            }
            const bool is_near = candidate->vx > corner.x - half && candidate->vx < corner.x + side + half &&
                                 candidate->vz > corner.z - half && candidate->vz < corner.z + side + half;
            // Its own chunk's neighbourhood: the villages, then the other candidates. What the test would
            // mark on another candidate is not kept, so that one judgement does not sway another: each
            // candidate is marked in its own turn, the rule being symmetric.
            bool is_refused = candidate->to_add_data.bpos.empty();
            if (!is_refused) {
                const HousePoints points = house_points(*candidate);
                for (int di = -village_radius; di <= village_radius; ++di) {
                    for (int dk = -village_radius; dk <= village_radius; ++dk) {
                        if (const VillageRecord* village = at(i + di, k + dk).village) {
                            is_refused |=
                                judge_against(*village, *candidate, points, noise, context).is_refused;
                        }
                    }
                }
                for (int di = -house_radius; di <= house_radius; ++di) {
                    for (int dk = -house_radius; dk <= house_radius; ++dk) {
                        if (const VillageRecord* house = at(i + di, k + dk).house) {
                            is_refused |=
                                judge_against(*house, *candidate, points, noise, context).is_refused;
                        }
                    }
                }
            }
            if (is_refused || !is_near) {
                continue;
            }
            VillageRecord& house = kept.emplace_back(*candidate);
            take_stored_height(house, context);
            if (context.log.is_shown(DEBUG_LEVEL_WARNING)) {
                context.log.print(
                    DEBUG_LEVEL_WARNING,
                    fmt::format("{} {} {} {}:{}.", context.translate("adding SINGLE HOUSE of type"),
                                house.village_type, context.translate("to map at"), house.vx, house.vz));
            }
        }
    }
    return kept;
}

}  // namespace tessalune::tarrowfold
