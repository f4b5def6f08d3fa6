// The world of nodes as game code sees it: reading and writing with all the consequences (handlers, light,
// liquids), metadata, timers and searches. How blocks come and go is the business of BlockKeeper.
//
// Reading never loads anything: where no block is in memory, the node is "ignore". Writing loads a stored
// block if need be, and does nothing where no land has been made yet. In a world without terrain there is
// land everywhere: plain air that is loaded like any stored block.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/node_meta.h"
#include "engine/core/event.h"
#include "engine/core/step_laps.h"
#include "engine/map/map.h"
#include "engine/map/voxel_buffer.h"
#include "engine/world/node_actions.h"
#include "engine/world/protection.h"

namespace tessalune {

class BlockKeeper;
class Clock;
class Database;
class Random;
class Workers;
struct WorldParts;

/// What a world is made with. All of it must outlive the world.
struct WorldContext {
    const Content& content;
    Database& database;
    Workers& workers;
    const Clock& clock;
    Random& random;
    Guard& guard;
    const Log& log;
};

class World {
public:
    explicit World(const WorldContext& context);
    ~World();

    const Map& map() const { return map_; }
    BlockKeeper& blocks();

    // Nodes.

    Node node(Pos pos) const { return map_.node(pos); }
    Node node(Vec3 point) const { return node(point.rounded()); }
    /// Nothing in place of "ignore".
    std::optional<Node> loaded_node(Pos pos) const;
    bool is_loaded(Pos pos) const { return map_.voxel(pos).id != ignore_id; }

    /// The old node's `on_destruct`, the write (which clears metadata and timer), the old node's
    /// `after_destruct`, the new node's `on_construct`. Tells whether there was a place to write to.
    bool set_node(Pos pos, Node node);
    /// Throws Error for a name that is no node.
    bool set_node(Pos pos, std::string_view name, int param2 = 0);
    bool remove_node(Pos pos);
    /// Keeps metadata and timer, and runs no handler.
    bool swap_node(Pos pos, Node node);
    bool swap_node(Pos pos, std::string_view name, int param2 = 0);

    /// Brings what is stored of the area into memory now. Makes no new land.
    void load_area(const Area& area);
    /// The same, and makes the land that is missing.
    void generate_area(const Area& area);
    /// Asks for the area's land in the background, read or made as a player's view is: true once all of
    /// it is in memory. Ask again at each step until then; what is asked for in time costs no step a wait.
    bool prepare_area(const Area& area);

    // Light, 0 to 15. Nothing where no block is loaded.

    std::optional<int> light(Pos pos) const;
    std::optional<int> light(Pos pos, double time_of_day) const;
    /// The share of the light that comes from the sky.
    std::optional<int> natural_light(Pos pos) const;
    std::optional<int> natural_light(Pos pos, double time_of_day) const;

    // Metadata.

    /// Any node has metadata, blank at first. The reference is good to the end of the step and stays with
    /// the position, through `set_node` too. Where there is no land, what is written to it is dropped.
    NodeMeta& meta(Pos pos);
    /// Null where the metadata is blank or not loaded.
    const NodeMeta* find_meta(Pos pos) const;
    std::vector<Pos> find_nodes_with_meta(const Area& area) const;

    // Timers: one for each position, saved with the block. They fire in active blocks, and the node's
    // `on_timer` is told all the time that has passed, asleep or not.

    void start_timer(Pos pos, double timeout, double elapsed = 0);
    void stop_timer(Pos pos);
    bool is_timer_started(Pos pos) const;

    // Searches. Their order is fixed, and they can find "ignore".

    /// The nearest match in the cube around `center`, which itself counts only if asked for.
    std::optional<Pos> find_node_near(Pos center, int radius, const NodeFilter& nodes,
                                      bool with_center = false) const;
    /// x fastest, then y, then z.
    std::vector<Pos> find_nodes_in_area(const Area& area, const NodeFilter& nodes) const;
    /// The matches with air directly above: each column from the bottom up, z fastest, then x.
    std::vector<Pos> find_nodes_under_air(const Area& area, const NodeFilter& nodes) const;

    // Work in bulk. No handler runs, and metadata and timers stay.

    /// A copy of what is loaded, widened to whole blocks.
    VoxelBuffer read_buffer(const Area& area) const;
    /// The same into a buffer that keeps its memory from one use to the next.
    void read_buffer(const Area& area, VoxelBuffer& into) const;
    /// Writes ids and param2, then mends the light and wakes the liquids where that changed anything.
    /// What falls where there is no land yet is kept, and laid over that land when it is made.
    void write_buffer(const VoxelBuffer& buffer);
    /// The same for the part of the buffer in `area` only.
    void write_buffer(const VoxelBuffer& buffer, const Area& area);
    /// Writes the light of the nodes in `area` exactly as the buffer has it.
    void write_light(const VoxelBuffer& buffer, const Area& area);
    /// What is to reach into land not made yet from its made neighbours (such as the crown of a tree), and
    /// will take the place of air there once it is made: laid into the buffer where it holds "ignore".
    /// Gives the positions it filled.
    std::vector<Pos> read_pending_overhangs(const Area& area, VoxelBuffer& into);
    /// Takes back what was to reach into land not made yet at these positions.
    void drop_pending_overhangs(const std::vector<Pos>& positions);

    // What happens by itself. Register during start-up.

    void register_periodic_action(PeriodicAction action);
    void register_load_conversion(LoadConversion conversion);

    // Protection. The name may be empty or belong to no player.

    bool is_protected(Pos pos, const std::string& name) const { return protection.is_protected(pos, name); }
    /// The first protected point of a lattice over the area, whose points lie at most `interval` apart and
    /// include the corners.
    std::optional<Pos> is_area_protected(const Area& area, const std::string& name, int interval = 4) const;
    void record_protection_violation(Pos pos, const std::string& name) {
        on_protection_violation.emit(pos, name);
    }

    /// Newest listener first, each refusing, allowing or passing to the one before.
    ProtectionChain protection;
    Event<void(Pos, const std::string& name)> on_protection_violation;
    /// A liquid has drained away from here, so what it carried may have to fall.
    Event<void(Pos)> on_liquid_drained;

    /// Runs the timers, periodic actions and liquids of one step.
    void step();
    /// The parts of the last `step`.
    StepLaps laps;

private:
    Map map_;
    std::unique_ptr<WorldParts> parts_;
};

}  // namespace tessalune
