// Doors: their nodes, and how they are hung, swung and taken down.

#include "engine/content/placement.h"
#include "mods/doors/door_state.h"
#include "mods/doors/doors.h"

namespace tessalune::doors {
namespace {

constexpr std::string_view hidden = "doors:hidden";
// Two nodes tall, from -0.5 to 1.5, and 2/16 thick. The lower node carries the box of the whole
// door, because the hidden segment above cannot be pointed at.
constexpr Box leaf_box = {-0.5, -0.5, -0.5, 0.5, 1.5, -6. / 16};
/// Just enough at the top of the hinge for falling nodes to rest on.
constexpr Box hinge_box = {-15. / 32, 13. / 32, -15. / 32, -13. / 32, 0.5, -13. / 32};

// Adding 3 instead of subtracting 1 keeps the sum from going negative: 0 becomes 3, and 1 becomes
// 0.
int turned_left(int facedir) {
    return (facedir + 3) % 4;
}

}  // namespace

void Doors::register_hidden_node() {
    content.register_node(hidden,
                          {
                              .description = translate("Hidden Door Segment"),
                              .groups = {{"not_in_creative_inventory", 1}},
                              .slots = {withstand_blasts()},
                          },
                          {
                              .drawtype = DrawType::airlike,
                              .holds_light = true,
                              .sunlight_propagates = true,
                              .paramtype2 = Param2::facedir,
                              .collision_box = fixed_box(hinge_box),
                              .pointable = false,
                              .diggable = false,
                              .drop = "",
                          });
}

// Makes one item and four nodes, one for each state. The item is registered first, while `def`
// still has the caller's groups and image. The image moves to the item, and the nodes are then
// marked to stay out of the creative inventory.
void Doors::register_(const std::string& name, DoorDef door) {
    const std::string item = full_name(name);
    NodeDef& def = door.node;
    register_conversion(item);
    content.register_item(item,
                          {
                              .description = def.description,
                              .inventory_image = std::exchange(def.inventory_image, ""),
                              .groups = def.groups,
                              .on_place = std::bind_front(&Doors::place_door, this, item, door.is_protected),
                          });
    if (!door.recipe.empty()) {
        recipes.shaped(item, door.recipe);
    }

    make_swinging(def, {item, door.swing});
    add_door_handlers(def, item, door.is_protected);
    def.groups = def.groups.with({{"not_in_creative_inventory", 1}, {"door", 1}});
    def.drop = item;
    def.drawtype = DrawType::mesh;
    def.sunlight_propagates = true;
    def.walkable = true;
    def.buildable_to = false;
    def.selection_box = def.collision_box = fixed_box(leaf_box);
    // One definition serves all four rounds, with just the mesh replaced in each.
    for (const DoorState state : {left_closed, right_closed, left_open, right_open}) {
        def.mesh = variants[state].mesh;
        content.register_node(item + variants[state].suffix, def);
        registered_doors.insert(item + variants[state].suffix);
    }
}

void Doors::register_door(const std::string& name, DoorDef door) {
    if (name.find(':') == std::string::npos) {
        throw Error("the door \"{}\" needs the name of its package before a colon", name);
    }
    // Must come before the fallback tiles, which are chosen by `is_protected`.
    door.is_protected |= door.only_placer_can_open;
    if (door.node.tiles.empty()) {
        door.node.tiles = {
            Tile(door.is_protected ? "doors_door_steel.png" : "doors_door_wood.png").culled(true)};
        log.warning(
            "{} registered door \"{}\" using deprecated API method \"doors.register_door()\" but did not "
            "provide the \"tiles\" parameter. A fallback tiledef will be used instead.",
            name.substr(0, name.find(':')), name);
    }
    register_(name, std::move(door));
}

void Doors::add_door_handlers(NodeDef& def, const std::string& name, bool is_protected) {
    if (!def.on_rightclick) {
        def.on_rightclick = [this](Pos pos, Node node, Actor& clicker, ItemStack&, const PointedThing&) {
            door_toggle(pos, node, clicker);
        };
    }
    // However the door goes, dug or blasted, its upper half goes by this.
    def.on_destruct = [this](Pos pos) {
        // Anything but the hidden segment stays, since a door set without `place_door` may have an
        // ordinary node above it.
        if (world.node(pos.above()).is(hidden)) {
            world.remove_node(pos.above());
        }
    };
    def.after_dig_node = [this](Pos pos, Node, const NodeMeta&, Actor&) {
        actions.check_for_falling(pos.above());
    };
    def.slots.set(refuse_rotation());
    if (is_protected) {
        add_lock(def, translate("a locked door"), translate("You do not own this locked door."));
    } else {
        def.slots.set(base_.spill_on_blast({}, name));
    }
}

// Returns whether the door moved. A caller that already has the node passes it in; otherwise it is
// read from the world.
bool Doors::door_toggle(Pos pos, std::optional<Node> known_node, Actor& clicker) {
    const Node node = known_node.value_or(world.node(pos));
    if (!registered_doors.contains(node.name()) || !may_swing(pos, clicker)) {
        return false;
    }
    NodeMeta& meta = world.meta(pos);
    const std::optional<DoorState> old_state = read_state(node, meta);
    // From 4 upwards the door is tipped over, and the quarter turns below hold only for an upright
    // one.
    const bool is_upright = node.param2 < 4;
    if (!old_state || !is_upright) {
        return false;
    }
    // Each open state directly follows its closed one, so a step of one changes between them:
    // right_closed is 2 and right_open is 3. The numbers are also stored in the metadata, so the
    // order of `DoorState` must not change.
    const auto state = static_cast<DoorState>(is_open(*old_state) ? *old_state - 1 : *old_state + 1);
    const DoorRecord& door = *node.def().find<DoorRecord>();
    play_swing(pos, door, is_open(state));
    // Name and turn are those of the new state. A left door "_a" at param2 0 becomes "_c" at 1,
    // and closing brings it back to "_a" at 0. The swap leaves the metadata, and with it the
    // owner, in place.
    world.swap_node(pos, door.name + variants[state].suffix,
                    (node.param2 + variants[state].quarter_turns) % 4);
    meta.set_int("state", state);
    return true;
}

std::optional<Pos> Doors::room_for_door(const PointedThing& pointed, const std::string& placer_name) const {
    const auto pos = placement_target(pointed, world.node(pointed.under), world.node(pointed.above));
    if (!pos) {
        return std::nullopt;
    }
    // An unloaded cell yields no node and counts as taken. Protection is asked for both cells, as
    // a door may reach across the border of a protected area.
    const std::optional<Node> top = world.loaded_node(pos->above());
    const bool is_free = top && top->def().buildable_to && !world.is_protected(*pos, placer_name) &&
                         !world.is_protected(pos->above(), placer_name);
    return is_free ? pos : std::nullopt;
}

void Doors::place_door(const std::string& name, bool is_protected, ItemStack& stack, Actor& placer,
                       const PointedThing& pointed) {
    if (!pointed.is_node() || actions.forward_rightclick(stack, placer, pointed)) {
        return;
    }
    const std::optional<Pos> pos = room_for_door(pointed, placer.player_name());
    if (!pos) {
        return;
    }
    const int facing = dir_to_facedir(placer.look_dir());
    // A door directly to the left makes this one its mirrored partner. At facing 0 the neighbour
    // lies in direction 3, so a door at x = 1 looks at x = 0.
    const bool completes_pair = world.node(*pos + facedir_to_dir(turned_left(facing))).group("door") == 1;
    const DoorState state = completes_pair ? right_closed : left_closed;
    const Node door(content.node(name + variants[state].suffix), facing);
    // Read before the door replaces it, for the listeners of `on_place`.
    const Node old_node = world.node(*pos);
    world.set_node(*pos, door);
    // The hinge follows the hand of the door: at facing 0 the segment is turned to 0 for a left
    // door and to 3 for a right one.
    world.set_node(pos->above(), hidden, completes_pair ? turned_left(facing) : facing);
    world.meta(*pos).set_int("state", state);
    if (is_protected) {
        claim(*pos, placer.player_name());
    }

    if (!actions.is_creative(placer.player_name())) {
        stack.take();
    }
    if (const auto& sound = door.def().sounds.place) {
        effects.play_sound(*sound, {.pos = *pos});
    }
    // Sent last, so that listeners find the upper half, the state and the owner in place.
    actions.on_place.emit(*pos, door, placer, old_node, stack, pointed);
}

/// A door used to be two visible nodes, each of two hands, with its hinge in the metadata "right".
void Doors::register_conversion(const std::string& name) {
    const auto convert = [this, name](Pos pos, Node old_node) {
        // The name gives the hand and "right" the hinge. For example, "_b_2" with "right" at 1 and
        // param2 1 becomes "_b" in state right_closed, with the segment above it at 0.
        const bool is_mirrored = old_node.name().ends_with('2');
        const bool is_right = world.meta(pos).get_int("right") == 1;
        const DoorState state =
            is_mirrored ? (is_right ? right_closed : left_open) : (is_right ? right_open : left_closed);
        // A swap keeps the old metadata, so "doors_owner" survives until `adopt_legacy_owner`
        // moves it.
        world.swap_node(pos, name + (is_mirrored ? "_b" : "_a"), old_node.param2);
        // The state must be stored, because here the name alone can mislead: a mirrored door
        // without "right" is named "_b" but is left_open, a state otherwise shown by "_c". Its
        // next swing leads to "_a".
        world.meta(pos).set_int("state", state);
        world.set_node(pos.above(), hidden, is_mirrored ? turned_left(old_node.param2) : old_node.param2);
    };
    world.register_load_conversion({
        .name = "doors:replace_" + replace_all(name, ":", "_"),
        .nodes = {name + "_b_1", name + "_b_2"},
        .action = convert,
    });
}

}  // namespace tessalune::doors
