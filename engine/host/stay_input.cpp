// What a playing client may say. Whatever it may have predicted is sent to it again, allowed or not.

#include "engine/host/stay.h"

namespace tessalune {
namespace {

ListAddress main_list() {
    return {.list = "main"};
}

}  // namespace

void Stay::handle(const ClientMessage& message) {
    std::visit([this](const auto& said) { act(said); }, message);
}

void Stay::act(const message::Hello&) {
    throw BadData("a second greeting");
}

void Stay::act(const message::Proof&) {
    throw BadData("a second proof");
}

void Stay::act(const message::SetViewRange& view) {
    land_.set_range(view.range);
}

// The client's position is taken only when it is current and plausible; otherwise the server's own
// position goes on to the input handler, with no velocity. Controls are passed on in either case,
// and so are the client's angles unless was_turned_ is set.
void Stay::act(const message::Move& move) {
    Movement movement{move.position, move.velocity, move.yaw, move.pitch, move.controls};
    // While either holds, the client may have written this before it learned where the server put
    // it, so its position is neither used nor judged.
    const bool is_stale = was_placed_ || arrivals_awaited_ > 0;
    const bool is_judged =
        !is_stale && !player_->parent() && !player_->is_dead() && !server_.info.singleplayer;
    const bool is_too_fast = is_judged && !referee_.allows_move(player_->position(), move.position);
    if (is_too_fast) {
        server_.log.info("{} moves too fast at {}", player_->player_name(), player_->position());
    }
    // Setting the position to itself moves nobody, but has the client told its place again. The
    // world's bounds also hold where speed is not judged, as in singleplayer or for an attached
    // player.
    if (is_too_fast || (!is_stale && !is_inside_world(move.position))) {
        player_->set_position(player_->position());
    }
    // was_placed_ is read a second time because the correction above can have raised it since
    // is_stale was worked out.
    if (is_stale || was_placed_) {
        movement.position = player_->position();
        movement.velocity = {};
    }
    if (was_turned_) {
        movement.yaw = player_->yaw();
        movement.pitch = player_->look_pitch();
    }
    server_.input.move(*player_, movement);
}

void Stay::act(const message::Arrived&) {
    if (arrivals_awaited_ == 0) {
        throw BadData("an arrival that nobody asked for");
    }
    // With two arrivals outstanding, the first leaves one, and moves stay stale until the second
    // has come.
    --arrivals_awaited_;
}

void Stay::act(const message::SelectSlot& selection) {
    server_.input.select_slot(*player_, selection.slot);
}

PointedThing Stay::pointed_at(const message::Aim& aim) const {
    switch (aim.type) {
    case PointedThing::Type::node: return {aim.type, aim.under, aim.above, aim.point};
    case PointedThing::Type::object:
        return {.type = aim.type, .point = aim.point, .object = server_.objects.find(aim.object)};
    case PointedThing::Type::nothing: break;
    }
    return {};
}

void Stay::act(const message::LeftClick& click) {
    if (click.aim.type == PointedThing::Type::node) {
        referee_.start_dig(click.aim.under);
    }
    server_.input.left_click(*player_, pointed_at(click.aim));
}

void Stay::act(const message::RightClick& click) {
    server_.input.right_click(*player_, pointed_at(click.aim));
    // The client may have guessed a new node above or a change to the one under, so both are
    // doubted whatever the click led to. A click on an object or on nothing puts only the main
    // list in doubt.
    if (click.aim.type == PointedThing::Type::node) {
        land_.doubt(click.aim.under);
        land_.doubt(click.aim.above);
    }
    state_.doubt(main_list());
}

void Stay::act(const message::Dig& dig) {
    if (const std::optional<double> seconds = server_.input.dig_seconds(*player_, dig.pos)) {
        if (referee_.allows_dig(dig.pos, *seconds)) {
            server_.input.dig(*player_, dig.pos);
        } else {
            server_.log.info("{} digs too fast at {}", player_->player_name(), dig.pos);
        }
    }
    // This stands outside both checks, so a dig without a dig time, one that came too fast and one
    // that was carried out all have their node doubted.
    land_.doubt(dig.pos);
}

void Stay::act(const message::MoveItems& move) {
    const SlotAddress from{move.from, move.from_slot};
    if (move.to_slot) {
        server_.input.transfer(*player_, from, {move.to, *move.to_slot}, move.count);
    } else {
        server_.input.transfer_anywhere(*player_, from, move.to, move.count);
    }
    state_.doubt(move.from);
    state_.doubt(move.to);
    state_.doubt({.list = "craft"});
}

void Stay::act(const message::DropItems& drop) {
    server_.input.drop(*player_, {drop.from, drop.slot}, drop.count);
    state_.doubt(drop.from);
}

void Stay::act(const message::SubmitForm& form) {
    server_.input.submit(*player_, form.name, form.fields);
}

void Stay::act(const message::Respawn&) {
    server_.input.respawn(*player_);
}

void Stay::act(const message::Chat& said) {
    // In singleplayer the test ends before spend, so no allowance is used up. A refused line is
    // dropped, not kept for later.
    if (server_.info.singleplayer || chat_lines_.spend(1)) {
        server_.input.chat(*player_, said.line);
    } else {
        chat("You are writing too fast; that line was not sent.");
    }
}

}  // namespace tessalune
