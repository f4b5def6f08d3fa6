// Where a villager's things are: its bed, seats, chests, furnaces, doors, the plot marker of its home and its
// workplace. Each is a place of its `places_map`; the node of a place carries two private marks, whose
// villager owns it ("keldrin:owner", an `npc_id` or empty) and whether one uses it now ("keldrin:used",
// "true" or "false"), which all villagers of a house share.
//
//     places.add_owned_accessible_place(villager, beds, place_type::bed_primary);
//     const auto seats = places.get_by_type(villager, "sit");   // the owned seat and the shared ones
//     places.mark_place_used(bed, USED);
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/world/world.h"
#include "mods/keldrin/process_engine.h"

namespace tessalune::keldrin {

/// The only values of the use mark.
namespace USE_STATE {
constexpr std::string_view USED = "true";
constexpr std::string_view NOT_USED = "false";
}  // namespace USE_STATE
using USE_STATE::NOT_USED;
using USE_STATE::USED;

constexpr std::string_view used_mark = "keldrin:used";
constexpr std::string_view owner_mark = "keldrin:owner";

/// The place types, which are the `type` of a place. Those that contain "primary" are a villager's own.
namespace place_type {
constexpr std::string_view bed_primary = "bed_primary";
constexpr std::string_view sit_primary = "sit_primary";
constexpr std::string_view sit_shared = "sit_shared";
constexpr std::string_view furnace_primary = "furnace_primary";
constexpr std::string_view furnace_shared = "furnace_shared";
constexpr std::string_view storage_primary = "storage_primary";
constexpr std::string_view storage_shared = "storage_shared";
constexpr std::string_view home_entrance_door = "home_entrance_door";
constexpr std::string_view room_entrance_door = "room_entrance_door";
constexpr std::string_view schedule_target_pos = "schedule_target_pos";
constexpr std::string_view calculated_target_pos = "calculated_target_pos";
constexpr std::string_view workplace_primary = "workplace_primary";
constexpr std::string_view workplace_tool = "workplace_tool";
constexpr std::string_view home_plotmarker = "home_plotmarker";
constexpr std::string_view home_inside = "home_inside";
constexpr std::string_view home_outside = "home_outside";
constexpr std::string_view room_inside = "room_inside";
constexpr std::string_view room_outside = "room_outside";
}  // namespace place_type

/// One node that a building scan found, and whose villager took it.
struct NodeEntry {
    Pos node_pos;
    /// An `npc_id`; empty when nobody has taken it.
    std::string owner;
};

/// A node next to a position, as the orthogonal searches find it.
struct FoundNode {
    std::string name;
    Pos pos;
    int param2 = 0;
};

/// A category of places and its place types by key.
struct PlaceCategory {
    std::string name;
    std::vector<std::pair<std::string, std::string>> types;
};

bool is_primary(std::string_view place_type);

class Places {
public:
    Places(World& world, const Content& content, const KeldrinLog& log);

    /// The node names that the building scans look for, by category: "bed", "sittable", "storage",
    /// "furnace", "openable", "plotmarker", "workplace".
    std::map<std::string, std::vector<std::string>, std::less<>> nodes;
    /// bed, sittable, furnace, storage, openable, schedule, calculated, workplace, other.
    std::vector<PlaceCategory> categories;

    /// At load: makes a node usable as a place of the category, which it adds if need be.
    void register_node(const std::string& name, std::string_view category, std::string_view type);

    /// The place type on the other side of the category: a shared one for a primary one and the other way
    /// round. None for a category without both sides.
    std::optional<std::string> get_alternative(std::string_view category, std::string_view type) const;

    // Adding places. Each sets an empty use mark to "false" and makes both marks private.

    /// Writes the villager's id into the owner mark.
    void add_owned(VillagerRecord& self, const std::string& name, std::string_view type, Pos pos,
                   std::optional<Pos> access_node = {});
    /// Leaves an owner mark that is there alone: the place stays another villager's own.
    void add_shared(VillagerRecord& self, const std::string& name, std::string_view type, Pos pos,
                    std::optional<Pos> access_node = {});
    /// The first entry in list order that nobody owns and that has a free neighbour becomes the villager's
    /// own place of that type, used from that neighbour; nothing when there is none.
    NodeEntry* add_owned_accessible_place(VillagerRecord& self, std::vector<NodeEntry>& entries,
                                          std::string_view type,
                                          const std::vector<std::string>& walkables = {});
    /// Each accessible entry that the villager does not own becomes its shared place "TYPE1", "TYPE2", ...
    /// by its position in the list.
    void add_shared_accessible_place(VillagerRecord& self, const std::vector<NodeEntry>& entries,
                                     std::string_view type, const std::vector<std::string>& walkables = {});
    /// The one entry becomes the shared place named as its type, in place of the earlier one; nothing, and
    /// false, when it has no free neighbour.
    bool add_shared_accessible_place(VillagerRecord& self, const NodeEntry& entry, std::string_view type,
                                     const std::vector<std::string>& walkables = {});

    // Using places.

    /// False, with a WARNING, when the mark holds the value already.
    bool mark_place_used(Pos pos, std::string_view value);
    std::string used_state(Pos pos) const;
    /// The place itself unless its node is in use; else the first place of the category's other type that
    /// is marked free; else nothing.
    std::optional<Place> find_unused_place(const VillagerRecord& self, std::string_view category,
                                           std::string_view type, const Place& place) const;
    /// The villager's places whose type contains the text, in the order of their names.
    std::vector<Place> get_by_type(const VillagerRecord& self, std::string_view type) const;

    // Searches.

    /// The four neighbours at the height `pos.y + height_offset`, in the order x+1, x-1, z+1, z-1: with
    /// names, those among them; without, those that are air, or (with `passable`) not solid and no fence,
    /// or among the `walkables`.
    std::vector<FoundNode> find_orthogonal_accessible_node(
        Pos pos, const std::vector<std::string>* names, int height_offset, bool passable,
        const std::vector<std::string>& walkables = {}) const;
    std::vector<FoundNode> find_node_orthogonally(Pos pos, const std::vector<std::string>& names,
                                                  int height_offset) const;
    /// In the box of `radius` across and `vertical` (else `radius`) up and down.
    std::vector<Pos> find_node_nearby(Pos pos, const std::vector<std::string>& names, int radius,
                                      std::optional<int> vertical = {}) const;
    std::vector<Pos> find_node_in_area(Pos first, Pos second, const std::vector<std::string>& names) const;

    /// Air, a node that is not solid and no fence, or a plant.
    bool is_walkable(std::string_view name) const;
    bool is_walkable(const NodeDef& def) const;

private:
    void add(VillagerRecord& self, const std::string& name, std::string_view type, Pos pos,
             std::optional<Pos> access_node, bool owned);
    std::optional<Pos> first_access(Pos pos, const std::vector<std::string>& walkables) const;

    World& world_;
    const Content& content_;
    const KeldrinLog& log_;
};

}  // namespace tessalune::keldrin
