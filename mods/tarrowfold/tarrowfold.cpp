#include "mods/tarrowfold/tarrowfold.h"

namespace tessalune::tarrowfold {
namespace {

constexpr int default_sapling_probability = 25;

struct SaplingChance {
    std::string_view sapling;
    int one_in;
};
// Those of outside tree packages join them when such a package is installed.
constexpr SaplingChance base_saplings[] = {
    {"default:sapling", 25},
    {"default:junglesapling", 40},
    {"default:pine_sapling", 30},
};

}  // namespace

Tarrowfold::Tarrowfold(const Services& services)
    : Package(services),
      config(),
      wseed(world_seed_part(info.seed)),
      village_log_(log, config.DEBUG_LEVEL),
      noise_(info.seed) {
    RestoredVillages restored = restore_villages(info.folder, log);
    all_villages = std::move(restored.villages);
    qv_generated_map = std::move(restored.generated_map);
    anz_villages = static_cast<int>(all_villages.size());
    writer_ = std::make_unique<VillageTableWriter>(info.folder / village_table_file, log);

    set_sapling_probabilities();
    map_background_image_ = content.find_node("default:dirt_with_grass") ? "default_grass.png" : "";
}

Tarrowfold::~Tarrowfold() {
    wait_for_saving();
}

void Tarrowfold::set_sapling_probabilities() {
    for (const auto& [sapling, one_in] : base_saplings) {
        if (const auto* node = content.find_node(sapling)) {
            sapling_probability_[node->id] = one_in;
        }
    }
}

int Tarrowfold::sapling_probability(ContentId sapling) const {
    const auto found = sapling_probability_.find(sapling);
    return found == sapling_probability_.end() ? default_sapling_probability : found->second;
}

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
