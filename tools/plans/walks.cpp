/*
 * Finds out whether people can leave a building, given only its schematic. `survey` goes through
 * the cells and hands each bed head and workplace marker to `walk_out`, which first looks for a
 * place to stand and then for the shortest path to the cell in front of the building. Grounds
 * answers their questions about the terrain, from what blocks a walker to where a step lands.
 * `Survey::faults` later turns the collected walks into messages, and a survey without messages
 * passes.
 */
#include "tools/plans/walks.h"

#include <deque>
#include <map>

#include <fmt/core.h>

namespace tessalune::plans {
namespace {

constexpr std::string_view workplace_marker = "tarrowfold:mob_workplace_marker";
constexpr std::string_view ground = "default:dirt_with_grass";
/// A walker's height, how high it steps up and how far down it dares to go, in nodes.
constexpr int body_height = 2;
constexpr int step_up = 1;
constexpr int fear_height = 2;
constexpr int furthest_stand = 7;

/// Beds, benches and tables: one cannot stand in them, but passes them sideways to find a place to stand.
bool passes_through(std::string_view name) {
    static constexpr std::string_view furniture[] = {
        "beds:bed_top",
        "beds:bed_bottom",
        "beds:fancy_bed_top",
        "beds:fancy_bed_bottom",
        "cottages:bed_head",
        "cottages:bed_foot",
        "cottages:sleeping_mat_head",
        "cottages:sleeping_mat",
        "cottages:straw_mat",
        "cottages:bench",
        "cottages:table",
    };
    return std::ranges::find(furniture, name) != std::end(furniture);
}

/// Doors, gates, trapdoors and hatches, which a walker opens on its way, and the hidden top of a door.
bool is_door(std::string_view name) {
    // A door with a hidden top fills two cells, and `free_from` tests the cells of feet and head
    // alike. The hidden node therefore has to count as a door too, or it could stop the walker's
    // head.
    if (name.starts_with("doors:")) {
        return name.ends_with("_a") || name.ends_with("_b") || name.ends_with("_open") ||
               name.ends_with("_closed") || name == "doors:hidden" || name == "doors:trapdoor" ||
               name == "doors:trapdoor_steel";
    }
    return name == "cottages:half_door" || name == "cottages:half_door_inverted" ||
           name == "cottages:gate_closed" || name == "cottages:gate_open" || name == "cottages:hatch_wood" ||
           name == "cottages:hatch_steel";
}

// Reads the building as terrain. It keeps references, and `name` returns views into the building's
// own names, so the schematic and the content must outlive it.
class Grounds {
public:
    Grounds(const Schematic& building, const Content& content, int ground_layer)
        : building_(building), content_(content), ground_layer_(ground_layer) {}

    /// Outside the building, and where it leaves a cell empty, there is flat ground up to its ground layer.
    std::string_view name(Pos pos) const {
        const Pos& size = building_.size;
        if (pos.x >= 0 && pos.y >= 0 && pos.z >= 0 && pos.x < size.x && pos.y < size.y && pos.z < size.z) {
            const std::string& name = building_.names[building_.at(pos).name];
            // An air cell falls through to the rule for empty ground: in the ground layer it reads
            // as grass, so nobody sinks into a gap there.
            if (name != "air") {
                return name;
            }
        }
        return pos.y <= ground_layer_ ? ground : "air";
    }
    std::uint8_t param2(Pos pos) const {
        const Pos& size = building_.size;
        const bool inside =
            pos.x >= 0 && pos.y >= 0 && pos.z >= 0 && pos.x < size.x && pos.y < size.y && pos.z < size.z;
        return inside ? building_.at(pos).param2 : 0;
    }

    // Doors and the workplace marker let a walker in whatever their definitions say. A node that
    // the content does not know blocks, so a misspelt name closes a way rather than opening one.
    bool blocks(Pos pos) const {
        const std::string_view node = name(pos);
        if (node == "air" || node == workplace_marker || is_door(node)) {
            return false;
        }
        const NodeDef* def = content_.find_node(node);
        return !def || def->walkable;
    }
    /// Fences and walls stand a node and a half high: more than one steps up.
    bool is_tall(Pos pos) const {
        const NodeDef* def = content_.find_node(name(pos));
        return def && (def->groups["fence"] > 0 || def->groups["wall"] > 0);
    }
    bool climbable(Pos pos) const {
        const NodeDef* def = content_.find_node(name(pos));
        return def && def->climbable;
    }

    /// Where a walker that enters the column at `pos` stands, if it can.
    std::optional<Pos> ground_under(Pos pos) const {
        int counted = 0;
        // The cell entered is blocked, so look upwards. With a block at y 1 and room at y 2 the
        // count is 1 and the feet land at 2; a second block at y 2 makes the count 2, more than
        // `step_up`. A fence or wall refuses at once, and climbable nodes are not counted.
        if (blocks(pos)) {
            for (;; pos = pos.above()) {
                counted += !climbable(pos);
                if (counted > step_up || is_tall(pos) || pos.y > building_.size.y + body_height) {
                    return std::nullopt;
                }
                if (!blocks(pos.above())) {
                    return pos.above();
                }
            }
        }
        // The cell entered counts as well, so a `fear_height` of 2 allows a drop of one node.
        // Entering at y 3 above a block at y 1, the count reaches 2 at y 2, where the feet land; a
        // block one node deeper would need a count of 3.
        for (;; pos = pos.below()) {
            counted += !climbable(pos);
            if (counted > fear_height || pos.y < ground_layer_) {
                return std::nullopt;
            }
            if (blocks(pos.below())) {
                return pos;
            }
        }
    }
    bool free_from(Pos pos) const {
        for (int cell = 0; cell < body_height; ++cell) {
            if (blocks(pos.offset(0, cell, 0))) {
                return false;
            }
        }
        return true;
    }

    struct Stand {
        Pos pos;
        int steps;
    };

    // Searches sideways through furniture, depth first. A free cell with head room and a footing
    // ends a branch, which for a workplace can be the marker's own cell at 0 steps. No record is
    // kept of cells already seen, so `furthest_stand` is also what ends the recursion among
    // adjoining tables. A cell at that distance can still be stood in, but is not passed through.
    std::optional<Stand> place_to_stand(Pos pos, int steps, Pos came) const {
        if (!blocks(pos) && !blocks(pos.above()) && (blocks(pos.below()) || climbable(pos.below()))) {
            return Stand{pos, steps};
        }
        if (steps >= furthest_stand || !passes_through(name(pos))) {
            return std::nullopt;
        }
        std::optional<Stand> best;
        for (const Pos step : {Pos{1, 0, 0}, Pos{-1, 0, 0}, Pos{0, 0, 1}, Pos{0, 0, -1}}) {
            // Do not turn straight back. The first call passes a zero step, which matches none of
            // the four, so it tries them all.
            if (step == Pos{-came.x, 0, -came.z}) {
                continue;
            }
            // Fewer steps win; the first found among equals.
            const std::optional<Stand> found = place_to_stand(pos + step, steps + 1, step);
            // With a bed head at (3,1,3), its foot at x 2 and free floor around, the try towards
            // -x finds a stand after 2 steps. The later try towards -z finds (3,1,2) after 1 and
            // replaces it.
            if (found && (!best || found->steps < best->steps)) {
                best = found;
            }
        }
        return best;
    }

    /// The shortest way in steps, each straight or diagonal, up or down a node at most.
    std::vector<Pos> way(Pos from, Pos to) const {
        // Doubles as the set of cells seen. The queue is served in order of distance, so the first
        // arrival, which `try_emplace` keeps, came by a shortest way.
        std::map<Pos, Pos> came_from{{from, from}};
        std::deque<Pos> open{from};
        while (!open.empty()) {
            const Pos here = open.front();
            open.pop_front();
            if (here == to) {
                std::vector<Pos> steps;
                // Goes back from the goal and leaves out the start, so the path has one entry for
                // each step and ends at `to`.
                for (Pos step = to; step != from; step = came_from.at(step)) {
                    steps.insert(steps.begin(), step);
                }
                return steps;
            }
            for (const Pos next : neighbours(here)) {
                if (came_from.try_emplace(next, here).second) {
                    open.push_back(next);
                }
            }
        }
        return {};
    }

private:
    // The ground outside has no edge, so without this margin of three nodes a search for a goal it
    // cannot reach would never end. For a width of 5, x runs from -3 to 7.
    bool within_reach(Pos pos) const {
        const Pos& size = building_.size;
        return pos.x >= -3 && pos.z >= -3 && pos.x <= size.x + 2 && pos.z <= size.z + 2;
    }

    std::optional<Pos> enter(Pos here, int dx, int dz) const {
        const Pos column = here.offset(dx, 0, dz);
        const std::optional<Pos> feet = ground_under(column);
        if (!feet || !within_reach(column)) {
            return std::nullopt;
        }
        // To step up, the walker rises in its own column first, so the cell above its head must be
        // free as well as the two it arrives in. Going level or down, it needs the two cells of
        // the new column at its present height; `ground_under` has already found those below them
        // free.
        if (feet->y > here.y) {
            return !blocks(here.offset(0, body_height, 0)) && free_from(*feet) ? feet : std::nullopt;
        }
        return free_from(column) ? feet : std::nullopt;
    }

    std::vector<Pos> neighbours(Pos here) const {
        std::vector<Pos> found;
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dz == 0) {
                    continue;
                }
                const std::optional<Pos> feet = enter(here, dx, dz);
                // A diagonal step passes both columns beside it, so each must be open at foot
                // height. Otherwise a walker could slip through the corner where two walls meet.
                const auto open_side = [&](int sx, int sz) {
                    return enter(here, sx, sz) && !blocks(here.offset(sx, 0, sz));
                };
                if (feet && (dx == 0 || dz == 0 || (open_side(dx, 0) && open_side(0, dz)))) {
                    found.push_back(*feet);
                }
            }
        }
        return found;
    }

    const Schematic& building_;
    const Content& content_;
    int ground_layer_;
};

Walk walk_out(const Grounds& grounds, Pos from, Pos outside) {
    Walk walk{.from = from};
    if (const auto stand = grounds.place_to_stand(from, 0, {})) {
        walk.stand = stand->pos;
        walk.path = grounds.way(*walk.stand, outside);
        // A path of 200 steps stays. One of 201 is emptied and is then reported as no way out.
        if (int(walk.path.size()) > longest_walk) {
            walk.path.clear();
        }
        for (const Pos step : walk.path) {
            const std::string_view node = grounds.name(step);
            const int param2 = grounds.param2(step);
            if (is_door(node) || (node == "cottages:sleeping_mat" && param2 >= 4 && param2 <= 19)) {
                // Each door replaces the one before, so the door nearest the outside remains and
                // those between rooms do not matter.
                walk.door = step;
            }
        }
    }
    return walk;
}

std::string where(Pos pos) {
    return fmt::format("({},{},{})", pos.x, pos.y, pos.z);
}

}  // namespace

bool is_bed_head(std::string_view name) {
    return name == "cottages:bed_head" || name == "beds:bed_top" || name == "beds:fancy_bed_top" ||
           name == "cottages:sleeping_mat_head";
}

bool Survey::all_leave_by_one_door() const {
    return faults().empty();
}

std::vector<std::string> Survey::faults() const {
    std::vector<std::string> faults;
    std::optional<Pos> front_door;
    // A square or a pasture is open to the road: its workplaces may lead straight out. A house may not.
    const bool opens_by_a_door =
        std::ranges::any_of(workplaces, [](const Walk& walk) { return walk.door.has_value(); });
    // The first walk that has a door sets the front door for all that follow, and beds come before
    // workplaces.
    for (const auto* walks : {&beds, &workplaces}) {
        for (const Walk& walk : *walks) {
            const std::string what =
                fmt::format("{} at {}", walks == &beds ? "bed" : "workplace", where(walk.from));
            if (!walk.stand) {
                faults.push_back(what + " has no place to stand beside it");
            } else if (walk.path.empty()) {
                faults.push_back(fmt::format("{} has no way out from {}", what, where(*walk.stand)));
            } else if (!walk.door && (walks == &beds || opens_by_a_door)) {
                faults.push_back(what + " leads out through no door");
            } else if (!walk.door) {
                continue;
            } else if (!front_door) {
                front_door = walk.door;
            } else if (walk.door->x != front_door->x && walk.door->y != front_door->y &&
                       walk.door->z != front_door->z) {
                // Doors agree as soon as they share one coordinate, as the neighbours (0,1,2) and
                // (0,1,3) do.
                faults.push_back(fmt::format("{} leaves by {}, not by the front door at {}", what,
                                             where(*walk.door), where(*front_door)));
            }
        }
    }
    return faults;
}

Survey survey(const Schematic& building, const Content& content, Front front, int ground_layer) {
    const Grounds grounds(building, content, ground_layer);
    // An even size has two middles, of which this takes the lower: 5 gives 2, and 4 gives 1.
    const auto middle = [](int size) { return (size + 1) / 2 - 1; };
    Survey survey{.outside = front == Front::low_x ? Pos{-1, ground_layer + 1, middle(building.size.z)}
                                                   : Pos{middle(building.size.x), ground_layer + 1, -1}};
    for (const Pos pos : Area{{}, building.size.offset(-1, -1, -1)}) {
        const std::string& name = building.names[building.at(pos).name];
        if (is_bed_head(name)) {
            survey.beds.push_back(walk_out(grounds, pos, survey.outside));
        } else if (name == workplace_marker) {
            survey.workplaces.push_back(walk_out(grounds, pos, survey.outside));
        }
    }
    return survey;
}

}  // namespace tessalune::plans
