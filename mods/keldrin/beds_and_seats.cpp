/*
 * Registers the programs that put a villager on a bed or seat and get it up again, with the table
 * of nodes they accept. Both resolve the position argument, read the node there and work out a
 * posture from its registration and facing. Getting up looks for a free node beside the place and
 * falls back to the place itself. The bed program queues its last posture behind an immediate SIT,
 * while the seat program carries out its single posture at once. Use marks change within the same
 * run, unless the caller turns marking off.
 */
#include "mods/keldrin/beds_and_seats.h"

#include "engine/content/rotation.h"
#include "mods/keldrin/keldrin.h"

namespace tessalune::keldrin {

namespace {

/// The direction number that turns a villager away from a node's facing.
int facing_away(const Node& node) {
    // The remainder keeps the result in 0 to 3: a `param2` of 3 gives 5 % 4 = 1.
    return (node.param2 + 2) % 4;
}

/// Where a villager stands up to beside a bench: off its seat's edge.
constexpr double bench_step_off = 0.3;

/// A body's position is its feet: standing in a free node puts them on the floor below it, where a walk's
/// path entries put them too. Higher, the villager would drop at the first step of its walk.
Vec3 feet_in(Pos free) {
    // A node's position is its centre, so its lower face is half a node down: a free node at y 5
    // gives feet at 4.5.
    return {double(free.x), free.y - 0.5, double(free.z)};
}

}  // namespace

Vec3 SitRegistration::get_sit_pos(Pos seat, int facing) const {
    Vec3 pos{double(seat.x), seat.y + 1.0, double(seat.z)};
    // Only 0 to 3 name an upright facing. With a shift of -0.2 and a facing step of +z, a seat at
    // z 7 puts the sitter at 6.8.
    if (facing >= 0 && facing < 4) {
        const Pos dir = facedir_to_dir(facing);
        pos += Vec3(dir) * shift;
    }
    return pos;
}

LayAndSitNodes LayAndSitNodes::defaults() {
    const LayRegistration bed = default_bed_registration();
    // A mat has the default height, so its type alone sets it apart from the default bed, and that
    // matters only on getting up.
    const LayRegistration mat{.height = 1, .type = "mat"};
    return {
        .beds = {{"beds:bed_bottom", bed},
                 {"beds:fancy_bed_bottom", bed},
                 {"cottages:bed_foot", {.height = 1.4, .type = "bed"}},
                 {"cottages:sleeping_mat", mat},
                 {"cottages:straw_mat", mat}},
        .sittable = {{"stairs:stair_wood", {.shift = -0.2}}, {"cottages:bench", {.shift = bench_step_off}}},
    };
}

// Both programs capture `this`, so this object must outlive their registration in the engine.
void Keldrin::register_bed_and_seat_programs() {
    engine.register_program("keldrin:use_bed", [this](Engine& e, VillagerRecord& self, const Args& args) {
        const Value& a = args ? *args : Value::map();
        const std::optional<ResolvedPos> resolved = helpers.get_pos_argument(self, a["pos"], false);
        if (!resolved) {
            e.log.write(KeldrinLog::WARNING, "Got nil position in 'use_bed' using args.pos: {}",
                        dump(a["pos"]));
            return;
        }
        const Pos pos = resolved->pos.rounded();
        const Node node = world.node(pos);
        const auto registration = lay_and_sit.beds.find(node.name());
        // Lying down and getting up both end here for a node that is no registered bed, with
        // posture and mark unchanged.
        if (node.is_ignore() || registration == lay_and_sit.beds.end())
            return;
        const LayRegistration& bed = registration->second;
        const Pos facing = facedir_to_dir(node.param2);
        const bool marking = a["enable_usage_marking"].flag_or(true);

        if (a["action"].int_or(0) == node_ops::beds::LAY) {
            // SIT runs now and carries the position and direction; the queued LAY has no arguments
            // and follows from there. A bed at (10, 5, 10) with facing step +z and height 1 gives
            // (10, 6, 10.5).
            e.execute_instruction(
                self, instr::SIT,
                make_args(Value::map({{"pos", bed.get_lay_pos(pos, facing)}, {"dir", facing_away(node)}})));
            e.enqueue(self, std::string(instr::LAY), make_args());
            if (marking)
                places.mark_place_used(pos, USED);
            return;
        }

        // Takes the lying height but the bed node's own x and z, without the half node toward the
        // head.
        const Vec3 rising{double(pos.x), bed.get_lay_pos(pos, facing).y, double(pos.z)};
        e.execute_instruction(self, instr::SIT, make_args(Value::map({{"pos", rising}})));
        Vec3 exit = pos;
        Value dir = facing_away(node);
        // The level is relative to the bed node. At y 5, a bed of height 1.4 gives 6 - 1 - 5 = 0,
        // beside the bed, and a mat of height 1 gives 6 - 5 = 1, above the floor it lies on.
        const int level = round_to_int(rising.y) + (bed.type == "bed" ? -1 : 0) - pos.y;
        const auto free = places.find_node_orthogonally(pos, {"air", "cottages:bench"}, level);
        if (!free.empty()) {
            const FoundNode& beside = free.front();
            dir = get_direction(rising, beside.pos);
            exit = feet_in(beside.pos);
            // Steps to the side opposite to where a sitter is put: for a bench at z 8 with facing
            // step +z, the sitter is at 8.3 and this exit at 7.7.
            if (beside.name == "cottages:bench" && beside.param2 < 4)
                exit -= Vec3(facedir_to_dir(beside.param2)) * bench_step_off;
        }
        e.enqueue(self, std::string(instr::STAND), make_args(Value::map({{"pos", exit}, {"dir", dir}})));
        if (marking)
            places.mark_place_used(pos, NOT_USED);
    });

    engine.register_program(
        "keldrin:use_sittable", [this](Engine& e, VillagerRecord& self, const Args& args) {
            const Value& a = args ? *args : Value::map();
            const std::optional<ResolvedPos> resolved = helpers.get_pos_argument(self, a["pos"], false);
            if (!resolved) {
                e.log.write(KeldrinLog::WARNING, "Got nil position in 'use_sittable' using args.pos: {}",
                            dump(a["pos"]));
                return;
            }
            const Pos pos = resolved->pos.rounded();
            const Node node = world.node(pos);
            const bool marking = a["enable_usage_marking"].flag_or(true);

            if (a["action"].int_or(0) == node_ops::sittable::SIT) {
                e.log.engine().info("Sitting...");
                // Tested before the lookup, so that an ignore node ends quietly instead of logging
                // a warning about an unknown seat.
                if (node.is_ignore())
                    return;
                const auto registration = lay_and_sit.sittable.find(node.name());
                if (registration == lay_and_sit.sittable.end()) {
                    e.log.write(KeldrinLog::WARNING, "Couldn't find node def for sittable node for node: {}",
                                dump(node.name()));
                    return;
                }
                e.execute_instruction(
                    self, instr::SIT,
                    make_args(Value::map({{"pos", registration->second.get_sit_pos(pos, node.param2)},
                                          {"dir", facing_away(node)}})));
                if (marking)
                    places.mark_place_used(pos, USED);
                return;
            }

            // Getting up depends on the villager's posture and not on the seat's registration. One
            // that is not sitting leaves the mark as it was.
            if (!self.npc_state.movement.is_sitting)
                return;
            Vec3 exit = pos;
            Value dir = facing_away(node);
            const auto free = places.find_node_orthogonally(pos, {"air"}, 0);
            if (!free.empty()) {
                dir = get_direction(pos, free.front().pos);
                exit = feet_in(free.front().pos);
            }
            e.execute_instruction(self, instr::STAND, make_args(Value::map({{"pos", exit}, {"dir", dir}})));
            e.log.engine().info("Setting sittable at {} as not used", pos);
            if (marking)
                places.mark_place_used(pos, NOT_USED);
        });
}

}  // namespace tessalune::keldrin
