// Fence gates, which have no owner and swing for anyone.

#include "mods/doors/doors.h"

namespace tessalune::doors {
namespace {

constexpr double gate_gain = 0.15;
constexpr double gate_hear_distance = 8;  // nodes

// What the closed and the open gate share. `item` is the closed gate in both, so an open gate
// drops the closed one.
NodeDef gate_node(const FenceGateDef& gate, const std::string& item) {
    return {
        {.description = gate.description, .groups = gate.groups.with({{"fence", 1}})},
        {
            .drawtype = DrawType::mesh,
            .tiles = {gate.texture.culled(gate.texture.backface_culling.value_or(true))},
            .holds_light = true,
            .sunlight_propagates = true,
            .paramtype2 = Param2::facedir,
            .selection_box = fixed_box({-0.5, -0.5, -0.25, 0.5, 0.5, 0.25}),
            .connect_sides = {{-1, 0, 0}, {1, 0, 0}},
            .is_ground_content = false,
            .drop = item,
            .sounds = gate.sounds,
        },
    };
}

}  // namespace

void Doors::register_fencegate(const std::string& name, const FenceGateDef& gate) {
    const std::string closed = name + "_closed";
    const std::string open = name + "_open";
    const double top = 0.5 + base_.fence_collision_extra();
    NodeDef def = gate_node(gate, closed);
    // One handler serves both nodes: it reads the `GateRecord` of the node that was clicked, which
    // names the other. `param2` goes along so that the gate keeps its direction.
    def.on_rightclick = [this](Pos pos, Node node, Actor&, ItemStack&, const PointedThing&) {
        if (const auto* swing = node.def().find<GateRecord>()) {
            world.swap_node(pos, swing->_gate, node.param2);
            effects.play_sound({swing->_gate_sound, gate_gain},
                               {.pos = pos, .max_hear_distance = gate_hear_distance});
        }
    };

    def.mesh = "doors_fencegate_closed.obj";
    def.collision_box = fixed_box({-0.5, -0.5, -1. / 8, 0.5, top, 1. / 8});
    def.slots.set(GateRecord{open, "doors_fencegate_open"});
    // `def` is reused for the open gate, so the closed one has to be registered before the mesh,
    // the boxes and the record are replaced.
    content.register_node(closed, def);

    // The open gate blocks a post one eighth wide at the hinge and a leaf from z -0.5 to 0. The
    // rest, from x -3/8 to 0.5, is free to walk through.
    const Box hinge_post = {-0.5, -0.5, -1. / 8, -3. / 8, top, 1. / 8};
    const Box leaf = {-0.5, -3. / 8, -0.5, -3. / 8, 3. / 8, 0};
    def.mesh = "doors_fencegate_open.obj";
    def.collision_box = fixed_boxes({hinge_post, leaf});
    def.slots.set(GateRecord{closed, "doors_fencegate_close"});
    def.groups.set("not_in_creative_inventory", 1);
    content.register_node(open, def);

    // Two such rows take four sticks and two of the material.
    const RecipeRow row = {"group:stick", gate.material, "group:stick"};
    recipes.shaped(closed, {row, row});
}

}  // namespace tessalune::doors
