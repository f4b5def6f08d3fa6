/*
 * Lays out a village: plots along a branching road network, side tracks between them, and the
 * plants, fruits and material swaps that go with the plan. `generate_village` draws the name and
 * then fills the village record unless its plan is complete. `Layout` works through a queue of
 * roads, walks both sides of each to place buildings, lays the strip, and queues the branches it
 * met. Both kinds of road are tested for overlap as plain footprints, and `PlotList` speeds that
 * up for the growing layout. Random draws come from sources seeded by the world and the village
 * centre, so the order of the draws is part of the result.
 */
#include "mods/tarrowfold/layout.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <utility>

#include "mods/tarrowfold/names.h"

namespace tessalune::tarrowfold {
namespace {

/// One tuft of grass in this many columns around a lone house.
constexpr int lone_house_grass = 30;
/// Attempts at one place of a road before the plot search moves on by a node.
constexpr int attempts_per_place = 7;

/// A footprint: an entry of the plot list, a dirt road, or a place being tried.
struct Footprint {
    // The low corner and the size on each axis. A size of 0 makes a line, which `road_in_building`
    // uses. Doubles keep the halves exact when the centres of odd sizes are compared.
    double x, z, sx, sz;
};

Footprint footprint(const PlotEntry& plot) {
    return {double(plot.x), double(plot.z), double(plot.bsizex), double(plot.bsizez)};
}
Footprint footprint(const DirtRoad& road) {
    return {double(road.x), double(road.z), double(road.bsizex), double(road.bsizez)};
}

/// Footprints that only touch do not overlap.
bool overlaps(const Footprint& a, const Footprint& b) {
    // Compares the distance of the centres with half the summed sizes, on both axes. Spans 0 to 4
    // and 4 to 8 have centres 2 and 6: the distance 4 is not less than 4, so they only touch.
    return std::abs(a.x + a.sx / 2 - b.x - b.sx / 2) < (a.sx + b.sx) / 2 &&
           std::abs(a.z + a.sz / 2 - b.z - b.sz / 2) < (a.sz + b.sz) / 2;
}

// Scans the whole list, for callers that hold a finished plot list. With `skip_roads` the road
// entries in it do not block the place.
bool placeable(const Footprint& place, const std::vector<PlotEntry>& plots, bool skip_roads = false) {
    return std::none_of(plots.begin(), plots.end(), [&](const PlotEntry& plot) {
        return !(skip_roads && plot.is_road()) && overlaps(place, footprint(plot));
    });
}

/// The plots of a growing layout, found also by the squares of the land that their footprints reach into:
/// a place is tested only against the plots near it, and the answer is that of testing every plot.
class PlotList {
public:
    const std::vector<PlotEntry>& all() const { return plots_; }
    // Empties the list but leaves the squares' indices behind, so nothing may be looked up or
    // added afterwards.
    std::vector<PlotEntry> take() { return std::move(plots_); }

    void add(PlotEntry plot) {
        // The footprint is read before `plot` is moved from, and the index is taken before the
        // list grows, so it is the new entry's own.
        const Footprint place = footprint(plot);
        const int index = static_cast<int>(plots_.size());
        plots_.push_back(std::move(plot));
        for_each_cell(place, [&](std::pair<int, int> cell) { cells_[cell].push_back(index); });
    }

    bool placeable(const Footprint& place, bool skip_roads = false) const {
        // The visit to the squares cannot be broken off, so `clear` makes the remaining calls
        // return at once after a hit. A plot listed in several shared squares may be tested more
        // than once, which does not change the answer.
        bool clear = true;
        for_each_cell(place, [&](std::pair<int, int> cell) {
            const auto found = cells_.find(cell);
            if (!clear || found == cells_.end()) {
                return;
            }
            clear = std::ranges::none_of(found->second, [&](int index) {
                const PlotEntry& plot = plots_[index];
                return !(skip_roads && plot.is_road()) && overlaps(place, footprint(plot));
            });
        });
        return clear;
    }

private:
    // Affects speed only: larger squares hold more plots to test, smaller ones list each plot more
    // often.
    static constexpr double cell_size = 16;

    /// Footprints that overlap share a square, since each spans at least the squares from its one edge to
    /// its other, both edges included.
    template <typename Visit>
    static void for_each_cell(const Footprint& place, Visit visit) {
        // Rounds down rather than towards zero, so negative coordinates get squares of their own:
        // a place from -3 to 5 reaches squares -1 and 0. The far edge counts too, so one from 8 to
        // 16 is listed in squares 0 and 1. `min` and `max` order the edges should a size be
        // negative.
        const auto span = [](double from, double size) {
            return std::pair{static_cast<int>(std::floor(std::min(from, from + size) / cell_size)),
                             static_cast<int>(std::floor(std::max(from, from + size) / cell_size))};
        };
        const auto [low_x, high_x] = span(place.x, place.sx);
        const auto [low_z, high_z] = span(place.z, place.sz);
        for (int x = low_x; x <= high_x; ++x) {
            for (int z = low_z; z <= high_z; ++z) {
                visit(std::pair{x, z});
            }
        }
    }

    std::vector<PlotEntry> plots_;
    std::map<std::pair<int, int>, std::vector<int>> cells_;
};

/// Dirt roads cross only those that run the other way.
bool placeable(const Footprint& place, const std::vector<DirtRoad>& roads, int orientation) {
    // Orientations 0 and 2 run along x, 1 and 3 along z, so equal parity means parallel roads.
    // Those must stay apart, while roads of unequal parity may cross.
    return std::none_of(roads.begin(), roads.end(), [&](const DirtRoad& road) {
        return road.o % 2 == orientation % 2 && overlaps(place, footprint(road));
    });
}

// A direction or distance along one axis; the other component is 0, and `along_x` relies on that.
struct Step {
    int x = 0, z = 0;

    bool along_x() const { return x != 0; }
    Step times(int factor) const { return {x * factor, z * factor}; }
};

struct Point {
    int x = 0, z = 0;

    Point operator+(Step step) const { return {x + step.x, z + step.z}; }
    Point operator-(Step step) const { return {x - step.x, z - step.z}; }
};

/// A road that waits to be laid.
struct PendingRoad {
    // On the centre line of the parent road for a branch, so a branch's walk begins on its
    // parent's strip.
    Point start;
    Step direction;
    // Picks the width and the material, both from entry `depth - 1` of their lists. It can fall to
    // 0 or rise above the length of the lists; `half_widths` and `generate_road` handle both.
    int depth;
};

/// The two half-widths of a road: a on side 1, b on side 2.
struct HalfWidths {
    int a, b;
};

// One run of the plot search. It keeps references to the village, the random source, the noise and
// the context, so these must outlive it, and `run` works once because it gives the plot list away.
class Layout {
public:
    Layout(const VillageRecord& village, Random& source, const VillageNoise& noise, int spacing,
           const LayoutContext& context)
        : village_(village),
          source_(source),
          noise_(noise),
          spacing_(spacing),
          context_(context),
          type_(context.design.village_type(village.village_type)) {
        if (type_ && !type_->roadsize_list.empty()) {
            road_sizes_ = type_->roadsize_list;
        } else {
            // Without a list of its own the type gets widths 1 up to twice `FIRST_ROADSIZE`. With
            // 3 that is 1 to 6, and the main road, at depth 6, gets two half-widths of 3.
            for (int size = 1; size <= 2 * context.config.FIRST_ROADSIZE; ++size) {
                road_sizes_.push_back(size);
            }
        }
    }

    std::vector<PlotEntry> run() {
        Point start{village_.vx - village_.vs, village_.vz};
        // Finds the core's edge on the -x side, since the noise need not put it exactly at `vs`
        // from the centre. If the last core node is at -40, the search stops at -41 and the road
        // starts at -36.
        while (in_core(start.x, start.z)) {
            start.x -= 1;
        }
        start.x += 5;
        queue_.push_back({start, {1, 0}, static_cast<int>(road_sizes_.size())});
        // First in, first out: roads of one generation are finished before their branches, and a
        // parent's strip is in the list before any branch of it is walked.
        while (!queue_.empty()) {
            const PendingRoad road = queue_.front();
            queue_.pop_front();
            generate_road(road);
        }
        return plots_.take();
    }

private:
    bool in_core(int x, int z) const { return noise_.inside_village(x, z, village_); }
    bool in_area(int x, int z) const { return noise_.inside_village_area(x, z, village_); }

    // Tests the four corners only, not the ground between them. The far ones lie one node beyond
    // the plot's last row and column.
    bool plot_in_core(int x, int z, int sx, int sz) const {
        return in_core(x, z) && in_core(x + sx, z) && in_core(x, z + sz) && in_core(x + sx, z + sz);
    }

    // Halves the listed width and gives the odd node to side 1: width 5 becomes 3 and 2. A depth
    // outside the list, or a width that halves to 0, falls back to `FIRST_ROADSIZE`.
    HalfWidths half_widths(int depth) const {
        const bool has_entry = depth >= 1 && depth <= static_cast<int>(road_sizes_.size());
        const int entry = has_entry ? road_sizes_[depth - 1] : 0;
        int half = entry / 2;
        if (!has_entry || half == 0) {
            half = context_.config.FIRST_ROADSIZE;
        }
        return {entry % 2 == 1 ? half + 1 : half, half};
    }

    /// Whether a building stands across the road at `at`.
    bool road_in_building(Point at, Step direction, int half_width) const {
        // A line across the road, one node short of the half-width at either end. Roads are
        // skipped in the test because a branch starts on its parent's strip, and roads may meet.
        const double width = 2 * half_width - 2;
        const Footprint across = direction.along_x()
                                     ? Footprint{double(at.x), double(at.z - half_width + 1), 0, width}
                                     : Footprint{double(at.x - half_width + 1), double(at.z), width, 0};
        return !plots_.placeable(across, true);
    }

    // `number` is 1 towards +z or +x and 2 towards -z or -x. `facing` goes to the choice of
    // building and into the plot's `o`.
    struct Side {
        int number;
        int half_width;
        int facing;
        Step branch_direction;
    };

    /// Walks one side of a road, placing buildings and recording branches; gives the walk's last place and
    /// the mark beyond its last building.
    std::pair<Point, Point> walk_side(const PendingRoad& road, const Side& side, int road_number,
                                      std::vector<PendingRoad>& branches) {
        const Step d = road.direction;
        const int w = side.half_width;
        // Side 1 branches by depth but side 2 by its half-width, so a road of depth 1 can still
        // branch on side 2, which is how depth 0 comes about.
        const bool may_branch = side.number == 1 ? road.depth > 1 : w > 1;
        Point at = road.start;
        Point mark = road.start;
        bool has_building = false;
        while (in_core(at.x, at.z) && !road_in_building(at, d, w)) {
            // The die is rolled before `has_building` is looked at, so a draw is used even where
            // no branch can start yet. Reordering the conditions would shift all later draws and
            // change existing layouts.
            if (may_branch && source_.integer(1, 4) == 1 && has_building) {
                branches.push_back({at + d.times(w), side.branch_direction, road.depth - 1});
                mark = at + d.times(w);
                // Leaves two half-widths free for the branch, whose centre line runs through the
                // middle of the gap.
                at = at + d.times(2 * w);
            }
            std::optional<PlotEntry> plot = find_plot(at, road, side);
            if (!plot) {
                break;
            }
            // From x = 10 towards +x, a building 8 wide with spacing 1 moves the walk to 19 and
            // sets the mark to 17, the building's last column. `find_plot` may have moved `at`
            // before this.
            at = d.along_x() ? Point{at.x + d.x * (plot->bsizex + spacing_), at.z}
                             : Point{at.x, at.z + d.z * (plot->bsizez + spacing_)};
            mark = at - d.times(2);
            plot->road_nr = road_number;
            plots_.add(std::move(*plot));
            has_building = true;
        }
        return {at, mark};
    }

    /// Tries buildings at `at`, moving on along the road after every few; nothing once the road leaves the
    /// core or runs into a building, or when the type can give no building at all.
    std::optional<PlotEntry> find_plot(Point& at, const PendingRoad& road, const Side& side) {
        // `at` is the caller's own walking place, so every step taken here carries over to the
        // next building. Each attempt draws a new building, and the core and the road ahead are
        // checked again first.
        const Step d = road.direction;
        const int w = side.half_width;
        const double fields_distance = side.number == 1 ? 20 : village_.vs / 3.0;
        for (int attempt = 0;; ++attempt) {
            if (!in_core(at.x, at.z) || road_in_building(at, d, w)) {
                return std::nullopt;
            }
            // Far on both axes, not by straight distance: a place far out along x but level with
            // the centre in z still gets ordinary buildings. The main road keeps to the centre's
            // z, so its own plots stay out of the fields.
            const bool is_far = std::abs(village_.vx - at.x) > fields_distance &&
                                std::abs(village_.vz - at.z) > fields_distance;
            const std::string_view type =
                context_.config.medieval_subtype && village_.village_type == "medieval" && is_far
                    ? std::string_view("fields")
                    : std::string_view(village_.village_type);
            const std::optional<ChosenBuilding> chosen =
                context_.design.choose_building(plots_.all(), source_, side.facing, type);
            if (!chosen) {
                return std::nullopt;
            }
            const int sx = chosen->sizex;
            const int sz = chosen->sizez;
            int x;
            int z;
            if (side.number == 1) {
                // With half-width 2 and the axis at z = 0, side 1 starts at z = 3. On side 2 a
                // building 8 deep starts at -10 and ends at -3, the same distance from the axis.
                x = at.x + std::abs(d.z) * (w + 1);
                z = at.z + std::abs(d.x) * (w + 1);
            } else {
                x = at.x - std::abs(d.z) * (sx + w);
                z = at.z - std::abs(d.x) * (sz + w);
            }
            // Plots are stored by their low corner. Walking towards -x from 10, a building 8 wide
            // is moved to 3 so that it covers 3 to 10 and its near end stays at `at`.
            x -= d.x < 0 ? sx - 1 : 0;
            z -= d.z < 0 ? sz - 1 : 0;
            if (plots_.placeable({double(x), double(z), double(sx), double(sz)}) &&
                plot_in_core(x, z, sx, sz)) {
                return PlotEntry{
                    .x = x,
                    .y = village_.vh,
                    .z = z,
                    .btype = chosen->number,
                    .bsizex = sx,
                    .bsizez = sz,
                    .brotate = chosen->rotation,
                    .mirror = chosen->mirror,
                    .o = side.facing,
                    .side = side.number,
                };
            }
            if (attempt + 1 == attempts_per_place) {
                at = at + d;
                // The loop's own increment brings this back to 0, giving the next node a full set
                // of attempts.
                attempt = -1;
            }
        }
    }

    // Side 1 is walked to its end before side 2, from the same random source. The strip's length
    // follows from where the two walks ended, so it can only be added afterwards.
    void generate_road(const PendingRoad& road) {
        const HalfWidths half = half_widths(road.depth);
        const int number = ++road_counter_;
        const Step d = road.direction;
        const bool along_x = d.along_x();
        const Side side_1{1, half.a, along_x ? 3 : 0, along_x ? Step{0, 1} : Step{1, 0}};
        const Side side_2{2, half.b, along_x ? 1 : 2, along_x ? Step{0, -1} : Step{-1, 0}};

        std::vector<PendingRoad> branches;
        const auto [end_1, mark_1] = walk_side(road, side_1, number, branches);
        const auto [end_2, mark_2] = walk_side(road, side_2, number, branches);

        Point far_end;
        // Where a building blocks side 2 the road ends two nodes before it. Otherwise it reaches
        // the farther of the two marks, so it serves the last building or branch on either side.
        if (road_in_building(end_2, d, half.b)) {
            far_end = end_2 - d.times(2);
        } else {
            // Multiplying by the direction turns positions into progress: towards -x, marks at -20
            // and -35 become 20 and 35, and -35 is taken as the farther.
            const auto along = [&](Point p) { return along_x ? p.x * d.x : p.z * d.z; };
            far_end = along(mark_1) >= along(mark_2) ? mark_1 : mark_2;
        }

        // The strip: across the road from the axis, along it from the start to the far end.
        const int axis = along_x ? road.start.z : road.start.x;
        const int across_low = axis - half.a + 1;
        const int across_high = axis + half.b - 1;
        int low = along_x ? std::min(road.start.x, far_end.x) : std::min(road.start.z, far_end.z);
        int high = along_x ? std::max(road.start.x, far_end.x) : std::max(road.start.z, far_end.z);
        const auto corner = [&](int along, int across) {
            return along_x ? Point{along, across} : Point{across, along};
        };

        if (number == 1) {
            // The main road runs on to the edge of the village's land, and a little beyond.
            while (in_area(corner(low, across_low).x, corner(low, across_low).z)) {
                // The high end moves out together with the low one here. The second loop then only
                // adds what the high end still lacks to leave the village's land.
                low -= 1;
                high += 1;
            }
            low -= 1;
            high += 1;
            while (in_area(corner(high, across_high).x, corner(high, across_high).z)) {
                high += 1;
            }
            high += 1;
        }

        const Point lowest = corner(low, across_low);
        const Point highest = corner(high, across_high);
        PlotEntry entry{
            .x = lowest.x + 1,
            .y = village_.vh,
            .z = lowest.z,
            .btype = PlotEntry::road,
            .bsizex = highest.x - lowest.x + 1,
            .bsizez = highest.z - lowest.z + 1,
            .road_nr = number,
        };
        // Materials are listed by depth like the widths. A depth outside the list leaves the
        // entry's material as it was.
        if (type_ && road.depth >= 1 && road.depth <= static_cast<int>(type_->road_materials.size())) {
            entry.road_material = context_.design.registered_node(type_->road_materials[road.depth - 1]);
        }
        // Added before the branches are queued, so that buildings along them are tested against
        // this strip.
        plots_.add(std::move(entry));

        // Replaces the depths noted during the walk. A hit raises the depth for this branch and
        // for those after it: on a road of depth 2, rolls of miss, hit, miss give branches of
        // depth 1, 2 and 2.
        int depth = road.depth;
        for (PendingRoad& branch : branches) {
            if (source_.integer(1, 100) <= context_.config.BIG_ROAD_CHANCE) {
                depth += 1;
            }
            branch.depth = depth - 1;
            queue_.push_back(branch);
        }
    }

    const VillageRecord& village_;
    Random& source_;
    const VillageNoise& noise_;
    int spacing_;
    const LayoutContext& context_;
    const VillageType* type_;
    std::vector<int> road_sizes_;
    PlotList plots_;
    std::deque<PendingRoad> queue_;
    int road_counter_ = 0;
};

/// A dirt road as it grows, one node at a time, towards -x, +x, -z or +z.
struct GrowingRoad {
    Footprint piece;
    Step growth;
    int orientation;

    // Towards -x or -z the low corner moves as well, so the starting end stays put: x 10, size 3
    // becomes x 9, size 4. A negative `by` undoes a step exactly.
    void grow(int by) {
        if (growth.along_x()) {
            piece.sx += by;
            piece.x -= growth.x < 0 ? by : 0;
        } else {
            piece.sz += by;
            piece.z -= growth.z < 0 ? by : 0;
        }
    }
};

// The first piece of a side track for one entry, before any growth. It may not fit; the caller
// tests that.
GrowingRoad start_piece(const PlotEntry& entry, const std::vector<PlotEntry>& plots) {
    const double x = entry.x;
    const double z = entry.z;
    if (entry.is_road()) {
        if (entry.bsizex > entry.bsizez) {
            // A road entry is continued from its low end, two nodes wide and near the middle of
            // the strip, or from its high end if the low one is blocked. Rounding down keeps the
            // position whole, so the later conversion to integers loses nothing.
            const GrowingRoad west{{x - 3, z + std::floor((entry.bsizez - 2) / 2.0), 3, 2}, {-1, 0}, 0};
            return placeable(west.piece, plots)
                       ? west
                       : GrowingRoad{{x + entry.bsizex, west.piece.z, 3, 2}, {1, 0}, 2};
        }
        const GrowingRoad north{{x + std::floor((entry.bsizex - 2) / 2.0), z - 3, 2, 3}, {0, -1}, 1};
        return placeable(north.piece, plots)
                   ? north
                   : GrowingRoad{{north.piece.x, z + entry.bsizez, 2, 3}, {0, 1}, 3};
    }
    // Beside a building the track follows its low-z or low-x flank, away from the road, and starts
    // one node before the plot on the road's side. A plot covering x 20 to 27 gets 19 to 27 with
    // facing 0 on side 1, and 20 to 28 with facing 2 on side 2.
    const double side = entry.side;
    switch (entry.o) {
    case 0: return {{x - side, z - 2, double(entry.bsizex + 1), 2}, {1, 0}, 0};
    case 2: return {{x - side + 2, z - 2, double(entry.bsizex + 1), 2}, {-1, 0}, 2};
    case 1: return {{x - 2, z - side + 2, 2, double(entry.bsizez + 1)}, {0, -1}, 1};
    default: return {{x - 2, z - side, 2, double(entry.bsizez + 1)}, {0, 1}, 3};
    }
}

}  // namespace

std::vector<PlotEntry> generate_bpos(const VillageRecord& village, Random& source, const VillageNoise& noise,
                                     int spacing, const LayoutContext& context) {
    return Layout(village, source, noise, spacing, context).run();
}

// Gives each entry at most one track, in list order. Earlier tracks block later parallel ones, so
// reordering the plots changes the result.
std::vector<DirtRoad> generate_dirt_roads(const VillageRecord& village, const VillageNoise& noise,
                                          const std::vector<PlotEntry>& plots) {
    std::vector<DirtRoad> roads;
    const auto in_area = [&](double x, double z) {
        return noise.inside_village_area(static_cast<int>(x), static_cast<int>(z), village);
    };
    for (const PlotEntry& entry : plots) {
        GrowingRoad road = start_piece(entry, plots);
        const auto fits = [&] {
            return placeable(road.piece, plots) && placeable(road.piece, roads, road.orientation);
        };
        bool has_grown = false;
        // Grows until the piece hits something or one of its two opposite corners leaves the
        // village's land.
        while (fits() && in_area(road.piece.x, road.piece.z) &&
               in_area(road.piece.x + road.piece.sx, road.piece.z + road.piece.sz)) {
            road.grow(1);
            has_grown = true;
        }
        // Only a collision is undone. A piece that stopped at the edge of the land keeps its last
        // node, and one that never grew has nothing to take back.
        if (has_grown && !fits()) {
            road.grow(-1);
        }
        // Fails for a starting piece that was blocked from the outset, which is dropped. One that
        // fits but lies outside the land is kept at its starting length.
        if (fits()) {
            roads.push_back({
                .x = static_cast<int>(road.piece.x),
                .y = village.vh,
                .z = static_cast<int>(road.piece.z),
                .bsizex = static_cast<int>(road.piece.sx),
                .bsizez = static_cast<int>(road.piece.sz),
                .o = road.orientation,
            });
        }
    }
    return roads;
}

int count_inhabitated_buildings(const VillageRecord& village, const VillageDesign& design) {
    const auto& plots = village.to_add_data.bpos;
    return static_cast<int>(std::count_if(plots.begin(), plots.end(), [&](const PlotEntry& plot) {
        if (plot.is_road()) {
            return false;
        }
        const std::optional<CatalogueBuilding> building = design.building(plot.btype);
        // A building number that the design does not know, or one without an `inh` value, counts
        // as uninhabited.
        return building && building->inh.value_or(0) != 0;
    }));
}

void generate_village(VillageRecord& village, const VillageNoise& noise, const LayoutContext& context) {
    const std::int64_t seed = block_seed(context.wseed, village.vx, village.vz);
    Random source = seeded_source(seed);
    // Drawn first and from a fresh source, so a village gets the same draws for its name whether
    // or not its plan exists. The layout goes on from the same source, so a change in how many
    // draws the name takes changes the layout too.
    village.name =
        namegen::generate_village_name_with_prefix(source, village, context.design, context.translate);
    if (village.to_add_data.is_complete()) {
        return;
    }
    VillageDesign& design = context.design;
    // Stands in for an unknown village type. `type` may refer to it, so it has to live as long as
    // `type` does.
    const VillageType no_type;
    const VillageType* found = design.village_type(village.village_type);
    const VillageType& type = found ? *found : no_type;
    const int spacing = std::max(type.space_between_buildings, 1);

    village_records::VillagePlan plan;
    // Plots already on record are kept as they are and no dirt roads are made for them; the rest
    // of the plan is still worked out.
    if (!village.to_add_data.bpos.empty()) {
        plan.bpos = village.to_add_data.bpos;
    } else {
        plan.bpos = generate_bpos(village, source, noise, spacing, context);
        // Tracks are two nodes wide and run between neighbouring plots, which a smaller spacing
        // would not allow. Road entries count towards the size, so one road with two houses gets
        // none.
        if (spacing >= 2 && village.village_type == "medieval" && plan.bpos.size() > 3) {
            plan.dirt_roads = generate_dirt_roads(village, noise, plan.bpos);
        }
    }

    if (const std::vector<std::string>& fruits = design.fruit_list(); !fruits.empty()) {
        for (PlotEntry& plot : plan.bpos) {
            const std::optional<CatalogueBuilding> building =
                plot.is_road() ? std::nullopt : design.building(plot.btype);
            if (building && building->farming_plus) {
                plot.fruit = fruits[source.integer(1, static_cast<int>(fruits.size())) - 1];
            }
        }
    }

    // Seeded afresh, so the replacements do not depend on how many draws the name, the layout and
    // the fruits have used.
    Random replacement_source = seeded_source(seed);
    plan.replacements = design.replacement_list(village.village_type, replacement_source);

    // The plan's replacements are applied first, so the chance looked up next is that of the
    // sapling really planted here.
    const ContentId sapling = design.content_id_replaced("default:sapling", plan.replacements);
    const int sapling_chance = design.sapling_probability(sapling);
    std::string plant_name = type.plant_type;
    if (plant_name.empty()) {
        plant_name = design.registered_node("default:grass_5") ? "default:grass_5" : "default:dry_shrub";
    }
    // Kept at 1 or more, even where the chance or the divisor rounds to 0.
    const int sapling_p = std::max(1, round_to_int(sapling_chance * type.sapling_divisor));
    plan.plantlist.push_back({sapling, sapling_p});
    if (village.is_single_house) {
        plan.plantlist.push_back(
            {design.content_id_replaced("default:grass_5", plan.replacements), lone_house_grass});
    } else {
        plan.plantlist.push_back(
            {design.content_id_replaced(plant_name, plan.replacements), std::max(type.plant_frequency, 1)});
    }
    // Stored in one go at the end, so the record holds its old data until the whole plan is ready.
    village.to_add_data = std::move(plan);
}

}  // namespace tessalune::tarrowfold
