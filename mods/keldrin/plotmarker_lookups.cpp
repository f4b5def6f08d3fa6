// What a village plot marker stands for: its plot and building as the village generator knows them, the
// workplaces that the marker keeps of its own plot and of the plots around it, and the markers nearby.
#include "engine/core/text.h"
#include "mods/keldrin/building_scan.h"
#include "mods/keldrin/spawner_records.h"
#include "mods/tarrowfold/tarrowfold.h"

namespace tessalune::keldrin {

// Works in two steps: the marker's metadata gives the village id and plot number, and these are
// the key to the building in the village generator's records.
PlotBuildingData BuildingScan::get_tarrowfold_building_data(Pos marker) const {
    PlotBuildingData data;
    if (const NodeMeta* meta = world_.find_meta(marker)) {
        data.village_id = meta->get_string("village_id");
        data.plot_nr = meta->get_int("plot_nr");
    }
    // Without the village generator the caller still gets the id and number; only the building
    // fields keep their defaults. The same holds for a plot that the generator does not know.
    if (!villages_)
        return data;
    if (const auto found = villages_->get_plot_and_building_data(data.village_id, data.plot_nr)) {
        data.building_type = found->building_data.row.typ;
        data.building_ysize = found->building_data.data.ysize();
        data.building_pos_data = found->bpos;
    }
    return data;
}

// Reads what is stored in the marker's metadata and does not search the world. The marker's own
// workplaces come first, followed by those of the plots around it, and `surrounding_workplace`
// tells them apart.
std::vector<WorkplaceEntry> BuildingScan::get_all_workplaces_from_plotmarker(Pos marker) const {
    std::vector<WorkplaceEntry> workplaces;
    const NodeMeta* meta = world_.find_meta(marker);
    if (!villages_ || !meta)
        return workplaces;
    const auto add = [&](const village_records::Workplace& workplace, const std::string& type, bool around) {
        workplaces.push_back({.node_pos = workplace.pos,
                              .building_type = type,
                              .surrounding_workplace = around,
                              .workplace = workplace});
    };
    // A marker whose own plot data cannot be read only loses this part; the neighbours below are
    // still listed.
    if (const std::optional<village_records::PlotEntry> own =
            village_records::plot_from_value(meta->get_value("building_pos_data"))) {
        // The plot's workplaces take their building type from the marker's metadata, whereas each
        // neighbour's record brings its own.
        const std::string type = meta->get_string("building_type");
        for (const village_records::Workplace& workplace : own->workplaces)
            add(workplace, type, false);
    }
    for (const PlotMarkerRecord& neighbour : plotmarkers_from_value(meta->get_value("nearby_plotmarkers")))
        for (const village_records::Workplace& workplace : neighbour.workplaces)
            add(workplace, neighbour.building_type, true);
    return workplaces;
}

// Returns a record for each marker node found, with the plot's details filled in only where they
// can be looked up.
std::vector<PlotMarkerRecord> BuildingScan::find_plotmarkers(Pos pos, int radius, bool exclude) const {
    const auto names = places_.nodes.find("plotmarker");
    if (names == places_.nodes.end())
        return {};
    // The search is flat, one node up and down: radius 20 at y 10 covers y 9 to 11, so a marker on
    // higher or lower ground is not found.
    const std::vector<Pos> found = places_.find_node_in_area(pos.offset(-radius, -1, -radius),
                                                             pos.offset(radius, 1, radius), names->second);
    // Counts the nodes before the exclusion below, so the logged number can be one higher than the
    // number of records returned.
    log_.write(KeldrinLog::INFO, "Found {} plotmarkers", found.size());
    std::vector<PlotMarkerRecord> markers;
    for (const Pos at : found) {
        // Lets a caller who stands on a marker ask for the others only.
        if (exclude && at == pos)
            continue;
        PlotMarkerRecord marker{.pos = at, .name = world_.node(at).name()};
        // The node list can be extended by register_node, and markers of another name get just a
        // position and a name.
        if (villages_ && marker.name == "tarrowfold:plotmarker") {
            PlotBuildingData data = get_tarrowfold_building_data(at);
            log_.write(KeldrinLog::INFO, "[\"{}\"]", data.building_type);
            marker.plot_nr = data.plot_nr;
            marker.village_id = std::move(data.village_id);
            marker.building_type = std::move(data.building_type);
            if (data.building_pos_data) {
                // The workplaces are copied out first, because the next line moves the plot data
                // away and `data` must not be read for them afterwards.
                marker.workplaces = data.building_pos_data->workplaces;
                marker.building_pos_data = std::move(data.building_pos_data);
            }
        }
        markers.push_back(std::move(marker));
    }
    return markers;
}

}  // namespace tessalune::keldrin
