/*
 * Picks a building for a plot by drawing a number and walking the type's running weights until one
 * reaches it. A pick that the plots so far rule out is drawn again, up to a fixed number of
 * attempts; the result is then turned and perhaps mirrored. The walks are kept per type once the
 * catalogue has made its weights. How many numbers are taken from the source depends on refusals
 * and on the building's flags, so a change to the order or count of draws changes what the same
 * seed gives.
 */
#include "mods/tarrowfold/building_chooser.h"

namespace tessalune::tarrowfold {

// Leaves out numbers without a building and buildings without a normalised weight in this type.
// The order of `buildings_by_number` is kept, because the pick relies on weights that rise along
// the walk.
BuildingChooser::Walk BuildingChooser::walk_of(std::string_view village_type, const VillageType& type) const {
    Walk walk;
    for (const int number : type.buildings_by_number) {
        const Building* building = catalogue_.building(number);
        if (!building) {
            continue;
        }
        if (const auto weight = building->max_weight.find(village_type);
            weight != building->max_weight.end()) {
            walk.emplace_back(weight->second, number);
        }
    }
    return walk;
}

// The first weight not below `drawn` wins: with 1000, 1500 and 3000, a draw of 1000 gives the
// first building and 1001 the second.
std::optional<int> BuildingChooser::weighted_pick(int drawn, std::string_view village_type) const {
    const auto type = types_.find(village_type);
    if (type != types_.end() && type->second.building_list) {
        const auto pick = [&](const Walk& walk) -> std::optional<int> {
            for (const auto& [weight, number] : walk) {
                if (weight >= drawn) {
                    return number;
                }
            }
            return std::nullopt;
        };
        std::optional<int> picked;
        if (!catalogue_.village_types()) {
            // Before the weights are made, nothing is kept.
            picked = pick(walk_of(village_type, type->second));
        } else {
            auto walk = walks_.find(village_type);
            // Built at the first draw for the type and reused after that. A walk kept before the
            // weights exist would lack them for good, hence the separate branch above.
            if (walk == walks_.end()) {
                walk = walks_.emplace(std::string(village_type), walk_of(village_type, type->second)).first;
            }
            picked = pick(walk->second);
        }
        if (picked) {
            return picked;
        }
    }
    // Where rounding leaves the last weight short of the top, or the type has no list: the highest-numbered
    // building that the type weighs at all.
    const std::vector<std::string>& names = catalogue_.all_buildings_list();
    // This goes by the raw weights of the rows, so it also works before anything is normalised. It
    // does not depend on `drawn`: the same building comes back for every draw that gets here.
    for (int number = static_cast<int>(names.size()); number >= 1; --number) {
        const Building* building = catalogue_.building(number);
        if (!building) {
            continue;
        }
        const auto weight = building->row.weight.find(village_type);
        if (weight != building->row.weight.end() && weight->second > 0) {
            return number;
        }
    }
    return std::nullopt;
}

bool BuildingChooser::is_refused(const std::vector<PlotEntry>& plots, int number) const {
    const Building* building = catalogue_.building(number);
    if (!building) {
        return false;
    }
    const CatalogueRow& row = building->row;
    // Only the plot directly before counts, so a road or an untagged building in between lifts the
    // ban.
    if (!plots.empty() && !row.avoid.empty()) {
        const Building* last = catalogue_.building(plots.back().btype);
        if (last && last->row.avoid == row.avoid) {
            return true;
        }
    }
    // A plot counts once, whether it matches by number or by building type. With a limit of 2, one
    // plot of this building and one of another building of its type add up to 2, and a third is
    // refused. Buildings without a type are counted by number alone.
    if (row.pervillage) {
        const auto count = std::ranges::count_if(plots, [&](const PlotEntry& plot) {
            if (plot.btype == number) {
                return true;
            }
            const Building* other = plot.is_road() ? nullptr : catalogue_.building(plot.btype);
            return !row.typ.empty() && other && other->row.typ == row.typ;
        });
        return count >= *row.pervillage;
    }
    return false;
}

// An unsupported type is logged but still tried, since the fallback of `weighted_pick` may find a
// building with a weight for it. A number without a building ends the search at once instead of
// using up the attempts.
std::optional<int> BuildingChooser::choose_building(const std::vector<PlotEntry>& plots, Random& source,
                                                    std::string_view village_type) const {
    const auto type = types_.find(village_type);
    if (type == types_.end() || !type->second.building_list) {
        log_.print(DEBUG_LEVEL_INFO,
                   fmt::format("{} : {}", translate_("Unsupported village type"), village_type));
    }
    for (int attempt = 0; attempt < max_choice_attempts; ++attempt) {
        const int drawn = source.integer(1, max_weight_scale);
        // The last resort is building 1, which a catalogue may lack.
        const int number = weighted_pick(drawn, village_type).value_or(1);
        if (!catalogue_.building(number)) {
            return std::nullopt;
        }
        if (!is_refused(plots, number)) {
            return number;
        }
    }
    return std::nullopt;
}

std::optional<ChosenBuilding> BuildingChooser::choose_building_rot(const std::vector<PlotEntry>& plots,
                                                                   Random& source, int orientation,
                                                                   std::string_view village_type) {
    const std::optional<int> number = choose_building(plots, source, village_type);
    if (!number) {
        return std::nullopt;
    }
    // Can be dereferenced because `choose_building` gives only numbers that have a building. The
    // reference is to the catalogue's own entry, so orientations filled in below stay there for
    // later plots.
    Building& building = *catalogue_.building(*number);
    int rotation = 0;
    if (!building.row.no_rotate) {
        std::vector<int>& orients = building.data.orients;
        if (orients.empty()) {
            orients = {0, 1, 2, 3};
        }
        const int pick = source.integer(1, static_cast<int>(orients.size()));
        // The second step brings negative sums into 0 to 3: 3 + 2 gives 1, and -1 + 0 gives 3.
        rotation = ((orientation + orients[pick - 1]) % 4 + 4) % 4;
    }
    // An odd quarter turn swaps the sides: an 11 by 9 building takes up 9 by 11 on its plot.
    const bool sideways = rotation % 2 == 1;
    const int sizex = building.data.sizex();
    const int sizez = building.data.sizez();
    // A building with `nomirror` takes no number from the source here, just as one with
    // `no_rotate` takes none for its turn.
    const bool mirror = !building.row.nomirror && source.integer(1, 2) == 1;
    return ChosenBuilding{*number, rotation, sideways ? sizez : sizex, sideways ? sizex : sizez, mirror};
}

std::optional<PlotEntry> BuildingChooser::choose_building_rotated(const std::vector<PlotEntry>& plots,
                                                                  Pos pos, Random& source, int orientation,
                                                                  std::string_view village_type) {
    const std::optional<ChosenBuilding> chosen =
        choose_building_rot(plots, source, orientation, village_type);
    if (!chosen) {
        return std::nullopt;
    }
    // The sizes are those after turning. `brotate` is the building's final turn, while `o` keeps
    // the orientation that was asked for.
    return PlotEntry{
        .x = pos.x,
        .y = pos.y,
        .z = pos.z,
        .btype = chosen->number,
        .bsizex = chosen->sizex,
        .bsizez = chosen->sizez,
        .brotate = chosen->rotation,
        .mirror = chosen->mirror,
        .o = orientation,
        .road_nr = 1,
        .side = 1,
    };
}

}  // namespace tessalune::tarrowfold
