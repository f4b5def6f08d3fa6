/*
 * Builds the picture of the world, the HUD and the texts on it from the state that the rest of the
 * game keeps, and saves pictures of the result. The world goes to the renderer as one Frame, and
 * the HUD as one set of values. finish_frame reads back what was drawn, so it belongs after the
 * drawing. In photo mode it also waits for a complete and settled view, during which
 * note_frame_cost gathers the measurements that are printed along with the picture.
 */
#include <cstdio>
#include <ctime>
#include <numeric>

#include <fmt/chrono.h>

#include "client/game/game.h"
#include "client/game/name_tags.h"
#include "engine/core/files.h"

namespace tessalune::client {

namespace {

constexpr double name_tag_range = 48;  // nodes
constexpr double name_tag_lift = 0.3;  // nodes
/// The wielded item rises and the eye adapts to the light in the first moments of a photo.
constexpr double settling_seconds = 0.6;

// Rounds the yaw, in radians, to the nearest quarter turn. A yaw of 3.0 is 1.9 quarters, so 2,
// south; -1.6 rounds to -1, which floor_mod wraps to 3, east.
std::string_view compass_point(double yaw) {
    constexpr std::string_view points[] = {"north (+z)", "west (-x)", "south (-z)", "east (+x)"};
    return points[floor_mod(round_to_int(yaw / (pi / 2)), 4)];
}

}  // namespace

void Game::pose_self() {
    SeenObject& object = self();
    // Shown and reported pose are set alike, which leaves no gap between them, so the player's own
    // body stands exactly where the walker is.
    object.position = object.reported_position = walker_.body.position;
    // Only the yaw turns the body; it does not tip over when the player looks up or down.
    object.rotation = object.reported_rotation = {0, eye_.yaw, 0};
}

void Game::draw_world(double seconds) {
    const auto& photo = with_.options.photo;
    // The smaller of the player's wish and the server's limit counts, and a server range of 0 sets
    // no limit. A wish of 200 with a limit of 120 gives 120; with a limit of 0 it stays 200.
    const int range = std::min(with_.preferences.view_range, view_.range > 0 ? view_.range : world_limit);
    const RenderOptions options = {double(range), with_.preferences.shadows};
    // The renderer hears of its options only when they differ from the last ones, which the
    // assignment in the call stores for the next comparison.
    if (options.view_range != render_options_.view_range || options.shadows != render_options_.shadows) {
        renderer_.set_options(render_options_ = options);
    }

    const bool first_person = eye_.mode() == Eye::Mode::first_person;
    // A photo may fix its own time of day; without one, the server's time holds.
    Frame frame = {.width = int(with_.gui.screen().width),
                   .height = int(with_.gui.screen().height),
                   .seconds = seconds,
                   .camera = eye_.camera(),
                   .time_of_day = photo ? photo->time_of_day.value_or(time_.time) : time_.time,
                   .sky = sky_,
                   .objects = objects_.views(),
                   .crack = hands_.crack()};
    for (ObjectView& view : frame.objects) {
        // In first person the camera looks out of the player's own body, which would block the
        // view, so that one object is hidden. Its animation follows the keys at once instead of
        // waiting for the server.
        if (view.id == welcome_.player) {
            view.hidden = first_person;
            view.animation = own_animation();
        }
    }
    if (shows_hud_ && !is_dead() && aim_.type == PointedThing::Type::node) {
        append_selection_boxes(frame.selection, land_.map(), aim_.under);
    }
    if (shows_hud_ && !is_dead() && first_person && hud_.flags.wielditem) {
        // In the air the pace is 0 however fast the player moves, so only walking on the ground
        // counts.
        const double pace = walker_.on_ground() ? walker_.ground_speed() : 0;
        frame.wielded = {wielded(), hand(), hands_.is_swinging(), pace};
    }
    renderer_.draw(frame);
}

Animation Game::own_animation() {
    const LocalAnimation& local = local_animation_;
    // The animation set on the object wins while the player is attached or dead, or if the server
    // gave no local frames for standing and walking.
    if (self().attachment || is_dead() || (local.stand == FrameRange{} && local.walk == FrameRange{})) {
        return self().animation;
    }
    // Opposite keys cancel out: holding both up and down is standing, not walking.
    const bool walks = keys_.up != keys_.down || keys_.left != keys_.right;
    const bool works = keys_.dig || keys_.place;
    // Up with dig plays walk_and_dig, dig alone plays dig, and no key at all plays stand.
    const FrameRange frames = walks   ? (works ? local.walk_and_dig : local.walk)
                              : works ? local.dig
                                      : local.stand;
    return {frames, keys_.sneak ? local.speed / 2 : local.speed, 0.1};
}

void Game::draw_hud() {
    if (shows_hud_) {
        const ObjectProperties& body = self().properties;
        // Without damage, or before the first vitals have come, health and breath are passed as 0
        // of 0. The test also guards the reads of vitals_ below.
        const bool is_mortal = welcome_.damage_enabled && vitals_;
        // A mode may be empty, which means no minimap. One that the HUD flags do not allow is held
        // back below, while the chosen mode stays as it is.
        const auto& minimap = minimap_modes[minimap_mode_];
        hud_view_.draw({.hud = hud_,
                        .stacks = inventories_.list({.list = "main"}),
                        .wielded = wielded_slot_,
                        .hp = is_mortal ? vitals_->hp : 0,
                        .hp_max = is_mortal ? body.hp_max : 0,
                        .breath = is_mortal ? vitals_->breath : 0,
                        .breath_max = is_mortal ? body.breath_max : 0,
                        .pain = pain_,
                        .shows_crosshair = eye_.mode() != Eye::Mode::in_front && !screens_.any_open(),
                        .shows_hotbar = !screens_.any_open(),
                        .pointed_text = screens_.any_open() ? "" : pointed_text(),
                        .debug_text = shows_debug_ ? debug_text() : "",
                        .name_tags = is_dead() ? std::vector<NameTag>{} : name_tags(),
                        .minimap = minimap && allows(hud_.flags, *minimap) ? minimap : std::nullopt,
                        .yaw = eye_.yaw});
    }
    // An open chat runs even with the HUD hidden, so that a line being typed can still be finished
    // and sent.
    if (shows_hud_ || chat_.is_open()) {
        if (const auto line = chat_.run()) {
            sender()(message::Chat{*line});
        }
    }
}

std::vector<NameTag> Game::name_tags() const {
    std::vector<NameTag> tags;
    for (const auto& [id, object] : objects_.all()) {
        const ObjectProperties& look = object.properties;
        if (!shows_name_tag(look, id == welcome_.player, with_.connection.name())) {
            continue;
        }
        // The tag floats above the selection box, or above the collision box if there is none. A
        // box that ends at 1.75 puts the tag 2.05 above the object's position.
        const double height = look.selection_box.value_or(look.collision_box).max.y + name_tag_lift;
        // The position as drawn comes first, so that the tag moves with the picture of the object;
        // the object's own position serves only if the renderer has none.
        const Vec3 place = renderer_.object_position(id).value_or(object.position).offset(0, height, 0);
        const auto at = renderer_.project(place);
        // A place that cannot be projected gets no tag. The distance runs from the player's feet
        // to the tag, and at exactly 48 nodes the tag is already gone.
        if (at && distance(place, walker_.body.position) < name_tag_range) {
            tags.push_back({*at, look.nametag, look.nametag_color, look.nametag_background});
        }
    }
    return tags;
}

std::string Game::pointed_text() {
    // An object under the crosshair comes first, even if its text is empty; the note of a node is
    // looked up only when no object is found.
    if (const SeenObject* object = objects_.find(aim_.object)) {
        return object->properties.infotext;
    }
    const message::NodeNote* note = aim_.type == PointedThing::Type::node ? land_.note(aim_.under) : nullptr;
    return note ? note->infotext : "";
}

std::string Game::debug_text() const {
    const RenderStatistics drawn = renderer_.statistics();
    const Vec3 feet = walker_.body.position;
    // The time is a fraction of a day: 0.25 gives 360 minutes, shown as 06:00.
    const int minutes = int(time_.time * 24 * 60);
    std::string text = fmt::format(
        "{:.0f} frames a second, {} draw calls, {} triangles, {} of {} blocks, {} objects\n"
        "{:.1f} ms a frame of the game's own, {:.1f} ms in OpenGL\n"
        "({:.1f}, {:.1f}, {:.1f}), facing {}, yaw {:.0f}, pitch {:.0f}, {:02}:{:02}",
        1 / mean_frame_, drawn.draw_calls, drawn.triangles, drawn.blocks_drawn, land_.map().blocks().size(),
        drawn.objects_drawn, mean_cost_.own * 1000, mean_cost_.in_gl * 1000, feet.x, feet.y, feet.z,
        compass_point(eye_.yaw), degrees(eye_.yaw), degrees(eye_.pitch), minutes / 60, minutes % 60);
    if (aim_.type == PointedThing::Type::node) {
        const Node node = land_.map().node(aim_.under);
        text += fmt::format("\n{} at {}, param2 {}", node.name(), aim_.under, node.param2);
    }
    return text;
}

// May be called only in photo mode, since it reads the photo's options without a check. Four
// things must hold at once: the player is in place, the server calls the view complete, that view
// is centred near the player's block, and the renderer has caught up.
bool Game::view_is_complete() const {
    const Vec3 feet = walker_.body.position;
    const std::optional<Vec3>& wanted = with_.options.photo->at;
    // With a wanted place the feet must be within 0.01 of it. Without one it is enough that the
    // player is not falling faster than 1.
    const bool is_there = wanted ? distance(*wanted, feet) < 0.01 : walker_.body.velocity.y > -1;
    return is_there && view_.complete && Area::around(view_.center, 1).contains(block_of(feet.rounded())) &&
           renderer_.view_is_complete();
}

void Game::finish_frame() {
    // Reading the wish also clears it, so one request gives one picture.
    if (std::exchange(wants_screenshot_, false)) {
        save_screenshot();
    }
    if (!with_.options.photo) {
        return;
    }
    // Once the view has settled, the frames are measured for so long, whatever arrives meanwhile; then the
    // picture waits for a complete view again.
    const double now = with_.gui.time();
    const bool is_complete = view_is_complete();
    if (!is_complete) {
        // An incomplete frame starts the wait afresh. If the last one was at 10.0, the view counts
        // as settled in the first frame after 10.6; with 5 seconds of measuring, the picture then
        // comes at about 15.6, or later if the view is incomplete at that moment.
        incomplete_at_ = now;
    } else if (!settled_at_ && now > incomplete_at_ + settling_seconds) {
        settled_at_ = now;
    }
    if (is_complete && settled_at_ && now >= *settled_at_ + with_.options.photo->measured_seconds) {
        replace_file(std::filesystem::absolute(with_.options.photo->file),
                     encode_png(renderer_.screenshot()));
        photo_is_taken_ = true;
        report_measured_frames();
    }
}

void Game::note_frame_cost(FrameCost cost) {
    // Running averages in which a new frame weighs a tenth: a mean of 10 ms and a frame of 20 ms
    // give 11 ms.
    mean_cost_ = {std::lerp(mean_cost_.own, cost.own, 0.1), std::lerp(mean_cost_.in_gl, cost.in_gl, 0.1)};
    // finish_frame sets settled_at_ only after its check for a photo, so the photo's options can
    // be read here.
    if (settled_at_ && with_.options.photo->measured_seconds > 0) {
        measured_.push_back(cost);
    }
}

void Game::report_measured_frames() const {
    // An empty list would mean dividing by zero and reading a last element that does not exist.
    if (with_.options.photo->measured_seconds <= 0 || measured_.empty()) {
        return;
    }
    std::vector<double> own;
    double in_gl = 0;
    for (const FrameCost& cost : measured_) {
        own.push_back(cost.own * 1000);
        in_gl += cost.in_gl * 1000;
    }
    // Sorting turns the shares into plain indices: of 200 frames, the middle is index 100, the 95
    // in 100 mark is index 190 and the slowest is the last.
    std::sort(own.begin(), own.end());
    const RenderStatistics drawn = renderer_.statistics();
    fmt::print("{} frames at view range {}: the game's own work took {:.2f} ms a frame on average, {:.2f} ms "
               "in the middle, {:.2f} ms or less in 95 of 100 and {:.2f} ms at most; OpenGL took {:.2f} ms a "
               "frame; {} draw calls, {} blocks drawn\n",
               own.size(), render_options_.view_range,
               std::accumulate(own.begin(), own.end(), 0.0) / own.size(), own[own.size() / 2],
               own[own.size() * 95 / 100], own.back(), in_gl / own.size(), drawn.draw_calls,
               drawn.blocks_drawn);
    // Flushed at once, so that the report is not left in the buffer when the output goes to a file
    // or a pipe.
    std::fflush(stdout);
}

void Game::save_screenshot() {
    const std::filesystem::path folder = with_.options.data_folder / "screenshots";
    const std::string moment = fmt::format("{:%Y-%m-%d_%H.%M.%S}", fmt::localtime(std::time(nullptr)));
    try {
        std::filesystem::create_directories(folder);
        std::filesystem::path file = folder / (moment + ".png");
        // The name is exact only to the second, so a second picture within it gets _2, the next
        // _3, and no earlier one is overwritten.
        for (int number = 2; std::filesystem::exists(file); ++number) {
            file = folder / fmt::format("{}_{}.png", moment, number);
        }
        replace_file(file, encode_png(renderer_.screenshot()));
        chat_.add(fmt::format("Saved {}", file.string()));
    } catch (const std::runtime_error& error) {
        // Filesystem errors are runtime errors too, so a folder that cannot be created also ends
        // as a line in the chat and not as the end of the game.
        chat_.add(fmt::format("Cannot save the screenshot: {}", error.what()));
    }
}

}  // namespace tessalune::client
