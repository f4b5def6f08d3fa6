/*
 * Messages from the server come in through one visit, which hands each kind to the part that keeps
 * its state or stores it in a field that drawing and movement read later. Kinds that need more
 * than a plain store go to the take overloads. In the other direction, sender() wraps the
 * connection so that a due movement report goes out ahead of the message that is being sent.
 */
#include "client/game/game.h"

namespace tessalune::client {

namespace {

// Inherits the call operators of all its lambdas, so that overload resolution picks the handler by
// the type of the message.
template <class... Handlers>
struct Overloads : Handlers... {
    using Handlers::operator()...;
};
template <class... Handlers>
Overloads(Handlers...) -> Overloads<Handlers...>;

/// Damage that comes this soon after a landing is the landing's.
constexpr double fall_damage_delay = 0.4;  // seconds

}  // namespace

void Game::receive(const ServerMessage& received) {
    using namespace message;
    // std::visit compiles only if there is a handler for every kind in the variant, so a new kind
    // of message needs a line here even if it is to be ignored.
    const Overloads handlers = {
        [&](const Welcome& welcome) { take(welcome); },
        [&](const Placed& placed) { take(placed); },
        [&](const Vitals& vitals) { take(vitals); },
        [&](const HeldPrivileges& privileges) { take(privileges); },
        [&](const Turned& turned) { eye_.look_along(turned.yaw, turned.pitch); },
        [&](const Pushed& pushed) { walker_.body.velocity += pushed.velocity; },
        [&](const Handled& handled) {
            // The same count goes to the parts that show guesses: land and inventories drop the
            // open edits and moves numbered up to it.
            land_.receive(handled);
            inventories_.receive(handled);
            screens_.receive(handled);
        },

        [&](const BlockData& data) { land_.receive(data); },
        [&](const BlockNotes& notes) { land_.receive(notes); },
        [&](const ForgetBlocks& blocks) { land_.receive(blocks); },
        [&](const ViewStatus& status) { view_ = status; },
        [&](const TimeOfDay& time) { time_ = time; },
        [&](const ObjectUpdate& update) { objects_.receive(update); },
        [&](const RemoveObjects& removed) { objects_.receive(removed); },

        [&](const ListContents& contents) { inventories_.receive(contents); },
        [&](const InventoryForm& form) { screens_.receive(form); },
        [&](const FormPrefix& prefix) { screens_.receive(prefix); },
        [&](const ShowForm& form) { screens_.receive(form); },
        [&](const CloseForm& close) { screens_.receive(close); },
        [&](const message::Chat& chat) { chat_.add(chat.line); },

        [&](const PlaySound& play) { audio_.play(play.sound, play.params, play.id); },
        [&](const FadeSound& fade) { audio_.fade(fade.id, fade.rate, fade.gain); },
        [&](const StopSound& stop) { audio_.stop(stop.id); },
        [&](const AddParticles& added) { renderer_.add_particles(added.id, added.particles); },
        [&](const DeleteParticles& deleted) { renderer_.remove_particles(deleted.id); },

        [&](const Hud& hud) { hud_ = hud; },
        [&](const Sky& sky) { sky_.sky = sky; },
        [&](const Sun& sun) { sky_.sun = sun; },
        [&](const Moon& moon) { sky_.moon = moon; },
        [&](const Stars& stars) { sky_.stars = stars; },
        [&](const Clouds& clouds) { sky_.clouds = clouds; },
        [&](const Lighting& lighting) { sky_.lighting = lighting; },
        [&](const PhysicsOverride& physics) { walker_.physics = physics; },
        [&](const EyeOffset& offset) { eye_offset_ = offset; },
        [&](const LocalAnimation& animation) { local_animation_ = animation; },

        // These belong to the login, which is over.
        [](const Goodbye&) {},
        [](const Challenge&) {},
        [](const Definitions&) {},
    };
    std::visit(handlers, received);
}

void Game::take(const message::Welcome& welcome) {
    welcome_ = welcome;
    request_view_range();
}

void Game::take(const message::Placed& placed) {
    walker_.body.position = placed.position;
    // Speed from before the move must not carry over, or a falling player would go on falling at
    // the new place.
    walker_.body.velocity = {};
    is_placed_ = true;
}

void Game::take(const message::Vitals& vitals) {
    // The first vitals have nothing to be compared with, so they never count as damage. From 20 to
    // 17 hurts; the same or a higher value is silent.
    if (vitals_ && vitals.hp < vitals_->hp) {
        pain_ = 1;
        audio_.play({since_landing_ < fall_damage_delay ? "player_falling_damage" : "player_damage", 0.6});
    }
    vitals_ = vitals;
    screens_.set_dead(is_dead());
}

void Game::take(const message::HeldPrivileges& privileges) {
    privileges_ = privileges;
    // This can only end a flight: losing the privilege brings the walker down, but gaining it does
    // not lift anyone off.
    walker_.flying &= privileges_.names.contains("fly");
}

Sender Game::sender() {
    // The function holds a pointer to this game and must not be called after the game is gone.
    return [this](const ClientMessage& message) {
        // The server hears where the player stands before it hears what the player does there. The
        // report sets the time back to 0, so a second message sent before it grows again goes out
        // without another report.
        if (since_report_ > 0) {
            report_movement();
        }
        // Callers keep this number to tell when the server has handled their message.
        return with_.connection.send(message);
    };
}

void Game::report_movement() {
    const Body& body = walker_.body;
    // This goes straight to the connection. By way of sender() it would call itself without end,
    // because since_report_ is reset only after the send.
    with_.connection.send(message::Move{body.position, body.velocity, eye_.yaw, eye_.pitch, keys_});
    reported_keys_ = keys_;
    since_report_ = 0;
}

}  // namespace tessalune::client
