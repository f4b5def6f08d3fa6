// The people of the villages: who sleeps in each bed, with a name, an age and a family; who works where and
// on which plot; and the labels on beds and workplace markers that tell it. A village is planned once, right
// after the first chunk that meets it has placed its buildings, and the records live in the village table.
//
//     villages.inhabitants.assign_mobs(village, village.id());          // once; later calls do nothing
//     villages.inhabitants.prepare_metadata(village, village.id(), chunk);
//     villages.inhabitants.part_of_village_spawned(village, chunk);
//
// Nothing here makes a creature. A package of villagers replaces `spawn_one_mob`, which is asked for each
// planned inhabitant whose bed lies in new land, and again whenever a player looks the house up.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/random.h"
#include "engine/core/value.h"
#include "engine/forms/form.h"
#include "mods/tarrowfold/building.h"
#include "mods/tarrowfold/village_table.h"

namespace tessalune {
class Privileges;
class World;
}  // namespace tessalune

namespace tessalune::tarrowfold {

using village_records::Bed;
using village_records::PlotEntry;

using NameSet = std::set<std::string, std::less<>>;

// The names under which the pages are shown, and of their tables, whose rows lead on.

/// The house page, shown from the village's plot list and from plot to plot; also its table's name.
constexpr std::string_view house_form_name = "tarrowfold:formspec_list_inhabitants";
/// The same page, shown by the plot marker's "Who lives here".
constexpr std::string_view plot_mob_list_form_name = "tarrowfold:plot_mob_list";
/// One inhabitant's page; also its table's name.
constexpr std::string_view inhabitant_form_name = "tarrowfold:formspec_list_one_mob";

/// What a list of given names is asked for: one new inhabitant.
struct NameRequest {
    const Bed& bed;
    /// "m" or "f".
    std::string_view gender;
    /// 1 child, 2 the working generation, 3 grandparents.
    int generation = 0;
    /// Names that are taken already; the drawing leaves them out.
    const NameSet& exclude;
    std::optional<int> min_age;
    const VillageRecord& village;
};
/// The names to draw a first name from, each as often as it should come up.
using NamesList = std::function<std::vector<std::string>(const NameRequest& request)>;

/// What the spawn hook is told of one planned inhabitant.
struct SpawnRequest {
    /// The inhabitant. Its `mob_id` holds what the hook gave for this bed before, if anything: the hook is
    /// asked again for an inhabitant who may exist already.
    const Bed& bed;
    std::string_view village_id;
    /// Both from 1.
    int plot_nr = 0;
    int bed_nr = 0;
    const PlotEntry& plot;
};
/// Whatever identifies the creature spawned for the bed, kept as the bed's `mob_id`: a text or a number,
/// which the village table keeps across restarts. Nothing where nobody was spawned.
using SpawnOneMob = std::function<Value(const SpawnRequest& request)>;

/// The outside trader package, which spawns an inhabitant as a trader. Absent in the game.
constexpr std::string_view mobf_trader = "mobf_trader";
class MobfTrader {
public:
    virtual Value spawn_one_trader(const SpawnRequest& request) = 0;

protected:
    ~MobfTrader() = default;
};

/// The job of the people who work in a building of a type, and the titles it is known by.
struct Job {
    std::string_view building_type, works_as;
    /// Each as often as it should come up; none for a job known only by its name.
    std::vector<std::string_view> titles;
};
/// By building type.
const std::vector<Job>& jobs_in_buildings();
/// For houses and huts that no building of the village employs.
const std::vector<std::string_view>& random_jobs();

struct InhabitantsContext {
    World& world;
    /// The general source: inhabitants differ each time land is made.
    Random& random;
    const Privileges& privileges;
    VillageTable& villages;
    const Buildings& buildings;
    /// A facing value once its building is turned and mirrored on its plot, as placement turns nodes.
    village_records::FacedirTurn turn;
    MobfTrader* trader = nullptr;
};

class Inhabitants {
public:
    explicit Inhabitants(InhabitantsContext context);

    std::vector<std::string> names_male;
    std::vector<std::string> names_female;

    // Other packages may replace these at load.

    /// By default `names_female` for "f" and `names_male` for anything else.
    NamesList get_names_list_full;
    /// By default the outside trader package's, where it is installed; otherwise nothing is spawned.
    SpawnOneMob spawn_one_mob;

    // Names and families.

    /// A to Z.
    std::string get_random_letter();
    /// "worker", "wife", "father", "mother", "son", "daughter".
    static std::string get_family_function_str(const Bed& bed);
    /// "Anna B."; "- unkown -" for nobody.
    static std::string mob_get_short_name(const Bed* bed);
    /// With age, and job or family role as seen from `worker`, the bed of the one whose job the text names.
    static std::string mob_get_full_name(const Bed* bed, const Bed* worker = nullptr);
    /// Gives the bed a person, unless somebody sleeps there already. `gender` "r" draws one.
    Bed& get_new_inhabitant(Bed& bed, std::string_view gender, int generation, const NameSet& exclude,
                            std::optional<int> min_age, const VillageRecord& village);
    /// The plot's `beds` made anew from its building's beds, and filled: a family, lumberjacks, soldiers,
    /// guests or servants, by the building's type. `plot` is an entry of `plots`, number `plot_nr`.
    PlotEntry& assign_mobs_to_beds(PlotEntry& plot, int plot_nr, std::vector<PlotEntry>& plots,
                                   const VillageRecord& village);

    // Jobs, planning, labels and spawning.

    /// Who works where, where each worker lives, and whose household owns the sheds, wagons and fields.
    std::vector<PlotEntry>& assign_jobs_to_houses(std::vector<PlotEntry>& plots);
    /// Plans the village's people, once; `force` throws the old plan away and plans anew.
    void assign_mobs(VillageRecord& village, std::string_view village_id, bool force = false);
    /// Labels the beds and workplace markers of the village that lie in `area`, or all of them.
    void prepare_metadata(const VillageRecord& village, std::string_view village_id,
                          const std::optional<Area>& area = {});
    /// The village table's own record; null for a village, plot or bed that does not exist.
    Bed* get_mob_data(std::string_view village_id, int plot_nr, int bed_nr);
    /// Asks the spawn hook for each inhabitant of the plot whose bed lies in `area`, or for all.
    void spawn_mobs_for_one_house(PlotEntry& plot, const std::optional<Area>& area,
                                  std::string_view village_id, int plot_nr);
    /// The same for every plot of the village, once new land holding part of it is in the world.
    void part_of_village_spawned(VillageRecord& village, const Area& area);

    // Forms.

    /// What a plot is, and who lives or works there. Asks the spawn hook for the plot's inhabitants.
    Form print_house_info(std::vector<PlotEntry>& plots, int plot_nr, std::string_view village_id,
                          std::string_view player_name);
    /// One inhabitant: family, bed, workplace and profession.
    Form print_mob_info(const std::vector<PlotEntry>& plots, int plot_nr, std::string_view village_id,
                        int bed_nr, std::string_view player_name) const;
    /// "Nr. 3 (shed), Nr. 7 (field)"; plain text, for the form builder escapes.
    std::string print_plot_list(const std::vector<PlotEntry>& plots,
                                const std::vector<int>& plot_numbers) const;
    /// Just outside each front door of the plot's building, in the world.
    std::vector<Pos> get_front_doors(const PlotEntry& plot) const;

private:
    const Building* building_of(const PlotEntry& plot) const;
    /// The type of the plot's building; "road", or its number, where it has none.
    std::string building_type_text(const PlotEntry& plot) const;
    /// A place in the building on `plot`, in the world: with a facing value where the place has one.
    village_records::WorldPosition in_world(const BuildingPosition& place, const PlotEntry& plot,
                                            const Building& building) const;
    std::vector<std::string> default_names(std::string_view gender) const;

    InhabitantsContext context_;
};

}  // namespace tessalune::tarrowfold
