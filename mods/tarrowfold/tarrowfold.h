// The village generator: villages and lone houses in new land, each the same wherever the land first meets
// it, with roads, plots and buildings, and the table that remembers them across restarts.
//
// What other packages may use: the village table and its numbers, the seeds and the village value, the road
// tree and the walks along roads. Siting and layout (siting.h, layout.h) work on a `VillageDesign`.
#pragma once

#include <map>
#include <memory>

#include "engine/server/package.h"
#include "mods/tarrowfold/building.h"
#include "mods/tarrowfold/catalogue_design.h"
#include "mods/tarrowfold/configuration.h"
#include "mods/tarrowfold/inhabitant_analysis.h"
#include "mods/tarrowfold/inhabitants.h"
#include "mods/tarrowfold/plandrel_reader.h"
#include "mods/tarrowfold/plot_paths.h"
#include "mods/tarrowfold/road_tree.h"
#include "mods/tarrowfold/seeds.h"
#include "mods/tarrowfold/siting.h"
#include "mods/tarrowfold/village_browser.h"
#include "mods/tarrowfold/village_log.h"
#include "mods/tarrowfold/village_pipeline.h"
#include "mods/tarrowfold/village_table.h"

namespace tessalune::tarrowfold {

/// The outside snow package, which lays snow over land: the nodes it covers, and with what. Absent in the
/// game.
class Moresnow {
public:
    /// Snow laid on `node` becomes `cover`.
    virtual void set_snow_cover(ContentId node, ContentId cover) = 0;
    /// Its own id for air: nothing is laid there.
    virtual ContentId c_air() const = 0;

protected:
    ~Moresnow() = default;
};

/// The outside tree package, whose planks villages may build with. Absent in the game.
class Moretrees {
public:
    /// Its kinds of tree, each an entry whose first element is the tree's name.
    virtual std::vector<std::vector<std::string>> treelist() const = 0;

protected:
    ~Moretrees() = default;
};

class Tarrowfold : public Package {
public:
    explicit Tarrowfold(const Services& services);
    /// Waits until the village table is written.
    ~Tarrowfold() override;

    /// Set at load; read afterwards.
    const Configuration config;

    /// Where the package's schematics and data are found by name: media is one flat folder, so this is only
    /// the prefix of their keys.
    const std::string modpath = "tarrowfold";

    /// The text to show, its "@1", "@2", ... filled with the arguments.
    template <class... Args>
    std::string intllib(std::string_view text, const Args&... args) const {
        return translate(text, args...);
    }

    /// Writes "[tarrowfold] " and the message to the log, when the level is at most the threshold.
    void print(int level, std::string_view message) const { village_log_.print(level, message); }
    const VillageLog& village_log() const { return village_log_; }

    /// Every village and lone house met so far, by village id. Records never move or go.
    VillageTable all_villages;
    /// The stored records; while it is below 1, the next village is the world's first.
    int anz_villages = 0;
    /// Tiles of the world map, as found in the world folder: only ever read.
    Value qv_generated_map;

    /// Numbers a village met for the first time and keeps a copy of it, which from then on is the village.
    /// A village already stored is left as it is.
    VillageRecord& store_village(const VillageRecord& village);
    /// Hands the whole table to be written: copies of the records that changed since the last save, found
    /// by a look at every record. The step goes on at once.
    void save_data();
    /// The same, where only these villages can have changed since: only they are looked at.
    void save_villages(const std::vector<VillageRecord*>& villages);
    /// A copy of the stored village as it is now, which nobody changes; the same copy for every chunk's work
    /// that asks until the record changes.
    std::shared_ptr<const VillageRecord> snapshot(const VillageRecord& stored);
    /// For tests and shutdown: returns once the last copy is on disk.
    void wait_for_saving();

    /// The part of the world's seed that block seeds take in.
    const std::int64_t wseed;
    std::int64_t get_bseed(int x, int z) const { return block_seed(wseed, x, z); }
    std::int64_t get_bseed2(Pos pos) const { return block_seed2(wseed, pos); }
    /// The village value at a column, and whether it lies in a village's core, land, or blend ring.
    double get_vnoise(int x, int z, const VillageRecord& village) const {
        return noise_.value(x, z, village);
    }
    const VillageNoise& village_noise() const { return noise_; }

    /// One in p: the chance of a sapling around a village, by the sapling's node; 25 for those not listed.
    int sapling_probability(ContentId sapling) const;
    /// The world map's background; empty for none.
    std::string MAP_BACKGROUND_IMAGE;  // NOLINT(readability-identifier-naming): the name other packages know
    /// The crops that farms grow, where a crop package is installed to give them.
    std::vector<std::string> fruit_list;
    /// The trees of the outside tree package, where it is installed; their planks join the village woods.
    std::optional<std::vector<std::vector<std::string>>> moretrees_treelist;

    /// The catalogue's buildings by number, and the ways out of them by building.
    Buildings BUILDINGS;  // NOLINT(readability-identifier-naming): the name other packages know
    /// Read at load from the package's "tarrowfold_path_info.data"; what a building lacks is searched as it
    /// is added, and kept for the run.
    PathInfo path_info;
    /// Where the package's folder name begins in a full schematic file name, from 1.
    int file_name_offset = 1;

    /// The content id of the village road, for writing roads in bulk.
    ContentId road_node = ignore_id;
    /// The plot marker's form, on a right click (no form name and no fields) and for the input that the
    /// engine addresses to the marker. Does nothing until the form is set up.
    std::function<void(Pos pos, std::string_view formname, const Fields& fields, Actor& player)>
        plotmarker_formspec;
    /// What a mob spawner tells of its bed, on a right click.
    std::function<void(Pos pos, Node node, Actor& clicker, ItemStack& stack, const PointedThing& pointed)>
        mob_spanwer_on_rightclick;

    /// Gives a building read from `full_file_name` its beds, places to stand, front doors, workplaces and
    /// entrances, searching for the ways out that the path info lacks.
    Building& analyze_building_for_mobs(Building& building, std::string_view full_file_name,
                                        std::string_view building_type = {}) {
        return analysis().analyze(building, full_file_name, building_type);
    }
    Building& analyze_building_for_mobs_update_paths(std::string_view full_file_name, Building& building,
                                                     std::string_view building_type = {}) {
        return analysis().update_paths(full_file_name, building, building_type);
    }
    /// The door-aware path search; absent where its package is not installed.
    mob_world_interaction::MobWorldInteraction* mob_world_interaction() const { return paths_; }

    /// A plot with its building, and its building's entrances and ways between bed and door, in the world.
    std::optional<PlotAndBuilding> get_plot_and_building_data(std::string_view village_id, int plot) {
        return tarrowfold::get_plot_and_building_data(all_villages, BUILDINGS, village_id, plot);
    }
    std::vector<WorldPosition> get_entrance_list(std::string_view village_id, int plot) {
        return tarrowfold::get_entrance_list(all_villages, BUILDINGS, village_id, plot);
    }
    std::optional<std::vector<WorldPosition>> get_path_from_bed_to_outside(std::string_view village_id,
                                                                           int plot, int bed, int door = 1) {
        return tarrowfold::get_path_from_bed_to_outside(all_villages, BUILDINGS, path_info, village_id, plot,
                                                        bed, door);
    }
    std::optional<std::vector<WorldPosition>> get_path_from_outside_to_bed(std::string_view village_id,
                                                                           int plot, int bed, int door = 1) {
        return tarrowfold::get_path_from_outside_to_bed(all_villages, BUILDINGS, path_info, village_id, plot,
                                                        bed, door);
    }

    /// The kinds of village and of lone house, by name. Other packages add theirs at load.
    VillageTypeData village_type_data;
    bool add_village_type(std::string name, VillageType record);
    /// Takes a building into the catalogue; other packages call it at load, after their village types.
    bool add_building(CatalogueRow row);
    /// Makes the weights once every type and building is known; the first chunk or player that needs them
    /// calls it.
    void init_weights() { catalogue_->init_weights(); }
    /// The types that villages are drawn from; nothing until the weights are made.
    const std::optional<std::vector<std::string>>& village_types() const {
        return catalogue_->village_types();
    }
    BuildingCatalogue& catalogue() { return *catalogue_; }
    const Materials& materials() const { return *materials_; }

    /// A new list of materials for a village of the type, drawn from `source`.
    ReplacementList get_replacement_list(std::string_view village_type, Random& source) const {
        return materials_->get_replacement_list(village_type, source, village_type_data);
    }
    /// Appends what `list` lacks of the tame lava and cold torch, and gives it as a map.
    ReplacementMap get_replacement_table(ReplacementList& list) const {
        return materials_->get_replacement_table(list);
    }
    /// A plot with a building for packages that lay out plots of their own.
    std::optional<PlotEntry> choose_building_rotated(const std::vector<PlotEntry>& plots, Pos pos,
                                                     Random& source, int orientation,
                                                     std::string_view village_type) {
        catalogue_->init_weights();
        return chooser_->choose_building_rotated(plots, pos, source, orientation, village_type);
    }
    /// What siting and layout ask of the types, the catalogue and the materials.
    VillageDesign& design() { return *design_; }
    /// What village placement asks of the catalogue: the schematic package's `rules.village`.
    const plandrel::VillageHost& catalogue_host() const { return *catalogue_host_; }

    /// The village protection switch: off as shipped, read at every question. Turned on only in tests.
    bool ENABLE_PROTECTION;  // NOLINT(readability-identifier-naming): the name other packages know
    /// Protection, plot marker pages, the village lists and commands, the world map and the players' start.
    VillageBrowser& browser() { return *browser_; }
    /// What siting reads: the configuration, the seeds, the design and the table so far.
    SitingContext siting_context() const;
    /// Villages in new land.
    VillagePipeline& pipeline() { return *pipeline_; }
    /// The work clock's reading at the last timing line of a chunk's villages, in microseconds.
    std::int64_t t_now = 0;

    // Each chunk's after-place work, for every village that the chunk lists, once its nodes are in the map,
    // plans a village's people once (`inhabitants.assign_mobs`), labels the beds and workplaces that lie in
    // the chunk (`inhabitants.prepare_metadata`), then calls the hooks.

    /// Hook: after each chunk, for each of its villages: by default `inhabitants.part_of_village_spawned`,
    /// which asks the spawn hook for those whose beds lie in the chunk.
    std::function<void(VillageRecord& village, const PlacedChunk& chunk)> part_of_village_spawned;
    /// Hook: once a village is first stored, with its id. By default nothing.
    std::function<void(const std::string& village_id)> new_village_spawned;

    /// The road tree of a village, rebuilt where it lacks links. Empty for an unknown village.
    RoadList get_road_list(std::string_view village_id, bool recheck = false);
    std::optional<std::vector<Pos>> get_path_from_pos_to_plot_via_roads(std::string_view village_id, Pos from,
                                                                        int target_plot);

    /// The people of the villages: who sleeps and works where, the labels that say so, their pages, and the
    /// slot where a package of villagers spawns them.
    Inhabitants inhabitants{inhabitants_context()};

private:
    InhabitantsContext inhabitants_context();
    void load_catalogue();
    /// Offers the catalogue's menu entries from `first` on in the build chest's menu.
    void offer_in_build_chest(std::size_t first);
    /// The outside game whose woods and stones stand in for ours.
    bool is_realtest() const;
    VillageTypeContext village_type_context() const;
    void set_sapling_probabilities();
    void set_map_background();
    void register_village_nodes();
    void register_tame_lava();
    void load_path_info();
    BuildingAnalysis analysis() { return {path_info, paths_, log, village_log_, file_name_offset}; }

    mob_world_interaction::MobWorldInteraction* paths_ = nullptr;

    VillageLog village_log_;
    VillageNoise noise_;
    /// By village id: comparing a record with its snapshot is far cheaper than copying it.
    std::map<std::string, std::shared_ptr<const VillageRecord>, std::less<>> snapshots_;
    std::map<ContentId, int> sapling_probability_;
    std::unique_ptr<VillageTableWriter> writer_;

    // The catalogue, in the order of loading: materials, village types, buildings.
    std::unique_ptr<MaterialGroups> material_groups_;
    std::unique_ptr<Materials> materials_;
    std::unique_ptr<BuildingReader> building_reader_;
    std::unique_ptr<BuildingCatalogue> catalogue_;
    std::unique_ptr<CatalogueHost> catalogue_host_;
    /// The schematic package's, which reads the host until this package goes.
    plandrel::PlacementRules* placement_rules_ = nullptr;
    std::unique_ptr<BuildingChooser> chooser_;
    std::unique_ptr<CatalogueDesign> design_;
    std::unique_ptr<VillageBrowser> browser_;
    std::unique_ptr<VillagePipeline> pipeline_;
};

}  // namespace tessalune::tarrowfold
