// Window shutters, which also open by day and close at night, half doors, a fence gate that lies flat when
// open, and hatches. A right click switches any of them, for anybody. Inhabitants know the half doors, the
// gate and the hatches by name and read their facings, so these stay as they are.

#include "mods/cottages/modules.h"

namespace tessalune::cottages {
namespace {

// These views point at string literals, so the handlers below can hold them by value for as long
// as the nodes exist.
constexpr std::string_view shutter_open = "cottages:window_shutter_open";
constexpr std::string_view shutter_closed = "cottages:window_shutter_closed";
/// How far a shutter's change carries up and down.
constexpr int shutter_reach = 3;
constexpr double shutter_seconds = 20;
/// Day runs from 04:48 to 19:19:12.
constexpr double morning = 0.2, evening = 0.805;

// Night runs across midnight, so it is two ranges joined by "or": 0.1 and 0.9 are night, 0.5 is
// day. The bounds themselves, 0.2 and 0.805, count as day.
bool is_night(double time_of_day) {
    return time_of_day < morning || time_of_day > evening;
}

const Groups doorlike_groups = {{"snappy", 2}, {"choppy", 2}, {"oddly_breakable_by_hand", 2}};

NodeDef doorlike(const Cottages& cottages, std::string_view description, std::string texture,
                 std::vector<Box> boxes, std::optional<Box> selection = {}) {
    return facing_boxes(cottages, description, doorlike_groups, {std::move(texture)}, std::move(boxes),
                        selection);
}

// Makes one state of a pair the secondary one, which yields the item `drop` when dug. The group is
// added to the definition's own copy, because facing_boxes takes the groups by value, so
// doorlike_groups stays as it is.
void hide_from_creative(NodeDef& def, std::string drop) {
    def.groups.set("not_in_creative_inventory", 1);
    def.drop = Drop(std::move(drop));
}

/// Five pieces: two rails across the full width and three short uprights between them.
std::vector<Box> gate_pieces(bool lies_flat) {
    constexpr double half_thickness = 0.02;
    constexpr std::array<std::pair<double, double>, 3> uprights = {{{-0.8, -0.6}, {-0.15, 0.15}, {0.6, 0.8}}};
    std::vector<Box> pieces;
    // `low` and `high` are heights while the gate stands and become z when it lies flat. The first
    // rail stands at y -0.25 to -0.05 around z 0, and lies at z -0.25 to -0.05 with y -0.5 to
    // -0.46. It is 0.04 thick both ways.
    const auto piece = [&](double x1, double x2, double low, double high) {
        if (lies_flat) {
            pieces.push_back({x1, -0.5, low, x2, -0.46, high});
        } else {
            pieces.push_back({x1, low, -half_thickness, x2, high, half_thickness});
        }
    };
    piece(-0.85, 0.85, -0.25, -0.05);
    piece(-0.85, 0.85, 0.15, 0.35);
    // The uprights fill exactly the gap between the two rails, from -0.05 to 0.15, so a change to
    // a rail's inner edge has to be made here too.
    for (const auto& [x1, x2] : uprights) {
        piece(x1, x2, -0.05, 0.15);
    }
    return pieces;
}

// The pieces are centred on y -0.5, the lower face of the node, so the frame reaches 0.05 and the
// handle 0.1 into the node below. The handle and the hinges sit at opposite ends of z.
const std::vector<Box> hatch_pieces = {
    {-0.49, -0.55, -0.49, -0.3, -0.45, 0.45},     // left frame
    {0.3, -0.55, -0.3, 0.49, -0.45, 0.45},        // right frame
    {-0.3, -0.55, -0.49, 0.49, -0.45, -0.3},      // front frame
    {-0.3, -0.55, 0.3, 0.3, -0.45, 0.45},         // back frame
    {-0.075, -0.55, -0.3, 0.075, -0.45, 0.3},     // middle bar
    {-0.3, -0.55, -0.075, -0.075, -0.45, 0.075},  // left cross piece
    {0.075, -0.55, -0.075, 0.3, -0.45, 0.075},    // right cross piece
    {-0.45, -0.53, 0.45, -0.15, -0.47, 0.525},    // left hinge
    {0.15, -0.53, 0.45, 0.45, -0.47, 0.525},      // right hinge
    {-0.05, -0.6, -0.45, 0.05, -0.4, -0.35},      // handle
};

/// A half door turns about its hinge one way, the inverted one the other way; the axis stays.
int swung(std::string_view name, int param2) {
    constexpr std::array<int, 4> plain = {3, 2, 1, 0};
    constexpr std::array<int, 4> inverted = {1, 0, 3, 2};
    // The upper part of param2 is the axis, the remainder the turn about it. For 6 the axis is 4
    // and the turn 2: the plain door goes to 4 + 1 = 5, the inverted one to 4 + 3 = 7. Each table
    // undoes itself, so a second click brings back 6.
    const int axis = param2 - param2 % 4;
    const int turn = param2 % 4;
    return axis + (name == "cottages:half_door" ? plain : inverted)[turn];
}

void register_shutters(Cottages& cottages) {
    const std::string texture = "cottages_minimal_wood.png";
    // The open leaves reach 0.4 beyond the node on both sides, over its neighbours, while the
    // closed ones stay within it.
    NodeDef open = doorlike(cottages, "opened window shutters", texture,
                            {{-0.9, -0.5, 0.4, -0.45, 0.5, 0.5}, {0.45, -0.5, 0.4, 0.9, 0.5, 0.5}},
                            Box{-0.9, -0.5, 0.4, 0.9, 0.5, 0.5});
    NodeDef closed = doorlike(cottages, "closed window shutters", texture,
                              {{-0.5, -0.5, 0.4, -0.05, 0.5, 0.5}, {0.05, -0.5, 0.4, 0.5, 0.5, 0.5}},
                              Box{-0.5, -0.5, 0.4, 0.5, 0.5, 0.5});
    hide_from_creative(closed, std::string(shutter_open));

    // Builds the handler for one direction, shared by the clicks and the periodic actions. It
    // swaps the node itself first, because window_shutter_operate starts one node away and leaves
    // `pos` alone. The facing is carried over in param2.
    const auto switch_to = [&cottages](std::string_view from, std::string_view to) {
        return [&cottages, from, to](Pos pos, Node node) {
            cottages.world.swap_node(pos, to, node.param2);
            cottages.window_shutter_operate(pos, from, to);
        };
    };
    open.on_rightclick = [close = switch_to(shutter_open, shutter_closed)](Pos pos, Node node, Actor&,
                                                                           ItemStack&, const PointedThing&) {
        close(pos, node);
    };
    // Inside this handler `open` is the switching function, not the node definition of the same
    // name above.
    closed.on_rightclick = [open = switch_to(shutter_closed, shutter_open)](Pos pos, Node node, Actor&,
                                                                            ItemStack&, const PointedThing&) {
        open(pos, node);
    };
    cottages.content.register_node(shutter_open, open);
    cottages.content.register_node(shutter_closed, closed);

    cottages.world.register_periodic_action({
        .label = "cottages:shutters_open_in_the_morning",
        .nodes = std::string(shutter_closed),
        .interval = shutter_seconds,
        .chance = 3,
        .action =
            [&cottages, open = switch_to(shutter_closed, shutter_open)](Pos pos, Node node) {
                // The hour is read at each run, not when the action is registered. A shutter that
                // a player closes by day is therefore opened again by a later run, and one opened
                // at night is closed by the action below. The two test opposite conditions, so
                // they never both act at the same hour.
                if (!is_night(cottages.clock.time_of_day())) {
                    open(pos, node);
                }
            },
    });
    cottages.world.register_periodic_action({
        .label = "cottages:shutters_close_at_night",
        .nodes = std::string(shutter_open),
        .interval = shutter_seconds,
        .chance = 2,
        .action =
            [&cottages, close = switch_to(shutter_open, shutter_closed)](Pos pos, Node node) {
                if (is_night(cottages.clock.time_of_day())) {
                    close(pos, node);
                }
            },
    });
}

void register_half_doors(Cottages& cottages) {
    const auto swing = [&cottages](Pos pos, Node node, Actor&, ItemStack&, const PointedThing&) {
        // The node above follows only if it is the same kind of half door with the same facing,
        // compared with the facing before the click. Nothing below is looked at, so a click on the
        // upper of two doors turns that one alone, and in a stack of three the topmost stays when
        // the lowest is clicked.
        const std::optional<Node> above = cottages.world.loaded_node(pos.above());
        const int param2 = swung(node.name(), node.param2);
        cottages.world.swap_node(pos, node.name(), param2);
        if (above && above->is(node.name()) && above->param2 == node.param2) {
            cottages.world.swap_node(pos.above(), node.name(), param2);
        }
    };
    for (const auto& [name, description, box] : {
             std::tuple{"cottages:half_door", "half door", Box{-0.5, -0.5, 0.4, 0.48, 0.5, 0.5}},
             std::tuple{"cottages:half_door_inverted", "half door inverted",
                        Box{-0.5, -0.5, -0.5, 0.48, 0.5, -0.4}},
         }) {
        NodeDef def = doorlike(cottages, description, "cottages_minimal_wood.png", {box});
        // One handler serves both doors, since swung picks the table by the name of the clicked
        // node.
        def.on_rightclick = swing;
        cottages.content.register_node(name, def);
    }
}

void register_gate(Cottages& cottages) {
    const auto swing = [&cottages](Pos pos, Node node, Actor&, ItemStack&, const PointedThing&) {
        // The name alone holds the state. The facing stays the same, because the open gate differs
        // by its boxes and not by a turn.
        const bool is_open = node.is("cottages:gate_open");
        cottages.world.swap_node(pos, is_open ? "cottages:gate_closed" : "cottages:gate_open", node.param2);
    };
    NodeDef closed = doorlike(cottages, "closed fence gate", cottages.texture_furniture, gate_pieces(false),
                              Box{-0.85, -0.25, -0.1, 0.85, 0.35, 0.1});
    NodeDef open = doorlike(cottages, "opened fence gate", cottages.texture_furniture, gate_pieces(true),
                            Box{-0.85, -0.5, -0.25, 0.85, -0.3, 0.35});
    hide_from_creative(open, "cottages:gate_closed");
    closed.on_rightclick = swing;
    open.on_rightclick = swing;
    cottages.content.register_node("cottages:gate_closed", closed);
    cottages.content.register_node("cottages:gate_open", open);
}

}  // namespace

void Cottages::window_shutter_operate(Pos pos, std::string_view old_name, std::string_view new_name) {
    bool up = true;
    bool down = true;
    for (int distance = 1; distance <= shutter_reach; ++distance) {
        for (const int offset : {-distance, distance}) {
            // Each direction has its own flag, and once it is false it stays so. With old-state
            // shutters at +1 and +3 but not at +2, only +1 changes: the gap at +2 ends the upward
            // run, while the downward one goes on.
            bool& runs = offset > 0 ? up : down;
            const Pos visited = pos.above(offset);
            // A position without a loaded node gives no value and ends the run like any other node
            // would. The swap here calls no click handler, so the change does not spread on from
            // the shutters it reaches.
            const std::optional<Node> node = world.loaded_node(visited);
            if (runs && node && node->is(old_name)) {
                world.swap_node(visited, new_name, node->param2);
            } else {
                runs = false;
            }
        }
    }
}

void Cottages::register_hatch(const std::string& name, std::string_view description,
                              const std::string& texture, const std::string& recipe_item) {
    NodeDef def =
        doorlike(*this, description, texture, hatch_pieces, Box{-0.5, -0.55, -0.5, 0.5, -0.45, 0.5});
    def.on_place = actions.rotating_placement();
    def.on_rightclick = [this](Pos pos, Node node, Actor&, ItemStack&, const PointedThing&) {
        // The range check guards the table lookup, and a param2 outside 0 to 23 becomes 0. The
        // table pairs its entries, 0 with 10 and 1 with 19 for instance, so a second click returns
        // the hatch to its first facing.
        const bool known = node.param2 >= 0 && node.param2 < std::ssize(new_facedirs);
        world.swap_node(pos, node.name(), known ? new_facedirs[node.param2] : 0);
    };
    content.register_node(name, def);
    recipes.shaped(name, {{"", "", recipe_item}, {recipe_item, craftitem_stick, ""}});
}

void register_doorlike(Cottages& cottages) {
    register_shutters(cottages);
    register_half_doors(cottages);
    register_gate(cottages);
    cottages.register_hatch("cottages:hatch_wood", "wooden hatch", "cottages_minimal_wood.png",
                            cottages.craftitem_slab_wood);
    cottages.register_hatch("cottages:hatch_steel", "metal hatch", "cottages_steel_block.png",
                            cottages.craftitem_steel);

    const std::string& wood = cottages.craftitem_wood;
    const std::string& stick = cottages.craftitem_stick;
    // Turns one item into the other and back, one for one, so switching a form in the craft grid
    // neither gains nor loses anything.
    const auto each_other = [&](std::string_view a, std::string_view b) {
        cottages.recipes.shaped(std::string(a), {{std::string(b)}});
        cottages.recipes.shaped(std::string(b), {{std::string(a)}});
    };
    cottages.recipes.shaped(std::string(shutter_open), {{wood, "", wood}});
    each_other(shutter_open, shutter_closed);
    cottages.recipes.shaped("cottages:half_door 2", {{wood}, {cottages.craftitem_door}});
    each_other("cottages:half_door", "cottages:half_door_inverted");
    cottages.recipes.shaped("cottages:gate_closed", {{stick, stick, wood}});
    each_other("cottages:gate_closed", "cottages:gate_open");
}

}  // namespace tessalune::cottages
