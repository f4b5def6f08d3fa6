#include "mods/tarrowfold/village_pipeline.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>
#include <unordered_set>

#include "engine/terrain/terrain.h"
#include "mods/tarrowfold/inhabitant_analysis.h"
#include "mods/tarrowfold/layout.h"
#include "mods/tarrowfold/shell_changes.h"
#include "mods/tarrowfold/siting.h"
#include "mods/tarrowfold/tarrowfold.h"

namespace tessalune::tarrowfold {
namespace {

/// The lowest chunk that may hold a village.
constexpr int lowest_chunk = -32;
/// The flat generator's ground.
constexpr int flat_ground = 8;
/// Where the first chunk of a small village finds too few border columns of its own.
constexpr int few_samples = 5;
/// How many points of the blend ring's edge the land's own height is read at, then.
constexpr int edge_samples = 32;
/// How wide the strips of the shell are whose cave holes are mended.
constexpr int shell_repair_width = 16;

/// The sides of the working area that are shell, each a box over the area's whole height.
std::vector<Area> shell_strips(const Area& working) {
    const Pos& low = working.min;
    const Pos& high = working.max;
    const int w = shell_repair_width;
    return {
        {{low.x, low.y, low.z}, {low.x + w, high.y, high.z}},
        {{high.x - w, low.y, low.z}, {high.x, high.y, high.z}},
        {{low.x + w, low.y, low.z}, {high.x - w, high.y, low.z + w}},
        {{low.x + w, low.y, high.z - w}, {high.x - w, high.y, high.z}},
    };
}

/// The strips seven nodes wide along the chunk's borders, where soil slides under the generator "v6".
std::vector<Area> mudflow_strips(const Area& chunk) {
    const Pos& low = chunk.min;
    const Pos& high = chunk.max;
    return {
        {{low.x - 3, low.y, low.z - 3}, {low.x + 3, high.y, high.z + 3}},
        {{high.x - 3, low.y, low.z - 3}, {high.x + 3, high.y, high.z + 3}},
        {{low.x - 3, low.y, low.z - 3}, {high.x + 3, high.y, low.z + 3}},
        {{low.x - 3, low.y, high.z - 3}, {high.x + 3, high.y, high.z + 3}},
    };
}

/// The smallest area that holds every one of the places.
Area bounds_of(const std::vector<std::pair<Pos, Voxel>>& voxels) {
    Area bounds{voxels.front().first, voxels.front().first};
    for (const auto& [pos, voxel] : voxels) {
        bounds.min = {std::min(bounds.min.x, pos.x), std::min(bounds.min.y, pos.y),
                      std::min(bounds.min.z, pos.z)};
        bounds.max = {std::max(bounds.max.x, pos.x), std::max(bounds.max.y, pos.y),
                      std::max(bounds.max.z, pos.z)};
    }
    return bounds;
}

std::vector<Pos> inside(const std::vector<Pos>& positions, const Area& chunk) {
    std::vector<Pos> kept;
    std::copy_if(positions.begin(), positions.end(), std::back_inserter(kept),
                 [&](Pos pos) { return chunk.contains(pos); });
    return kept;
}

}  // namespace

/// What the after-place work of one chunk reads: its villages, and what placement left to do in the map.
struct VillagePipeline::Run {
    const std::vector<VillageRecord*>& villages;
    Area chunk;
    /// By village, in list order.
    std::vector<plandrel::ExtraCalls> extra_calls;
};

/// What a chunk's work draws from and writes with; each set serves one chunk at a time.
struct VillagePipeline::Tools {
    Tools(const VillagePipeline& pipeline, const Tarrowfold& package)
        : ground(package.content, pipeline.ground_known_),
          trees(package.content, random, package.log, pipeline.realtest_saplings_),
          shaping(pipeline.ground_ids_, ground, pipeline.trunks_, trees, random, Terrain::water_level,
                  package.config.ENABLE_TERRAIN_BLEND,
                  [&terrain = package.terrain](int x, int z) { return terrain.ground_level(x, z); }) {}

    Random random{0};
    GroundTest ground;
    TreeGrowing trees;
    TerrainShaping shaping;
};

/// One chunk's villages, placed in its making from copies of their records taken as it was ordered.
class VillagePipeline::Work : public ChunkWork {
public:
    Work(VillagePipeline& pipeline, const Area& chunk) : pipeline(pipeline), chunk(chunk) {}

    void run(NewChunk& made) override {
        // Copied here, on the worker, from records that nobody changes.
        copies.reserve(snapshots.size());
        for (const std::shared_ptr<const VillageRecord>& snapshot : snapshots) {
            copies.push_back(*snapshot);
        }
        snapshots.clear();
        pipeline.place_villages_via_voxelmanip(*this, made);
        keep_what_joining_reads();
    }
    void joined(const Chunk& made) override { pipeline.finish_joined(*this, made); }

    /// Joining reads of the copies only what placing found, and the game's thread should not be the one to
    /// let the rest go.
    void keep_what_joining_reads() {
        for (VillageRecord& copy : copies) {
            VillageRecord found{.anz_buildings = copy.anz_buildings};
            found.to_add_data.replacements = std::move(copy.to_add_data.replacements);
            found.to_add_data.bpos.resize(copy.to_add_data.bpos.size());
            for (std::size_t plot = 0; plot < found.to_add_data.bpos.size(); ++plot) {
                found.to_add_data.bpos[plot].beds = std::move(copy.to_add_data.bpos[plot].beds);
                found.to_add_data.bpos[plot].workplaces = std::move(copy.to_add_data.bpos[plot].workplaces);
            }
            copy = std::move(found);
        }
    }

    VillagePipeline& pipeline;
    Area chunk;
    /// The ids of the stored records, and snapshots of them as the chunk was ordered, in list order.
    std::vector<std::string> ids;
    std::vector<std::shared_ptr<const VillageRecord>> snapshots;
    /// Made from the snapshots in the chunk's making: what placing changes.
    std::vector<VillageRecord> copies;
    std::vector<VillageGround> grounds;
    plandrel::ContentIdTable cid;
    ContentId dirt_road = ignore_id;
    /// What made land was to hang over the working area as the chunk was ordered: that over the chunk is
    /// the work's to place, that over the shell only shows which trees the shaping cuts go whole.
    struct Overhang {
        Pos pos;
        ContentId id;
        std::uint8_t param2;
    };
    std::vector<Overhang> pending;
    /// Found in the making: by village, in list order.
    std::vector<plandrel::ExtraCalls> extra_calls;
    /// The pending overhangs of the shell that went with a tree the shaping cut.
    std::vector<Pos> taken_back;
    std::int64_t worker_microseconds = 0;
    /// The making's steps and how long each took, logged as the chunk joins: a worker keeps no log lines of
    /// its own, so that a chunk's lines come together and on the game thread.
    std::vector<std::pair<std::string_view, std::int64_t>> steps;
    /// On the game thread as the chunk was ordered.
    std::int64_t ordering_microseconds = 0;
};

/// Appends each entry of `placed` whose place `stored` lacks; whether it added any.
template <class Entry>
bool add_missing(std::vector<Entry>& stored, const std::vector<Entry>& placed) {
    bool added = false;
    for (const Entry& entry : placed) {
        if (std::ranges::none_of(stored, [&](const Entry& had) { return had.pos == entry.pos; })) {
            stored.push_back(entry);
            added = true;
        }
    }
    return added;
}

void merge_placed_on_plot(PlotEntry& stored, const PlotEntry& placed, const Building* building) {
    const bool added_beds = add_missing(stored.beds, placed.beds);
    const bool added_workplaces = add_missing(stored.workplaces, placed.workplaces);
    if (!added_beds && !added_workplaces) {
        return;
    }
    // Chunks join in any order, and each places what lies in it: the lists follow the building, each bed by
    // its number in the building's list of beds, each workplace by the building's own scan of its markers.
    // What the building does not hold follows by place.
    std::map<Pos, int> bed_numbers;
    std::map<Pos, int> workplace_numbers;
    if (building) {
        const village_records::BuildingFrame frame = building->frame();
        const auto on_plot = [&](Pos cell) {
            return village_records::transform_coordinates({cell.x, cell.y, cell.z}, stored, frame).pos;
        };
        int number = 0;
        for (const village_records::BedEntry& bed : building->data.bed_list) {
            bed_numbers.emplace(on_plot(bed.pos.offset(1, 1, 1)), ++number);
        }
        if (stored.workplaces.size() > 1) {
            number = 0;
            for (const BuildingPosition& marker :
                 analyze_building_for_mobs_search_nodes(building->data, workplace_marker)) {
                workplace_numbers.emplace(on_plot({marker.x, marker.y, marker.z}), ++number);
            }
        }
    }
    const auto rank = [](const std::map<Pos, int>& numbers, Pos pos) {
        const auto found = numbers.find(pos);
        return std::pair(found == numbers.end() ? std::numeric_limits<int>::max() : found->second, pos);
    };
    for (village_records::Bed& bed : stored.beds) {
        if (const auto found = bed_numbers.find(bed.pos); found != bed_numbers.end() && !bed.bnr) {
            bed.bnr = found->second;
        }
    }
    std::ranges::stable_sort(stored.beds, {}, [&](const auto& bed) { return rank(bed_numbers, bed.pos); });
    std::ranges::stable_sort(stored.workplaces, {},
                             [&](const auto& place) { return rank(workplace_numbers, place.pos); });
}

std::optional<int> height_from_histogram(const std::map<int, int>& edge, const Area& working) {
    // The land's height is its ground under water or not; a column's scan down stops at 0, where the sea
    // floor lies below it.
    std::map<int, int> histogram;
    for (const auto& [height, times] : edge) {
        histogram[std::max(height, 0)] += times;
    }
    int count = 0;
    for (const auto& [height, times] : histogram) {
        count += times;
    }
    if (count == 0) {
        return std::nullopt;
    }
    std::optional<int> low;
    std::optional<int> high;
    int reference = 2;
    for (const auto& [height, times] : histogram) {
        if (height >= 2 && height >= working.min.y && !low) {
            low = height;
        }
        if (height <= working.max.y) {
            high = height;
        }
        if (const auto counted = histogram.find(reference);
            counted != histogram.end() && times > counted->second) {
            reference = height;
        }
    }
    const int h_low = low.value_or(working.max.y);
    const int h_high = high.value_or(working.min.y);
    if (h_high - h_low > 8) {
        return h_high - reference > reference - h_low ? h_high : h_low;
    }
    if (count <= few_samples) {
        return 0;
    }
    double squares = 0;
    for (const auto& [height, times] : histogram) {
        squares += double(height) * height * times;
    }
    return static_cast<int>(std::floor(std::sqrt(squares / count) + 1.5));
}

VillagePipeline::VillagePipeline(Tarrowfold& package)
    : package_(package),
      schematics_(package.packages.get<plandrel::Plandrel>()),
      ground_ids_(GroundIds::resolve(package.content, package.packages.is_installed("ethereal"))),
      plant_ids_(PlantIds::resolve(package.content, package.packages.get<plandrel::Plandrel>().replacements,
                                   package.packages.get<plandrel::Plandrel>().rules.is_realtest)),
      blend_noise_(lone_house_blend_params(), package.info.seed) {
    auto& schematics = package.packages.get<plandrel::Plandrel>();
    // The verdicts that the schematic package and the village generator share: air and "ignore" are none.
    schematics.replacements_group.node_is_ground[air_id] = false;
    schematics.replacements_group.node_is_ground[ignore_id] = false;
    ground_known_ = schematics.replacements_group.node_is_ground;
    // The saplings of the outside game's woods, where its woods are registered.
    for (const auto& [key, family] : schematics.replacements_group.wood.data) {
        if (family.size() >= 6 && family[1] == "trees:") {
            if (const NodeDef* sapling = plandrel::registered_node(package.content, family[5])) {
                realtest_saplings_.emplace(sapling->id, "trees:" + family[0]);
            }
        }
    }
    // Each wood's trunk, by which a cut tree is set again as its sapling.
    for (const auto& [key, family] : schematics.replacements_group.wood.data) {
        if (family.size() < 6) {
            continue;
        }
        const NodeDef* trunk = plandrel::registered_node(package.content, family[3]);
        const NodeDef* sapling = plandrel::registered_node(package.content, family[5]);
        if (trunk && sapling) {
            trunks_.emplace(trunk->id, sapling->id);
        }
    }
}

VillagePipeline::~VillagePipeline() = default;

std::int64_t VillagePipeline::time_elapsed(std::int64_t previous, std::string_view label) {
    const std::int64_t now = package_.clock.work_microseconds();
    package_.t_now = now;
    step_took(now - previous, label);
    return now;
}

void VillagePipeline::step_took(std::int64_t microseconds, std::string_view label) {
    times.step_microseconds[std::string(label)] += microseconds;
    chunk_steps_[std::string(label)] = microseconds;
    if (package_.village_log().is_shown(DEBUG_LEVEL_TIMING)) {
        package_.print(DEBUG_LEVEL_TIMING,
                       fmt::format("{} : {} {}", package_.intllib("TIME ELAPSED"), microseconds, label));
    }
}

SitingContext VillagePipeline::siting() const {
    // The memo holds only what the weights decide.
    package_.init_weights();
    SitingContext context = package_.siting_context();
    context.memo = &siting_memo_;
    return context;
}

std::vector<VillageRecord> VillagePipeline::villages_in_mapchunk(Pos minp, int side) const {
    return tarrowfold::villages_in_mapchunk(minp, side, siting());
}

std::deque<VillageRecord> VillagePipeline::listed_in(const Area& chunk) const {
    const Pos minp = chunk.min;
    const Configuration& config = package_.config;
    std::deque<VillageRecord> fresh;
    if (minp.y < lowest_chunk || minp.y > config.MAX_HEIGHT_TREATED) {
        return fresh;
    }
    package_.init_weights();
    const int side = chunk.max.x - minp.x + 1;
    if (config.ENABLE_VILLAGES) {
        for (VillageRecord& village : villages_in_mapchunk(minp, side)) {
            fresh.push_back(std::move(village));
        }
    }
    if (config.INVERSE_HOUSE_DENSITY > 0) {
        for (VillageRecord& house : houses_in_mapchunk(minp, side, siting())) {
            fresh.push_back(std::move(house));
        }
    }
    return fresh;
}

VillageRecord& VillagePipeline::plan_listed(VillageRecord& candidate, const Area& chunk) {
    const Configuration& config = package_.config;
    const auto stored = package_.all_villages.find(candidate.id());
    const bool is_new = stored == package_.all_villages.end();
    VillageRecord& village = is_new ? candidate : stored->second;
    if (is_new) {
        if (village.name.empty()) {
            village.name = "unknown";
        }
        generate_village(village, package_.village_noise(),
                         {config, package_.wseed, package_.design(), package_.translate});
    }
    // Decided once, from the server's general source, and kept with the record, also by a village stored
    // before such decisions were made.
    if (!village.artificial_snow && !village.is_single_house && village.vs > 15) {
        const VillageType* type = package_.design().village_type(village.village_type);
        village.artificial_snow = config.artificial_snow_probability > 0 &&
                                  package_.random.integer(1, config.artificial_snow_probability) == 1 &&
                                  !(type && type->no_snow) && ground_ids_.snow.has_value();
    }
    if (!is_new) {
        return village;
    }
    std::int64_t t = package_.clock.work_microseconds();
    village_area_get_height(village, chunk);
    t = time_elapsed(t, "get_height");
    if (package_.terrain.mg_name() == "flat") {
        village.optimal_height = flat_ground;
    }
    if (village.vh < Terrain::water_level) {
        village.optimal_height = Terrain::water_level;
    }
    if (village.optimal_height && *village.optimal_height >= Terrain::water_level &&
        *village.optimal_height != village.vh && !village.keep_house_height) {
        if (village.village_type == "tower") {
            *village.optimal_height += std::max(village.vs / 2, 2);
        }
        change_village_height(village, *village.optimal_height);
    }
    time_elapsed(t, "change_height");
    return store_new_village(village);
}

void VillagePipeline::village_area_get_height(VillageRecord& village, const Area& chunk) const {
    const Configuration& config = package_.config;
    // The world's first village lies at the height of the first, the large ones at heights by their size,
    // and the others where the land along their edge lies, whichever chunk meets them first.
    if (package_.anz_villages < 1) {
        village.optimal_height = 1;
    } else if (!village.is_single_house && village.vs >= 40) {
        village.optimal_height = 2;
    } else if (!village.is_single_house && village.vs >= 30) {
        village.optimal_height = 41 - village.vs;
    } else if (!village.is_single_house && village.vs >= 25) {
        village.optimal_height = 36 - village.vs;
    } else {
        std::map<int, int> histogram;
        sample_edge(village, histogram);
        const Area working = config.UNDO_CAVEGEN_AND_MUDFLOW ? chunk.grown(chunk_shell) : chunk;
        village.optimal_height = height_from_histogram(histogram, working);
    }
}

VillageRecord& VillagePipeline::store_new_village(const VillageRecord& village) {
    VillageRecord& stored = package_.store_village(village);
    package_.print(DEBUG_LEVEL_NORMAL,
                   fmt::format("Village No. {} of type '{}' of size {} spawned at: x = {}, z = {}", stored.nr,
                               stored.village_type, stored.vs, stored.vx, stored.vz));
    if (package_.new_village_spawned) {
        package_.new_village_spawned(stored.id());
    }
    return stored;
}

std::unique_ptr<VillagePipeline::Tools> VillagePipeline::make_tools() const {
    return std::make_unique<Tools>(*this, package_);
}

std::unique_ptr<VillagePipeline::Tools> VillagePipeline::borrow_tools() {
    {
        const std::lock_guard lock(tools_mutex_);
        if (!spare_tools_.empty()) {
            std::unique_ptr<Tools> tools = std::move(spare_tools_.back());
            spare_tools_.pop_back();
            return tools;
        }
    }
    return make_tools();
}

void VillagePipeline::give_back(std::unique_ptr<Tools> tools) {
    const std::lock_guard lock(tools_mutex_);
    spare_tools_.push_back(std::move(tools));
}

const plandrel::ContentIdTable& VillagePipeline::base_cid() {
    if (!base_cid_) {
        base_cid_ = schematics_.writer.get_cid_table();
    }
    return *base_cid_;
}

std::shared_ptr<ChunkWork> VillagePipeline::order_chunk(const Area& chunk) {
    const std::int64_t started = package_.clock.work_microseconds();
    std::deque<VillageRecord> listed = listed_in(chunk);
    std::vector<VillageRecord*> villages;
    villages.reserve(listed.size());
    for (VillageRecord& candidate : listed) {
        villages.push_back(&plan_listed(candidate, chunk));
    }
    if (villages.empty()) {
        return nullptr;
    }
    const Configuration& config = package_.config;
    const LayoutContext layout{config, package_.wseed, package_.design(), package_.translate};
    auto work = std::make_shared<Work>(*this, chunk);
    work->ids.reserve(villages.size());
    work->snapshots.reserve(villages.size());
    for (VillageRecord* village : villages) {
        // The name follows from the place, as for a village read from an older table.
        generate_village(*village, package_.village_noise(), layout);
        village->anz_buildings = count_inhabitated_buildings(*village, package_.design());
        work->ids.push_back(village->id());
        work->snapshots.push_back(package_.snapshot(*village));
    }
    work->grounds = village_grounds(villages);
    const std::int64_t defining = package_.clock.work_microseconds();
    work->cid = base_cid();
    if (plant_ids_.c_water && ground_ids_.water && *plant_ids_.c_water != *ground_ids_.water) {
        work->cid.c_water = plant_ids_.c_water;
    }
    const NodeDef* feldweg = plandrel::registered_node(package_.content, "cottages:feldweg");
    work->dirt_road = feldweg ? feldweg->id : package_.content.node("default:cobble").id;
    time_elapsed(defining, "defines");
    // What hangs over the chunk is placed by the work under the villages, as it would lie there: taken back
    // here, so that joining lays none of it over what the villages put in its place.
    const Area working = config.UNDO_CAVEGEN_AND_MUDFLOW ? chunk.grown(chunk_shell) : chunk;
    // The buffer holds "ignore" throughout between two chunks: only what was read is set back.
    pending_.reshape(working);
    std::vector<Pos> over_chunk;
    for (const Pos pos : package_.world.read_pending_overhangs(working, pending_)) {
        const Voxel voxel = pending_.get(pos);
        pending_.set(pos, ignore_id);
        work->pending.push_back({pos, voxel.id, voxel.param2});
        if (chunk.contains(pos)) {
            over_chunk.push_back(pos);
        }
    }
    package_.world.drop_pending_overhangs(over_chunk);
    work->ordering_microseconds = package_.clock.work_microseconds() - started;
    times.ordering_microseconds.push_back(work->ordering_microseconds);
    return work;
}

void VillagePipeline::place_villages_via_voxelmanip(Work& work, NewChunk& made) {
    const auto began = std::chrono::steady_clock::now();
    auto lap_began = began;
    const auto lap = [&](std::string_view label) {
        const auto now = std::chrono::steady_clock::now();
        work.steps.emplace_back(
            label, std::chrono::duration_cast<std::chrono::microseconds>(now - lap_began).count());
        lap_began = now;
    };
    const Configuration& config = package_.config;
    plandrel::Plandrel& schematics = schematics_;
    const Area& chunk = work.chunk;
    const Area working = config.UNDO_CAVEGEN_AND_MUDFLOW ? chunk.grown(chunk_shell) : chunk;
    std::unique_ptr<Tools> tools = borrow_tools();
    tools->random = Random(mix_seed(package_.info.seed, chunk.min));

    std::vector<VillageRecord*> villages;
    for (VillageRecord& copy : work.copies) {
        villages.push_back(&copy);
    }
    VillageAreaMap map(working);
    for (std::size_t index = 0; index < villages.size(); ++index) {
        const VillageRecord& village = *villages[index];
        const int position = static_cast<int>(index) + 1;
        village_area_mark_buildings(map, position, village.to_add_data.bpos, village.keep_house_height);
        if (!village.is_single_house) {
            village_area_mark_dirt_roads(map, position, village.to_add_data.dirt_roads);
        }
    }
    lap("generate_village, mark_buildings and mark_dirt_roads");
    village_area_mark_inside_village_area(map, villages, package_.village_noise(), blend_noise_,
                                          config.ENABLE_TERRAIN_BLEND);
    lap("mark_inside_village_area");
    work.extra_calls.resize(villages.size());
    if (!map.has_owner()) {
        give_back(std::move(tools));
        return;
    }

    VoxelBuffer& buffer = made.voxels;
    const ShellAsMade as_made(buffer, chunk);
    // The crowns of made land: over the chunk where the land has room for them, as joining would lay them,
    // and over the shell so that the trees the shaping cuts go whole.
    std::unordered_set<Pos> pending_in_shell;
    for (const Work::Overhang& overhang : work.pending) {
        if (!buffer.area().contains(overhang.pos)) {
            continue;
        }
        const ContentId there = buffer.get(overhang.pos).id;
        if (chunk.contains(overhang.pos) ? there == air_id : there == ignore_id) {
            buffer.set(overhang.pos, overhang.id, overhang.param2);
            if (!chunk.contains(overhang.pos)) {
                pending_in_shell.insert(overhang.pos);
            }
        }
    }

    lap("get_vmap_data");

    FileTrees trees_to_grow_via_voxelmanip;
    const std::vector<Pos> cut = tools->shaping.flatten_village_area(villages, work.grounds, chunk, buffer,
                                                                     map, trees_to_grow_via_voxelmanip);
    lap("flatten_village_area");
    if (config.UNDO_CAVEGEN_AND_MUDFLOW) {
        for (const Area& box : shell_strips(working)) {
            tools->shaping.fill_cavegen_holes_in_outer_shell(villages, box, buffer, map);
        }
    }
    lap("repair_outer_shell");
    if (package_.terrain.mg_name() == "v6") {
        for (const Area& box : mudflow_strips(chunk)) {
            tools->shaping.undo_mudflow(villages, box, buffer, map);
        }
    }
    for (std::size_t index = 0; index < villages.size(); ++index) {
        VillageRecord& village = *villages[index];
        std::optional<plandrel::ExtraCalls> calls =
            schematics.placement.place_buildings(village, working, buffer, work.cid, work.ids[index]);
        schematics.placement.place_dirt_roads(village, working, buffer, work.dirt_road);
        if (calls) {
            // A tree of the shell is its own chunk's to grow, with its trunk.
            for (const plandrel::ExtraCalls::Tree& tree : calls->trees) {
                if (chunk.contains(tree.pos)) {
                    tools->trees.grow_a_tree(tree.pos, tree.typ, buffer, tree.snow,
                                             trees_to_grow_via_voxelmanip);
                }
            }
            work.extra_calls[index] = std::move(*calls);
        }
    }
    lap("place_buildings and place_dirt_roads");
    const PlantingContext planting{
        .ground = ground_ids_,
        .plants = plant_ids_,
        .trees = tools->trees,
        .random = tools->random,
        .use_soil_snow = config.use_soil_snow,
        .place_water_for_farming = config.PLACE_WATER_FOR_FARMING,
        .is_left_alone = [&chunk](Pos pos) { return !chunk.contains(pos); },
    };
    village_area_fill_with_plants(map, villages, working, buffer, package_.wseed, planting,
                                  trees_to_grow_via_voxelmanip);
    lap("fill_with_plants");
    tools->trees.grow_trees_voxelmanip(buffer, trees_to_grow_via_voxelmanip);
    lap("vm growing trees");

    // The shell: the crowns of the chunk's trees reach out as its decorations do, taking the place of air
    // whichever neighbour is made first; every other change is written beyond, which keeps it for land not
    // made yet only. Made land's crowns that a cut tree took along are taken back as the chunk joins.
    const std::unordered_set<Pos> emptied(cut.begin(), cut.end());
    for (const Pos pos : pending_in_shell) {
        if (emptied.contains(pos)) {
            work.taken_back.push_back(pos);
        }
        const Voxel was = as_made.at(buffer, pos);
        buffer.set(pos, was.id, was.param2);
    }
    std::ranges::sort(work.taken_back);
    // The buildings placed in the shell belong to a neighbour, which builds them over whatever hangs there
    // when it is made after this chunk. Made before or alongside it, it would find a crown from here on the
    // air of its rooms: so none grows out into them.
    const Area& all = buffer.area();
    std::vector<Area> neighbours_buildings;
    for (const VillageRecord* village : villages) {
        for (const PlotEntry& plot : village->to_add_data.bpos) {
            const Building* building = plot.is_road() ? nullptr : package_.catalogue().building(plot.btype);
            if (!building) {
                continue;
            }
            const int bottom = plot.y + building->data.yoff;
            const Area box{
                {plot.x, bottom, plot.z},
                {plot.x + plot.bsizex - 1, bottom + building->data.ysize() - 1, plot.z + plot.bsizez - 1}};
            if (!box.intersection(all).empty() && box.intersection(chunk) != box) {
                neighbours_buildings.push_back(box);
            }
        }
    }
    std::vector<std::pair<Pos, Voxel>> beyond;
    as_made.for_each_change(buffer, [&](Pos pos, int index, Voxel was) {
        const Voxel now = buffer[index];
        const bool grows_out = now.id != ignore_id && tools->ground.is_tree_part(now.id) &&
                               (was.id == air_id || was.id == ignore_id);
        if (grows_out) {
            if (std::ranges::none_of(neighbours_buildings,
                                     [&](const Area& box) { return box.contains(pos); })) {
                return;
            }
            buffer[index] = Voxel{};
            return;
        }
        if (now.id != ignore_id) {
            beyond.emplace_back(pos, now);
        }
        buffer[index] = Voxel{};
    });
    if (!beyond.empty()) {
        // Only as large as what it holds: joining looks at every node of it.
        made.written_beyond = VoxelBuffer(bounds_of(beyond));
        for (const auto& [pos, voxel] : beyond) {
            made.written_beyond[made.written_beyond.index(pos)] = voxel;
        }
    }
    open_sky_over_cleared_land(villages, map, made);
    // The making's light, its write and its liquids are the engine's, as the chunk joins.
    lap("vm data set");
    give_back(std::move(tools));
    work.worker_microseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began)
            .count();
}

void VillagePipeline::finish_joined(Work& work, const Chunk& chunk) {
    const std::int64_t started = package_.clock.work_microseconds();
    chunk_steps_.clear();
    for (const auto& [label, microseconds] : work.steps) {
        step_took(microseconds, label);
    }
    std::vector<VillageRecord*> villages;
    std::vector<plandrel::ExtraCalls> extra_calls;
    for (std::size_t index = 0; index < work.ids.size(); ++index) {
        // A village taken out of the table since leaves its land as placed, and nothing more.
        const auto found = package_.all_villages.find(work.ids[index]);
        if (found == package_.all_villages.end()) {
            continue;
        }
        VillageRecord& stored = found->second;
        const VillageRecord& copy = work.copies[index];
        stored.anz_buildings = copy.anz_buildings;
        stored.to_add_data.replacements = copy.to_add_data.replacements;
        // What placing found in this chunk, each once: beside what others found since the chunk was
        // ordered, and in the building's order within the chunk.
        auto& plots = stored.to_add_data.bpos;
        for (std::size_t plot = 0; plot < plots.size() && plot < copy.to_add_data.bpos.size(); ++plot) {
            merge_placed_on_plot(plots[plot], copy.to_add_data.bpos[plot],
                                 package_.catalogue().building(plots[plot].btype));
        }
        villages.push_back(&stored);
        extra_calls.push_back(std::move(work.extra_calls[index]));
    }
    package_.world.drop_pending_overhangs(work.taken_back);
    Run run{villages, chunk.area, std::move(extra_calls)};
    after_place_villages(run);
    const std::int64_t took = package_.clock.work_microseconds() - started;
    if (times.chunk_microseconds.empty() || took > *std::ranges::max_element(times.chunk_microseconds)) {
        times.slowest_chunk_steps = chunk_steps_;
    }
    times.chunk_microseconds.push_back(took);
    times.worker_microseconds.push_back(work.worker_microseconds);
    times.game_thread_microseconds.push_back(work.ordering_microseconds + took);
}

void VillagePipeline::open_sky_over_cleared_land(const std::vector<VillageRecord*>& villages,
                                                 const VillageAreaMap& map, NewChunk& made) const {
    const Area& chunk = made.chunk.area;
    // Above the highest chunks that villages shape, the land stays as it is made.
    if (chunk.max.y + 1 > package_.config.MAX_HEIGHT_TREATED) {
        return;
    }
    const VoxelBuffer& buffer = made.voxels;
    // Where a building stands up into the chunk above, its roof shades what lies below.
    std::vector<Area> standing_above;
    for (const VillageRecord* village : villages) {
        for (const PlotEntry& plot : village->to_add_data.bpos) {
            const Building* building = plot.is_road() ? nullptr : package_.catalogue().building(plot.btype);
            if (building && plot.y + building->data.yoff + building->data.ysize() - 1 > chunk.max.y) {
                standing_above.push_back({{plot.x, chunk.max.y, plot.z},
                                          {plot.x + plot.bsizex - 1, chunk.max.y, plot.z + plot.bsizez - 1}});
            }
        }
    }
    const Content& content = package_.content;
    const auto passes_sun = [&](Voxel voxel) {
        return voxel.id != ignore_id && content.flags(voxel.id).sunlight_propagates;
    };
    for (int z = chunk.min.z; z <= chunk.max.z; ++z) {
        for (int x = chunk.min.x; x <= chunk.max.x; ++x) {
            std::uint8_t& open = made.open_sky[(z - chunk.min.z) * chunk_size + (x - chunk.min.x)];
            const AreaEntry& entry = map.at(x, z);
            if (open || !entry.is_inside() || entry.list_position > static_cast<int>(villages.size())) {
                continue;
            }
            // The chunk above clears village land of all it held, once the village's height lies below
            // the land that chunk reads with it.
            const int vh = entry.code == area_code::kept_height && entry.kept_height
                               ? *entry.kept_height
                               : villages[entry.list_position - 1]->vh;
            if (vh < chunk.min.y || vh > chunk.max.y - chunk_shell ||
                !passes_sun(buffer.get({x, chunk.max.y, z}))) {
                continue;
            }
            // Nor may a crown of the chunk's own trees reach up into it there.
            bool clear = true;
            for (int y = chunk.max.y + 1; y <= buffer.area().max.y && clear; ++y) {
                const Voxel above = buffer.get({x, y, z});
                clear = above.id == ignore_id || passes_sun(above);
            }
            if (clear && std::ranges::none_of(standing_above, [&](const Area& roof) {
                    return roof.contains({x, chunk.max.y, z});
                })) {
                open = 1;
            }
        }
    }
}

std::vector<VillageGround> VillagePipeline::village_grounds(
    const std::vector<VillageRecord*>& villages) const {
    std::vector<VillageGround> grounds;
    for (const VillageRecord* village : villages) {
        VillageGround ground{.artificial_snow = village->artificial_snow.value_or(false)};
        const VillageType* type = package_.design().village_type(village->village_type);
        if (type && !type->force_ground.empty() && !type->force_underground.empty()) {
            const NodeDef* surface = plandrel::registered_node(package_.content, type->force_ground);
            const NodeDef* fill = plandrel::registered_node(package_.content, type->force_underground);
            if (surface && fill) {
                ground.forced_ground = surface->id;
                ground.forced_underground = fill->id;
            }
        }
        grounds.push_back(ground);
    }
    return grounds;
}

void VillagePipeline::sample_edge(const VillageRecord& village, std::map<int, int>& histogram) const {
    // The edge of its blend ring where the village noise is 0.
    const double radius = village.is_single_house ? village.vs : std::sqrt(5.0) * village.vs;
    std::vector<Pos> edge;
    edge.reserve(edge_samples);
    for (int sample = 0; sample < edge_samples; ++sample) {
        const double angle = 2 * std::numbers::pi * sample / edge_samples;
        edge.push_back({round_to_int(village.vx + radius * std::cos(angle)), 0,
                        round_to_int(village.vz + radius * std::sin(angle))});
    }
    // Asked together, neighbouring samples share the land's coarse shape.
    for (const int ground : package_.terrain.ground_levels(edge)) {
        histogram[ground] += 1;
    }
}

void VillagePipeline::change_village_height(VillageRecord& village, int height) const {
    if (package_.village_log().is_shown(DEBUG_LEVEL_TIMING)) {
        package_.print(DEBUG_LEVEL_TIMING,
                       package_.intllib("CHANGING HEIGHT from @1 to @2.", village.vh, height));
    }
    for (village_records::PlotEntry& plot : village.to_add_data.bpos) {
        // Mended: what placement found on the plot moves with it.
        const int by = height - plot.y;
        for (village_records::Bed& bed : plot.beds) {
            bed.pos.y += by;
        }
        for (village_records::Workplace& workplace : plot.workplaces) {
            workplace.pos.y += by;
        }
        plot.y = height;
    }
    for (village_records::DirtRoad& road : village.to_add_data.dirt_roads) {
        road.y = height;
    }
    village.vh = height;
}

void VillagePipeline::after_place_villages(Run& run) {
    plandrel::Plandrel& schematics = schematics_;
    const Area& chunk = run.chunk;
    std::int64_t t = package_.clock.work_microseconds();
    // Construction, doors and chests only inside the chunk: the shell belongs to chunks made already, or to
    // those that will place it again themselves.
    for (const plandrel::ExtraCalls& calls : run.extra_calls) {
        std::vector<std::pair<Pos, Metadata::Entries>> own;
        std::copy_if(calls.meta.begin(), calls.meta.end(), std::back_inserter(own),
                     [&](const auto& entry) { return chunk.contains(entry.first); });
        schematics.placement.set_meta(own);
    }
    for (const plandrel::ExtraCalls& calls : run.extra_calls) {
        std::map<ContentId, std::vector<Pos>> own;
        for (const auto& [id, positions] : calls.on_constr) {
            if (std::vector<Pos> kept = inside(positions, chunk); !kept.empty()) {
                own.emplace(id, std::move(kept));
            }
        }
        schematics.placement.call_on_construct(own);
    }
    t = time_elapsed(t, "do on_construct calls");
    for (const plandrel::ExtraCalls& calls : run.extra_calls) {
        std::vector<plandrel::PlacedNode> own;
        std::copy_if(calls.door_b.begin(), calls.door_b.end(), std::back_inserter(own),
                     [&](const plandrel::PlacedNode& door) { return chunk.contains(door.pos); });
        schematics.placement.call_door_setup(own);
    }
    t = time_elapsed(t, "do door setup");
    Random chest_source = seeded_source(package_.get_bseed(chunk.min.x, chunk.min.z));
    for (std::size_t index = 0; index < run.villages.size(); ++index) {
        const VillageRecord& village = *run.villages[index];
        for (const plandrel::ExtraCalls::Chest& chest : run.extra_calls[index].chests) {
            if (!chunk.contains(chest.pos)) {
                continue;
            }
            std::optional<std::string_view> building_type;
            const auto& plots = village.to_add_data.bpos;
            if (chest.bpos_i >= 1 && chest.bpos_i <= static_cast<int>(plots.size())) {
                if (const Building* building = package_.catalogue().building(plots[chest.bpos_i - 1].btype)) {
                    building_type = building->row.typ;
                }
            }
            schematics.chest_filling.fill_chest_random(chest, chest_source, building_type);
        }
    }
    t = time_elapsed(t, "do fill chests");

    for (VillageRecord* village : run.villages) {
        package_.inhabitants.assign_mobs(*village, village->id());
        package_.inhabitants.prepare_metadata(*village, village->id(), chunk);
    }
    const PlacedChunk placed{chunk};
    if (package_.part_of_village_spawned) {
        for (VillageRecord* village : run.villages) {
            package_.part_of_village_spawned(*village, placed);
        }
    }
    t = time_elapsed(t, "do spawn mobs");

    t = time_elapsed(t, "update village data");
    // Only the chunk's own villages can have changed; what others do to the table goes to disk with the
    // world's saves. A table that reads as the file is not written again.
    package_.save_villages(run.villages);
    time_elapsed(t, "save village data");
}

}  // namespace tessalune::tarrowfold
