/*
 * Turns what a player reports into changes of the player and the world, after checking it against
 * what the server knows. Clicks and digs pass `may_interact` and `can_reach` before a handler
 * runs, and item handlers work on a copy of the wielded stack that `with_wielded` writes back.
 * Requests that fail their checks are dropped, except that chat answers with a message and a form
 * may be closed.
 */
#include "engine/server/player_input.h"

#include <algorithm>
#include <array>

#include "engine/physics/collision.h"

namespace tessalune {
namespace {

/// What the server knows of a player's place and of their target's lags behind what the player sees.
constexpr double reach_tolerance = 2;  // nodes
/// A landing costs one point of health for each node a second beyond this.
constexpr double safe_landing_speed = 14;

// A point inside the box is its own nearest point, at distance 0. `clamp` needs `min` no greater
// than `max` on each axis.
Vec3 nearest_point(const Box& box, Vec3 to) {
    return {std::clamp(to.x, box.min.x, box.max.x), std::clamp(to.y, box.min.y, box.max.y),
            std::clamp(to.z, box.min.z, box.max.z)};
}

std::string without_control_characters(std::string_view text) {
    std::string clean(text);
    // The byte is taken as unsigned, so the bytes of multi-byte UTF-8 characters, 0x80 and above,
    // are not mistaken for control codes. A line break becomes a space, and the length stays the
    // same.
    std::replace_if(
        clean.begin(), clean.end(), [](unsigned char byte) { return byte < ' ' || byte == 0x7f; }, ' ');
    return clean;
}

}  // namespace

void PlayerInput::move(Player& player, const Movement& movement) {
    if (!is_inside_world(movement.position) || !movement.velocity.is_finite() ||
        !std::isfinite(movement.yaw) || !std::isfinite(movement.pitch)) {
        return;
    }
    // The view and the controls are taken over even for an attached or dead player, whose position
    // and velocity are not.
    player.set_yaw(movement.yaw);
    player.pitch_ = std::clamp(movement.pitch, -pi / 2, pi / 2);
    player.controls_ = movement.controls;
    if (player.parent() || player.is_dead()) {
        player.set_velocity({});
        return;
    }

    // Read before the new velocity overwrites it. A landing is a change from falling to not
    // falling: -20 followed by 0 counts as a landing at 20.
    const double falling_speed = -player.velocity().y;
    player.move_to(movement.position);
    player.set_velocity(movement.velocity);
    if (falling_speed > 0 && movement.velocity.y >= 0) {
        take_fall_damage(player, falling_speed);
    }
}

void PlayerInput::take_fall_damage(Player& player, double speed) {
    // The player may have jumped again since they landed, so the ground is looked for a little way down.
    constexpr double look_down = 0.5;  // nodes
    Box feet = player.collision_box();
    // Flattens the collision box into a slab that reaches from the soles half a node down.
    feet.max.y = feet.min.y;
    feet.min.y -= look_down;
    const Node ground = world.node(player.position().offset(0, -look_down + 0.01, 0));
    // The ground's group is a percentage on top of the speed. At 20 nodes a second plain ground
    // costs 20 - 14 = 6 points; with a group of -50 the speed feels like 10 and costs nothing.
    const double felt_speed = speed * (1 + ground.group("fall_damage_add_percent") / 100.0);
    const int damage = round_to_int(felt_speed - safe_landing_speed);
    if (damage > 0 && !ground.is_ignore() && overlaps_nodes(world.map(), feet)) {
        player.set_hp(player.hp() - damage, {HpReason::Type::fall});
    }
}

void PlayerInput::select_slot(Player& player, int slot) {
    if (slot >= 0 && slot < hotbar_size) {
        player.wield_index_ = slot;
    }
}

bool PlayerInput::may_interact(const Player& player) const {
    return !player.is_dead() && player.has_privilege("interact");
}

bool PlayerInput::can_reach(const Player& player, const Box& box) const {
    const double reach = content.reach(player.wielded_item(), player.hand_item());
    // Puts the corners in order, as `nearest_point` requires. The distance is then measured to the
    // nearest part of the box, so with a reach of 4 a box may begin 6 nodes away.
    const Box between = Box::between(box.min, box.max);
    // The window aims from its camera in first person and from the body's eye behind or before it.
    return std::ranges::any_of(std::array{player.eye_position(), player.camera_position()}, [&](Vec3 eye) {
        return distance(eye, nearest_point(between, eye)) <= reach + reach_tolerance;
    });
}

bool PlayerInput::can_reach(const Player& player, const PointedThing& pointed) const {
    switch (pointed.type) {
    // Pointing at nothing is within reach, so an item can be used in the air.
    case PointedThing::Type::nothing: return true;
    case PointedThing::Type::node:
        // `above` must be `under` itself or share a face with it: a diagonal neighbour is about
        // 1.41 away and is refused.
        return can_reach(player, full_node_box.moved(pointed.under)) && world.is_loaded(pointed.under) &&
               distance(pointed.under, pointed.above) <= 1 && distance(pointed.under, pointed.point) <= 3;
    case PointedThing::Type::object:
        // The checks run from left to right, so the object is known to exist before its properties
        // are read.
        return pointed.object && pointed.object != player.ref() && pointed.object->properties->pointable &&
               can_reach(player, pointed.object->selection_box());
    }
    return false;
}

void PlayerInput::with_wielded(Player& player, const std::function<void(ItemStack&)>& handler) {
    // Kept to tell afterwards whether the handler changed its copy, since the handler may also
    // have changed the player's inventory directly.
    const ItemStack before = player.wielded_item();
    ItemStack stack = before;
    guard_.run(before.name(), [&] { handler(stack); });
    // A stack that the handler left alone may be stale by now.
    if (stack != before) {
        player.set_wielded_item(std::move(stack));
    }
}

void PlayerInput::left_click(Player& player, const PointedThing& pointed) {
    if (!may_interact(player) || !can_reach(player, pointed)) {
        return;
    }
    // An item with `on_use` replaces the punch altogether, whatever is pointed at.
    if (const ItemHandler& on_use = content.item(player.wielded_item().name()).on_use) {
        with_wielded(player, [&](ItemStack& stack) { on_use(stack, player, pointed); });
    } else if (pointed.is_node()) {
        actions.punch_node(pointed.under, player, pointed);
    } else if (pointed.is_object()) {
        punch_object(player, *pointed.object);
    }
}

void PlayerInput::punch_object(Player& player, Object& target) {
    const ItemStack weapon = player.wielded_item();
    // `exchange` stores the time of this punch and yields that of the last one, so the difference
    // is the time between them.
    const double since_last = clock.game_time() - std::exchange(player.last_punch_time_, clock.game_time());
    const ToolCapabilities tool = content.tool_capabilities(weapon, player.hand_item());
    const int uses = target.punch(player, std::min(since_last, long_ago), tool);
    // The punch may have changed what the player holds; wear is then not charged to the other
    // item.
    if (player.wielded_item() == weapon) {
        with_wielded(player, [&](ItemStack& stack) { actions.wear_tool(stack, uses, player); });
    }
}

void PlayerInput::right_click(Player& player, const PointedThing& pointed) {
    if (!may_interact(player) || !can_reach(player, pointed)) {
        return;
    }
    const ItemDef& item = content.item(player.wielded_item().name());
    if (!pointed.is_node()) {
        if (item.on_secondary_use) {
            with_wielded(player, [&](ItemStack& stack) { item.on_secondary_use(stack, player, pointed); });
        }
        // Tested again because the item's handler has just run and may have removed the object.
        if (pointed.is_object() && pointed.object) {
            pointed.object->right_click(player);
        }
        return;
    }

    // The form is shown before the handler is looked for, so a node with both gets both. A node
    // with only a form ends the click here, and nothing is placed against it. Sneaking skips the
    // form.
    if (!player.controls().sneak && show_node_form(player, pointed.under) &&
        !world.node(pointed.under).def().on_rightclick) {
        return;
    }
    with_wielded(player, [&](ItemStack& stack) {
        if (item.on_place) {
            item.on_place(stack, player, pointed);
        } else {
            actions.item_place(stack, player, pointed);
        }
    });
}

void PlayerInput::open_node(Player& player, Pos pos) {
    const PointedThing pointed = PointedThing::at_node(pos, pos.above());
    // Here a form is enough: the node's handler runs only if there was none to show.
    if (may_interact(player) && can_reach(player, pointed) && !show_node_form(player, pos)) {
        with_wielded(player, [&](ItemStack& stack) { actions.forward_rightclick(stack, player, pointed); });
    }
}

bool PlayerInput::show_node_form(Player& player, Pos pos) {
    const NodeMeta* meta = world.find_meta(pos);
    if (!meta || !meta->has("formspec")) {
        return false;
    }
    player.show_node_form(pos);
    return true;
}

std::optional<double> PlayerInput::dig_seconds(const Player& player, Pos pos) const {
    const NodeDef& node = world.node(pos).def();
    const ItemStack tool = player.wielded_item();
    // A left click with an `on_use` item uses it, so such an item cannot dig.
    if (!node.diggable || content.item(tool.name()).on_use) {
        return std::nullopt;
    }
    const std::optional<DigParams> dig = content.dig_params(node, tool, player.hand_item());
    return dig ? std::optional(dig->seconds) : std::nullopt;
}

bool PlayerInput::dig(Player& player, Pos pos) {
    bool dug = false;
    // Only whether `dig_seconds` has an answer matters here, so a dig of 0 seconds passes too.
    // Giving `pos` twice makes the distance from `under` to `above` 0.
    if (may_interact(player) && can_reach(player, PointedThing::at_node(pos, pos)) &&
        dig_seconds(player, pos)) {
        guard_.run(world.node(pos).name(), [&] { dug = actions.dig_node(pos, player); });
    }
    return dug;
}

void PlayerInput::chat(Player& player, std::string_view line) {
    const std::string text = without_control_characters(line);
    if (text.size() > max_chat_bytes || !is_valid_utf8(text)) {
        player.send_chat(fmt::format("A chat line must be text of at most {} bytes.", max_chat_bytes));
    } else if (text.starts_with('/')) {
        commands.run(player, std::string_view(text).substr(1));
    } else if (!player.has_privilege("shout")) {
        player.send_chat("You don't have permission to speak (missing privileges: shout).");
    } else if (!trim(text).empty()) {
        log.action("<{}> {}", player.player_name(), text);
        players.send_chat_to_all(fmt::format("<{}> {}", player.player_name(), text));
    }
}

void PlayerInput::submit(Player& player, std::string_view form_name, const Fields& fields) {
    const bool is_text = std::all_of(fields.values.begin(), fields.values.end(), [](const auto& field) {
        return is_valid_utf8(field.first) && is_valid_utf8(field.second);
    });
    const std::optional<OpenForm>& open = *player.open_form();
    // Reach matters only for a form that belongs to a node, and only if the fields are for that
    // form.
    const bool is_out_of_reach =
        open && open->node && open->name == form_name &&
        !(may_interact(player) && can_reach(player, full_node_box.moved(*open->node)));
    if (is_text && !is_out_of_reach) {
        // A submission refused for bad text or distance closes the open form it names, and leaves
        // any other form alone.
        player.submit_form(form_name, fields);
    } else if (open && open->name == form_name) {
        player.dismiss_form();
    }
}

void PlayerInput::respawn(Player& player) {
    if (player.is_dead()) {
        players.respawn(player);
    }
}

}  // namespace tessalune
