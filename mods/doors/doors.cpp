/*
 * Holds the start-up of the package and helpers for doors and trapdoors. The constructor registers
 * the hidden node and then the catalogue. After that, `Doors::get` turns a position into a `Door`,
 * whose methods look the node up anew in each call and pass the swing on to the door or the
 * trapdoor code.
 */
#include "mods/doors/doors.h"

#include "mods/doors/catalogue.h"
#include "mods/doors/door_state.h"

namespace tessalune::doors {
namespace {

constexpr double swing_hear_distance = 10;  // nodes

}  // namespace

Doors::Doors(const Services& services) : Package(services), base_(packages.get<default_::Default>()) {
    // `base_` must be set by now, since registering gates asks it for their height.
    register_hidden_node();
    register_catalogue(*this);
}

std::optional<Door> Doors::get(Pos pos) {
    const std::string& name = world.node(pos).name();
    if (registered_doors.contains(name) || registered_trapdoors.contains(name)) {
        return Door(*this, pos);
    }
    return std::nullopt;
}

bool Door::state() const {
    const Node node = doors_.world.node(pos);
    if (doors_.registered_trapdoors.contains(node.name())) {
        return node.name().ends_with("_open");
    }
    // A state that cannot be read counts as closed, so `open` will try to toggle such a door.
    return is_open(read_state(node, doors_.world.meta(pos)).value_or(left_closed));
}

bool Door::toggle(Actor& actor) const {
    const Node node = doors_.world.node(pos);
    return doors_.registered_trapdoors.contains(node.name()) ? doors_.trapdoor_toggle(pos, node, actor)
                                                             : doors_.door_toggle(pos, node, actor);
}

// "door_wood" becomes "doors:door_wood"; a name with a colon is kept.
std::string Doors::full_name(const std::string& name) {
    return name.find(':') == std::string::npos ? "doors:" + name : name;
}

void Doors::make_swinging(NodeDef& def, DoorRecord record) {
    // One given sound is enough to keep the set; wood fills in when none of these four is there.
    if (const NodeSounds& given = def.sounds; !given.footstep && !given.dig && !given.dug && !given.place) {
        def.sounds = default_::node_sound_wood_defaults();
    }
    def.alpha = def.alpha.value_or(Alpha::clip);
    def.holds_light = true;
    def.paramtype2 = Param2::facedir;
    def.is_ground_content = false;
    def.slots.set(std::move(record));
}

void Doors::play_swing(Pos pos, const DoorRecord& record, bool opens) {
    effects.play_sound(opens ? record.sounds.open : record.sounds.close,
                       {.pos = pos, .max_hear_distance = swing_hear_distance});
}

}  // namespace tessalune::doors
