/*
 * Registers panes and keeps each one fitted to what stands beside it. Every kind has a flat form
 * and a connected form, and placing, digging and loading lead to update_pane, which reads the four
 * horizontal neighbours and swaps in the form and facing that suit them. Both forms are in the
 * "pane" group, so a neighbour's own form never affects the result and one pass over the
 * neighbours is enough.
 */
#include "mods/glazelet/glazelet.h"

#include "engine/content/shapes.h"
#include "mods/doors/doors.h"

namespace tessalune::glazelet {
namespace {

// Tells the two forms apart by name, so a name passed to register_pane must not itself end in
// this.
constexpr std::string_view flat_suffix = "_flat";
constexpr double half_thickness = 1. / 32;
constexpr int panes_per_recipe = 16;
/// Old worlds had a numbered node for each set of neighbours.
constexpr int old_variant_count = 15;

/// In the order of the facings that point there.
constexpr Pos sides[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};

/// What the flat and the connected node have in common.
NodeDef pane_node(const PaneDef& pane, const std::string& item) {
    return {
        {.description = pane.description, .groups = pane.groups.with({{"pane", 1}})},
        {
            .drawtype = DrawType::nodebox,
            .alpha = pane.translucent ? Alpha::blend : Alpha::clip,
            .holds_light = true,
            .sunlight_propagates = true,
            .is_ground_content = false,
            .drop = item,
            .sounds = pane.sounds,
        },
    };
}

NodeDef flat_node(const PaneDef& pane, const std::string& item) {
    NodeDef def = pane_node(pane, item);
    def.inventory_image = pane.inventory_image;
    def.wield_image = pane.wield_image;
    def.tiles = {pane.edge_texture, pane.edge_texture, pane.edge_texture, pane.edge_texture,
                 pane.face_texture};
    def.paramtype2 = Param2::facedir;
    // At facing 0 the sheet runs along x and is 1/16 thick. The facing chosen in update_pane
    // relies on this.
    def.node_box = fixed_box({-0.5, -0.5, -half_thickness, 0.5, 0.5, half_thickness});
    def.connect_sides = {{-1, 0, 0}, {1, 0, 0}};
    return def;
}

NodeDef connected_node(const PaneDef& pane, const std::string& item) {
    NodeDef def = pane_node(pane, item);
    def.groups.set("not_in_creative_inventory", 1);
    def.tiles = {pane.edge_texture, pane.edge_texture, pane.face_texture};
    def.node_box =
        connected_shape({{-half_thickness, -0.5, -half_thickness, half_thickness, 0.5, half_thickness}},
                        {{-half_thickness, -0.5, half_thickness, half_thickness, 0.5, 0.5}});
    // Also read by update_pane to decide what a pane turns toward, so a change here affects both
    // forms.
    def.connects_to = {"group:pane", "group:stone", "group:glass", "group:wood", "group:tree"};
    return def;
}

}  // namespace

Glazelet::Glazelet(const Services& services) : Package(services) {
    const auto update_around = [this](Pos pos, Node) {
        update_pane(pos);
        update_neighbors(pos);
    };
    actions.on_place.add([update_around](Pos pos, Node placed, auto&&...) {
        update_around(pos, placed);
        return false;
    });
    // The dug node must already be gone from the world, since update_pane reads the neighbours
    // afresh and would otherwise still count it.
    actions.on_dig.add([this](Pos pos, Node, Actor&) { update_neighbors(pos); });
    world.register_load_conversion({.name = "glazelet:gen2", .nodes = "group:pane", .action = update_around});

    register_panes();
    if (auto* doors = packages.find<doors::Doors>()) {
        register_bar_doors(*doors);
    }
}

void Glazelet::register_pane(const std::string& name, const PaneDef& pane) {
    const std::string connected = "glazelet:" + name;
    const std::string flat = connected + std::string(flat_suffix);
    // An old "glazelet:pane_7" becomes the flat pane, and the load conversion then fits it to its
    // neighbours.
    for (int variant = 1; variant <= old_variant_count; ++variant) {
        content.register_alias(fmt::format("{}_{}", connected, variant), flat);
    }
    content.register_node(flat, flat_node(pane, flat));
    content.register_node(connected, connected_node(pane, flat));
    recipes.shaped({flat, panes_per_recipe}, pane.recipe);
}

void Glazelet::update_pane(Pos pos) {
    const Node node = world.node(pos);
    if (node.group("pane") == 0) {
        return;
    }
    std::string_view name = node.name();
    // Both forms reduce to the connected one's name, from which the flat name is rebuilt below.
    // Each node in the "pane" group therefore needs its twin registered.
    name.remove_suffix(name.ends_with(flat_suffix) ? flat_suffix.size() : 0);
    const NodeDef& connected = content.node(name);
    const NodeSet joinable = content.node_set(connected.connects_to);

    bool runs_along_x = false;
    bool runs_along_z = false;
    int facing = node.param2;
    for (int side = 0; side < std::ssize(sides); ++side) {
        const Node neighbor = world.node(pos + sides[side]);
        if (neighbor.group("pane") != 0 || joinable.contains(neighbor)) {
            (sides[side].x != 0 ? runs_along_x : runs_along_z) = true;
            // The last match wins: with neighbours at +x (side 1) and -x (side 3) the facing goes
            // from 2 to 0, and both lie along x. With no match the node keeps its param2.
            facing = (side + 1) % 4;
        }
    }
    const Node fitted = runs_along_x && runs_along_z
                            ? Node(connected)
                            : Node(content.node(connected.name + std::string(flat_suffix)), facing);
    if (fitted != node) {
        world.swap_node(pos, fitted);
    }
}

void Glazelet::update_neighbors(Pos pos) {
    for (const Pos side : sides) {
        update_pane(pos + side);
    }
}

}  // namespace tessalune::glazelet
