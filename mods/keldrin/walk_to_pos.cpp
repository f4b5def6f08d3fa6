// "keldrin:walk_to_pos": takes a villager to a position argument (program_helpers.h), at once where it is
// near and along a found path where it is not, opening the closed doors in its way and closing them behind
// it.
//
//     end_pos          the target
//     use_access_node  for a place type: walk to where it is used from and face it at the end (default true)
//     enforce_move     without a path, put the villager on the target (default true)
//     walkable         kept for callers; the path search judges passability by its own rules
//
// Each step is a queued instruction every half second at two nodes a second, so it ends on its path entry,
// where the engine's walking correction (process_engine.h) keeps it.
#include "mods/keldrin/keldrin.h"

namespace tessalune::keldrin {

namespace {

/// Nearer than this is there.
constexpr double arrived_distance = 0.75;
/// Nearer than this is one step, without a search.
constexpr double one_step_distance = 2;
/// What the walk climbs without jumping: single steps of a stair or a slope.
constexpr double walking_step_height = 1.1;
constexpr double path_instruction_interval = 0.5;
/// After a door has been stepped into and out of, it is closed behind.
constexpr int steps_through_a_door = 2;

Value step_args(double yaw, double speed, Vec3 target) {
    return Value::map({{"yaw", yaw}, {"speed", speed}, {"target_pos", target}});
}

Value yaw_args(double yaw) {
    return Value::map({{"yaw", yaw}});
}

}  // namespace

void Keldrin::register_walk_program() {
    engine.register_program("keldrin:walk_to_pos", [this](Engine& e, VillagerRecord& self, const Args& args) {
        const Value& a = args ? *args : Value::map();
        const bool use_access_node = a["use_access_node"].flag_or(true);
        const std::optional<ResolvedPos> resolved =
            helpers.get_pos_argument(self, a["end_pos"], use_access_node);
        if (!resolved || !self.body) {
            e.log.write(KeldrinLog::WARNING, "Got nil position in 'walk_to_pos' using args.pos: {}",
                        dump(a["end_pos"]));
            return;
        }
        // With the access node asked for, the target is where the place is used from, facing the place.
        const Vec3 end = resolved->access_node.value_or(resolved->pos);
        const std::optional<Vec3> place_node =
            resolved->access_node ? std::optional<Vec3>(resolved->pos) : std::nullopt;

        self.body->set_step_height(walking_step_height);
        const Vec3 here = self.body->position();
        const Pos start = standing_node(here);
        const double d = distance(Vec3(start), end);

        if (d < arrived_distance) {
            if (use_access_node && place_node)
                e.execute_instruction(self, instr::ROTATE,
                                      make_args(yaw_args(yaw_between(end, *place_node))));
            e.log.write(KeldrinLog::WARNING, "walk_to_pos Found start_pos == end_pos");
            return;
        }
        if (d < one_step_distance) {
            const Vec3 step_target{end.x, here.y, end.z};
            e.execute_instruction(
                self, instr::WALK_STEP,
                make_args(Value::map({{"yaw", yaw_between(Vec3(start), end)}, {"target_pos", step_target}})));
            e.enqueue(self, std::string(instr::STAND),
                      make_args(use_access_node && place_node ? yaw_args(yaw_between(end, *place_node))
                                                              : Value::map()));
            return;
        }

        const Pos goal = end.rounded();
        const std::optional<std::vector<PathEntry>> path = path_finder.find_decorated_path(
            start, goal, WalkingBody::villager(self.body->collision_box(), self.body->fear_height()));
        if (!path || path->empty()) {
            e.log.write(KeldrinLog::WARNING, "walk_to_pos Unable to find path. Teleporting to: {}", goal);
            if (a["enforce_move"].flag_or(true))
                self.body->move_to(end + Vec3{0, 1, 0});
            return;
        }
        e.log.write(KeldrinLog::INFO, "walk_to_pos Found path ({} nodes) from {} to: {}", path->size(), start,
                    goal);
        std::vector<PathEntry> walk;
        walk.reserve(path->size() + 1);
        walk.push_back({Vec3(start), NodeType::walkable});
        walk.insert(walk.end(), path->begin(), path->end());
        std::vector<PathStep>& stored = self.npc_state.movement.walking.path;
        stored.clear();
        for (const PathEntry& entry : walk)
            stored.push_back({entry.pos, static_cast<int>(entry.type)});

        e.execute_instruction(
            self, instr::SET_INTERVAL,
            make_args(Value::map({{"interval", path_instruction_interval}, {"freeze", true}})));
        const auto close_behind = [&](const PathEntry& door, const PathEntry& beyond) {
            e.enqueue(self, std::string(instr::STAND),
                      make_args(yaw_args(yaw_between(beyond.pos, door.pos))));
            e.enqueue(self, std::string(instr::USE_OPENABLE),
                      make_args(Value::map(
                          {{"pos", standing_node(door.pos)}, {"command", node_ops::doors::command::CLOSE}})));
        };
        bool door_open = false;
        int steps_since_door = 0;
        const double speed = speeds::two_nps_speed;
        const std::size_t n = path->size();
        for (std::size_t i = 0; i < n; ++i) {
            const PathEntry& from = walk[i];
            const PathEntry& to = walk[i + 1];
            if (i + 1 == n) {
                // The last step aims at the target itself, at the plain speed even across a corner.
                const double step_yaw = yaw_between(from.pos, end);
                e.enqueue(self, std::string(instr::WALK_STEP), make_args(step_args(step_yaw, speed, to.pos)));
                const double final_yaw =
                    use_access_node && place_node ? yaw_between(end, *place_node) : step_yaw;
                if (door_open)
                    close_behind(from, to);
                e.enqueue(self, std::string(instr::STAND), make_args(yaw_args(final_yaw)));
                break;
            }
            const Vec3 heading = direction(from.pos, to.pos);
            const bool diagonal = heading.x != 0 && heading.z != 0;
            const double step_speed = diagonal ? speed * std::sqrt(2.0) : speed;
            const double step_yaw = yaw_between(from.pos, to.pos);
            if (to.type == NodeType::openable) {
                const Pos door = standing_node(to.pos);
                const int dir = get_direction(from.pos, to.pos).value_or(-1);
                if (helpers.get_openable_node_state(world.node(door), door, dir) ==
                    node_ops::doors::state::CLOSED) {
                    e.enqueue(self, std::string(instr::STAND), make_args(yaw_args(step_yaw)));
                    e.enqueue(
                        self, std::string(instr::USE_OPENABLE),
                        make_args(Value::map(
                            {{"pos", door}, {"dir", dir}, {"command", node_ops::doors::command::OPEN}})));
                    door_open = true;
                }
            }
            e.enqueue(self, std::string(instr::WALK_STEP),
                      make_args(step_args(step_yaw, step_speed, to.pos)));
            if (door_open && ++steps_since_door == steps_through_a_door) {
                close_behind(from, to);
                steps_since_door = 0;
                door_open = false;
            }
        }
        e.enqueue(self, std::string(instr::SET_INTERVAL), make_args(Value::map({{"interval", 1}})));
    });
}

}  // namespace tessalune::keldrin
