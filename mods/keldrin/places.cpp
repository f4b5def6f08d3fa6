/*
 * Keeps track of the nodes a villager uses, in two spots at once: an entry in the villager's
 * `places_map` and two marks in the metadata of the node itself. Building scans hand their node
 * lists to the "accessible" add methods, which look for a free neighbour before they store
 * anything. Owned places have to be taken from a list before the shared ones, because the shared
 * pass recognises the villager's own entry by the `owner` that the owned pass wrote into it. Later
 * the use mark steers find_unused_place, which turns to the category's other type when a node is
 * taken.
 */
#include "mods/keldrin/places.h"

#include <algorithm>

#include "engine/core/text.h"

namespace tessalune::keldrin {

namespace {

using Types = std::vector<std::pair<std::string, std::string>>;

// The order within a category counts, since get_alternative returns the first type on the other
// side. "workplace" pairs its primary type with a tool instead of a shared type, so the tool is
// its alternative; "bed" has a single type here and thus no alternative.
std::vector<PlaceCategory> default_categories() {
    using namespace place_type;
    // The place types are string views while the table owns its strings. emplace_back builds them
    // in place, as std::string accepts a string_view only by explicit conversion.
    const auto types = [](std::initializer_list<std::pair<std::string_view, std::string_view>> list) {
        Types made;
        for (const auto& [key, type] : list)
            made.emplace_back(key, type);
        return made;
    };
    return {
        {"bed", types({{"primary", bed_primary}})},
        {"sittable", types({{"primary", sit_primary}, {"shared", sit_shared}})},
        {"furnace", types({{"primary", furnace_primary}, {"shared", furnace_shared}})},
        {"storage", types({{"primary", storage_primary}, {"shared", storage_shared}})},
        {"openable",
         types({{"home_entrance_door", home_entrance_door}, {"room_entrance_door", room_entrance_door}})},
        {"schedule", types({{"target", schedule_target_pos}})},
        {"calculated", types({{"target", calculated_target_pos}})},
        {"workplace", types({{"primary", workplace_primary}, {"tool", workplace_tool}})},
        {"other", types({{"home_plotmarker", home_plotmarker},
                         {"home_inside", home_inside},
                         {"home_outside", home_outside},
                         {"room_inside", room_inside},
                         {"room_outside", room_outside}})},
    };
}

bool contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// The word may stand anywhere in the type, so a registered type becomes primary by its name alone:
// "sit_primary" is, "workplace_tool" and "home_inside" are not.
bool is_primary(std::string_view place_type) {
    return place_type.find("primary") != std::string_view::npos;
}

// Each state of a door, gate or furnace is listed under its own name, because
// find_orthogonal_accessible_node compares whole names: a furnace known only as "default:furnace"
// would not be found while it is active.
Places::Places(World& world, const Content& content, const KeldrinLog& log)
    : nodes{
          {"bed",
           {"beds:bed_bottom", "beds:fancy_bed_bottom", "cottages:bed_foot", "cottages:straw_mat",
            "cottages:sleeping_mat"}},
          {"sittable", {"cottages:bench"}},
          {"storage", {"default:chest", "default:chest_locked", "cottages:shelf"}},
          {"furnace", {"default:furnace", "default:furnace_active"}},
          {"openable",
           {"doors:door_glass_a", "doors:door_glass_b", "doors:door_steel_a", "doors:door_steel_b",
            "doors:door_wood_a", "doors:door_wood_b", "cottages:gate_open", "cottages:gate_closed",
            "cottages:half_door"}},
          {"plotmarker", {"tarrowfold:plotmarker"}},
          {"workplace", {"tarrowfold:mob_workplace_marker", "keldrin:workplace_marker"}},
      },
      categories(default_categories()), world_(world), content_(content), log_(log) {}

// Extends both tables, `categories` for get_alternative and `nodes` for the scans, so that they
// agree on the category's name.
void Places::register_node(const std::string& name, std::string_view category, std::string_view type) {
    auto found = std::find_if(categories.begin(), categories.end(),
                              [&](const PlaceCategory& known) { return known.name == category; });
    // The iterator is taken from insert, as the insertion may move the vector's elements and leave
    // the old one invalid.
    if (found == categories.end())
        found = categories.insert(categories.end(), {std::string(category), {}});
    // A type that the category already has is not entered twice; a new one serves as its own key.
    // The node name below is added in both cases.
    if (std::none_of(found->types.begin(), found->types.end(),
                     [&](const auto& entry) { return entry.second == type; }))
        found->types.emplace_back(type, type);
    nodes[std::string(category)].push_back(name);
}

// Only the side of `type` matters, it need not be listed in the category. "sittable" with
// "sit_primary" gives "sit_shared" and the reverse; "openable" with "home_entrance_door" gives
// nothing, as neither of its types is primary.
std::optional<std::string> Places::get_alternative(std::string_view category, std::string_view type) const {
    const auto found = std::find_if(categories.begin(), categories.end(),
                                    [&](const PlaceCategory& known) { return known.name == category; });
    if (found == categories.end())
        return std::nullopt;
    const bool primary = is_primary(type);
    for (const auto& [key, other] : found->types)
        if (is_primary(other) != primary)
            return other;
    return std::nullopt;
}

void Places::add(VillagerRecord& self, const std::string& name, std::string_view type, Pos pos,
                 std::optional<Pos> access_node, bool owned) {
    NodeMeta& meta = world_.meta(pos);
    // Only an empty mark is filled, so adding a place that another villager is using at the moment
    // does not set it free.
    if (meta.get_string(used_mark).empty())
        meta.set_string(used_mark, NOT_USED);
    if (owned)
        meta.set_string(owner_mark, self.npc_id);
    meta.mark_as_private(used_mark);
    meta.mark_as_private(owner_mark);
    // The name is the key: a second add under the same name replaces the first entry. Without an
    // access node the position of the place itself stands in for it.
    self.places_map[name] = {std::string(type), pos, access_node.value_or(pos), owned ? "owned" : "shared"};
}

void Places::add_owned(VillagerRecord& self, const std::string& name, std::string_view type, Pos pos,
                       std::optional<Pos> access_node) {
    add(self, name, type, pos, access_node, true);
}

void Places::add_shared(VillagerRecord& self, const std::string& name, std::string_view type, Pos pos,
                        std::optional<Pos> access_node) {
    add(self, name, type, pos, access_node, false);
}

// Looks level with the place, and the fixed order of the neighbours decides between several free
// ones: with x+1 and z-1 both free, the result is x+1.
std::optional<Pos> Places::first_access(Pos pos, const std::vector<std::string>& walkables) const {
    const auto found = find_orthogonal_accessible_node(pos, nullptr, 0, true, walkables);
    return found.empty() ? std::nullopt : std::optional(found.front().pos);
}

NodeEntry* Places::add_owned_accessible_place(VillagerRecord& self, std::vector<NodeEntry>& entries,
                                              std::string_view type,
                                              const std::vector<std::string>& walkables) {
    for (NodeEntry& entry : entries) {
        // Ownership is read from the node's mark, not from `entry.owner`, so claims made outside
        // this list count too. A node that this very villager owns already is also passed over;
        // one without metadata counts as unowned.
        const NodeMeta* meta = world_.find_meta(entry.node_pos);
        if (meta && !meta->get_string(owner_mark).empty())
            continue;
        const std::optional<Pos> access = first_access(entry.node_pos, walkables);
        if (!access)
            continue;
        // Written into the caller's list, so that a later add_shared_accessible_place over the
        // same list leaves this entry out.
        entry.owner = self.npc_id;
        add_owned(self, std::string(type), type, entry.node_pos, access);
        // Points into the caller's vector and is valid only until that vector reallocates or drops
        // the entry.
        return &entry;
    }
    return nullptr;
}

void Places::add_shared_accessible_place(VillagerRecord& self, const std::vector<NodeEntry>& entries,
                                         std::string_view type, const std::vector<std::string>& walkables) {
    // The number comes from the list position, so skipped entries leave gaps. With three chests of
    // which the villager owns the first, the type "storage_shared" yields the names
    // "storage_shared2" and "storage_shared3".
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const NodeEntry& entry = entries[i];
        if (entry.owner == self.npc_id)
            continue;
        if (const std::optional<Pos> access = first_access(entry.node_pos, walkables))
            add_shared(self, fmt::format("{}{}", type, i + 1), type, entry.node_pos, access);
        else
            log_.write(KeldrinLog::WARNING, "Found non-accessible place at pos: {}", entry.node_pos);
    }
}

// Access is settled before anything is written, so a failure leaves both `places_map` and the
// node's marks as they were.
bool Places::add_shared_accessible_place(VillagerRecord& self, const NodeEntry& entry, std::string_view type,
                                         const std::vector<std::string>& walkables) {
    const std::optional<Pos> access = first_access(entry.node_pos, walkables);
    if (access)
        add_shared(self, std::string(type), type, entry.node_pos, access);
    return access.has_value();
}

// An empty result means that the node has no metadata or was never marked, which find_unused_place
// treats differently from "false".
std::string Places::used_state(Pos pos) const {
    const NodeMeta* meta = world_.find_meta(pos);
    return meta ? meta->get_string(used_mark) : std::string();
}

bool Places::mark_place_used(Pos pos, std::string_view value) {
    // An unmarked node reads as empty, so even a first "false" differs from it, is written and
    // returns true.
    if (used_state(pos) == value) {
        log_.write(KeldrinLog::WARNING,
                   "Attempted to set 'used' property of node at {} to the same value: '\"{}\"'", pos, value);
        return false;
    }
    NodeMeta& meta = world_.meta(pos);
    meta.set_string(used_mark, value);
    // Also where no place was added, as for a bed named by its coordinates.
    meta.mark_as_private(used_mark);
    return true;
}

// The two checks differ on unmarked nodes: the given place is accepted unless its mark is "true",
// whereas an alternative must carry an explicit "false". A taken "sit_primary" seat thus leads to
// the first "sit_shared" place that is marked free.
std::optional<Place> Places::find_unused_place(const VillagerRecord& self, std::string_view category,
                                               std::string_view type, const Place& place) const {
    if (used_state(place.pos) != USED)
        return place;
    const std::optional<std::string> alternative = get_alternative(category, type);
    if (!alternative)
        return std::nullopt;
    for (const Place& other : get_by_type(self, *alternative))
        if (used_state(other.pos) == NOT_USED)
            return other;
    return std::nullopt;
}

// A substring match lets "sit" collect "sit_primary" and "sit_shared" in one call. The places are
// returned as copies, so changing them does not change `places_map`.
std::vector<Place> Places::get_by_type(const VillagerRecord& self, std::string_view type) const {
    std::vector<Place> found;
    for (const auto& [name, place] : self.places_map)
        if (place.type.find(type) != std::string::npos)
            found.push_back(place);
    return found;
}

// Serves two kinds of search: for nodes with given names, and for neighbours a villager can use a
// place from. The result keeps the order of the neighbours, on which first_access relies.
std::vector<FoundNode> Places::find_orthogonal_accessible_node(
    Pos pos, const std::vector<std::string>* names, int height_offset, bool passable,
    const std::vector<std::string>& walkables) const {
    const int y = pos.y + height_offset;
    const Pos neighbours[] = {
        {pos.x + 1, y, pos.z}, {pos.x - 1, y, pos.z}, {pos.x, y, pos.z + 1}, {pos.x, y, pos.z - 1}};
    std::vector<FoundNode> found;
    for (const Pos neighbour : neighbours) {
        const Node node = world_.node(neighbour);
        const NodeDef& def = node.def();
        bool wanted = false;
        // With a name list, the names alone decide; `passable` and `walkables` play no part.
        if (names)
            wanted = contains(*names, node.name());
        else
            wanted =
                node.is_air() ||
                (passable && def.known && !node.is_ignore() && !def.walkable && def.group("fence") != 1) ||
                contains(walkables, node.name());
        if (wanted)
            found.push_back({node.name(), neighbour, node.param2});
    }
    return found;
}

std::vector<FoundNode> Places::find_node_orthogonally(Pos pos, const std::vector<std::string>& names,
                                                      int height_offset) const {
    return find_orthogonal_accessible_node(pos, &names, height_offset, false);
}

// Radius 5 with vertical 1 spans x-5 to x+5, y-1 to y+1 and z-5 to z+5. A vertical of 0 is a value
// of its own and keeps the search to the layer of `pos`.
std::vector<Pos> Places::find_node_nearby(Pos pos, const std::vector<std::string>& names, int radius,
                                          std::optional<int> vertical) const {
    const int v = vertical.value_or(radius);
    return find_node_in_area(pos.offset(-radius, -v, -radius), pos.offset(radius, v, radius), names);
}

std::vector<Pos> Places::find_node_in_area(Pos first, Pos second,
                                           const std::vector<std::string>& names) const {
    return world_.find_nodes_in_area(Area::between(first, second), NodeFilter(names));
}

// Air is accepted by its name, without need of a definition; any other name that has none is not
// walkable.
bool Places::is_walkable(std::string_view name) const {
    const NodeDef* def = content_.find_node(name);
    return name == "air" || (def && is_walkable(*def));
}

// The word has two senses here: `def.walkable` means that the node is solid, while this method
// asks whether a villager may be where the node is. A solid node in the plant group therefore
// passes, unlike in find_orthogonal_accessible_node, which takes it only through `walkables`.
bool Places::is_walkable(const NodeDef& def) const {
    if (def.id == air_id)
        return true;
    if (!def.known || def.id == ignore_id)
        return false;
    return (!def.walkable && def.group("fence") != 1) || def.group("plant") == 1;
}

}  // namespace tessalune::keldrin
