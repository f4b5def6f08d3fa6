// Who may open and dig an owned door or trapdoor.

#include "mods/doors/doors.h"

namespace tessalune::doors {

// The handlers set here keep `this`, so this object must live as long as the node definitions.
void Doors::add_lock(NodeDef& def, const std::string& description, const std::string& refusal) {
    def.can_dig = [this](Pos pos, Actor& digger) {
        adopt_legacy_owner(pos);
        return base_.can_interact_with_node(digger, pos);
    };
    // The digger may well be refused, so the client shows it standing until told otherwise.
    def.node_dig_prediction = "";
    def.slots.set(withstand_blasts());
    def.slots.set(OnKeyUse([this](Pos pos, Actor& user) { Door(*this, pos).toggle(user); }));
    def.slots.set(OnSkeletonKeyUse([this, offer = base_.offer_lock(description, refusal)](
                                       Pos pos, Actor& user, const std::string& secret) {
        adopt_legacy_owner(pos);
        return offer(pos, user, secret);
    }));
}

// The node must already stand at `pos`, because its description becomes the first line of the
// infotext.
void Doors::claim(Pos pos, const std::string& owner) {
    NodeMeta& meta = world.meta(pos);
    meta.set_string("owner", owner);
    meta.set_string("infotext", world.node(pos).def().description + "\n" + translate("Owned by @1", owner));
}

// Moves the owner from "doors_owner" to "owner" and erases the old key, so a second call changes
// nothing. Old doors are thus brought up to date when they are used.
void Doors::adopt_legacy_owner(Pos pos) {
    if (NodeMeta& meta = world.meta(pos); meta.has("doors_owner")) {
        meta.set_string("owner", meta.get_string("doors_owner"));
        meta.erase("doors_owner");
    }
}

bool Doors::may_swing(Pos pos, const Actor& actor) {
    // Has to come first: an old locked door has no "owner" yet and would count below as open to
    // anyone.
    adopt_legacy_owner(pos);
    return !world.meta(pos).has("owner") || base_.can_interact_with_node(actor, pos);
}

}  // namespace tessalune::doors
