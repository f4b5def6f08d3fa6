// Trapdoors: flat on the floor when closed, upright against the back when open. The name alone tells which.

#include "mods/doors/doors.h"

namespace tessalune::doors {
namespace {

// Both boxes are 2/16 thick: one along the floor, the other along the +z side.
constexpr Box lying = {-0.5, -0.5, -0.5, 0.5, -6. / 16, 0.5};
constexpr Box standing = {-0.5, -0.5, 6. / 16, 0.5, 0.5, 0.5};

NodeDef closed_node(const TrapdoorDef& trapdoor) {
    NodeDef def = trapdoor.node;
    def.selection_box = fixed_box(lying);
    // A custom box counts only if both are given. With `nodebox_closed` alone, the closed and the
    // open node both fall back to the plain boxes, so the two shapes match.
    def.node_box =
        trapdoor.nodebox_opened ? trapdoor.nodebox_closed.value_or(fixed_box(lying)) : fixed_box(lying);
    def.tiles = {trapdoor.tile_front, trapdoor.tile_front + "^[transformFY", trapdoor.tile_side};
    return def;
}

NodeDef open_node(const TrapdoorDef& trapdoor, const std::string& item) {
    NodeDef def = trapdoor.node;
    def.selection_box = fixed_box(standing);
    def.node_box =
        trapdoor.nodebox_closed ? trapdoor.nodebox_opened.value_or(fixed_box(standing)) : fixed_box(standing);
    // The faces run top, bottom, right, left, back, front. The front picture therefore goes on the
    // last two here, but on the first two of the closed node, which lies flat.
    def.tiles = {
        trapdoor.tile_side,
        trapdoor.tile_side + "^[transformR180",
        trapdoor.tile_side + "^[transformR270",
        trapdoor.tile_side + "^[transformR90",
        trapdoor.tile_front + "^[transformFX^[transformFY",
        trapdoor.tile_front + "^[transformFY",
    };
    // An open trapdoor gives back the closed one, which is the node that players carry.
    def.drop = item;
    def.groups.set("not_in_creative_inventory", 1);
    return def;
}

}  // namespace

// Returns whether it moved. Unlike a door it keeps its param2 and stores no state, so just the
// name changes.
bool Doors::trapdoor_toggle(Pos pos, std::optional<Node> known_node, Actor& clicker) {
    const Node node = known_node.value_or(world.node(pos));
    if (!registered_trapdoors.contains(node.name()) || !may_swing(pos, clicker)) {
        return false;
    }
    const DoorRecord& trapdoor = *node.def().find<DoorRecord>();
    // The plain name is the closed node; the other registered name ends in "_open".
    const bool opens = node.is(trapdoor.name);
    play_swing(pos, trapdoor, opens);
    world.swap_node(pos, opens ? trapdoor.name + "_open" : trapdoor.name, node.param2);
    return true;
}

void Doors::register_trapdoor(const std::string& name, TrapdoorDef trapdoor) {
    const std::string item = full_name(name);
    NodeDef& def = trapdoor.node;
    make_swinging(def, {item, trapdoor.swing});
    def.drawtype = DrawType::nodebox;
    def.on_rightclick = [this](Pos pos, Node node, Actor& clicker, ItemStack&, const PointedThing&) {
        trapdoor_toggle(pos, node, clicker);
    };
    if (trapdoor.is_protected) {
        add_lock(def, translate("a locked trapdoor"), translate("You do not own this trapdoor."));
        def.after_place_node = [this](Pos pos, Actor& placer, ItemStack&, const PointedThing&) {
            claim(pos, placer.player_name());
            // Returning true keeps the item in the hand, so creative players do not use it up.
            return actions.is_creative(placer.player_name());
        };
    } else {
        def.slots.set(base_.spill_on_blast({}, item));
    }
    // Both nodes are made from copies of `def`, so whatever they share has to be set before this.
    content.register_node(item + "_open", open_node(trapdoor, item));
    content.register_node(item, closed_node(trapdoor));
    // Both names are needed, or a trapdoor could be opened but not closed again.
    registered_trapdoors.insert({item, item + "_open"});
}

}  // namespace tessalune::doors
