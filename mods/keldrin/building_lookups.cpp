// The smaller questions about a building: which of its nodes are on the ground floor, where its seats are,
// whether a stair is part of a flight, which side of a door is which; and the reset of its places' marks.
#include "engine/content/rotation.h"
#include "mods/keldrin/building_scan.h"

namespace tessalune::keldrin {

namespace {

bool is_stair(const Node& node) {
    return node.name().find("stairs:") != std::string::npos;
}

}  // namespace

int clear_metadata_usable_nodes_in_area(World& world, const NodeData* node_data) {
    if (!node_data)
        return 0;
    int count = 0;
    for (const auto* list : {&node_data->bed_type, &node_data->sittable_type, &node_data->furnace_type,
                             &node_data->storage_type, &node_data->openable_type})
        for (const NodeEntry& entry : *list) {
            NodeMeta& meta = world.meta(entry.node_pos);
            meta.set_string(owner_mark, "");
            meta.set_string(used_mark, NOT_USED);
            ++count;
        }
    for (const WorkplaceEntry& workplace : node_data->workplace_type) {
        world.meta(workplace.node_pos).erase("work_data");
        ++count;
    }
    return count;
}

std::vector<NodeEntry> BuildingScan::filter_first_floor_nodes(const std::vector<NodeEntry>& elements,
                                                              Pos ground, int floor_height) {
    std::vector<NodeEntry> first_floor;
    for (const NodeEntry& element : elements)
        if (element.node_pos.y <= ground.y + floor_height)
            first_floor.push_back(element);
    return first_floor;
}

std::vector<Pos> BuildingScan::find_sittable_nodes_nearby(Pos pos, int radius) const {
    const auto names = places_.nodes.find("sittable");
    if (names == places_.nodes.end())
        return {};
    std::vector<Pos> seats;
    for (const Pos seat : places_.find_node_nearby(pos, names->second, radius))
        if (!is_stair(world_.node(seat)) || is_in_staircase(seat) == Staircase::none)
            seats.push_back(seat);
    return seats;
}

std::optional<Staircase> BuildingScan::is_in_staircase(Pos pos) const {
    const Node node = world_.node(pos);
    if (!is_stair(node))
        return std::nullopt;
    // Where the next stair up and the next one down would stand, by the stair's turn.
    struct Flight {
        Pos up, down;
    };
    constexpr Flight flights[] = {{{0, 1, -1}, {0, -1, 1}},
                                  {{0, 1, 1}, {0, -1, -1}},
                                  {{-1, 1, 0}, {1, -1, 0}},
                                  {{1, 1, 0}, {-1, -1, 0}}};
    if (node.param2 < 1 || node.param2 > 4)
        return Staircase::unknown;
    const Flight& flight = flights[node.param2 - 1];
    const bool above = is_stair(world_.node(pos + flight.up));
    const bool below = is_stair(world_.node(pos + flight.down));
    if (above)
        return below ? Staircase::middle : Staircase::bottom;
    return below ? Staircase::top : Staircase::none;
}

std::pair<Pos, Pos> BuildingScan::find_node_in_front_and_behind_door(Pos door) const {
    const Pos facing = facedir_to_dir(world_.node(door).param2 % 4);
    const Node beyond = world_.node(door + facing);
    // A name without a definition counts as a wall.
    if (beyond.is_air() || (beyond.def().known && !beyond.is_ignore() && !beyond.def().walkable))
        return {door + facing, door - facing};
    const Pos other = facedir_to_dir((world_.node(door).param2 + 2) % 4);
    return {door + other, door - other};
}

}  // namespace tessalune::keldrin
