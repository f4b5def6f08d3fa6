/*
 * Carries out a frame of play: it turns input into movement, aim and deeds, tells the server of
 * them, and hands the result on to sound and picture. The order of steps matters, since steering
 * sets the keys and angles that move the body, the body places the eye, and the eye gives the line
 * of aim for the hands. Open screens, the chat or a photo hold back the controls while the frame
 * goes on. Two times run side by side: one that stands still in a paused world, and the real one.
 */
#include "client/game/game.h"

#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/translation.h"
#include "engine/physics/rays.h"

namespace tessalune::client {

namespace {

constexpr double turn_per_pixel = radians(0.15);
constexpr double pain_seconds = 0.4;
/// Nodes a second. A softer landing makes no sound.
constexpr double audible_landing = 3;
/// Sprinting widens the view by this factor, which makes the speed felt.
constexpr double sprint_widening = 1.07;
/// Nodes from the feet: the third-person camera stays out of the creatures within this reach.
constexpr double camera_reach = 6;

}  // namespace

// Members are built in the order of their declaration, so land_ takes callbacks to a renderer_
// that does not exist yet. They must not be called before renderer_ is built.
Game::Game(Surroundings surroundings)
    : with_(surroundings),
      land_(with_.content, {[this](Pos block) { renderer_.block_changed(block); },
                            [this](Pos node) { renderer_.node_changed(node); },
                            [this](Pos block) { renderer_.block_dropped(block); }}),
      renderer_(land_.map(), with_.log),
      audio_(media_folder(), with_.log),
      inventories_(with_.content, sender()),
      walker_(land_.map()),
      eye_(land_.map()),
      hands_(land_, sender(),
             {[this](const SoundSpec& sound, Pos pos) { audio_.play(sound, {.pos = pos}); },
              [this](Pos pos, Voxel voxel, bool dug) { renderer_.add_crumbs(pos, voxel, dug); }}),
      hud_view_(with_.gui, renderer_, with_.content),
      chat_(with_.gui),
      screens_({with_.gui, renderer_, with_.content, inventories_, with_.preferences, with_.log, sender(),
                bool(with_.options.set_paused)}) {}

// An ignore node stands for land that is not there yet. The one looked at is a node above the
// rounded position of the body.
bool Game::has_ground() const {
    return is_placed_ && !land_.map().node(walker_.body.position.rounded().above()).is_ignore();
}

SeenObject& Game::self() {
    SeenObject* found = objects_.find(welcome_.player);
    return found ? *found : blank_self_;
}

void Game::begin() {
    if (const auto& look = with_.options.look) {
        eye_.look_along(look->x, look->y);
    }
    if (with_.options.photo) {
        for (int switched = 0; switched < with_.options.photo->view_switches; ++switched) {
            eye_.next_mode();
        }
    } else {
        chat_.add(colorize(color_text(palette::accent), "Esc shows the controls, and E your inventory."));
    }
}

void Game::play(double real_seconds) {
    const Input& input = with_.gui.input();
    if (input.lost_focus && is_steering() && !with_.options.photo) {
        screens_.open_pause_menu();
    }
    // A key that press has used is hidden from the screens, so the E that opens the inventory does
    // not reach them as well.
    const Key key_left_over = press(input.pressed) ? SDL_SCANCODE_UNKNOWN : input.pressed;
    // Without set_paused the world runs elsewhere and goes on behind the pause menu.
    const bool stands_still = screens_.is_paused() && with_.options.set_paused;
    const double seconds = stands_still ? 0 : real_seconds;
    if (with_.options.set_paused) {
        with_.options.set_paused(stands_still);
    }
    // The time is a share of the day and wraps: 0.99 and 0.02 more give 0.01.
    time_.time = std::fmod(time_.time + time_.speed * seconds, 1);
    pain_ = std::max(0.0, pain_ - real_seconds / pain_seconds);
    mean_frame_ = std::lerp(mean_frame_, real_seconds, 0.1);

    request_view_range();
    objects_.advance(seconds, [this](Vec3 feet) {
        // Looks a little below the feet, so that rounding finds the node stood on: feet at 8.5,
        // the top of node 8, are looked up at 8.4.
        play_footstep(audio_, land_.map().node(feet.offset(0, -0.1, 0).rounded()), 0.7, feet);
    });
    steer();
    // The eye gets the real time, so a change of view is still eased while the world stands still.
    move_eye(move_body(seconds).stepped_up, real_seconds);
    use_hands(seconds);
    pose_self();
    audio_.update(real_seconds, eye_.camera().position, yaw_to_dir(eye_.camera().yaw),
                  with_.preferences.volume / 100.0, [this](ObjectId id) { return objects_.position(id); });

    draw_world(seconds);
    draw_hud();
    screens_.run(key_left_over);
    // Comes after the screens have run, so that one closed in this frame already counts as closed.
    with_.window.capture_mouse(is_steering() && !with_.options.photo);
}

void Game::request_view_range() {
    const int wanted = with_.preferences.view_range;
    // The stored range starts at 0, so the first frame sends the wish; later ones send it when it
    // changes.
    if (std::exchange(requested_range_, wanted) != wanted) {
        with_.connection.send(message::SetViewRange{wanted});
    }
}

bool Game::press(Key key) {
    switch (key) {
    case SDL_SCANCODE_F1: shows_hud_ = !shows_hud_; return true;
    case SDL_SCANCODE_F2: wants_screenshot_ = true; return true;
    case SDL_SCANCODE_F3: shows_debug_ = !shows_debug_; return true;
    case SDL_SCANCODE_F11: with_.window.toggle_full_screen(); return true;
    default: break;
    }
    // This is also reached in frames without a key, so an open screen closes the chat by itself.
    if (screens_.any_open() || (chat_.is_open() && key == SDL_SCANCODE_ESCAPE)) {
        chat_.close();
        return false;
    }
    if (chat_.is_open()) {
        return false;
    }
    switch (key) {
    case SDL_SCANCODE_ESCAPE: screens_.open_pause_menu(); break;
    case SDL_SCANCODE_E: screens_.open_inventory(); break;
    case SDL_SCANCODE_T: chat_.open(""); break;
    case SDL_SCANCODE_SLASH:
    case SDL_SCANCODE_KP_DIVIDE: chat_.open("/"); break;
    case SDL_SCANCODE_Q: drop_wielded(with_.gui.input().shift()); break;
    case SDL_SCANCODE_F: toggle_flying(); break;
    case SDL_SCANCODE_M: next_minimap(); break;
    case SDL_SCANCODE_F5: eye_.next_mode(); break;
    default:
        // The scancodes of the digits follow one another from 1, so the key 3 selects slot 2.
        if (key >= SDL_SCANCODE_1 && key < SDL_SCANCODE_1 + hotbar_size) {
            select_slot(key - SDL_SCANCODE_1);
        }
    }
    return true;
}

void Game::select_slot(int slot) {
    // While steering this is called frame after frame, mostly with the same slot, which sends
    // nothing.
    if (std::exchange(wielded_slot_, slot) != slot) {
        with_.connection.send(message::SelectSlot{slot});
    }
}

void Game::drop_wielded(bool whole_stack) {
    if (const int count = wielded().count(); count > 0) {
        inventories_.drop({{.list = "main"}, wielded_slot_}, whole_stack ? count : 1);
    }
}

void Game::toggle_flying() {
    if (!privileges_.names.contains("fly")) {
        hud_view_.announce("Flying needs the privilege \"fly\", which an administrator gives with /grant.");
        return;
    }
    walker_.flying = !walker_.flying;
    hud_view_.announce(walker_.flying ? "Flying" : "Walking");
}

void Game::next_minimap() {
    if (!hud_.flags.minimap) {
        hud_view_.announce("You carry nothing to draw a map with.");
        return;
    }
    // Steps over modes that the flags forbid: without radar, 2 goes past 3 to 0. Mode 0 has no
    // view to forbid, so the loop ends there at the latest.
    do {
        minimap_mode_ = (minimap_mode_ + 1) % minimap_modes.size();
    } while (minimap_modes[minimap_mode_] && !allows(hud_.flags, *minimap_modes[minimap_mode_]));
}

void Game::steer() {
    const Input& input = with_.gui.input();
    // Cleared first, so that the body does not keep walking when a screen opens.
    keys_ = {};
    if (!is_steering() || with_.options.photo) {
        return;
    }
    // A tap of Space may be over before the keys held are read; taking the press as well still
    // makes it a jump.
    keys_ = {.up = input.held[SDL_SCANCODE_W],
             .down = input.held[SDL_SCANCODE_S],
             .left = input.held[SDL_SCANCODE_A],
             .right = input.held[SDL_SCANCODE_D],
             .jump = input.held[SDL_SCANCODE_SPACE] || input.pressed == SDL_SCANCODE_SPACE,
             .sneak = input.shift(),
             .aux1 = input.control(),
             .dig = input.left.down,
             .place = input.right.down,
             .zoom = input.held[SDL_SCANCODE_Z]};
    // Zoomed in, the view turns more slowly, so that the picture moves as fast as ever.
    const double magnification = std::max(1.0, with_.preferences.field_of_view / eye_.camera().fov);
    // With a field of view of 72 and a zoom to 24 the magnification is 3, so at a mouse speed of
    // 100 a pixel turns by 0.05 degrees instead of 0.15. The lower bound of 1 keeps the wider view
    // of a sprint from quickening the turn.
    const double speed = turn_per_pixel * with_.preferences.mouse_speed / 100 / magnification;
    eye_.turn({input.motion.x * speed, input.motion.y * speed});
    // Wraps at both ends: from slot 0 a wheel of 1 leads to the last slot.
    select_slot(floor_mod(wielded_slot_ - input.wheel, hotbar_size));
}

Walker::Events Game::move_body(double seconds) {
    const SeenObject& object = self();
    Body& body = walker_.body;
    Walker::Events events;
    body.box = object.properties.collision_box;
    // An attached body goes where its parent is, without movement of its own. If the parent's
    // position is unknown, it stays put.
    if (object.attachment) {
        body.position = objects_.position(object.attachment->parent).value_or(body.position);
        body.velocity = {};
    } else if (!with_.options.photo || !with_.options.photo->at) {
        // Skipped for a photo with a place of its own: the body hangs there and the events stay
        // empty.
        events =
            walker_.move(seconds, keys_, eye_.yaw, objects_.obstacles_near(body.position, welcome_.player));
        sound_steps(events, seconds);
    }

    since_report_ += seconds;
    since_landing_ += seconds;
    if (events.landing_speed > audible_landing) {
        // The server reckons the damage from the speed before the stop.
        const Vec3 velocity = std::exchange(body.velocity, body.velocity.with_y(-events.landing_speed));
        report_movement();
        // After a landing at 12 the first report carried -12 as the vertical speed; the second
        // carries what the stop has left.
        body.velocity = velocity;
        report_movement();
        // Changed keys are reported at once, unchanged ones when step_seconds have passed.
        since_landing_ = 0;
    } else if (since_report_ >= step_seconds || keys_ != reported_keys_) {
        report_movement();
    }
    return events;
}

void Game::move_eye(double stepped_up, double seconds) {
    const SeenObject& object = self();
    // A zoom_fov of 0 means that the player cannot zoom.
    const double zoom = keys_.zoom ? object.properties.zoom_fov : 0;
    // The key alone does not widen the view: someone who holds it while standing still sees no
    // change.
    const double widening = keys_.aux1 && walker_.ground_speed() > walk_speed ? sprint_widening : 1;
    eye_.follow({.feet = walker_.body.position,
                 .eye_height = object.properties.eye_height,
                 .offset = eye_offset_,
                 .field_of_view = zoom > 0 ? zoom : with_.preferences.field_of_view * widening,
                 .crouches = keys_.sneak && walker_.on_ground() && !object.attachment,
                 .stepped_up = stepped_up,
                 .bodies = eye_.mode() == Eye::Mode::first_person
                               ? std::vector<Box>{}
                               : objects_.bodies_near(walker_.body.position, camera_reach, welcome_.player)},
                seconds);
}

void Game::sound_steps(const Walker::Events& events, double seconds) {
    const bool is_airborne = !walker_.on_ground() && walker_.medium() == Walker::Medium::air;
    // The stride is not advanced in the air, so a jump adds nothing to the way walked. In another
    // medium it counts even without ground.
    const bool has_stepped = !is_airborne && stride_.advance(walker_.body.velocity.length() * seconds);
    if (has_stepped || events.landing_speed > audible_landing) {
        play_footstep(audio_, walker_.ground(), keys_.sneak ? 0.35 : 1);
    }
}

void Game::use_hands(double seconds) {
    const Input& input = with_.gui.input();
    const bool acts = is_steering() && privileges_.names.contains("interact") && !with_.options.photo;
    // A button that went down in a form does nothing in the world.
    buttons_are_free_ = acts && (buttons_are_free_ || input.any_button_pressed());
    aim_ = find_aim();
    // Called even when the player may not act, then with both buttons up, so that the hands see
    // the release.
    hands_.act({.left = buttons_are_free_ ? input.left : MouseButton{},
                .right = buttons_are_free_ ? input.right : MouseButton{},
                .aim = aim_,
                .wielded = wielded(),
                .hand = hand(),
                .position = walker_.body.position,
                .body = walker_.body.box.moved(walker_.body.position),
                .sneaks = keys_.sneak},
               seconds);
}

message::Aim Game::find_aim() const {
    const ItemStack stack = wielded();
    const Vec3 from = eye_.aim_start();
    const Vec3 to = from + eye_.look_dir() * with_.content.reach(stack, hand());
    const PointedThing node =
        first_node_on_ray(land_.map(), from, to, with_.content.item(stack.name()).liquids_pointable);
    // Objects are sought up to the node that was hit, so one behind a wall is not found, while one
    // in front wins over the node.
    return objects_.first_on_line(from, node.is_node() ? node.point : to, welcome_.player)
        .value_or(message::Aim{node.type, node.under, node.above, node.point});
}

}  // namespace tessalune::client
