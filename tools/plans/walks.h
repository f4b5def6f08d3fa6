// How an inhabitant gets from a bed or a workplace of a building out through its front door, judged on the
// building alone, before any village is built of it. The building stands on flat ground that reaches up to
// its ground layer; its front faces -x (or -z), and the way out ends on the ground just in front of its
// middle.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/world/schematic.h"

namespace tessalune::plans {

/// Which side of the building its front door faces.
enum class Front { low_x, low_z };

struct Walk {
    /// The bed's head or the workplace.
    Pos from;
    /// Where one stands up beside it, within seven sideways steps through furniture.
    std::optional<Pos> stand;
    /// Steps from `stand` to the outside, if there is a way.
    std::vector<Pos> path;
    /// The last door on the path.
    std::optional<Pos> door;
};

struct Survey {
    std::vector<Walk> beds;
    std::vector<Walk> workplaces;
    /// Where one stands just outside the front.
    Pos outside;

    /// Whether every bed and every workplace has a way out through a door that they agree on. The workplaces
    /// of a building without doors, such as a square, may lead straight out.
    bool all_leave_by_one_door() const;
    /// What is wrong, one line for each bed or workplace without its way out.
    std::vector<std::string> faults() const;
};

/// The longest way out that an inhabitant's path search will find.
constexpr int longest_walk = 200;

/// Positions count from 0; layer `ground_layer` and below are ground outside the walls.
Survey survey(const Schematic& building, const Content& content, Front front, int ground_layer = 0);

/// The nodes at whose place a bed is counted: its head.
bool is_bed_head(std::string_view name);

}  // namespace tessalune::plans
