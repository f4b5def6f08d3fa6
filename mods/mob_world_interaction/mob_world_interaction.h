// How walking creatures cope with doors, gates, trapdoors, hatches, thin slabs and ladders: which nodes they
// may pass, a grid path search that walks through doors, and the search for a place to stand beside a bed.
// Every search reads either the live map or a building's own record, so that the village generator can find
// the ways out of each of its buildings before any village stands.
//
//     const auto path = interaction.find_path(from, to, {});                 // on the map
//     const auto doors = interaction.find_all_front_doors(record, beds);     // in a building, from 1
//
// Positions in a building count from 1, as the village generator stores them; the record's grid counts from
// 0.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/server/package.h"
#include "mods/mob_world_interaction/building_paths.h"
#include "mods/village_records/building_record.h"

namespace tessalune::mob_world_interaction {

using village_records::BuildingRecord;

/// How a door-like node lets a walker through, and what opening and closing it does.
enum class DoorKind {
    /// A hinged door: whether it is in the way depends on the direction of travel.
    door_a_b,
    gate_closed,
    gate_open,
    trapdoor_closed,
    trapdoor_open,
    /// A hatch that keeps whether it is open in its facing.
    trapdoor_param2,
    /// The upper half of a door: passable, and nothing to do.
    ignore,
    /// A slab no more than 2/16 thick, on the floor or under the ceiling.
    thin_slab,
};
std::string_view door_kind_name(DoorKind kind);

/// A node as a search reads it, from the map or from a building. The name lasts as long as the content or the
/// building's record; an empty name is no node at all.
struct NodeRecord {
    std::string_view name;
    int param2 = 0;
};

/// The walker's body, in nodes from its feet, and how far it steps up and dares to step down.
struct Mover {
    double bottom = 0, top = 2;
    int jump_height = 1;
    int fear_height = 2;

    /// How many cells it fills.
    int body_height() const;
};

/// What the door and pose operations read and note of a walking creature, which keeps this itself.
struct Walker {
    ObjectRef object;
    /// Where it is, to tell the direction of travel through a door.
    std::optional<Vec3> pos;
    /// The last door, and the last gate, trapdoor or hatch, that it opened: what to close behind it.
    std::optional<Pos> _door_pos, _gate_pos;  // NOLINT(readability-identifier-naming): the inhabitants' names

    struct BedUse {
        Pos pos;
        int p2 = 0;
    };
    /// "stand" or "sleep".
    std::string trader_does;
    /// The bed it lies in.
    std::optional<BedUse> trader_uses;
};

/// A place to stand, and how many sideways steps away from where the search began it lies.
struct StandingPlace {
    static constexpr int failed = 99;

    Pos pos;
    int iteration = failed;

    bool found() const { return iteration != failed; }
};

/// A bed to lie in: where its head is, and the bed's facing where it is known.
struct BedPlace {
    Pos pos;
    std::optional<int> p2;
};
/// Where a sleeper lies, half a node towards the bed's foot.
struct LyingPlace {
    Vec3 pos;
    std::optional<int> p2;
};

/// The limit of the path search.
struct Pathfinder {
    /// At most so many open entries, and so many positions in a path.
    int max_path_length = 100;
};

/// What one front-door search gives: a path for each inside position and last the way on outside, and the
/// front door they share, if they share one.
struct FrontDoorResult {
    DoorPaths path_lists;
    std::optional<Pos> front_door_at, front_door_next_to;
};

/// The outside creature package that dresses its creatures: told when a villager lies down with nothing in
/// its hands. Absent in the game.
class MobBasics {
public:
    virtual void update_texture(Walker& walker, std::string_view mob_kind,
                                const std::vector<std::string>& wielded) = 0;

protected:
    ~MobBasics() = default;
};

class MobWorldInteraction : public Package {
public:
    explicit MobWorldInteraction(const Services& services);

    /// By node name. Filled at load from every door-like node then registered; others may add to it.
    std::map<std::string, DoorKind, std::less<>> door_type;
    /// Furniture that a walker cannot stand in but may pass sideways, looking for a place to stand: 2 where a
    /// sleeper's head lies, 3 what one sits or lies on, 1 the rest.
    std::map<std::string, int, std::less<>> can_get_through;
    Pathfinder pathfinder;

    /// Fills `door_type` anew from the nodes registered now.
    void initialize_door_types();

    /// Whether the node blocks body cell `cell` (1 at the feet) of a body `height` cells tall. A layer of
    /// snow is in no walker's way.
    bool walkable(std::optional<NodeRecord> node, int cell, int height) const;
    bool climbable(std::optional<NodeRecord> node) const;
    /// Whether a walker's feet fit into the node: never into one that is not registered.
    bool can_stand_in_node_type(std::optional<NodeRecord> node) const;
    std::optional<DoorKind> door_kind(std::string_view name) const;
    /// On the map, or in the building, where the building stands on flat grassland: below its ground level
    /// what it does not hold is earth, above it air.
    NodeRecord get_node(Pos pos, const BuildingRecord* building = nullptr) const;

    /// Opens a door that stands in the way towards `target`, or a closed gate, trapdoor or hatch, and notes
    /// it.
    void open_door(Walker& walker, Pos door, std::optional<Pos> target);
    /// Closes a door, or an open gate or trapdoor.
    void close_door(Walker& walker, std::optional<Pos> door);

    /// The positions of the feet from the first step after `start` to `target`, which must be a place to
    /// stand. Nothing when the search gives up, or `start` is `target`; `start` alone when nothing reachable
    /// leads there.
    std::optional<std::vector<Pos>> find_path(Pos start, Pos target, const Mover& mover,
                                              const BuildingRecord* building = nullptr) const;

    /// A place to stand at `pos`, or within seven sideways steps through furniture of `can_get_through`.
    /// `came_by` is the step that led here; zero at the first call.
    StandingPlace find_place_next_to(Pos pos, int iteration = 0, Pos came_by = {},
                                     const BuildingRecord* building = nullptr) const;

    /// "stand" and any other name, "sit", "sleep".
    void set_animation(Walker& walker, std::string_view animation) const;
    /// Nothing without the walker's body.
    std::optional<Pos> stand_at(Walker& walker, Pos pos, std::optional<double> yaw_degrees = {}) const;
    std::optional<LyingPlace> sleep_on_bed(Walker& walker, BedPlace bed) const;

    /// The front door that every inside position leads out through, with the paths to it. Nothing when the
    /// building has no turns or there is no inside position.
    std::optional<FrontDoorResult> find_nearest_front_door(const BuildingRecord& building,
                                                           const std::vector<Pos>& inside) const;
    /// The paths through each front door, found one after another by closing each door found. Nothing when
    /// the building has no grid or there is no inside position. The record is as it was afterwards.
    std::optional<std::vector<DoorPaths>> find_all_front_doors(BuildingRecord& building,
                                                               const std::vector<Pos>& inside);

    /// Whether a step through this node of a building goes through a door (also a tent's upright mat).
    bool is_door_step(NodeRecord node) const;

private:
    MobBasics* mob_basics_ = nullptr;
    /// Nodes that block players but not walkers.
    std::set<std::string, std::less<>> walk_through_;
};

/// The ground just outside a building's front, where its paths out end, from 1.
Pos outside_point(const BuildingRecord& building);

}  // namespace tessalune::mob_world_interaction
