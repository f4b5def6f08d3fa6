// A right click on a hidden mob spawner tells of the inhabitant of its bed: whether it was found, where, and
// its whole bed record. With an outside package that finds and walks mobs, it also stands the inhabitant in
// front of its house and sends it to bed, or gets it up.

#include "engine/core/text.h"
#include "mods/tarrowfold/tarrowfold.h"

namespace tessalune::tarrowfold {
namespace {

/// A bed record in the village table's stored form.
std::string bed_text(const std::optional<Bed>& bed) {
    // An empty map stands for a missing bed, so the report has the same shape with and without
    // one.
    if (!bed) {
        return serialize(Value::map());
    }
    // The bed is wrapped in a village with a single plot, because the conversion used here takes a
    // whole village record; the bed's part is then picked out of the result.
    VillageRecord holder;
    holder.to_add_data.bpos.push_back(PlotEntry{.btype = 1, .beds = {*bed}});
    // Has to stay alive until the return, since `plots` refers into it.
    const Value stored = to_value(holder);
    const Value::List& plots = stored["to_add_data"]["bpos"].items();
    // The conditional makes a temporary list, which the reference keeps alive to the end of the
    // function.
    const Value::List& beds = plots.empty() ? Value::List{} : plots.front()["beds"].items();
    return serialize(beds.empty() ? Value::map() : beds.front());
}

}  // namespace

void VillageBrowser::mob_spanwer_on_rightclick(Pos pos, Actor& clicker) {
    if (!clicker.is_player() || !world.find_meta(pos)) {
        return;
    }
    const NodeMeta& meta = world.meta(pos);
    const std::string village_id = meta.get_string("village_id");
    const int plot_nr = meta.get_int("plot_nr");
    const int bed_nr = meta.get_int("bed_nr");
    const int yaw = meta.get_int("yaw");
    // Without a `get_mob_data` callback there is no bed, and the click still ends in a report.
    const std::optional<Bed> bed =
        inhabitants.get_mob_data ? inhabitants.get_mob_data(village_id, plot_nr, bed_nr) : std::nullopt;

    std::string report = "Found: ";
    auto* mobs = packages.find<TraderMobs>();
    const bool has_mob_id = bed && !bed->mob_id.is_nothing();
    std::optional<TraderMobs::Mob> mob;
    if (has_mob_id && mobs) {
        mob = mobs->find_mob_by_id(bed->mob_id);
        if (!mob) {
            report += " - not found -. ";
        } else if (round_to_int(mob->position.x) == pos.x && round_to_int(mob->position.z) == pos.z) {
            // Only x and z were compared, so height does not count: a mob on another floor of the
            // same column is also "right here".
            report += " yes, waiting right here. ";
            mobs->set_trader_does(bed->mob_id, "stand");
            // `mob` is a local copy. It is kept in step with the package by hand, because the
            // choice between bed and door further down reads it.
            mob->trader_does = "stand";
        } else if (mob->trader_does == "sleep" && mob->trader_uses) {
            // A sleeper without a known bed position does not come here. It takes the branch
            // below, which makes it stand and brings it to this spot.
            report += fmt::format(" yes, sleeping in bed at {}. ", *mob->trader_uses);
        } else {
            report += fmt::format(" yes, at {}. Teleporting here.", mob->position);
            mobs->set_trader_does(bed->mob_id, "stand");
            mob->trader_does = "stand";
            mobs->stand_at(bed->mob_id, pos, yaw);
        }
    }
    // Captures `report` by reference, so the text sent includes whatever is appended before the
    // call.
    const auto send_report = [&] { clicker.send_chat(report + "Mob data: " + bed_text(bed)); };
    // Without a mob, the walking package or the plot's data, no path can be asked for, and the
    // report is all there is.
    if (!mob || !villages_.mob_world_interaction() ||
        !villages_.get_plot_and_building_data(village_id, plot_nr)) {
        send_report();
        return;
    }
    std::optional<std::vector<WorldPosition>> path;
    if (mob->trader_does == "sleep") {
        path = villages_.get_path_from_bed_to_outside(village_id, plot_nr, bed_nr);
        if (path && !path->empty()) {
            // The mob is first put on the path's first step; then this spot is added as the last
            // one, so that the walk ends in front of the house.
            mobs->stand_at(bed->mob_id, path->front().pos, yaw);
            path->push_back(WorldPosition{.pos = pos});
            report += " The mob plans to get up from his bed and stand in front of his house.\n";
        } else {
            // An empty path counts as none. The reset keeps the walk below from starting without a
            // step.
            path.reset();
            report += " FAILED to get a path from bed to outside.\n";
        }
    } else {
        path = villages_.get_path_from_outside_to_bed(village_id, plot_nr, bed_nr);
        report += " The mob plans to go to his bed and start sleeping.\n";
    }
    if (path) {
        std::vector<Pos> walk;
        for (const WorldPosition& step : *path) {
            walk.push_back(step.pos);
        }
        mobs->walk_path(bed->mob_id, walk, 1);
    }
    send_report();
}

}  // namespace tessalune::tarrowfold
