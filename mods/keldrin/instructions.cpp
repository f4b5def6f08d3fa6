// The built-in instructions that turn, walk, seat and lay a villager, play its animations, and open and
// close doors, gates and half doors in its way.
#include "engine/content/rotation.h"
#include "mods/keldrin/keldrin.h"
#include "mods/keldrin/villager_actor.h"

namespace tessalune::keldrin {

namespace {

// Lets the handlers read their keys without testing for missing arguments: they then index one
// shared empty Value and fall to their defaults. The reference is good only as long as the
// arguments are.
const Value& given(const Args& args) {
    static const Value nothing;
    return args ? *args : nothing;
}

// Loops the frames without blending, at the speed the body already has, so a speed set by
// "keldrin:set_animation" carries over into walking, standing, sitting and lying.
void play(VillagerRecord& self, int start, int end) {
    if (self.body)
        self.body->set_animation(start, end, self.body->animation_speed(), 0, true);
}

/// Stops, and moves onto `pos` when it is given.
void halt(VillagerRecord& self, const Value& pos) {
    if (!self.body)
        return;
    self.body->set_velocity({});
    // A missing or non-finite position only stops the villager; it stays where it is.
    if (const std::optional<Vec3> at = pos.position(); at && at->is_finite())
        self.body->move_to(*at);
}

/// A direction number, or nothing for anything else.
std::optional<int> direction_of(const Value& dir) {
    // The result is used as an index into dir_data, so it has to pass both tests: 2.5 fails the
    // whole-number test, and NaN fails it too because it equals nothing, itself included.
    const std::optional<double> number = dir.number();
    if (!number || *number != std::floor(*number) || !is_direction(static_cast<int>(*number)))
        return std::nullopt;
    return static_cast<int>(*number);
}

}  // namespace

// Handlers read loosely typed arguments, so each one falls back to a default or gives up when a
// value is missing or of the wrong kind. Apart from "keldrin:freeze" they return an empty Value.
// The two that capture `this` need the world or the helpers and so depend on this object staying
// alive.
void Keldrin::register_instructions() {
    engine.register_instruction("keldrin:freeze", [](Engine& e, VillagerRecord& self, const Args& args) {
        const Value& a = given(args);
        // The setting is stored inverted, and only when the argument is present: a freeze call
        // without it leaves right-click interaction as it was.
        if (const std::optional<bool> disable = a["disable_rightclick"].flag()) {
            e.log.write(KeldrinLog::INFO, "Enabling right-click interrupts for NPC {}: {}", self.npc_name,
                        !*disable);
            self.enable_rightclick_interaction = !*disable;
        }
        // The answer is also inverted: freeze = true returns false, while a call without the
        // argument returns true.
        return Value(!a["freeze"].flag_or(false));
    });

    engine.register_instruction("keldrin:set_animation", [](Engine&, VillagerRecord& self, const Args& args) {
        const Value& a = given(args);
        if (self.body)
            self.body->set_animation(a["start_frame"].int_or(0), a["end_frame"].int_or(0),
                                     a["frame_speed"].number_or(self.body->animation_speed()),
                                     a["frame_blend"].number_or(0), a["frame_loop"].flag_or(true));
        return Value();
    });

    engine.register_instruction(std::string(instr::ROTATE),
                                [](Engine&, VillagerRecord& self, const Args& args) {
                                    const Value& a = given(args);
                                    Value dir = a["dir"];
                                    const std::optional<Vec3> start = a["start_pos"].position();
                                    const std::optional<Vec3> end = a["end_pos"].position();
                                    // An explicit direction wins; the two positions are used only
                                    // when there is none, and only when both are given.
                                    if (start && end && dir.is_nothing())
                                        dir = get_direction(*start, *end);
                                    const double yaw = a["yaw"].number_or(0);
                                    if (!self.body)
                                        return Value();
                                    // With a yaw alone the body is turned and the model rotation
                                    // is left as it is. Without any argument the yaw becomes 0, so
                                    // callers that want to keep the facing must not call this.
                                    if (dir.is_nothing() && !start && !end) {
                                        self.body->set_yaw(std::isfinite(yaw) ? yaw : 0);
                                        return Value();
                                    }
                                    self.body->set_model_rotation(0);
                                    const std::optional<int> code = direction_of(dir);
                                    // A direction that can't be read falls back to the yaw: dir
                                    // 2.5 with yaw 1 faces 1, and without a yaw faces 0.
                                    const double facing = code ? dir_data[*code].yaw : yaw;
                                    self.body->set_yaw(std::isfinite(facing) ? facing : 0);
                                    return Value();
                                });

    // Works out the velocity first and touches the villager afterwards, so a bad direction returns
    // before its state, facing or animation changes.
    engine.register_instruction(std::string(instr::WALK_STEP), [this](Engine& e, VillagerRecord& self,
                                                                      const Args& args) {
        const Value& a = given(args);
        const double speed = a["speed"].number_or(speeds::one_nps_speed);
        const double yaw = a["yaw"].number_or(0);
        Vec3 velocity;
        Value dir = a["dir"];
        if (dir.is_nothing()) {
            velocity = yaw_to_dir(std::isfinite(yaw) ? yaw : 0) * speed;
        } else {
            // A text asks for a random direction: "random_orthogonal" passes 3 as the last
            // direction, "random" and "random_all" pass 7. Other words, or a missing start
            // position, end the step.
            if (const std::optional<std::string> random = dir.text()) {
                const std::optional<Vec3> start = a["start_pos"].position();
                const int last = *random == "random_orthogonal" ? 3 : 7;
                const bool known = *random == "random" || *random == "random_all" || last == 3;
                if (!known || !start)
                    return Value();
                // The word is replaced by the direction chosen, so that ROTATE below faces the
                // villager the way it really walks.
                dir = helpers.random_dir(*start, speed, 0, last);
            }
            // Covers both sources: a value handed in by the caller and the result of random_dir.
            const std::optional<int> code = direction_of(dir);
            if (!code)
                return Value();
            velocity = dir_data[*code].vel * speed;
        }
        // Only a step with a target marks the villager as walking, which also clears idle, sitting
        // and laying. Without one the movement state stays as it was.
        if (const std::optional<Vec3> target = a["target_pos"].position(); target && target->is_finite()) {
            self.npc_state.movement.walking.target_pos = *target;
            set_movement_state(self, {.is_walking = true});
        }
        // For a walk by yaw `dir` is still empty here, so ROTATE takes its yaw branch.
        e.execute_instruction(self, instr::ROTATE, make_args(Value::map({{"dir", dir}, {"yaw", a["yaw"]}})));
        if (self.body && velocity.is_finite())
            self.body->set_velocity(velocity);
        play(self, ANIMATION_WALK_START, ANIMATION_WALK_END);
        return Value();
    });

    engine.register_instruction(
        std::string(instr::STAND), [](Engine& e, VillagerRecord& self, const Args& args) {
            const Value& a = given(args);
            set_movement_state(self, {.is_idle = true});
            halt(self, a["pos"]);
            // ROTATE with neither value would set the yaw to 0; skipping it keeps the villager's
            // facing.
            if (a.has("dir") || a.has("yaw"))
                e.execute_instruction(self, instr::ROTATE,
                                      make_args(Value::map({{"dir", a["dir"]}, {"yaw", a["yaw"]}})));
            play(self, ANIMATION_STAND_START, ANIMATION_STAND_END);
            return Value();
        });

    engine.register_instruction(
        std::string(instr::SIT), [](Engine& e, VillagerRecord& self, const Args& args) {
            const Value& a = given(args);
            // A seated villager counts as idle too. Both flags go in one call, because a second
            // call would clear what the first had set.
            set_movement_state(self, {.is_idle = true, .is_sitting = true});
            halt(self, a["pos"]);
            // Only a direction turns a seated villager; a yaw is ignored here, unlike in STAND.
            if (a.has("dir"))
                e.execute_instruction(self, instr::ROTATE, make_args(Value::map({{"dir", a["dir"]}})));
            play(self, ANIMATION_SIT_START, ANIMATION_SIT_END);
            return Value();
        });

    // Takes a position only and leaves the facing alone.
    engine.register_instruction(std::string(instr::LAY), [](Engine&, VillagerRecord& self, const Args& args) {
        set_movement_state(self, {.is_idle = true, .is_laying = true});
        halt(self, given(args)["pos"]);
        play(self, ANIMATION_LAY_START, ANIMATION_LAY_END);
        return Value();
    });

    engine.register_instruction(
        std::string(instr::USE_OPENABLE), [this](Engine&, VillagerRecord& self, const Args& args) {
            const Value& a = given(args);
            const std::optional<Vec3> at = a["pos"].position();
            if (!at || !at->is_finite())
                return Value();
            const Pos pos = at->rounded();
            const Node node = world.node(pos);
            const int state = helpers.get_openable_node_state(node, pos, a["dir"].int_or(-1));
            // Clicks only when the state asked for differs from the present one, so repeating a
            // command does not work the node again. A missing command counts as 0.
            if (a["command"].int_or(0) == state || !node.def().on_rightclick)
                return Value();
            // The node's ordinary right-click handler does the work. It expects someone who
            // clicks, so the villager is wrapped as an actor with an empty stack in hand.
            VillagerActor clicker(self);
            ItemStack nothing;
            const auto handler = node.def().on_rightclick;
            handler(pos, node, clicker, nothing, PointedThing{});
            return Value();
        });
}

}  // namespace tessalune::keldrin
