/*
 * Turns the mouse buttons and the aim into messages to the server, and shows the likely outcome
 * before it answers. act takes one Situation per frame, counts down the pauses and lets the left
 * button go before the right. Digging builds up in dig_ from call to call, and crack() reads its
 * progress from there. A guess is laid on the land under the number of its message, so the message
 * has to be sent first.
 */
#include "client/game/hands.h"

#include "engine/content/placement.h"
#include "engine/content/shapes.h"

namespace tessalune::client {

namespace {

// Seconds.
constexpr double blow_interval = 0.28;
constexpr double pause_between_digs = 0.15;
constexpr double pause_between_placings = 0.25;
// A floor for tools with a very short punch interval, which would otherwise send a punch in nearly
// every frame while the button is held.
constexpr double shortest_punch_interval = 0.25;

}  // namespace

void Hands::act(const Situation& now, double seconds) {
    // A fresh press cancels the pause, so quick clicking is faster than holding the button.
    left_pause_ = now.left.pressed ? 0 : left_pause_ - seconds;
    right_pause_ -= seconds;
    swinging_ = now.left.pressed;
    // Letting go or looking away from nodes loses the progress; the next dig starts from nothing.
    if (!now.left.down || now.aim.type != PointedThing::Type::node) {
        dig_.reset();
    }
    // While the left button acts, the right one waits. During a left pause the right button gets
    // its turn even if both are held.
    if (now.left.down && left_pause_ <= 0) {
        use_left(now, seconds);
    } else if (now.right.pressed || (now.right.down && keeps_placing_ && right_pause_ <= 0)) {
        use_right(now);
    }
}

std::optional<Crack> Hands::crack() const {
    if (!dig_ || !dig_->params) {
        return std::nullopt;
    }
    // The share of the work done: 0.6 of 2.4 seconds gives 0.25.
    return Crack{dig_->pos, dig_->spent / dig_->params->seconds};
}

void Hands::use_left(const Situation& now, double seconds) {
    // An item with its own use takes over the left button entirely: it neither digs nor punches,
    // and it acts once per press, not while held.
    if (content_.item(now.wielded.name()).on_use) {
        dig_.reset();
        if (now.left.pressed) {
            send_(message::LeftClick{now.aim});
        }
    } else if (now.aim.type == PointedThing::Type::object) {
        send_(message::LeftClick{now.aim});
        const double full_strength = content_.tool_capabilities(now.wielded, now.hand).full_punch_interval;
        // A held button strikes again when the tool is back at full strength: after 1 second for
        // an interval of 1, after 0.25 for one of 0.1.
        left_pause_ = std::max(full_strength, shortest_punch_interval);
        swinging_ = true;
    } else if (now.aim.type == PointedThing::Type::node) {
        dig(now, seconds);
        swinging_ = true;
    }
}

void Hands::dig(const Situation& now, double seconds) {
    const Pos pos = now.aim.under;
    const Voxel voxel = land_.map().voxel(pos);
    const NodeDef& def = content_.node(voxel.id);
    // Progress counts only for the same place, node and tool. If the node changes during the dig
    // or another item is wielded, the work starts over with a new click message.
    if (dig_ && dig_->pos == pos && dig_->node == voxel.id && dig_->tool == now.wielded.name()) {
        dig_->spent += seconds;
    } else {
        send_(message::LeftClick{now.aim});
        dig_ = {pos, voxel.id, now.wielded.name(),
                def.diggable ? content_.dig_params(def, now.wielded, now.hand) : std::nullopt};
    }
    // Without params the tool cannot dig this node. dig_ is kept all the same, so that the click
    // is not sent again in each frame that the button stays down.
    if (!dig_->params) {
        return;
    }
    if (dig_->spent >= dig_->params->seconds) {
        feedback_.sound(def.sounds.dug.value_or(SoundSpec{}), pos);
        const MessageNumber number = send_(message::Dig{pos});
        // An empty prediction leaves the node standing until the server answers; an unknown name
        // shows air.
        if (!def.node_dig_prediction.empty()) {
            const NodeDef* remains = content_.find_node(def.node_dig_prediction);
            land_.foresee(number, pos, remains ? *remains : content_.node(air_id));
        }
        // voxel was copied before the guess changed the map, so the crumbs are those of the node
        // that was dug.
        feedback_.crumbs(pos, voxel, true);
        left_pause_ = pause_between_digs;
        // The next node starts its own count, even if the guess has put another one in the same
        // place.
        dig_.reset();
    } else if (dig_->spent >= dig_->next_blow) {
        feedback_.sound(def.sounds.dig.value_or(SoundSpec{"default_dig_" + dig_->params->group, 0.5}), pos);
        feedback_.crumbs(pos, voxel, false);
        // The first blow falls in the frame in which digging starts, as both times begin at 0.
        // Counting from the time spent gives one blow after a long frame, not several at once.
        dig_->next_blow = dig_->spent + blow_interval;
    }
}

void Hands::use_right(const Situation& now) {
    const NodeDef* def = node_to_place(now);
    // Once a press has placed something, holding goes on placing, even past spots where nothing
    // can be placed. A new press that places nothing ends the run.
    keeps_placing_ = def || (keeps_placing_ && !now.right.pressed);
    if (!def) {
        // A button that is held while building must not open the chest that comes under the crosshair.
        if (now.right.pressed) {
            send_(message::RightClick{now.aim});
            swinging_ = now.aim.type != PointedThing::Type::nothing;
        }
        return;
    }
    const Map& map = land_.map();
    const PointedThing pointed = {now.aim.type, now.aim.under, now.aim.above, now.aim.point};
    const auto target = placement_target(pointed, map.node(pointed.under), map.node(pointed.above));
    const Node node = placed_node(content_, *def, pointed, pointed.above - now.position, std::nullopt,
                                  [&map](Pos at) { return map.node(at); });
    // Nothing is sent and no pause starts, so a held button tries again in the next frame and
    // places the node as soon as the body has moved out of the way.
    if (target && is_in_the_way(now.body, *target, node)) {
        return;
    }
    const MessageNumber number = send_(message::RightClick{now.aim});
    right_pause_ = pause_between_placings;
    swinging_ = true;
    // The click has gone out already, so the server still decides. Only the guess is left out, if
    // there is no target or nothing to hold an attached node.
    if (!target ||
        (node.group("attached_node") && !holds_attached(map.node(*target + support_direction(node))))) {
        return;
    }
    feedback_.sound(node.def().sounds.place.value_or(SoundSpec{}), *target);
    // An absent prediction shows the node itself; one that is present but empty means that nothing
    // is to be shown early.
    if (const auto shown = content_.item(now.wielded.name()).node_placement_prediction;
        !shown || *shown != "") {
        land_.foresee(number, *target, node);
    }
}

const NodeDef* Hands::node_to_place(const Situation& now) const {
    if (now.aim.type != PointedThing::Type::node || now.wielded.empty()) {
        return nullptr;
    }
    const message::NodeNote* note = land_.note(now.aim.under);
    // A node that answers to right clicks, or has a form, gets the click itself. Sneaking
    // overrides this, so that one can build against a chest.
    if (!now.sneaks && (land_.map().node(now.aim.under).def().on_rightclick || (note && note->has_form))) {
        return nullptr;
    }
    const std::string shown = content_.item(now.wielded.name()).node_placement_prediction.value_or("");
    return content_.find_node(shown.empty() ? now.wielded.name() : shown);
}

bool Hands::is_in_the_way(const Box& body, Pos pos, Node node) const {
    constexpr double slack = 0.01;
    std::vector<Box> boxes;
    if (node.def().walkable) {
        append_boxes(boxes, collision_shape(node.def()), node.def(), node.param2, 0);
    }
    // The body is shrunk a little so that mere touching is no overlap; otherwise a node could not
    // be placed right beside or beneath the player. A node that is not walkable has no boxes here
    // and is never in the way.
    return std::any_of(boxes.begin(), boxes.end(),
                       [&](const Box& box) { return box.moved(pos).overlaps(body.grown(-slack)); });
}

}  // namespace tessalune::client
