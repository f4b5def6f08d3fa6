// Villages in new land. Each new chunk lists the villages whose centres lie within two chunks of it and the
// lone houses near it; their plans and heights are made once, as the first chunk that lists them is ordered
// (before any of its land is made), and every chunk places its share from a copy of the stored record in its
// own making, on a worker: the land shaped, the buildings, roads, trees and fields written. As it joins the
// world, the game thread does what needs the map (construction, doors, chests, the inhabitants) and saves. A
// chunk writes its shell only where no land had been made there, and builds, sets up and fills only inside
// itself, so what a player has changed next to new land stays changed.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/world/chunk.h"
#include "mods/plandrel/building_writer.h"
#include "mods/tarrowfold/area_map.h"
#include "mods/tarrowfold/building.h"
#include "mods/tarrowfold/siting.h"
#include "mods/tarrowfold/terrain_shaping.h"
#include "mods/tarrowfold/village_plants.h"

namespace tessalune::plandrel {
class Plandrel;
}

namespace tessalune::tarrowfold {

class Tarrowfold;

/// The chunk of a village that the hooks hear of: it is in the map by then, which holds what was placed.
struct PlacedChunk {
    Area chunk;
};

/// The microseconds that each chunk with villages took on the game thread, from its joining the world to
/// handing the table to be saved: for the benchmark.
struct PipelineTimes {
    std::vector<std::int64_t> chunk_microseconds;
    /// By the label of each step's timing line, summed over the chunks.
    std::map<std::string, std::int64_t, std::less<>> step_microseconds;
    /// The steps of the slowest chunk.
    std::map<std::string, std::int64_t, std::less<>> slowest_chunk_steps;
    /// The microseconds on the game thread of each chunk's ordering that listed a village or lone house:
    /// listing, and planning and storing what is new.
    std::vector<std::int64_t> ordering_microseconds;
    /// The microseconds on a worker of each chunk's shaping and placing in its making.
    std::vector<std::int64_t> worker_microseconds;
    /// Each chunk's whole share of the game thread: its ordering and its joining.
    std::vector<std::int64_t> game_thread_microseconds;
};

/// The height of a small village or lone house from the ground heights counted at the edge of its land
/// (height to count; ground under the sea counts at 0), within the working area's heights; none without a
/// count.
std::optional<int> height_from_histogram(const std::map<int, int>& histogram, const Area& working);

/// Lays what placing found on a plot in one chunk over what the stored plot holds, each bed and workplace
/// once and in the building's own order, whichever chunk joins first: a bed by its number in the building's
/// list of beds, which it is given, a workplace in the order of the building's markers.
void merge_placed_on_plot(PlotEntry& stored, const PlotEntry& placed, const Building* building);

class VillagePipeline {
public:
    explicit VillagePipeline(Tarrowfold& package);
    ~VillagePipeline();

    /// On the game thread as a chunk is ordered, before any land of it is made: the villages and lone houses
    /// that it lists and that no chunk has listed before are planned, given their heights from the land's
    /// own height along their edges (`Terrain::ground_level`) and stored, in the order in which chunks are
    /// ordered. So no chunk's making needs what its neighbours made. Gives the work that
    /// shapes the land and places the chunk's share of its villages in its making, on a worker, from copies
    /// of the stored records; joining lays what placing found over the stored records, builds, sets up and
    /// fills what lies in the chunk, and saves. Null for a chunk without villages.
    std::shared_ptr<ChunkWork> order_chunk(const Area& chunk);
    /// The villages whose centre blocks lie within `VILLAGE_CHECK_RADIUS` chunks, as fresh candidates.
    std::vector<VillageRecord> villages_in_mapchunk(Pos minp, int side) const;
    /// Moves a village, its plots, field tracks, and the beds and workplaces found so far, to `height`.
    void change_village_height(VillageRecord& village, int height) const;

    /// Logs the step's time at the timing level and gives the new time stamp.
    std::int64_t time_elapsed(std::int64_t previous, std::string_view label);
    /// Counts and logs a step that took so long, as `time_elapsed` does, for steps timed elsewhere.
    void step_took(std::int64_t microseconds, std::string_view label);

    PipelineTimes times;

private:
    struct Run;
    struct Tools;
    class Work;

    std::unique_ptr<Tools> make_tools() const;
    /// A set of tools for one chunk's work, kept from one chunk to the next; any thread.
    std::unique_ptr<Tools> borrow_tools();
    void give_back(std::unique_ptr<Tools> tools);
    /// On a worker, in the chunk's making: the land shaped, the buildings, roads, trees and fields written
    /// into it, and what falls on the shell kept for land not made yet.
    void place_villages_via_voxelmanip(Work& work, NewChunk& made);
    /// The sun shines in from above over the village land whose hill the chunk above clears, as it will
    /// once that is made: lit so on the worker, the chunk does not wait for the sun to fall into it node
    /// by node as it joins. Where that guess fails, joining mends the light as for any other.
    void open_sky_over_cleared_land(const std::vector<VillageRecord*>& villages, const VillageAreaMap& map,
                                    NewChunk& made) const;
    /// On the game thread, once the chunk is in the world.
    void finish_joined(Work& work, const Chunk& chunk);
    const plandrel::ContentIdTable& base_cid();

    /// The villages whose centres lie near the chunk and the lone houses near it, as fresh candidates;
    /// nothing outside the villages' window of heights.
    std::deque<VillageRecord> listed_in(const Area& chunk) const;
    /// The stored record of a listed candidate; one that no chunk listed before is planned, given its
    /// height and stored first. The artificial snow is decided here, on the game's thread.
    VillageRecord& plan_listed(VillageRecord& candidate, const Area& chunk);
    /// The height of a village that no chunk has listed before: its land is not made yet, so a small one
    /// takes the land's own height along its edge.
    void village_area_get_height(VillageRecord& village, const Area& chunk) const;
    /// Stores a planned village or lone house, says so, and tells whoever listens.
    VillageRecord& store_new_village(const VillageRecord& village);
    void after_place_villages(Run& run);
    /// Counts the land's own height along the edge of the village's blend ring.
    void sample_edge(const VillageRecord& village, std::map<int, int>& histogram) const;
    std::vector<VillageGround> village_grounds(const std::vector<VillageRecord*>& villages) const;
    /// What siting reads, with the candidates of every place met so far.
    SitingContext siting() const;

    Tarrowfold& package_;
    /// Looked up once: finding a package walks them all.
    plandrel::Plandrel& schematics_;
    GroundIds ground_ids_;
    PlantIds plant_ids_;
    Noise blend_noise_;
    /// What every set of tools is made from, which nothing changes after start-up.
    std::map<ContentId, std::string> realtest_saplings_;
    std::map<ContentId, ContentId> trunks_;
    std::map<ContentId, bool> ground_known_;
    std::mutex tools_mutex_;
    std::vector<std::unique_ptr<Tools>> spare_tools_;
    /// What made land hangs over a chunk being ordered.
    VoxelBuffer pending_{Area{}};
    std::map<std::string, std::int64_t, std::less<>> chunk_steps_;
    /// Each chunk looks at the places of 9 by 9 chunks around it, most of them met before.
    mutable SitingMemo siting_memo_;
    /// The content id table without replacements, made on the first chunk; each chunk changes a copy.
    std::optional<plandrel::ContentIdTable> base_cid_;
};

}  // namespace tessalune::tarrowfold
