// The villagers' way through houses: an A* search over the node grid that walks through doors, gates and half
// doors whatever their state, climbs and drops by the walker's limits, keeps a body of its height clear of
// solid nodes and cuts no corners. A decorated path tells the walker where a door is to be opened.
//
//     const auto path = villagers.path_finder.find_decorated_path(from, to, WalkingBody::villager(box, 3));
//     for (const PathEntry& step : *path)
//         if (step.type == NodeType::openable) ...   // open it before stepping in
//
// A search fails once more than `max_open_positions` positions are open at once, so it stays small and
// cheap: it reads each node of a column once, takes its best entry from a heap and keeps its memory from
// one search to the next.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/content/content.h"
#include "engine/world/world.h"
#include "mods/keldrin/process_engine.h"

namespace tessalune::keldrin {

/// What a path position holds. Only walkable, openable and non_walkable are ever given to path entries;
/// start and goal are names for callers.
enum class NodeType { start = 0, goal = 1, walkable = 2, openable = 3, non_walkable = 4 };
using node_types = NodeType;

/// Names that make a node a door to the search, wherever they stand in the name.
constexpr std::string_view openable_prefix[] = {"doors:", "cottages:gate", "cottages:half_door"};

/// The board that village houses use for ceilings, which the search passes.
constexpr std::string_view ceiling_board = "cottages:wood_flat";

struct WalkingBody {
    /// In nodes: the collision box's height, rounded up.
    int height = 2;
    /// The most nodes the standing height rises in one step.
    int jump_height = 1;
    /// The node stood on may lie at most this far below the standing height: a drop of one less.
    int fear_height = 2;

    /// A villager climbs one node at most: its mob framework's `jump_height` is an upward speed, no count
    /// of nodes.
    static WalkingBody villager(const Box& collisionbox, int fear_height);
};

/// One position of a decorated path: where the feet go, half a node below the path position, and what the
/// path position holds.
struct PathEntry {
    Vec3 pos;
    NodeType type;

    bool operator==(const PathEntry&) const = default;
};

class PathFinder {
public:
    static constexpr std::size_t max_open_positions = 100;
    static constexpr std::size_t max_path_length = 100;

    PathFinder(const World& world, const Content& content, const KeldrinLog& log);
    ~PathFinder();

    /// From the first step to the goal, the start left out. Nothing, with an ERROR, when the search gives up,
    /// runs out of positions or the start is the goal.
    std::optional<std::vector<Pos>> find_path(Pos start, Pos goal, const WalkingBody& body) const;
    std::optional<std::vector<PathEntry>> find_decorated_path(Pos start, Pos goal,
                                                              const WalkingBody& body) const;

    /// What the search cannot pass: all but nodes that are not walkable, doors and ceiling boards. "ignore"
    /// and names without a definition are solid.
    bool is_solid(Pos pos) const;
    NodeType node_type(Pos pos) const;
    /// The type of the node that a path position holds.
    std::vector<PathEntry> decorate(const std::vector<Pos>& path) const;

private:
    /// By content id.
    enum Kind : std::uint8_t { solid, open_air, openable, board };
    Kind kind(Pos pos) const;
    void learn_kinds() const;

    const World& world_;
    const Content& content_;
    const KeldrinLog& log_;
    /// Made at the first search, which comes once the content is frozen.
    mutable std::vector<Kind> kinds_;
    struct Scratch;
    /// The open and the reached positions, which every search empties first.
    std::unique_ptr<Scratch> scratch_;
};

}  // namespace tessalune::keldrin
