// A village as the generator remembers it: its centre, size and height, its plan of plots and roads, and the
// people in its beds. The schematic package reads plans and plots to write villages into new land; the
// inhabitants read plots, beds and workplaces. Records are plain structs; `to_value` and `village_from_value`
// give the stored form, which is bounded as it is read.
//
// Numbers that players see or type (plots, beds, roads, villages) count from 1.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/node_def.h"
#include "engine/core/value.h"

namespace tessalune::village_records {

/// Old and new node names, in order: what a building's schematic names, and what to place instead.
using ReplacementList = std::vector<std::pair<std::string, std::string>>;

/// A village's replacement list, shared by every copy of its record and never changed in place: a new list
/// takes the place of the old one whole. It is most of a record, so a copy of a record costs little, and two
/// records that share a list hold the same materials without a look at them. A list read through it lasts
/// until the record's list is replaced; a copy of the record keeps it alive.
class SharedReplacements {
public:
    SharedReplacements() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): a list is assigned as it stands
    SharedReplacements(ReplacementList list)
        : list_(list.empty() ? nullptr : std::make_shared<const ReplacementList>(std::move(list))) {}
    SharedReplacements(std::initializer_list<ReplacementList::value_type> pairs)
        : SharedReplacements(ReplacementList(pairs)) {}

    const ReplacementList& list() const { return list_ ? *list_ : empty_list(); }
    // NOLINTNEXTLINE(google-explicit-constructor): read wherever a list is
    operator const ReplacementList&() const { return list(); }

    bool empty() const { return list().empty(); }
    std::size_t size() const { return list().size(); }
    ReplacementList::const_iterator begin() const { return list().begin(); }
    ReplacementList::const_iterator end() const { return list().end(); }
    const ReplacementList::value_type& operator[](std::size_t index) const { return list()[index]; }

    bool operator==(const SharedReplacements& other) const {
        return is_shared_with(other) || list() == other.list();
    }
    /// The same list, not only one that reads the same.
    bool is_shared_with(const SharedReplacements& other) const { return list_ == other.list_; }

private:
    static const ReplacementList& empty_list() {
        static const ReplacementList none;
        return none;
    }

    std::shared_ptr<const ReplacementList> list_;
};

/// The bed of one inhabitant. Placement records the node it wrote; the inhabitants fill in the person.
struct Bed {
    /// The node that holds the head of the bed.
    Pos pos;
    std::optional<int> p2;
    /// The bed's node, where placement wrote it.
    std::optional<ContentId> typ;
    /// Its place in the building's list of beds, from 1.
    std::optional<int> bnr;

    /// Empty while nobody sleeps here.
    std::string first_name;
    /// One capital letter.
    std::string middle_name;
    std::string last_name;
    /// "m" or "f".
    std::string gender;
    /// 1 child, 2 the working generation, 3 grandparents; 0 while nobody sleeps here.
    int generation = 0;
    int age = 0;
    /// A job title, or a role: "guest", "servant", "housemaid", "soldier", "lumberjack".
    std::string title;
    std::optional<int> works_at;
    std::optional<int> uniq;
    /// Into the workplaces of the building on plot `works_at`, from 1.
    std::optional<int> workplace;
    /// Plots whose `belongs_to` is this bed's plot.
    std::vector<int> owns;
    /// Whatever the spawn hook gave for this bed.
    Value mob_id;

    bool operator==(const Bed&) const = default;
};

struct Workplace {
    Pos pos;
    ContentId typ = 0;
    int p2 = 0;

    bool operator==(const Workplace&) const = default;
};

/// Who works on a plot.
struct Worker {
    /// "smith".
    std::string works_as;
    /// "coppersmith"; the same as `works_as` for a job without kinds.
    std::string title;
    std::optional<int> lives_at;
    /// How many plots of the village have a worker of this title, when more than one.
    std::optional<int> uniq;

    bool operator==(const Worker&) const = default;
};

/// One plot of a village: a building, or a strip of road.
struct PlotEntry {
    /// `btype` of a road.
    static constexpr int road = 0;

    /// The footprint's lowest corner; `y` is the ground the building stands on.
    int x = 0, y = 0, z = 0;
    /// The building's number in the catalogue, or `road`.
    int btype = road;
    /// The footprint along world x and z, after turning.
    int bsizex = 0, bsizez = 0;
    /// Quarter turns, 0 to 3; 0 for roads.
    int brotate = 0;
    bool mirror = false;
    /// Where the front faces, towards the road: 0 low x, 1 high z, 2 high x, 3 low z.
    int o = 0;
    /// The road the building stands at (1 is the main road), a road's own number, or 0 for a lone house.
    int road_nr = 0;
    /// Which side of its road, 1 or 2.
    int side = 1;
    /// Roads only: their own node, when the village type gives one.
    std::optional<ContentId> road_material;
    /// The crop of a farm, when there is one.
    std::string fruit;
    std::vector<Bed> beds;
    std::vector<Workplace> workplaces;
    std::optional<Worker> worker;
    /// The plot whose household owns this one.
    std::optional<int> belongs_to;
    /// Who bought the plot; empty while it is for sale.
    std::string owner;
    /// Players the owner trusts.
    std::vector<std::string> can_edit;
    /// Roads only: whether the road runs along x, and the plot of the road it branches off (0 for the main
    /// road). Both are rebuilt from the layout's geometry.
    std::optional<bool> xdir;
    std::optional<int> parent_road_plot;
    /// The building's height, as the inhabitants' spawner measured it.
    std::optional<int> ysize;

    bool is_road() const { return btype == road; }
    bool operator==(const PlotEntry&) const = default;
};

/// A field track between the plots of a village, written with the village's dirt road node.
struct DirtRoad {
    int x = 0, y = 0, z = 0;
    int bsizex = 0, bsizez = 0;
    /// The way it grew: 0 to 3.
    int o = 0;

    bool operator==(const DirtRoad&) const = default;
};

/// What grows on a village's free land: one plant in `p` suitable columns.
struct PlantChoice {
    ContentId id = 0;
    int p = 1;

    bool operator==(const PlantChoice&) const = default;
};

/// What is to be built, and how.
struct VillagePlan {
    /// In layout order; a plot's number is its place here, from 1.
    std::vector<PlotEntry> bpos;
    SharedReplacements replacements;
    std::vector<DirtRoad> dirt_roads;
    /// The sapling, then the plant.
    std::vector<PlantChoice> plantlist;

    /// A plan is made once: after that it has plots, materials and plants.
    bool is_complete() const { return !bpos.empty() && !replacements.empty() && !plantlist.empty(); }
    bool operator==(const VillagePlan&) const = default;
};

/// A village or a lone house.
struct VillageRecord {
    /// The centre; it makes the id.
    int vx = 0, vz = 0;
    /// The radius of the village value; for a lone house the radius of its blend area.
    int vs = 0;
    /// The ground of every plot.
    int vh = 0;
    std::string village_type;
    std::string name;
    bool is_single_house = false;
    /// Once a chunk has moved the village there, later chunks leave it.
    std::optional<int> optimal_height;
    /// Decided once.
    std::optional<bool> artificial_snow;
    /// Every plot keeps its own height. Set only by villages that other packages make.
    bool keep_house_height = false;
    VillagePlan to_add_data;
    /// Plots whose building houses or employs somebody.
    int anz_buildings = 0;
    /// From 1, in the order villages were first stored; 0 until then.
    int nr = 0;
    /// The inhabitants have been given jobs, beds and families.
    bool mob_data_version = false;
    /// Players who hold a plot here.
    std::vector<std::string> ownerlist;
    /// All beds of all plots, counted once when first needed.
    std::optional<int> population;
    /// A lone house that may not be placed where it was found.
    bool areas_intersect = false;

    std::string id() const;
    bool operator==(const VillageRecord&) const = default;
};

/// "-1234:567": the centre's x and z.
std::string village_id(int x, int z);

/// The stored form.
Value to_value(const VillageRecord& village);
/// The stored form of one plot, as the village's holds it, and back; nothing for a record that cannot be a
/// plot. Others keep a plot's copy in the same form.
Value plot_to_value(const PlotEntry& plot);
std::optional<PlotEntry> plot_from_value(const Value& stored);
/// Nothing, with the reason, for a record that cannot be a village: a centre outside the world, a plan too
/// large to be one. Within a record, what is damaged or out of range is left out.
std::optional<VillageRecord> village_from_value(const Value& stored, std::string* reason = nullptr);

}  // namespace tessalune::village_records
