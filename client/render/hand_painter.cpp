/*
 * Draws the held item over what is already in the picture, in a scene whose eye sits at the
 * origin. Each `draw` first lets `advance` move the exchange, swing and bobbing on by the frame's
 * seconds, then `motion` turns that state into a matrix, to which the resting grip for the kind of
 * figure is added. What is shown can lag behind what is held until the old item has sunk.
 */
#include "client/render/hand_painter.h"

#include <glm/gtc/matrix_transform.hpp>

namespace tessalune::client {
namespace {

constexpr double swing_seconds = 0.28, exchange_seconds = 0.11;
constexpr double stride_radians_per_node = 1.5;
/// Nodes a second at which the bobbing is at its fullest.
constexpr double brisk_speed = 4;
constexpr double hand_fov = 62;

/// Where something rests before the eye, how it is turned in degrees, and its size.
struct Grip {
    glm::vec3 position;
    Vec3 rotation;
    float size;
};

const Grip picture_grip = {{0.66f, -0.4f, 1.05f}, {0, -104, 0}, 0.62f};
const Grip node_grip = {{0.72f, -0.54f, 1.1f}, {-4, -12, 0}, 0.33f};
/// The bare hand is drawn or modelled upright, with the fingers on top.
const Grip arm_grip = {{0.68f, -0.6f, 0.95f}, {54, -14, 0}, 0.72f};
const Grip drawn_hand_grip = {{0.7f, -0.5f, 1.05f}, {-12, -112, 0}, 0.52f};
/// What a swing turns about.
const glm::vec3 elbow = {0.66f, -0.8f, 0.6f};

}  // namespace

void HandPainter::advance(const Wielded& wielded, double seconds) {
    const ItemStack& wanted = wielded.item.empty() ? wielded.hand : wielded.item;
    const bool exchanging = shown_ && shown_->name() != wanted.name();
    lowered_ = std::clamp(lowered_ + (exchanging ? seconds : -seconds) / exchange_seconds, 0.0, 1.0);
    // With frames of 0.055 s, `lowered_` goes 0.5, 1, the item is switched, then 0.5, 0. The clamp
    // makes the comparison with 1 exact.
    if (!exchanging || lowered_ == 1) {
        shown_ = wanted;
        is_bare_ = wielded.item.empty();
    }
    if (swing_ > 0 || wielded.swinging) {
        swing_ += seconds / swing_seconds;
        // From 0.9, a step of 0.2 gives 1.1: if still swinging, the next swing starts at 0.1, else
        // it ends at 0. A swing once begun runs to its end either way.
        swing_ = swing_ < 1 ? swing_ : wielded.swinging ? std::fmod(swing_, 1) : 0;
    }
    const double speed = std::clamp(wielded.walk_speed, 0.0, 2 * brisk_speed);
    bobbing_ = std::lerp(std::min(speed / brisk_speed, 1.0), bobbing_, std::exp(-8 * seconds));
    stride_ = std::fmod(stride_ + speed * stride_radians_per_node * seconds, 2 * pi);
}

// The blow peaks at about 0.34 of the swing, where the power reaches 0.5. Blow and lift are both 0
// at either end, so swings join without a jump.
glm::mat4 HandPainter::motion() const {
    // The blow is quick and the return slow.
    const double blow = std::sin(pi * std::pow(swing_, 0.65));
    const double lift = std::sin(2 * pi * swing_);
    const glm::vec3 bob =
        glm::vec3(0.028 * std::sin(stride_), -0.03 * std::abs(std::cos(stride_)), 0) * float(bobbing_);
    const glm::vec3 thrust = {-0.2 * blow, 0.2 * blow + 0.07 * lift - 0.7 * lowered_, 0.08 * blow};
    return glm::translate(glm::translate(glm::mat4(1), elbow + bob + thrust) *
                              rotation_by_degrees({34 * blow, -20 * blow, 8 * blow}),
                          -elbow);
}

void HandPainter::draw(const Frame& frame, const Atmosphere& atmosphere, glm::vec2 light_levels) {
    // `frame.wielded` must hold a value. This comes before `shown_` is read, which is empty until
    // the first call.
    advance(*frame.wielded, frame.seconds);
    light_ = eased_light(light_, light_levels, frame.seconds);
    const Figure& figure = figures_.item(shown_->name());
    const Grip& grip =
        figure.is_extruded ? (is_bare_ ? drawn_hand_grip : picture_grip) : (is_bare_ ? arm_grip : node_grip);
    const double aspect = double(frame.width) / frame.height;
    // It keeps to the right edge of a window of any shape.
    const glm::vec3 position = grip.position + glm::vec3(0.42 * (std::min(aspect, 2.4) - 16. / 9), 0, 0);
    glm::mat4 placement = glm::scale(glm::translate(motion(), position) * rotation_by_degrees(grip.rotation),
                                     glm::vec3(grip.size));
    if (!figure.is_extruded) {
        const Box& bounds = figure.model.bounds();
        const glm::vec3 size = to_glm(bounds.size()) * figure.scale;
        // A bare hand is scaled until its longest side is 1, with 0.01 as a guard against dividing
        // by zero. Other things shrink if larger but are not enlarged: a longest side of 2 gives
        // 0.5, one of 0.4 gives 1.
        const float fit = 1 / std::max({size.x, size.y, size.z, is_bare_ ? 0.01f : 1.f});
        placement =
            glm::translate(glm::scale(placement, glm::vec3(fit)), -to_glm(bounds.center()) * figure.scale);
    }
    // Comes before the clear, because it turns depth writing on and the scissor off, and clearing
    // obeys both. Whatever is drawn in the world afterwards needs its scene set again.
    gpu_.set_scene(View(Camera{.fov = hand_fov}, aspect), {});
    {
        const InGl timed;
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    figure.draw(gpu_, placement, atmosphere.light(light_->x, light_->y), {.blend = Blend::alpha});
}

}  // namespace tessalune::client
