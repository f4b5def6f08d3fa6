/*
 * Renders items and models into small textures that forms and the HUD can show. Icons are drawn
 * once for each figure and kept, while previews use a list of slots that is handed out in the
 * order of the calls and starts over with each start_frame(). Both work out how much must fit and
 * leave the drawing to paint(), which points OpenGL at the texture and puts back the viewport.
 */
#include "client/render/portraits.h"

#include <glm/gtc/matrix_transform.hpp>

#include "client/assets/animator.h"

namespace tessalune::client {
namespace {

constexpr int icon_pixels = 96;
/// Degrees. The icon shows a node's top, its front and its right side.
constexpr double icon_pitch = -30, icon_yaw = 45;
/// Half the height of a whole node, seen that way, and a margin.
constexpr float icon_reach = 0.81f;
constexpr int max_preview_pixels = 1024;
constexpr std::size_t max_previews = 64;
constexpr float preview_margin = 1.08f;
const glm::vec4 full_light = {1.05f, 1.05f, 1.05f, 0};

// The yaw acts first and the pitch second, so the pitch tilts towards the viewer whatever the yaw
// is.
glm::mat4 seen_from(double pitch, double yaw) {
    return rotation_by_degrees({pitch, 0, 0}) * rotation_by_degrees({0, yaw, 0});
}

}  // namespace

// Items with a flat image use that texture directly. The others are cached by the address of their
// figure, so the figures must stay where they are.
Picture Portraits::icon(const ItemStack& stack) {
    if (stack.empty()) {
        return {};
    }
    if (const std::string image = figures_.flat_image(stack.name()); !image.empty()) {
        return gpu_.texture(image)->picture();
    }
    const Figure& figure = *figures_.node_item(stack.name());
    if (const auto known = icons_.find(&figure); known != icons_.end()) {
        return known->second.picture();
    }
    const Texture& texture = icons_.try_emplace(&figure, Image(icon_pixels, icon_pixels)).first->second;
    set_sampling(GL_TEXTURE_2D, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE);
    // What reaches out of its node is shrunk to fit.
    const Box& bounds = figure.model.bounds();
    // The bounds are widened to at least a whole node, so a slab looks smaller than a full block
    // instead of filling the icon. A model from -0.5 to 1 in height gives a size of 1.5 and a half
    // size of 0.81 * 1.5 = 1.215.
    const glm::vec3 low = glm::min(to_glm(bounds.min), -0.5f);
    const glm::vec3 high = glm::max(to_glm(bounds.max), 0.5f);
    const float size = std::max({high.x - low.x, high.y - low.y, high.z - low.z});
    paint(texture, glm::vec2(icon_reach * size), [&] {
        figure.draw(gpu_, glm::translate(seen_from(icon_pitch, icon_yaw), -(low + high) / 2.f), full_light);
    });
    return texture.picture();
}

// A request finds its old picture only if it comes at the same place in the order of calls as in
// the frame before. Past max_previews in one frame, or without a model, a stock picture is shown.
Picture Portraits::preview(const ModelPreview& preview) {
    const Model* model = gpu_.assets().model(preview.mesh);
    if (!model || previews_used_ == max_previews) {
        return gpu_.texture("unknown_object.png")->picture();
    }
    Preview& slot = previews_used_ < previews_.size() ? previews_[previews_used_] : previews_.emplace_back();
    ++previews_used_;
    // A still picture is reused as long as the request is unchanged; a moving one is drawn again
    // each time.
    if (slot.shown == preview && (preview.frames.first == preview.frames.last || preview.speed == 0)) {
        return slot.texture.picture();
    }
    const int width = std::clamp(preview.width, 1, max_preview_pixels);
    const int height = std::clamp(preview.height, 1, max_preview_pixels);
    if (slot.texture.picture().width != width || slot.texture.picture().height != height) {
        slot.texture.replace(Image(width, height));
    }
    // Kept as it was asked for, before clamping, so that an oversized request still matches next
    // time.
    slot.shown = preview;

    // It is fitted as an upright cylinder in its first frame, so that neither turning nor moving resizes it.
    const Box bounds = bounds_of(posed_vertices(*model, pose_at(*model, preview.frames.first)));
    // Half the diagonal of the footprint: a model 6 wide, 10 tall and 8 deep has a radius of 5. At
    // a pitch of 30 degrees, tall is 5 * 0.87 + 5 * 0.5, about 6.8.
    const double radius = bounds.size().with_y(0).length() / 2;
    const double tall = bounds.size().y / 2 * std::abs(std::cos(radians(preview.pitch))) +
                        radius * std::abs(std::sin(radians(preview.pitch)));
    // The tighter direction decides, and one scale for both keeps the proportions. The last value
    // avoids a picture of no extent for a model without size.
    const auto per_pixel = float(std::max({radius / width, tall / height, 1e-6}));

    Animator animator;
    // A new animator is advanced in a single step, so the slot has no animation state to keep.
    animator.advance({preview.frames, preview.speed}, gpu_.seconds());
    const glm::mat4 placement =
        glm::translate(seen_from(preview.pitch, preview.yaw), -to_glm(bounds.center()));
    const auto joints = joint_matrices(*model, bone_matrices(*model, animator.pose(*model)), placement);
    paint(slot.texture, glm::vec2(width, height) * per_pixel * preview_margin, [&] {
        figures_.uploaded(*model).draw(gpu_, joints, materials_of(preview.textures, "", Pass::two_sided),
                                       full_light);
    });
    return slot.texture.picture();
}

// Leaves framebuffer 0 bound and its own scene set, so whoever draws next has to set up a scene
// again.
void Portraits::paint(const Texture& texture, glm::vec2 half_size, const std::function<void()>& draw) {
    const Picture picture = texture.picture();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // Allocated again each time, to give the depth buffer the size of the picture.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, picture.width, picture.height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture.texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    glViewport(0, 0, picture.width, picture.height);

    // Upside down, because a picture's first row is its top. That also reverses the winding.
    const float depth = 4 * std::max(half_size.x, half_size.y);
    gpu_.set_scene({{}, glm::orthoLH_NO(-half_size.x, half_size.x, half_size.y, -half_size.y, -depth, depth)},
                   {});
    glFrontFace(GL_CW);
    glClearColor(0, 0, 0, 0);
    {
        const InGl timed;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    draw();
    // The rest of the renderer counts on this winding.
    glFrontFace(GL_CCW);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

}  // namespace tessalune::client
