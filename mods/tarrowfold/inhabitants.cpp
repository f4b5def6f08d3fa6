/*
 * Fills the beds of a village's plots with named people and puts their names, trades and family
 * ties into words. To fill a plot, it first searches the whole village for the household's work
 * and property, then lays out the building's beds on the plot, draws a person for each, and at the
 * end raises ages that do not fit together. Names already taken by people of the same trade are
 * read from the other plots, so plots filled earlier influence those filled later. Drawing names
 * and spawning go through replaceable function members, for which the constructor sets defaults.
 * Random choices share the context's generator, so the order of the draws is part of the result.
 */
#include "mods/tarrowfold/inhabitants.h"

#include <iterator>

#include <fmt/format.h>

namespace tessalune::tarrowfold {
namespace {

// Mostly English given names, a few of them twice, as they are more common.
constexpr std::string_view default_names_male[] = {
    "Adam",     "Alan",    "Albert",      "Alfred",    "Andrew",  "Arthur",   "Ben",     "Bernard", "Bill",
    "Bob",      "Charles", "Christopher", "Colin",     "Daniel",  "David",    "Dennis",  "Donald",  "Edward",
    "Edwin",    "Eric",    "Frank",       "Frederick", "George",  "Geoffrey", "Gilbert", "Gordon",  "Harold",
    "Harry",    "Henry",   "Herbert",     "Hugh",      "Ian",     "Jack",     "James",   "Jasper",  "John",
    "John",     "Joseph",  "Kenneth",     "Lawrence",  "Leonard", "Lewis",    "Martin",  "Matthew", "Michael",
    "Nicholas", "Norman",  "Oliver",      "Oswald",    "Patrick", "Paul",     "Peter",   "Philip",  "Ralph",
    "Raymond",  "Richard", "Robert",      "Roger",     "Samuel",  "Simon",    "Stephen", "Thomas",  "Timothy",
    "Tobias",   "Walter",  "Wilfred",     "William",   "Godric",  "Ulric",
};
// Each entry has the same chance, so Anne and Mary, which stand here twice, come up twice as often
// as the others.
constexpr std::string_view default_names_female[] = {
    "Ada",     "Agnes",     "Alice",    "Amelia",    "Anna",   "Anne",      "Anne",    "Beatrice",
    "Bridget", "Catherine", "Cecily",   "Charlotte", "Clara",  "Constance", "Daisy",   "Dora",
    "Dorothy", "Edith",     "Eleanor",  "Elizabeth", "Ella",   "Emily",     "Emma",    "Esther",
    "Ethel",   "Eva",       "Florence", "Frances",   "Grace",  "Gwen",      "Hannah",  "Harriet",
    "Helen",   "Ida",       "Isabel",   "Ivy",       "Jane",   "Joan",      "Judith",  "Julia",
    "Kate",    "Laura",     "Lilian",   "Lucy",      "Mabel",  "Margaret",  "Maria",   "Marion",
    "Martha",  "Mary",      "Mary",     "Matilda",   "Maud",   "May",       "Mildred", "Millie",
    "Molly",   "Nancy",     "Nell",     "Olive",     "Phoebe", "Rose",      "Ruth",    "Sarah",
    "Sophia",  "Susan",     "Sybil",    "Theresa",   "Violet", "Winifred",  "Agatha",  "Rowena",
    "Elsie",   "Hilda",     "Mercy",    "Wren",
};

/// Guests, servants and housemaids take every bed above this, where a building sets no limit of its own.
constexpr int no_guest_limit = 99;
/// `uniq` of those of whom a village has many: lumberjacks, soldiers, servants, housemaids.
constexpr int many_of_a_kind = 99;
// Also the least gap in years between one generation and the next.
constexpr int adult_age = 18;

// Ages: a child is 1 to 18, a worker 19 to 48, a grandparent 49 to 98.
constexpr int child_ages = 18;
// Added to `adult_age`: a draw of 1 to 30 gives 19 to 48.
constexpr int worker_ages = 30;
// Added to `senior_age_start`: a draw of 1 to 50 gives 49 to 98, where no minimum age is asked
// for.
constexpr int senior_ages = 50;
constexpr int senior_age_start = 48;
/// Drawn above a minimum age.
constexpr int ages_above_minimum = 12;
/// Drawn above the least age at which a parent can have the oldest child.
constexpr int parent_ages_above_least = 10;
/// Grandparents sleep in one of the beds from 3 to 7.
constexpr int grandparent_beds = 5;

// Copies the fixed views into strings, so that the lists can be changed while the program runs.
template <class List>
std::vector<std::string> as_names(const List& list) {
    return {std::begin(list), std::end(list)};
}

// Beds count from 1. Null for a number past the end lets callers ask for bed 2 or a grandparent's
// bed in a house that may be too small for it.
Bed* bed_at(std::vector<Bed>& beds, int number) {
    return number >= 1 && number <= static_cast<int>(beds.size()) ? &beds[number - 1] : nullptr;
}

/// Where the plot's household works, and what it owns.
struct Household {
    // The plot of the workplace, from 1, which may be the household's own; empty if no workplace
    // names this household.
    std::optional<int> works_at;
    std::string title;
    // Copied from the workplace; above 1 it means that others in the village share the trade.
    std::optional<int> uniq;
    std::vector<int> owns;
};

// Work and property are stored at the workplace and at the owned plot, not at the home, so every
// plot must be looked at. If several workplaces name this home, the last one counts, while owned
// plots are all collected in rising order.
Household household_of(const std::vector<PlotEntry>& plots, int plot_nr) {
    Household found;
    for (int number = 1; number <= static_cast<int>(plots.size()); ++number) {
        const PlotEntry& plot = plots[number - 1];
        // An empty `lives_at` equals no number, so a workplace without a worker matches no home.
        if (plot.worker && plot.worker->lives_at == plot_nr) {
            found.works_at = number;
            found.title = plot.worker->title;
            found.uniq = plot.worker->uniq;
        }
        if (plot.belongs_to == plot_nr) {
            found.owns.push_back(number);
        }
    }
    return found;
}

/// The first names of those who share the household's title and live elsewhere, so that two
/// coppersmiths of one village are not both called John.
NameSet namesakes_of(const std::vector<PlotEntry>& plots, const Household& household) {
    NameSet taken;
    // A trade that is alone in the village has no namesakes to avoid, which saves the search.
    if (household.uniq.value_or(0) <= 1) {
        return taken;
    }
    for (const PlotEntry& plot : plots) {
        if (!plot.worker || !plot.worker->lives_at || plot.worker->title != household.title) {
            continue;
        }
        const int home = *plot.worker->lives_at;
        // The first bed belongs to the worker. A home not filled yet has no name there and adds
        // nothing.
        if (home >= 1 && home <= static_cast<int>(plots.size()) && !plots[home - 1].beds.empty() &&
            !plots[home - 1].beds.front().first_name.empty()) {
            taken.insert(plots[home - 1].beds.front().first_name);
        }
    }
    return taken;
}

// The household's worker always takes the first workplace of the building he works in.
void give_work(Bed& bed, const Household& household) {
    bed.works_at = household.works_at;
    bed.title = household.title;
    bed.uniq = household.uniq;
    bed.workplace = 1;
}

// For people who work where they sleep. Each call uses up one workplace, and the caller's counter
// moves on, so no two of them share a number.
void work_at_home(Bed& bed, std::string_view title, int plot_nr, int& next_workplace) {
    bed.title = title;
    bed.works_at = plot_nr;
    bed.uniq = many_of_a_kind;
    bed.workplace = next_workplace++;
}

}  // namespace

// The default name hook reads the lists at each call, so later changes to them take effect.
// Because it holds `this`, it is tied to this object's address. Without a trader in the context,
// the spawn hook returns an empty value.
Inhabitants::Inhabitants(InhabitantsContext context)
    : names_male(as_names(default_names_male)),
      names_female(as_names(default_names_female)),
      get_names_list_full([this](const NameRequest& request) { return default_names(request.gender); }),
      spawn_one_mob([trader = context.trader](const SpawnRequest& request) {
          return trader ? trader->spawn_one_trader(request) : Value();
      }),
      context_(std::move(context)) {}

// Returns a copy, which the caller may move from or filter; any gender but "f" gets the male list.
std::vector<std::string> Inhabitants::default_names(std::string_view gender) const {
    return gender == "f" ? names_female : names_male;
}

std::string Inhabitants::get_random_letter() {
    return std::string(1, static_cast<char>('A' + context_.random.integer(0, 25)));
}

// Ties are told from the worker's side: generation 3 is his father or mother, generation 1 his son
// or daughter. The spelling of "unkown" is the same in the other texts shown to players.
std::string Inhabitants::get_family_function_str(const Bed& bed) {
    const bool male = bed.gender == "m";
    const bool female = bed.gender == "f";
    switch (bed.generation) {
    case 1: return male ? "son" : female ? "daughter" : "unkown";
    case 2: return male ? "worker" : female ? "wife" : "unkown";
    case 3: return male ? "father" : female ? "mother" : "unkown";
    default: return "unkown";
    }
}

// Null and unnamed beds are welcome, so callers can pass a relative without checking that there is
// one. The middle name is a single letter and gets its full stop here: "John K."
std::string Inhabitants::mob_get_short_name(const Bed* bed) {
    if (!bed || bed->first_name.empty()) {
        return "- unkown -";
    }
    std::string name = bed->first_name;
    if (!bed->middle_name.empty()) {
        name += fmt::format(" {}.", bed->middle_name);
    }
    if (!bed->last_name.empty()) {
        name += " " + bed->last_name;
    }
    return name;
}

// `worker` is the person the household is named after, and may be the same bed. If he is missing
// or has no title, only the bare tie is added, as in "Anna K., age 30 (wife)".
std::string Inhabitants::mob_get_full_name(const Bed* bed, const Bed* worker) {
    if (!bed || bed->first_name.empty()) {
        return "- unkown -";
    }
    std::string name = mob_get_short_name(bed);
    if (bed->age > 0) {
        name += fmt::format(", age {}", bed->age);
    }
    if (worker && !worker->title.empty()) {
        // A housemaid is no man and so does not count here, which is why she and the others of
        // many are also listed by title below.
        const bool is_worker = bed->generation == 2 && bed->gender == "m" && !bed->title.empty();
        // Those of whom there are many, by their role or by their trade.
        const bool is_one_of_many = bed->title == "servant" || bed->title == "housemaid" ||
                                    bed->title == "guard" || bed->title == "soldier" ||
                                    (is_worker && bed->uniq.value_or(0) > 1);
        // Must come first: a grown male guest has a title too and would otherwise be called "the
        // guest".
        if (bed->title == "guest") {
            name += fmt::format(", a guest staying at {} {}'s house", worker->title, worker->first_name);
        } else if (is_one_of_many) {
            name += ", a " + bed->title;
        } else if (is_worker) {
            // "The" is for a trade without rivals; a lumberjack, with his `uniq` of 99, has
            // already become "a lumberjack" above.
            name += ", the " + bed->title;
        } else if (worker->uniq.value_or(0) > 1) {
            // With several of a trade the name is needed to tell the households apart: ", smith
            // John's wife" rather than ", the smith's wife".
            name +=
                fmt::format(", {} {}'s {}", worker->title, worker->first_name, get_family_function_str(*bed));
        } else {
            name += fmt::format(", the {}'s {}", worker->title, get_family_function_str(*bed));
        }
    } else if (bed->generation != 0 && !bed->gender.empty()) {
        name += fmt::format(" ({})", get_family_function_str(*bed));
    }
    return name;
}

// Fills an empty bed and returns the same bed, so callers can go on to set its title or read its
// age. A bed that has a first name is returned untouched, whatever was asked for.
Bed& Inhabitants::get_new_inhabitant(Bed& bed, std::string_view gender, int generation,
                                     const NameSet& exclude, std::optional<int> min_age,
                                     const VillageRecord& village) {
    if (!bed.first_name.empty()) {
        return bed;
    }
    Random& random = context_.random;
    // "r" leaves the gender to chance. It is settled before the names are asked for, so the hook
    // receives "m" or "f" and its list fits the person.
    if (gender == "r") {
        gender = random.integer(1, 2) == 1 ? "m" : "f";
    }
    std::vector<std::string> names = get_names_list_full({.bed = bed,
                                                          .gender = gender,
                                                          .generation = generation,
                                                          .exclude = exclude,
                                                          .min_age = min_age,
                                                          .village = village});
    // Set before the fallback below, which picks its list by this field. Anything but "f" is
    // stored as "m".
    bed.gender = gender == "f" ? "f" : "m";

    std::vector<std::string> free;
    // Keeps names that stand twice in the list, and with them their double chance.
    std::ranges::copy_if(names, std::back_inserter(free),
                         [&](const std::string& name) { return !exclude.contains(name); });
    // Where every name is taken, a name comes up twice; where a list has none, the village's own lists
    // serve.
    if (free.empty()) {
        free = names.empty() ? default_names(bed.gender) : std::move(names);
    }
    // The draw counts from 1, hence the step back by one. It needs at least one name, so the
    // village's own lists must not be emptied.
    bed.first_name = free[random.integer(1, static_cast<int>(free.size())) - 1];
    bed.middle_name = get_random_letter();

    bed.generation = generation;
    switch (generation) {
    case 1: bed.age = random.integer(1, child_ages); break;
    case 2: bed.age = adult_age + random.integer(1, worker_ages); break;
    case 3: bed.age = senior_age_start + random.integer(1, senior_ages); break;
    default: bed.age = 0; break;
    }
    // Replaces the age drawn by generation and does not merely raise it. For the parent of a
    // worker of 30 the minimum is 30 + 18 = 48, which gives 49 to 60.
    if (min_age) {
        bed.age = *min_age + random.integer(1, ages_above_minimum);
    }
    return bed;
}

// Changes the plot in place and returns it. A road, an unknown or untyped building, or one whose
// first bed has no place is left as it was. Otherwise all former inhabitants are dropped and drawn
// anew. Lumberjacks and soldiers fill their houses alone; any other type gets a family.
PlotEntry& Inhabitants::assign_mobs_to_beds(PlotEntry& plot, int plot_nr, std::vector<PlotEntry>& plots,
                                            const VillageRecord& village) {
    const Building* building = building_of(plot);
    if (!building || building->row.typ.empty() || building->bed_list.empty() || !building->bed_list.front()) {
        return plot;
    }
    const Household household = household_of(plots, plot_nr);
    NameSet profession = namesakes_of(plots, household);

    // The building's beds as they stand on the plot, up to the first without a way out: none after it is
    // known.
    plot.beds.clear();
    for (const std::optional<BuildingPosition>& place : building->bed_list) {
        if (!place) {
            break;
        }
        const village_records::WorldPosition world = in_world(*place, plot, *building);
        // The number is taken before the bed is added, so the first gets 1. The list stops at the
        // first gap, so it matches the index in the building's own lists.
        plot.beds.push_back(
            {.pos = world.pos, .p2 = world.p2, .bnr = static_cast<int>(plot.beds.size()) + 1});
    }
    // No bed is added from here on, so references into the list stay good to the end. There is at
    // least one, since the first place was checked above.
    std::vector<Bed>& beds = plot.beds;
    const int bed_count = static_cast<int>(beds.size());
    const std::string& type = building->row.typ;
    int next_workplace = 1;
    // If the household works on its own plot, workplace 1 is now taken and the others there start
    // at 2. If it works elsewhere, the numbers at home still start at 1.
    const auto takes_the_household_work = [&](Bed& bed) {
        give_work(bed, household);
        if (household.works_at == plot_nr) {
            next_workplace = 2;
        }
    };

    if (type == "lumberjack") {
        for (int number = 1; number <= bed_count; ++number) {
            Bed& bed = get_new_inhabitant(beds[number - 1], "m", 2, profession, {}, village);
            // Only the first man takes the work that the village assigned to this home; the rest,
            // or all if there is none, work here as lumberjacks.
            if (household.works_at && number == 1) {
                takes_the_household_work(bed);
            } else {
                work_at_home(bed, "lumberjack", plot_nr, next_workplace);
            }
            if (!household.owns.empty()) {
                bed.owns = household.owns;
            }
            // Added after each draw, so that men in the same house get different names as long as
            // the list lasts.
            profession.insert(bed.first_name);
        }
        return plot;
    }
    if (type == "castle") {
        // Soldiers work where they sleep, and work or property assigned to the plot is not looked
        // at.
        for (Bed& bed : beds) {
            work_at_home(get_new_inhabitant(bed, "m", 2, profession, {}, village), "soldier", plot_nr,
                         next_workplace);
            profession.insert(bed.first_name);
        }
        return plot;
    }

    // A family: the worker and his wife, their children, perhaps his parents, and any guests or servants.
    Bed& worker = get_new_inhabitant(beds[0], "m", 2, profession, {}, village);
    if (household.works_at) {
        takes_the_household_work(worker);
    }
    if (!household.owns.empty()) {
        worker.owns = household.owns;
    }
    // Names that children, grandparents, guests and servants avoid. It starts with the wife's and
    // grows with each bed; the worker's is not in it, so a son may be named after his father.
    NameSet family;
    if (Bed* wife = bed_at(beds, 2)) {
        family.insert(get_new_inhabitant(*wife, "f", 2, {}, {}, village).first_name);
    }
    Random& random = context_.random;
    // Both are drawn from 3 to 7 and independently. A number beyond the house's beds means that
    // this grandparent is not there, and if both are equal only the grandmother is.
    const int grandmother = 2 + random.integer(1, grandparent_beds);
    const int grandfather = 2 + random.integer(1, grandparent_beds);
    // The building gives its limit as a negative number: -4 makes 4 the last bed of the family,
    // and guests or servants begin at bed 5.
    const int guest_limit = building->row.guests ? -*building->row.guests : no_guest_limit;

    int oldest_child = 0;
    // Guests and servants are tested first, so a grandparent's number above the limit goes to one
    // of them. Every remaining bed is a child's.
    for (int number = 3; number <= bed_count; ++number) {
        Bed& bed = beds[number - 1];
        // The worker's age as first drawn. It may still rise once the oldest child is known, which
        // is why the grandparents are looked at again at the end.
        const int parents_age = beds[0].age + adult_age;
        if (number > guest_limit && type == "chateau") {
            get_new_inhabitant(bed, "r", 2, family, {}, village);
            work_at_home(bed, bed.gender == "m" ? "servant" : "housemaid", plot_nr, next_workplace);
        } else if (number > guest_limit) {
            const int generation = random.integer(1, 3);
            get_new_inhabitant(bed, "r", generation, family, {}, village).title = "guest";
        } else if (number == grandmother) {
            get_new_inhabitant(bed, "f", 3, family, parents_age, village);
        } else if (number == grandfather) {
            get_new_inhabitant(bed, "m", 3, family, parents_age, village);
        } else {
            oldest_child = std::max(oldest_child, get_new_inhabitant(bed, "r", 1, family, {}, village).age);
        }
        family.insert(bed.first_name);
    }

    // Parents are at least 18 years older than their oldest child, and grandparents than the worker.
    for (int number = 1; number <= std::min(bed_count, 2); ++number) {
        Bed& parent = beds[number - 1];
        if (oldest_child + adult_age > parent.age) {
            parent.age = oldest_child + adult_age + random.integer(1, parent_ages_above_least);
        }
    }
    // Must follow the parents, whose ages may just have risen: if the worker went from 20 to 40, a
    // father of 45 becomes 58.
    for (const int number : {grandfather, grandmother}) {
        Bed* senior = bed_at(beds, number);
        if (senior && !senior->first_name.empty() && beds[0].age + adult_age > senior->age) {
            senior->age = beds[0].age + adult_age;
        }
    }
    return plot;
}

// Null for a road or a building number that the catalogue lacks, so callers must check. The
// pointer goes into the catalogue itself and is not a copy.
const Building* Inhabitants::building_of(const PlotEntry& plot) const {
    if (plot.is_road()) {
        return nullptr;
    }
    const auto found = context_.buildings.find(plot.btype);
    return found == context_.buildings.end() ? nullptr : &found->second;
}

// Turns a place counted within the building into one in the world, with its facing, by the plot's
// position and the building's frame. Place and building must belong together, and the plot must be
// the one it stands on: for a workplace, the plot of the work and not of the home.
village_records::WorldPosition Inhabitants::in_world(const BuildingPosition& place, const PlotEntry& plot,
                                                     const Building& building) const {
    return village_records::transform_coordinates(place, plot, building.frame(), context_.turn);
}

}  // namespace tessalune::tarrowfold
