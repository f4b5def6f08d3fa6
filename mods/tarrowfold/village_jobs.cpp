// Who works where in a village, and where each worker lives: a building that employs but houses nobody
// takes a worker from a hut, a house or a farm; full farms farm; the houses and huts left over get a trade
// of their own. Sheds and wagons go to a household, and fields and pastures to a farm if there is one.

#include <map>

#include "mods/tarrowfold/inhabitants.h"
#include "mods/tarrowfold/road_tree.h"

namespace tessalune::tarrowfold {

// job_for scans this table. An empty title list means that the worker's title is works_as itself.
// A title listed more than once weighs more in the draw: three of the smith's seven entries are
// "blacksmith", so it comes up 3 times in 7, and "goldsmith" once in 7.
const std::vector<Job>& jobs_in_buildings() {
    static const std::vector<Job> jobs = {
        {"mill", "miller", {}},
        {"bakery", "baker", {}},
        {"church", "priest", {}},
        {"tower", "guard", {}},
        {"school", "schoolteacher", {}},
        {"library", "librarian", {}},
        {"tavern", "barkeeper", {}},
        {"pub", "barkeeper", {}},
        {"inn", "innkeeper", {}},
        {"hotel", "innkeeper", {}},
        {"forge",
         "smith",
         {"blacksmith", "blacksmith", "blacksmith", "coppersmith", "coppersmith", "tinsmith", "goldsmith"}},
        {"shop",
         "shopkeeper",
         {"shopkeeper", "shopkeeper", "shopkeeper", "seed seller", "flower seller", "ore seller",
          "fruit trader", "wood trader"}},
        {"charachoal", "charachoal burner", {}},
        {"trader", "trader", {}},
        {"chateau", "landlord", {}},
        {"sawmill", "sawmill owner", {}},
        {"forrest", "lumberjack", {}},
        {"village_square", "major", {}},
        {"townhall", "major", {}},
        {"horsestable", "horsekeeper", {}},
    };
    return jobs;
}

// Each trade stands here once, so all sixteen are equally likely. The draw is by position: adding
// or moving an entry changes what the same random state gives.
const std::vector<std::string_view>& random_jobs() {
    static const std::vector<std::string_view> jobs = {
        "stonemason", "stoneminer", "carpenter",   "toolmaker",  "doormaker", "furnituremaker",
        "stairmaker", "cooper",     "wheelwright", "saddler",    "roofer",    "iceman",
        "potterer",   "bricklayer", "dyemaker",    "glassmaker",
    };
    return jobs;
}

namespace {

// The pointer leads into the static table, so it stays valid. Null means that the type brings no
// work of its own, and the caller goes on to look at the beds.
const Job* job_for(std::string_view building_type) {
    for (const Job& job : jobs_in_buildings()) {
        if (job.building_type == building_type) {
            return &job;
        }
    }
    return nullptr;
}

/// Plot numbers from 1, each list in plot order.
struct Classes {
    // A home stands in exactly one of the first three lists and also in homes. Housing a worker
    // takes it out of the former but leaves it in homes.
    std::vector<int> full_farms, houses, huts, homes;
    // The plots in need_a_worker already hold a worker, who has no home yet.
    std::vector<int> need_a_worker, suit_any_worker, suit_a_farmer;
};

// The list must not be empty. integer counts both ends, so a list of 3 gives 1 to 3, less one for
// the index. The result refers into the list, so callers copy it.
template <class List>
const auto& draw(Random& random, const List& list) {
    return list[random.integer(1, static_cast<int>(list.size())) - 1];
}

/// Draws from the first list that is not empty, and takes the plot out of it.
std::optional<int> take_from_first(Random& random, std::initializer_list<std::vector<int>*> lists) {
    for (std::vector<int>* list : lists) {
        if (!list->empty()) {
            const int index = random.integer(1, static_cast<int>(list->size())) - 1;
            const int plot = (*list)[index];
            // Taking the plot out keeps a second worker from moving into the same home.
            list->erase(list->begin() + index);
            return plot;
        }
    }
    return std::nullopt;
}

// Unlike take_from_first, this leaves the plot in its list, so one farm can own several fields.
std::optional<int> draw_from_first(Random& random, std::initializer_list<const std::vector<int>*> lists) {
    for (const std::vector<int>* list : lists) {
        if (!list->empty()) {
            return draw(random, *list);
        }
    }
    return std::nullopt;
}

}  // namespace

// Sorts the plots by type first, then gives out owners, homes and trades in passes over those
// lists. The order matters: each pass uses up random draws, and housing shrinks the lists that
// field owners are drawn from and that trades are given to.
std::vector<PlotEntry>& Inhabitants::assign_jobs_to_houses(std::vector<PlotEntry>& plots) {
    Random& random = context_.random;
    Classes classes;
    for (int number = 1; number <= static_cast<int>(plots.size()); ++number) {
        PlotEntry& plot = plots[number - 1];
        const Building* building = building_of(plot);
        // A plot that already has a worker keeps it, and joins no list: it neither houses
        // another's worker nor owns a shed or field drawn here.
        if (!building || building->row.typ.empty() || plot.worker) {
            continue;
        }
        const std::string& type = building->row.typ;
        const bool has_beds = building->bed_count > 0;
        if (const Job* job = job_for(type)) {
            const std::string title(job->titles.empty() ? job->works_as : draw(random, job->titles));
            plot.worker = village_records::Worker{.works_as = std::string(job->works_as), .title = title};
            if (has_beds) {
                // With beds of its own, the workplace is also the home. It stays out of homes, so
                // no shed or wagon goes to it.
                plot.worker->lives_at = number;
            } else {
                classes.need_a_worker.push_back(number);
            }
        } else if (has_beds) {
            (type == "farm_full" ? classes.full_farms
             : type == "hut"     ? classes.huts
                                 : classes.houses)
                .push_back(number);
            classes.homes.push_back(number);
        } else if (type == "shed" || type == "wagon") {
            classes.suit_any_worker.push_back(number);
        } else if (type == "field" || type == "pasture") {
            classes.suit_a_farmer.push_back(number);
        }
    }

    for (const int number : classes.suit_any_worker) {
        if (!classes.homes.empty()) {
            plots[number - 1].belongs_to = draw(random, classes.homes);
        }
    }
    // Houses are asked only when there is no full farm, and huts only when there is neither: with
    // one full farm and three houses, every field goes to the farm.
    for (const int number : classes.suit_a_farmer) {
        if (const auto owner =
                draw_from_first(random, {&classes.full_farms, &classes.houses, &classes.huts})) {
            plots[number - 1].belongs_to = *owner;
        }
    }
    // Huts empty first and full farms last. With a mill on plot 1, a hut on 2 and a house on 3,
    // the miller lives at 2, and only plot 3 is left to get a trade. When no home is left, the
    // worker stays without lives_at.
    for (const int number : classes.need_a_worker) {
        plots[number - 1].worker->lives_at =
            take_from_first(random, {&classes.huts, &classes.houses, &classes.full_farms});
    }
    // Only the farms that housing left in the list; one that gave its worker away gets no farmer.
    for (const int number : classes.full_farms) {
        plots[number - 1].worker = {.works_as = "farmer", .title = "farmer", .lives_at = number};
    }
    for (const std::vector<int>* list : {&classes.houses, &classes.huts}) {
        for (const int number : *list) {
            const std::string job(draw(random, random_jobs()));
            plots[number - 1].worker = {.works_as = job, .title = job, .lives_at = number};
        }
    }

    // A home whose worker works elsewhere has no trade of its own.
    for (int number = 1; number <= static_cast<int>(plots.size()); ++number) {
        const auto& worker = plots[number - 1].worker;
        // Homes taken in this call have no worker yet, so this matters for workers set before it:
        // their homes may have been given a trade just above. A lives_at outside 1 to the number
        // of plots is passed over, as it would index past the list.
        if (worker && worker->lives_at && *worker->lives_at != number && *worker->lives_at >= 1 &&
            *worker->lives_at <= static_cast<int>(plots.size())) {
            plots[*worker->lives_at - 1].worker.reset();
        }
    }

    // Counted after the clearing above, so that a trade just removed does not count.
    std::map<std::string, int, std::less<>> titles;
    for (const PlotEntry& plot : plots) {
        if (plot.worker) {
            ++titles[plot.worker->title];
        }
    }
    for (PlotEntry& plot : plots) {
        if (plot.worker) {
            const int count = titles[plot.worker->title];
            // Two workers titled "roofer" both get 2; the only "miller" gets nothing. Workers set
            // before this call are counted again too.
            plot.worker->uniq = count > 1 ? std::optional(count) : std::nullopt;
        }
    }
    return plots;
}

// Runs once for a village unless forced: after_place_villages calls it for each chunk the village
// touches, and later calls return at mob_data_version. The steps build on each other: roads, then
// jobs for the whole village, then beds plot by plot.
void Inhabitants::assign_mobs(VillageRecord& village, std::string_view village_id, bool force) {
    if (village.mob_data_version && !force) {
        return;
    }
    std::vector<PlotEntry>& plots = village.to_add_data.bpos;
    // Workers must go, or assign_jobs_to_houses would skip their plots. belongs_to is not cleared
    // here; it is overwritten where an owner is drawn.
    if (force) {
        for (PlotEntry& plot : plots) {
            plot.worker.reset();
            plot.beds.clear();
            plot.xdir.reset();
            plot.parent_road_plot.reset();
        }
        // Counted from the beds, which are made anew.
        village.population.reset();
    }
    // Called for its effect on the plots, as its result is dropped. It is given the id and the
    // table of villages, not this record.
    get_road_list(context_.villages, village_id, true);
    assign_jobs_to_houses(plots);
    for (int number = 1; number <= static_cast<int>(plots.size()); ++number) {
        assign_mobs_to_beds(plots[number - 1], number, plots, village);
    }
    village.mob_data_version = true;
}

}  // namespace tessalune::tarrowfold
