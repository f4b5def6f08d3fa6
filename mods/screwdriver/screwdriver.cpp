/*
 * Works out a node's next param2 from its present one and writes it into the world when a player
 * clicks the node with the tool. The constructor fills the map rotate with the rules and registers
 * the tool, whose two clicks both end in handler, each with its own mode. A rule only proposes a
 * value there: protection, the node's OnRotate or its can_dig decide whether it is written and
 * whether the tool wears.
 */
#include "mods/screwdriver/screwdriver.h"

namespace tessalune::screwdriver {
namespace {

// What lies above these in param2 is the colour, which stays.
constexpr int facing_bits = 31;
constexpr int mounting_bits = 7;

constexpr int turns_per_axis = 4;
constexpr int axis_count = 6;

/// Swaps floor and ceiling, and goes round the four walls.
constexpr int mounting_after_face_turn[mounting_bits + 1] = {1, 0, 5, 4, 2, 3, 0, 0};
/// Goes round all six sides.
constexpr int mounting_after_axis_turn[mounting_bits + 1] = {3, 0, 5, 4, 2, 1, 0, 0};
// An axis turn has a cycle of six, so the first candidate plus five steps is the mounting the node
// began with. From 2 the loop tests 5, 1, 0, 3 and 4, and if none of them holds it ends on 2
// again, which is taken without a test.
constexpr int max_mountings_tested = 5;

int next_facing(Pos, Node node, RotateMode mode) {
    const int color = node.param2 & ~facing_bits;
    const int axis = (node.param2 & facing_bits) / turns_per_axis;
    // Five bits can also hold 24 to 31, which belong to no axis. Both modes turn these to facing 0
    // and keep the colour, so 27 gives 0.
    if (axis >= axis_count) {
        return color;
    }
    // A face turn stays within its group of four: 7 is axis 1, turn 3, and wraps to 4. An axis
    // turn starts the next group at turn 0, so 7 gives 8 and 23 gives 0. The colour is a multiple
    // of 32 and cannot disturb the remainder by four.
    return color + (mode == ROTATE_FACE ? axis * turns_per_axis + (node.param2 + 1) % turns_per_axis
                                        : (axis + 1) % axis_count * turns_per_axis);
}

}  // namespace

Rotation disallow(Pos, Node, Actor&, RotateMode, int) {
    return Rotation::refused;
}

Rotation rotate_simple(Pos, Node, Actor&, RotateMode mode, int) {
    return mode == ROTATE_FACE ? Rotation::proceed : Rotation::refused;
}

Screwdriver::Screwdriver(const Services& services) : Package(services) {
    rotate[Param2::facedir] = rotate[Param2::color_facedir] = next_facing;
    // The bound rule holds a plain pointer to this object, as do the click handlers below, so the
    // object must stay at its address while they can be called.
    rotate[Param2::wallmounted] = rotate[Param2::color_wallmounted] =
        std::bind_front(&Screwdriver::next_mounting, this);

    const auto turning = [this](RotateMode mode) {
        return [this, mode](ItemStack& stack, Actor& user, const PointedThing& pointed) {
            handler(stack, user, pointed, mode);
        };
    };
    const std::string tool = "screwdriver:screwdriver";
    content.register_tool(tool,
                          {
                              .description = translate("Screwdriver") + "\n" +
                                             translate("(left-click rotates face, right-click rotates axis)"),
                              .inventory_image = "screwdriver.png",
                              .groups = {{"tool", 1}},
                              .on_place = turning(ROTATE_AXIS),
                              .on_use = turning(ROTATE_FACE),
                          });
    recipes.shaped(tool, {{"default:steel_ingot"}, {"group:stick"}});
    for (const char* old_mode : {"1", "2", "3", "4"}) {
        content.register_alias(tool + old_mode, tool);
    }
}

int Screwdriver::next_mounting(Pos pos, Node node, RotateMode mode) const {
    const auto& after = mode == ROTATE_FACE ? mounting_after_face_turn : mounting_after_axis_turn;
    // A node outside the group attached_node takes the first candidate, whatever is beside it. For
    // the others an unknown neighbour counts as a support.
    const auto holds = [&](int mounting) {
        const NodeDef& support = world.node(pos + wallmounted_to_dir(mounting)).def();
        return node.group("attached_node") == 0 || !support.known || support.walkable;
    };
    int mounting = after[node.param2 & mounting_bits];
    for (int tested = 0; tested < max_mountings_tested && !holds(mounting); ++tested) {
        mounting = after[mounting];
    }
    return (node.param2 & ~mounting_bits) + mounting;
}

void Screwdriver::handler(ItemStack& stack, Actor& user, const PointedThing& pointed, RotateMode mode,
                          int uses) {
    const Pos pos = pointed.under;
    if (!pointed.is_node() || actions.violates_protection(pos, user)) {
        return;
    }
    const Node node = world.node(pos);
    const NodeDef& def = node.def();
    const auto rule = rotate.find(def.paramtype2);
    // A kind without a rule keeps its param2, and OnRotate is still asked, with that unchanged
    // value.
    const int param2 = rule == rotate.end() ? node.param2 : rule->second(pos, node, mode);

    Rotation answer = Rotation::proceed;
    // A node's own OnRotate replaces the default checks: neither a missing rule nor can_dig is
    // looked at when it is there.
    if (const auto* on_rotate = def.find<OnRotate>()) {
        answer = (*on_rotate)(pos, node, user, mode, param2);
    } else if (rule == rotate.end() || (def.can_dig && !def.can_dig(pos, user))) {
        answer = Rotation::refused;
    }
    if (answer == Rotation::refused) {
        return;
    }
    // An answer other than these two writes nothing here but still wears the tool, as does a
    // proceed that leaves param2 as it was.
    if (answer == Rotation::proceed && param2 != node.param2) {
        world.swap_node(pos, Node(def, param2));
        actions.check_for_falling(pos);
    }
    actions.wear_tool(stack, uses, user);
}

}  // namespace tessalune::screwdriver
