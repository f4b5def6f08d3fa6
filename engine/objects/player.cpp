/*
 * Keeps a connected player's body, health and crafted items, and passes on to the client, through
 * the link, what it must be told. A punch goes through `receive` to `set_hp`, which stores the new
 * health before it tells the handlers in `Players`, and reports a death last.
 */
#include "engine/objects/player.h"

#include "engine/objects/objects.h"
#include "engine/objects/player_link.h"
#include "engine/objects/players.h"

namespace tessalune {
namespace {

/// What a player has until a package gives them a better one.
Form plain_inventory_form() {
    Form form({8, 7.5});
    form.list(current_player, "craftpreview", {5.5, 1}, {1, 1})
        .list(current_player, "craft", {1.5, 0}, {3, 3});
    return form.list(current_player, "main", {0, 3.5}, {8, 4}).list_ring();
}

}  // namespace

Player::Player(Players& players, const Content& content, std::string name, PlayerLink& link,
               ClientInfo client)
    : inventory(content),
      players_(players),
      name_(std::move(name)),
      link_(&link),
      client_(std::move(client)) {
    // `nametag` takes `name_`, because the parameter has already been moved from.
    properties.set({
        .hp_max = player_hp_max,
        .physical = true,
        .step_height = 0.6,
        .collision_box = {-0.3, 0, -0.3, 0.3, 1.75, 0.3},
        .visual = Visual::upright_sprite,
        .textures = {"player.png", "player_back.png"},
        .visual_size = {1, 2, 1},
        .makes_footstep_sound = true,
        .nametag = name_,
    });
    // Stored directly, so that no handler hears of a health change while the player is being
    // built.
    store_hp(player_hp_max);
    breath_ = properties->breath_max;
    inventory.set_size("main", 32);
    inventory.set_size("craft", 9);
    inventory.set_size("craftpreview", 1);
    inventory.set_size("craftresult", 1);
    inventory_form.set(plain_inventory_form());
}

void Player::set_position(Vec3 position) {
    // An attached player stays with the parent, and the call does nothing.
    if (!parent()) {
        Object::set_position(position);
        set_velocity({});
        link_->placed();
    }
}

void Player::on_detach(Object&) {
    // Moves the player to where they already are, for the sake of the rest: the velocity is
    // cleared and the client is told. This needs `parent()` to be empty by now.
    set_position(position());
}

void Player::add_velocity(Vec3 change) {
    if (change.is_finite() && !parent()) {
        // The stored velocity is left alone, as it is the client's to report.
        link_->pushed(change);
    }
}

void Player::set_look(double yaw, double pitch) {
    set_yaw(yaw);
    // An infinite or NaN pitch becomes 0, since clamping would let NaN through.
    pitch_ = std::isfinite(pitch) ? std::clamp(pitch, -pi / 2, pi / 2) : 0;
    link_->turned();
}

void Player::set_hp(int hp, const HpReason& reason) {
    // Clamped first, so handlers get the real change: at 5 health, a request for -3 gives -5, not
    // -8.
    const int change = std::clamp(hp, 0, properties->hp_max) - this->hp();
    const bool is_spared = !players_.damage_enabled() || armor_groups["immortal"] != 0;
    if (change == 0 || (change < 0 && is_spared) || is_removed()) {
        return;
    }
    store_hp(this->hp() + change);
    const bool dies = is_dead();
    players_.on_hp_change.emit(*this, change, reason);
    // Asked again because a handler may have healed the player. One already dead cannot die twice,
    // as the change is then 0 or upwards.
    if (dies && is_dead()) {
        // Closed before `on_die`, so that a form shown by its handlers stays open.
        dismiss_form();
        players_.on_die.emit(*this, reason);
    }
}

bool Player::receive(const Punch& punch) {
    if (is_dead() || players_.on_punch.any(*this, punch)) {
        return false;
    }
    if (players_.damage_enabled() && punch.puncher.ref() != ref()) {
        const double knockback = players_.calculate_knockback(*this, punch);
        if (knockback != 0) {
            add_velocity(punch.direction * knockback);
        }
    }
    // Damage that rounds to 0 changes nothing and reaches no health handler.
    set_hp(hp() - round_to_int(punch.damage), {HpReason::Type::punch, punch.puncher.ref()});
    return armor_groups["immortal"] == 0;
}

void Player::right_click(Actor& clicker) {
    players_.on_rightclick.emit(*this, clicker);
}

void Player::send_chat(std::string_view line) {
    link_->chat(line);
}

HudId Player::hud_add(HudElement element) {
    // Ids start at 1 and are not used again after a removal.
    hud.edit().elements.emplace(++last_hud_id_, std::move(element));
    return last_hud_id_;
}

void Player::put_down_crafted() {
    const ItemStack crafted = inventory.stack("craftresult", 0);
    if (!crafted.empty()) {
        // The slot is emptied before the stack goes to "main", so the items are never in both.
        // What finds no room there falls from the eye; an empty rest drops nothing.
        inventory.set_stack("craftresult", 0, {});
        habitat().add_item(eye_position(), inventory.add_item("main", crafted));
    }
}

}  // namespace tessalune
