// The labels on beds and workplace markers that name who sleeps or works there and lead back to the
// records, and the spawn hook's calls. Each chunk labels what of the village lies in it, so a marker in land
// made later is labelled when that land is made.

#include "engine/world/world.h"
#include "mods/tarrowfold/inhabitants.h"

namespace tessalune::tarrowfold {
namespace {

bool is_inside(const std::optional<Area>& area, Pos pos) {
    return !area || area->contains(pos);
}

/// Where the foot of a bed lies, by the facing of its head; the head itself for a facing it does not know.
Pos foot_of_bed(const Bed& bed) {
    switch (bed.p2.value_or(-1)) {
    case 0: return bed.pos.offset(0, 0, -1);
    case 1: return bed.pos.offset(-1, 0, 0);
    case 2: return bed.pos.offset(0, 0, 1);
    case 3: return bed.pos.offset(1, 0, 0);
    default: return bed.pos;
    }
}

}  // namespace

void Inhabitants::prepare_metadata(const VillageRecord& village, std::string_view village_id,
                                   const std::optional<Area>& area) {
    const std::vector<PlotEntry>& plots = village.to_add_data.bpos;
    World& world = context_.world;
    for (int plot_nr = 1; plot_nr <= static_cast<int>(plots.size()); ++plot_nr) {
        const std::vector<Bed>& beds = plots[plot_nr - 1].beds;
        for (int bed_nr = 1; bed_nr <= static_cast<int>(beds.size()); ++bed_nr) {
            const Bed& bed = beds[bed_nr - 1];
            // Most beds of a village lie outside a chunk: only those inside are named.
            const Pos foot = foot_of_bed(bed);
            const bool is_head_here = is_inside(area, bed.pos);
            const bool is_foot_here = is_inside(area, foot);
            if (is_head_here || is_foot_here) {
                const std::string infotext = "Bed of " + mob_get_full_name(&bed, &beds.front());
                if (is_head_here) {
                    NodeMeta& head = world.meta(bed.pos);
                    head.set_string("infotext", infotext);
                    head.set_string("village_id", village_id);
                    head.set_int("plot_nr", plot_nr);
                    head.set_int("bed_nr", bed_nr);
                }
                if (is_foot_here) {
                    world.meta(foot).set_string("infotext", infotext);
                }
            }

            if (!bed.works_at || bed.workplace.value_or(0) <= 0 || *bed.works_at < 1 ||
                *bed.works_at > static_cast<int>(plots.size())) {
                continue;
            }
            const PlotEntry& work = plots[*bed.works_at - 1];
            const Building* building = building_of(work);
            if (!building || *bed.workplace > static_cast<int>(building->workplace_list.size()) ||
                !building->workplace_list[*bed.workplace - 1]) {
                continue;
            }
            const Pos place = in_world(*building->workplace_list[*bed.workplace - 1], work, *building).pos;
            if (is_inside(area, place)) {
                NodeMeta& marker = world.meta(place);
                marker.set_string("infotext", "Workplace of " + mob_get_full_name(&bed, &bed));
                marker.set_string("village_id", village_id);
                marker.set_int("plot_nr", *bed.works_at);
                marker.set_int("workplace_nr", *bed.workplace);
                marker.set_int("lives_at", plot_nr);
                marker.set_int("bed_nr", bed_nr);
            }
        }
    }
}

Bed* Inhabitants::get_mob_data(std::string_view village_id, int plot_nr, int bed_nr) {
    const auto village = context_.villages.find(village_id);
    if (village == context_.villages.end()) {
        return nullptr;
    }
    std::vector<PlotEntry>& plots = village->second.to_add_data.bpos;
    if (plot_nr < 1 || plot_nr > static_cast<int>(plots.size())) {
        return nullptr;
    }
    std::vector<Bed>& beds = plots[plot_nr - 1].beds;
    return bed_nr >= 1 && bed_nr <= static_cast<int>(beds.size()) ? &beds[bed_nr - 1] : nullptr;
}

void Inhabitants::spawn_mobs_for_one_house(PlotEntry& plot, const std::optional<Area>& area,
                                           std::string_view village_id, int plot_nr) {
    // By number: the hook may be another package's, and may change what it is handed.
    for (int bed_nr = 1; bed_nr <= static_cast<int>(plot.beds.size()); ++bed_nr) {
        const Bed& bed = plot.beds[bed_nr - 1];
        if (bed.first_name.empty() || !is_inside(area, bed.pos)) {
            continue;
        }
        Value mob_id = spawn_one_mob(
            {.bed = bed, .village_id = village_id, .plot_nr = plot_nr, .bed_nr = bed_nr, .plot = plot});
        if (bed_nr <= static_cast<int>(plot.beds.size())) {
            plot.beds[bed_nr - 1].mob_id = std::move(mob_id);
        }
    }
}

void Inhabitants::part_of_village_spawned(VillageRecord& village, const Area& area) {
    const std::string village_id = village.id();
    std::vector<PlotEntry>& plots = village.to_add_data.bpos;
    for (int plot_nr = 1; plot_nr <= static_cast<int>(plots.size()); ++plot_nr) {
        spawn_mobs_for_one_house(plots[plot_nr - 1], area, village_id, plot_nr);
    }
}

}  // namespace tessalune::tarrowfold
