/*
 * Builds the village generator at load and then serves as the hub that its parts reach the shared
 * state through. The constructor restores the village table, gathers what the installed packages
 * offer, loads path data and then the catalogue, and last makes the browser and the pipeline that
 * use them. After that, new villages enter the table through `store_village`, chunk work reads
 * them through `siting_context` and `snapshot`, and the writer puts changed records on disk. The
 * order of loading matters throughout, because later steps take references to, or read, what
 * earlier ones filled.
 */
#include "mods/tarrowfold/tarrowfold.h"

#include <algorithm>

#include "engine/core/files.h"
#include "engine/terrain/terrain.h"
#include "mods/mob_world_interaction/mob_world_interaction.h"
#include "mods/tarrowfold/path_info_file.h"

namespace tessalune::tarrowfold {
namespace {

// Also what a listed sapling gets when its package or node is absent, since it then never enters
// the lookup map.
constexpr int default_sapling_probability = 25;

/// One sapling in `one_in` suitable columns around a village, where the package that gives it is installed
/// and the sapling is a node.
struct SaplingChance {
    // Both views point at string literals, so they stay valid for the whole run.
    std::string_view package, sapling;
    int one_in;
};
// A larger number means fewer saplings: at 25 some 4 in 100 suitable columns get one, at 200 one
// column in 200.
constexpr SaplingChance saplings[] = {
    {"default", "default:sapling", 25},
    {"default", "default:junglesapling", 40},
    {"default", "default:pine_sapling", 30},
    {"qv", "qv:savannasapling", 30},
    {"qv", "qv:pinesapling", 35},
    {"moretrees", "moretrees:birch_sapling_ongen", 200},
    {"moretrees", "moretrees:spruce_sapling_ongen", 200},
    {"moretrees", "moretrees:fir_sapling_ongen", 90},
    {"moretrees", "moretrees:jungletree_sapling_ongen", 200},
    {"moretrees", "moretrees:beech_sapling_ongen", 30},
    {"moretrees", "moretrees:apple_tree_sapling_ongen", 380},
    {"moretrees", "moretrees:oak_sapling_ongen", 380},
    {"moretrees", "moretrees:sequoia_sapling_ongen", 90},
    {"moretrees", "moretrees:palm_sapling_ongen", 90},
    {"moretrees", "moretrees:pine_sapling_ongen", 200},
    {"moretrees", "moretrees:willow_sapling_ongen", 380},
    {"moretrees", "moretrees:rubber_tree_sapling_ongen", 380},
};

/// What farms grow where the outside crop package is installed.
constexpr std::string_view farming_plus_fruits[] = {"carrot",     "potatoe", "orange", "rhubarb",
                                                    "strawberry", "tomato",  "cotton"};

}  // namespace

// The steps run in order of need: `moretrees_treelist`, `fruit_list`, `paths_` and `path_info`
// must be filled before `load_catalogue`, which hands them to the materials and the design or uses
// them while it analyses each building.
Tarrowfold::Tarrowfold(const Services& services)
    : Package(services),
      config(),
      wseed(world_seed_part(info.seed)),
      ENABLE_PROTECTION(config.ENABLE_PROTECTION),
      village_log_(log, config.DEBUG_LEVEL),
      noise_(info.seed) {
    // Numbering resumes from the restored table: with 7 records `anz_villages` starts at 7 and the
    // next village stored gets number 8. With none it stays 0, which marks the next village as the
    // world's first.
    RestoredVillages restored = restore_villages(info.folder, log);
    all_villages = std::move(restored.villages);
    qv_generated_map = std::move(restored.generated_map);
    anz_villages = static_cast<int>(all_villages.size());
    writer_ = std::make_unique<VillageTableWriter>(info.folder / village_table_file, log, all_villages);
    // The records change in many hands (plot forms, the build chest's materials, the inhabitants), so the
    // table goes to disk with every save of the world, the last at shutdown, and not only after new land.
    schedule.on_save.add([this] { save_data(); });

    register_village_nodes();
    set_sapling_probabilities();
    set_map_background();
    if (packages.is_installed("farming_plus")) {
        fruit_list.assign(std::begin(farming_plus_fruits), std::end(farming_plus_fruits));
    }
    // Without the package the list stays unset, not empty.
    if (const auto* trees = packages.find<Moretrees>()) {
        moretrees_treelist = trees->treelist();
    }
    paths_ = packages.find<mob_world_interaction::MobWorldInteraction>();
    load_path_info();
    load_catalogue();
    browser_ = std::make_unique<VillageBrowser>(services, *this);
    plotmarker_formspec = [this](Pos pos, std::string_view formname, const Fields& fields, Actor& player) {
        // A right click brings no fields and always shows the first page; input is served, as the village
        // pages' is, only while the protection switch is on.
        if (fields.values.empty() || ENABLE_PROTECTION) {
            browser_->plotmarker_formspec(pos, formname, fields, player);
        }
    };
    mob_spanwer_on_rightclick = [this](Pos pos, Node, Actor& clicker, ItemStack&, const PointedThing&) {
        browser_->mob_spanwer_on_rightclick(pos, clicker);
    };

    // Set as a default at load, so a package that assigns its own function later replaces this
    // call to the inhabitants.
    part_of_village_spawned = [this](VillageRecord& village, const PlacedChunk& chunk) {
        inhabitants.part_of_village_spawned(village, chunk.chunk);
    };
    pipeline_ = std::make_unique<VillagePipeline>(*this);
    // A world that is all air has no land for villages to stand on.
    if (info.has_terrain) {
        terrain.add_chunk_work([this](const Area& chunk) { return pipeline_->order_chunk(chunk); });
    }
}

// Dereferences `design_`, so it may be called only after `load_catalogue`. The table is held by
// reference but the counter is copied: a context made before a village is stored still carries the
// old count, so make a new one for each siting. `memo` is left null for the caller to fill.
SitingContext Tarrowfold::siting_context() const {
    return {
        .config = config,
        .wseed = wseed,
        .world_seed = info.seed,
        .design = *design_,
        .villages = all_villages,
        .village_counter = anz_villages,
        .is_cottages_installed = packages.is_installed("cottages"),
        .log = village_log_,
        .translate = translate,
    };
}

// Throws when no text can be read, which ends the loading of the package.
void Tarrowfold::load_path_info() {
    const std::optional<std::string> text = read_file(media_folder() / path_info_file, path_info_size_limit);
    if (!text) {
        throw Error("{} is missing from the media: the village generator cannot start without it",
                    path_info_file);
    }
    path_info = read_path_info(*text, log);
}

// The callbacks capture `this` and ask anew at each call, so the context must not outlive the
// package.
VillageTypeContext Tarrowfold::village_type_context() const {
    return {
        .is_installed = [this](std::string_view package) { return packages.is_installed(package); },
        .is_registered = [this](std::string_view node) { return is_registered_node(content, node); },
        .log = village_log_,
        .translate = translate,
    };
}

// Materials come before village types, which are registered against them, and types before
// buildings, which are read against the types. The chooser and the design come last because they
// refer to all of these.
void Tarrowfold::load_catalogue() {
    auto& schematics = packages.get<plandrel::Plandrel>();
    material_groups_ =
        std::make_unique<BaseMaterialGroups>(content, schematics.replacements.global_replacement_table);
    materials_ = std::make_unique<Materials>(
        config,
        MaterialWorld{
            .is_registered = [this](std::string_view node) { return is_registered_node(content, node); },
            .is_installed = [this](std::string_view package) { return packages.is_installed(package); },
            .is_realtest = is_realtest(),
            .moretrees_treelist = moretrees_treelist,
        },
        *material_groups_);
    register_village_types(village_type_data, *materials_, village_type_context());

    building_reader_ = std::make_unique<PlandrelBuildingReader>(schematics.reader);
    catalogue_ = std::make_unique<BuildingCatalogue>(
        CatalogueContext{
            .world_folder = info.folder, .log = log, .village_log = village_log_, .translate = translate},
        village_type_data, BUILDINGS, *building_reader_);
    // The analysis for inhabitants sees every building as it is read.
    catalogue_->analyze_building_for_mobs = [this](Building& building, const std::string& file_name) {
        analyze_building_for_mobs(building, file_name, building.row.typ);
    };
    catalogue_->load(catalogue_rows(), modpath);
    offer_in_build_chest(0);
    catalogue_host_ = std::make_unique<CatalogueHost>(CatalogueHostParts{
        .buildings = BUILDINGS,
        .log = village_log_,
        .materials = *materials_,
        .types = village_type_data,
        .villages = all_villages,
        .road_node = road_node,
    });
    // From here the schematic package reads our host through a plain pointer; the destructor takes
    // it back.
    schematics.rules.village = catalogue_host_.get();
    placement_rules_ = &schematics.rules;
    chooser_ = std::make_unique<BuildingChooser>(*catalogue_, village_type_data, village_log_, translate);
    design_ = std::make_unique<CatalogueDesign>(CatalogueDesignParts{
        .config = config,
        .content = content,
        .types = village_type_data,
        .catalogue = *catalogue_,
        .chooser = *chooser_,
        .materials = *materials_,
        .groups = *material_groups_,
        .sapling_probability = [this](ContentId sapling) { return sapling_probability(sapling); },
        .fruit_list = fruit_list,
    });
}

// All four packages must be installed; a single one missing gives false.
bool Tarrowfold::is_realtest() const {
    return std::ranges::all_of(
        std::initializer_list<std::string_view>{"trees", "anvil", "joiner_table", "scribing_table"},
        [this](std::string_view package) { return packages.is_installed(package); });
}

bool Tarrowfold::add_village_type(std::string name, VillageType record) {
    // The qualified name reaches the free function, which the member of the same name would
    // otherwise hide.
    return tarrowfold::add_village_type(village_type_data, std::move(name), std::move(record),
                                        village_type_context());
}

bool Tarrowfold::add_building(CatalogueRow row) {
    // Remembers where the menu ended, so that only entries this row adds are offered: with 12
    // before and 13 after, just index 12 goes to the build chest.
    const std::size_t offered = catalogue_->menu_entries.size();
    const bool is_taken = catalogue_->add_building(row);
    offer_in_build_chest(offered);
    return is_taken;
}

void Tarrowfold::offer_in_build_chest(std::size_t first) {
    // The Construction Sign offers each catalogue building under the key that its read cached it by.
    auto& schematics = packages.get<plandrel::Plandrel>();
    const std::vector<std::vector<std::string>>& entries = catalogue_->menu_entries;
    for (std::size_t index = first; index < entries.size(); ++index) {
        std::vector<std::string> entry = entries[index];
        // Works on a copy, so the catalogue's own entry keeps the name it had. The last element is
        // the one replaced, so an entry must not be empty.
        entry.back() = cache_key(entry.back());
        schematics.build_chest().cache.add_entry(entry);
    }
}

Tarrowfold::~Tarrowfold() {
    // The host is destroyed with this object's members, so the pointer to it has to go first. It
    // is cleared only if it is still ours; a host set by someone else stays.
    if (placement_rules_ && placement_rules_->village == catalogue_host_.get()) {
        placement_rules_->village = nullptr;
    }
    wait_for_saving();
    catalogue_->wait_for_saving();
}

// Keyed by content id, so a sapling that is not a registered node has no key and is skipped.
void Tarrowfold::set_sapling_probabilities() {
    for (const auto& [package, sapling, one_in] : saplings) {
        const NodeDef* node = content.find_node(sapling);
        if (node && packages.is_installed(package)) {
            sapling_probability_[node->id] = one_in;
        }
    }
}

void Tarrowfold::set_map_background() {
    // Tested first, so this picture wins even where the grass node exists too. If neither case
    // holds, the name stays empty.
    if (packages.is_installed("grounds") && packages.is_installed("joiner_table")) {
        MAP_BACKGROUND_IMAGE = "default_dirt_grass.png";
    } else if (content.find_node("default:dirt_with_grass")) {
        MAP_BACKGROUND_IMAGE = "default_grass.png";
    }
}

int Tarrowfold::sapling_probability(ContentId sapling) const {
    const auto found = sapling_probability_.find(sapling);
    return found == sapling_probability_.end() ? default_sapling_probability : found->second;
}

// The id decides whether a village is known: for a stored one the argument is ignored, and its
// number and later changes stand. A new one gets the table's size plus one, so the fourth village
// has `nr` 4 and `anz_villages` becomes 4. Change the returned record, not the one passed in.
VillageRecord& Tarrowfold::store_village(const VillageRecord& village) {
    const std::string id = village.id();
    if (const auto stored = all_villages.find(id); stored != all_villages.end()) {
        return stored->second;
    }
    VillageRecord copy = village;
    copy.nr = static_cast<int>(all_villages.size()) + 1;
    anz_villages = copy.nr;
    return all_villages.emplace(id, std::move(copy)).first->second;
}

void Tarrowfold::save_data() {
    writer_->save(all_villages);
}

// Passes ids, by which the writer finds the records in the table, so a village must be stored
// first. The pointers must not be null.
void Tarrowfold::save_villages(const std::vector<VillageRecord*>& villages) {
    std::vector<std::string> ids;
    ids.reserve(villages.size());
    for (const VillageRecord* village : villages) {
        ids.push_back(village->id());
    }
    writer_->save_records(all_villages, ids);
}

std::shared_ptr<const VillageRecord> Tarrowfold::snapshot(const VillageRecord& stored) {
    // A reference to the map's slot, empty at the first request for this id. Replacing the copy
    // leaves holders of the older one undisturbed, as their shared pointer keeps it alive.
    std::shared_ptr<const VillageRecord>& snapshot = snapshots_[stored.id()];
    if (!snapshot || *snapshot != stored) {
        snapshot = std::make_shared<const VillageRecord>(stored);
    }
    return snapshot;
}

void Tarrowfold::wait_for_saving() {
    writer_->wait();
}

RoadList Tarrowfold::get_road_list(std::string_view village_id, bool recheck) {
    return tarrowfold::get_road_list(all_villages, village_id, recheck);
}

std::optional<std::vector<Pos>> Tarrowfold::get_path_from_pos_to_plot_via_roads(std::string_view village_id,
                                                                                Pos from, int target_plot) {
    return tarrowfold::get_path_from_pos_to_plot_via_roads(all_villages, village_id, from, target_plot);
}

}  // namespace tessalune::tarrowfold
