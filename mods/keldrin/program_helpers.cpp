/*
 * Turns moves into direction numbers, probes nodes for a free step or an open door, and resolves
 * position arguments. The free functions compute from their arguments alone. random_dir and
 * get_openable_node_state read the world without changing it, though random_dir advances the
 * shared random source. get_pos_argument can leave traces: a place request that asks for an
 * alternative may mark a place and adds it to the villager's shared ones.
 */
#include "mods/keldrin/program_helpers.h"

#include <cmath>

#include "engine/content/rotation.h"

namespace tessalune::keldrin {

namespace {

/// Half away from zero.
int rounded_sign(double component) {
    return component >= 0.5 ? 1 : component <= -0.5 ? -1 : 0;
}

Value place_value(const Place& place) {
    return Value::map({{"type", place.type},
                       {"pos", place.pos},
                       {"access_node", place.access_node},
                       {"status", place.status}});
}

Value places_value(const std::vector<Place>& places) {
    Value list = Value::list();
    for (const Place& place : places)
        list.push(place_value(place));
    return list;
}

}  // namespace

// A component of the unit vector has to reach 0.5 to count, so a flat move is diagonal from 30 to
// 60 degrees off an axis. A move of (2, 0, 1) has the unit (0.89, 0, 0.45) and gives 1, east; (3,
// 0, 2) has (0.83, 0, 0.55) and gives 4, north-east. Climbing shrinks x and z: (1, 2, 0) leaves x
// at 0.45 and gives nothing.
std::optional<int> get_direction(Vec3 start_pos, Vec3 end_pos) {
    const Vec3 unit = (end_pos - start_pos).normalized();
    const int x = rounded_sign(unit.x);
    const int z = rounded_sign(unit.z);
    if (x == 1)
        return z == 1 ? 4 : z == -1 ? 6 : 1;
    if (x == -1)
        return z == 1 ? 5 : z == -1 ? 7 : 3;
    if (z != 0)
        return z == 1 ? 0 : 2;
    return std::nullopt;
}

bool is_moving(const VillagerRecord& self) {
    return self.body && self.body->velocity().length() > 0;
}

// Adding a half before the floor sends halves up below zero too: -0.5 gives 0 and -1.5 gives -1,
// where rounding away from zero would give -1 and -2.
Pos standing_node(Vec3 pos) {
    return Vec3{std::floor(pos.x + 0.5), std::floor(pos.y + 0.5), std::floor(pos.z + 0.5)}.rounded();
}

double yaw_between(Vec3 from, Vec3 to) {
    const double yaw = dir_to_yaw(direction(from, to));
    return yaw < 0 ? yaw + 2 * pi : yaw;
}

int ProgramHelpers::random_dir(Vec3 start_pos, double speed, int dir_start, int dir_end) {
    bool blocked[8] = {};
    constexpr int attempts = 8;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        int dir = random_.integer(dir_start, dir_end);
        // Steps over directions that already failed: with 1 and 2 blocked in a range of 0 to 3, a
        // draw of 1 becomes 3. The is_direction test keeps the index inside the array.
        while (dir <= dir_end && is_direction(dir) && blocked[dir])
            ++dir;
        if (dir > dir_end || !is_direction(dir))
            return -1;
        const Vec3 target = start_pos + dir_data[dir].vel * speed;
        // A body's feet lie on the floor of the node they stand in.
        const Pos feet = standing_node(target);
        if (places_.is_walkable(world_.node(feet).def()) &&
            places_.is_walkable(world_.node(feet.above()).def()))
            return dir;
        blocked[dir] = true;
    }
    return -1;
}

int ProgramHelpers::get_openable_node_state(Node node, Pos pos, int npc_dir) const {
    using namespace node_ops::doors;
    // The door test assigns this value while the two later tests can only raise it to closed, so
    // the door test has to stay first.
    bool closed = false;
    if (node.group("door") > 0) {
        const Node facing = world_.node(pos + facedir_to_dir(node.param2));
        // Only air and defined nodes that are not walkable are told apart; a name without a definition
        // counts as a wall.
        closed = facing.is_air() || (facing.def().known && !facing.is_ignore() && !facing.def().walkable);
    }
    if (node.name().find("_close") != std::string::npos)
        closed = true;
    // The modulus folds the sum into 0 to 3: a param2 of 3 bars npc_dir 1, and a diagonal npc_dir
    // of 4 to 7 never matches.
    if (node.is("cottages:half_door") && (node.param2 + 2) % 4 == npc_dir)
        closed = true;
    return closed ? state::CLOSED : state::OPEN;
}

std::optional<ResolvedPos> ProgramHelpers::get_pos_argument(VillagerRecord& self, const Value& pos,
                                                            bool use_access_node) {
    const auto answer = [](const Place& place, bool with_access) {
        return with_access ? ResolvedPos{place.pos, Vec3(place.access_node)} : ResolvedPos{place.pos, {}};
    };
    // A record counts as a position by its keys alone, so one whose coordinates are unreadable or
    // not finite ends here with nothing and is not tried as a place request.
    if (!pos.is_map() ? pos.position().has_value() : pos.has("x") && pos.has("y") && pos.has("z")) {
        const std::optional<Vec3> given = pos.position();
        if (!given || !given->is_finite())
            return std::nullopt;
        return ResolvedPos{*given, {}};
    }
    if (const std::optional<std::string> type = pos.text()) {
        const std::vector<Place> candidates = places_.get_by_type(self, *type);
        if (candidates.empty())
            return std::nullopt;
        const Place* chosen = &candidates.front();
        for (const Place& candidate : candidates)
            if (candidate.status == "owned") {
                chosen = &candidate;
                break;
            }
        return answer(*chosen, use_access_node);
    }
    if (!pos.is_map() || !pos["place_type"].text())
        return std::nullopt;

    const std::string type = *pos["place_type"].text();
    const int index = pos["index"].int_or(1);
    // The record's own key decides here; the use_access_node parameter applies to the plain text
    // form.
    const bool with_access = pos["use_access_node"].flag_or(false);
    const bool try_alternative = pos["try_alternative_if_used"].flag_or(false);
    const std::vector<Place> candidates = places_.get_by_type(self, type);
    log_.engine().info("Place type: {}", dump(type));
    log_.engine().info("Places: {}", dump(places_value(candidates)));
    // index counts from 1. The test for less than 1 comes first, so a negative index is never cast
    // to a huge unsigned number.
    if (index < 1 || static_cast<std::size_t>(index) > candidates.size())
        return std::nullopt;
    std::optional<Place> place = candidates[static_cast<std::size_t>(index - 1)];
    if (try_alternative) {
        const std::string category = pos["place_category"].text_or("");
        std::vector<Place> all;
        for (const auto& [name, entry] : self.places_map)
            all.push_back(entry);
        log_.engine().info("Self places map: {}", dump(places_value(all)));
        log_.engine().info("Place category: {}", dump(category));
        log_.engine().info("Place type: {}", dump(type));
        log_.engine().info("Original Place: {}", dump(place_value(*place)));
        place = places_.find_unused_place(self, category, type, *place);
        log_.engine().info("New place: {}", dump(place ? place_value(*place) : Value::map()));
        if (!place)
            return std::nullopt;
        if (pos["mark_target_as_used"].flag_or(false))
            places_.mark_place_used(place->pos, USED);
        places_.add_shared_accessible_place(self, NodeEntry{place->pos, ""},
                                            place_type::calculated_target_pos);
    }
    return answer(*place, with_access);
}

}  // namespace tessalune::keldrin
