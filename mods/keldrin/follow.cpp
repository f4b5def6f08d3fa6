// "keldrin:follow": a villager follows a player, a loop of a search and a check that queue each other in the
// program's own process.
//
//     target       "player"; anything else never finds anyone
//     player_name  whom to follow
//     radius 3, max_radius 20   the search, which grows by a node a check while the player is out of sight
//     speed 3      nodes a second; the process runs that many instructions a second
//     follow_flag  the villager's flag whose false ends the following
//     on_reach     the name of a callback of `Keldrin::on_reach`, run once the player is reached; the
//                  following ends then
//
// The villager stops, facing the player, closer than 3 nodes. The following ends too when the player is no
// longer connected. The arguments are one shared record, so the grown radius stays with the process.
#include "engine/objects/players.h"
#include "mods/keldrin/keldrin.h"

namespace tessalune::keldrin {

namespace {

constexpr std::string_view follow_player = "keldrin:follow:follow_player";
constexpr std::string_view check_if_complete = "keldrin:follow:check_if_complete";
constexpr std::string_view reset = "keldrin:follow:reset";
constexpr std::string_view results_key = "keldrin:follow:player_follow";
/// Nearer than this is with the player.
constexpr double reach_distance = 3;
constexpr double following_step_height = 1.1;
constexpr double normal_step_height = 0.6;

Value not_found() {
    return Value::map({{"reached_target", false}});
}

}  // namespace

void Keldrin::register_follow_program() {
    engine.register_program("keldrin:follow", [](Engine& e, VillagerRecord& self, const Args& args) {
        if (!args)
            return;
        Value& a = *args;
        if (!a.is_map())
            a = Value::map();
        if (!a["radius"].number())
            a.set("radius", 3);
        if (!a["max_radius"].number())
            a.set("max_radius", 20);
        if (!(a["speed"].number_or(0) > 0))
            a.set("speed", 3);
        a.set("results_key", std::string(results_key));
        e.execute_instruction(
            self, instr::SET_INTERVAL,
            make_args(Value::map({{"interval", 1 / a["speed"].number_or(3)}, {"freeze", true}})));
        if (self.body)
            self.body->set_step_height(following_step_height);
        e.enqueue(self, std::string(follow_player), args, std::string(results_key));
        e.enqueue(self, std::string(check_if_complete), args);
    });

    engine.register_instruction(
        std::string(follow_player), [this](Engine& e, VillagerRecord& self, const Args& args) {
            const Value& a = args ? *args : Value::map();
            if (a["target"].text_or("") != "player" || !self.body)
                return not_found();
            const Vec3 here = self.body->position();
            const std::vector<ObjectRef> near = objects.in_radius(here, a["radius"].number_or(3));
            Value listed = Value::list();
            for (const ObjectRef& ref : near)
                if (ref)
                    listed.push(ref->is_player() ? ref->player_name() : std::string(ref->entity_name()));
            e.log.engine().info("Objects found: {}", dump(listed));
            const std::string name = a["player_name"].text_or("");
            for (const ObjectRef& ref : near) {
                if (!ref || !ref->is_player() || ref->player_name() != name)
                    continue;
                const Vec3 target = Vec3(standing_node(ref->position()));
                if (distance(here, target) < reach_distance) {
                    if (is_moving(self))
                        e.execute_instruction(self, instr::STAND, make_args());
                    e.execute_instruction(self, instr::ROTATE,
                                          make_args(Value::map({{"yaw", yaw_between(here, target)}})));
                    if (const std::optional<std::string> callback = a["on_reach"].text()) {
                        if (const OnReach* reached = on_reach.find(*callback)) {
                            (*reached)(self, *ref);
                            return Value::map(
                                {{"reached_target", true}, {"target_pos", target}, {"end_execution", true}});
                        }
                        e.log.write(KeldrinLog::WARNING, "Unknown 'on_reach' callback of 'follow': {}",
                                    dump(*callback));
                    }
                    return Value::map({{"reached_target", true}, {"target_pos", target}});
                }
                e.execute_instruction(self, instr::WALK_STEP,
                                      make_args(Value::map({{"yaw", yaw_between(here, target)},
                                                            {"speed", a["speed"].number_or(3)}})));
                return Value::map({{"reached_target", false}, {"target_pos", target}});
            }
            if (!near.empty())
                e.execute_instruction(self, instr::STAND, make_args());
            return not_found();
        });

    engine.register_instruction(std::string(check_if_complete), [this](Engine& e, VillagerRecord& self,
                                                                       const Args& args) {
        if (!args)
            return Value();
        Value& a = *args;
        const std::string flag = a["follow_flag"].text_or("");
        // Whom nobody can follow any more is not followed: the flag is dropped as if it had been set false.
        const bool gone = a["target"].text_or("") == "player" && !players.find(a["player_name"].text_or(""));
        if ((!flag.empty() && get_flag(self, flag).flag() == false) || gone) {
            e.execute_instruction(self, instr::STAND, make_args());
            if (!flag.empty())
                update_flag(self, flag, Value());
            e.execute_instruction(self, reset, make_args());
            return Value();
        }
        const std::optional<Variable> result = e.process_variables(self).remove(results_key);
        if (!result) {
            e.log.write(
                KeldrinLog::WARNING,
                "Unable to find result in execution context for 'follow_player' function using key: {}",
                dump(std::string(results_key)));
            return Value();
        }
        const Value& found = result->value;
        if (found["reached_target"].flag_or(false) && found["end_execution"].flag_or(false))
            return Value();
        if (!found.has("target_pos"))
            a.set("radius", std::min(a["radius"].number_or(3) + 1, a["max_radius"].number_or(20)));
        e.enqueue(self, std::string(follow_player), args, std::string(results_key));
        e.enqueue(self, std::string(check_if_complete), args);
        return Value();
    });

    engine.register_instruction(std::string(reset), [](Engine& e, VillagerRecord& self, const Args&) {
        if (self.body)
            self.body->set_step_height(normal_step_height);
        e.execute_instruction(self, instr::SET_INTERVAL, make_args(Value::map({{"interval", 1}})));
        return Value();
    });
}

}  // namespace tessalune::keldrin
