// "keldrin:idle" and "keldrin:wander", the state programs that fill a villager's time, and what they share:
// "keldrin:idle:acknowledge_objects", which turns the villager toward the first player, other villager or
// animal near it.
//
//     keldrin:idle    acknowledge_nearby_objs (off), obj_search_radius 4, wander_chance 30,
//                     max_wandering_radius 10, max_acknowledge_time (none)
//     keldrin:wander  acknowledge_nearby_objs (off), obj_search_radius 3, chance 60, max_radius 10, speed 1,
//                     idle_chance 10, max_acknowledge_time (none)
//
// Each run decides once; the scheduler runs a state program again as soon as its queue is empty. A villager
// that turns toward visitors for `max_acknowledge_time` seconds without being right-clicked once grows tired
// of them and wanders off, no longer looking; as long again later it looks again.
#include "mods/common/mob.h"
#include "mods/keldrin/keldrin.h"
#include "mods/keldrin/villager.h"

namespace tessalune::keldrin {

namespace {

const Value& given(const Args& args) {
    static const Value nothing;
    return args ? *args : nothing;
}

constexpr std::string_view acknowledge = "keldrin:idle:acknowledge_objects";
constexpr std::string_view burnout_timer = "keldrin:idle:acknowledge_burnout";
constexpr std::string_view reversal_timer = "keldrin:idle:burnout_reversal";
constexpr std::string_view interaction_count = "interaction_count_since_ack";
constexpr std::string_view start_burnout = "start_acknowledge_burnout";
constexpr double burnout_timer_interval = 5;
/// An idler that found nobody looks again after this many seconds.
constexpr double idle_wait = 5;

bool is_idling_or_wandering(const VillagerRecord& self) {
    const ProcessRef& state = self.execution.state_process;
    return state && (state->program_name == "keldrin:idle" || state->program_name == "keldrin:wander");
}

/// Whether the state program still turns toward visitors: only an explicit false says it does not.
bool state_acknowledges(const VillagerRecord& self) {
    const ProcessRef& state = self.execution.state_process;
    return !(state && state->arguments && (*state->arguments)["acknowledge_nearby_objs"].flag() == false);
}

}  // namespace

bool Keldrin::chance(int percent) {
    // A draw from 0 to 100, both included: 0 never succeeds, and 100 fails on a draw of 100.
    return random.integer(0, 100) < percent;
}

void Keldrin::register_idle_and_wander_programs() {
    engine.register_instruction(std::string(acknowledge), [this](Engine& e, VillagerRecord& self,
                                                                 const Args& args) {
        const Value& a = given(args);
        if (!self.body)
            return Value(false);
        const Vec3 here = self.body->position();
        const std::vector<ObjectRef> near = objects.in_radius(here, a["obj_search_radius"].number_or(4));
        if (near.size() < 2)
            return Value(false);
        const ObjectRef me = self.body->object();
        const Object* chosen = nullptr;
        for (const ObjectRef& ref : near) {
            if (!ref || ref == me)
                continue;
            if (ref->is_player()) {
                chosen = ref.get();
                break;
            }
            if (const Villager* other = ref.as<Villager>(); other && other->record.npc_id != self.npc_id) {
                chosen = ref.get();
                break;
            }
            if (const Mob* mob = ref.as<Mob>(); mob && mob->kind() == Mob::Kind::animal) {
                chosen = ref.get();
                break;
            }
        }
        if (!chosen)
            return Value(false);
        e.execute_instruction(self, instr::ROTATE,
                              make_args(Value::map({{"yaw", yaw_between(here, chosen->position())}})));
        const double burnout = a["acknowledge_burnout"].number_or(0);
        if (burnout > 0) {
            Engine::Store variables = e.process_variables(self);
            if (variables.get_or_put_if_nil(start_burnout, true).flag_or(false)) {
                variables.set(start_burnout, false);
                e.start_timer(self, std::string(burnout_timer), burnout,
                              make_args(Value::map({{"reversal_timeout", burnout}})));
            }
        }
        return Value(true);
    });

    engine.register_timer(
        std::string(burnout_timer), burnout_timer_interval,
        [](Engine& e, VillagerRecord& self, const Args& args) {
            if (!is_idling_or_wandering(self) || !state_acknowledges(self)) {
                e.stop_timer(self, burnout_timer);
                return;
            }
            Engine::Store data = e.permanent_data(self);
            if (data.get(interaction_count).number_or(0) != 0) {
                data.set(interaction_count, 0);
                return;
            }
            e.stop_timer(self, burnout_timer);
            e.set_state_program(
                self, "keldrin:wander",
                make_args(Value::map({{"idle_chance", 0}, {"acknowledge_nearby_objs", false}})),
                Value::map());
            // The reversal knows this wandering by its state process, and ends no other.
            const double timeout = given(args)["reversal_timeout"].number_or(burnout_timer_interval);
            e.start_timer(
                self, std::string(reversal_timer), timeout,
                make_args(Value::map({{"reversal_timeout", timeout},
                                      {"burnout_state", self.execution.state_process->state_process_id}})));
        });

    // The burnout's own wandering ends in idling that looks again. Whatever the villager's day has set in its
    // place since, an hour's idling at night or on a bench included, stays as it was set.
    engine.register_timer(
        std::string(reversal_timer), burnout_timer_interval,
        [](Engine& e, VillagerRecord& self, const Args& args) {
            e.stop_timer(self, reversal_timer);
            const ProcessRef& state = self.execution.state_process;
            if (!state || state->state_process_id != given(args)["burnout_state"].int_or(-1))
                return;
            e.process_variables(self).set(start_burnout, true);
            e.set_state_program(self, "keldrin:idle",
                                make_args(Value::map({{"acknowledge_nearby_objs", true}})), Value::map());
        });

    engine.register_callback(callback_type::interaction, callback_subtype::on_rightclick,
                             "interactions_since_ack", [](Engine& e, VillagerRecord& self) {
                                 Engine::Store data = e.permanent_data(self);
                                 const double count =
                                     data.get_or_put_if_nil(interaction_count, 0).number_or(0);
                                 data.set(interaction_count, count + 1);
                             });

    engine.register_program("keldrin:idle", [this](Engine& e, VillagerRecord& self, const Args& args) {
        const Value& a = given(args);
        if (is_moving(self))
            e.execute_instruction(self, instr::STAND, make_args());
        const bool looking = a["acknowledge_nearby_objs"].flag_or(false);
        bool acknowledged = false;
        if (looking) {
            acknowledged =
                e.execute_instruction(
                     self, acknowledge,
                     make_args(Value::map({{"obj_search_radius", a["obj_search_radius"].number_or(4)},
                                           {"acknowledge_burnout", a["max_acknowledge_time"]}})))
                    .flag_or(false);
        } else {
            e.stop_timer(self, burnout_timer);
            e.stop_timer(self, reversal_timer);
        }
        if (acknowledged)
            return;
        if (chance(a["wander_chance"].int_or(30))) {
            e.log.write(KeldrinLog::INFO, "Switching to wander state");
            e.set_state_program(self, "keldrin:wander",
                                make_args(Value::map({{"max_radius", a["max_wandering_radius"].number_or(10)},
                                                      {"idle_chance", 0},
                                                      {"acknowledge_nearby_objs", looking}})),
                                Value::map());
            return;
        }
        e.execute_instruction(self, instr::WAIT, make_args(Value::map({{"time", idle_wait}})));
        e.log.engine().info("No obj found");
    });

    engine.register_program("keldrin:wander", [this](Engine& e, VillagerRecord& self, const Args& args) {
        const Value& a = given(args);
        const bool looking = a["acknowledge_nearby_objs"].flag_or(false);
        if (looking && e.execute_instruction(
                            self, acknowledge,
                            make_args(Value::map({{"obj_search_radius", a["obj_search_radius"].number_or(3)},
                                                  {"acknowledge_burnout", a["max_acknowledge_time"]}})))
                           .flag_or(false)) {
            e.set_state_program(self, "keldrin:idle",
                                make_args(Value::map({{"acknowledge_nearby_objs", true}})), Value::map());
            return;
        }
        if (self.body && chance(a["chance"].int_or(60))) {
            const Vec3 here = self.body->position();
            Engine::Store variables = e.process_variables(self);
            const Value centre = variables.get_or_put_if_nil("init_pos", Vec3(standing_node(here)));
            const double speed = a["speed"].number_or(speeds::one_nps_speed);
            const std::optional<Vec3> init = centre.position();
            if (init && distance(*init, here) >= a["max_radius"].number_or(10)) {
                e.enqueue(self, std::string(instr::WALK_STEP),
                          make_args(Value::map({{"yaw", yaw_between(here, *init)}, {"speed", speed}})));
            } else {
                e.log.engine().info("Walking randomly");
                e.enqueue(self, std::string(instr::WALK_STEP),
                          make_args(Value::map(
                              {{"dir", "random_orthogonal"}, {"start_pos", here}, {"speed", speed}})));
            }
            e.enqueue(self, std::string(instr::STAND), make_args());
        }
        if (chance(a["idle_chance"].int_or(10))) {
            e.log.write(KeldrinLog::INFO, "Switching BACK to idle state");
            e.set_state_program(self, "keldrin:idle",
                                make_args(Value::map({{"acknowledge_nearby_objs", looking}})), Value::map());
        }
    });
}

}  // namespace tessalune::keldrin
