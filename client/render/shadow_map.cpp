#include "client/render/shadow_map.h"

#include <glm/gtc/matrix_transform.hpp>

#include "client/render/shaders.h"

namespace tessalune::client {
namespace {

constexpr int map_pixels = 2048;
/// Nodes: how far the map reaches sideways from the eye, and along the light in both directions.
constexpr float map_reach = 56, map_depth = 100;
/// The light moves in steps of so many radians. Were it to glide, every edge would crawl.
constexpr float light_step = 0.004f;

}  // namespace

ShadowMap::ShadowMap() {
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, map_pixels, map_pixels, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    set_sampling(GL_TEXTURE_2D, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

View ShadowMap::begin(Vec3 eye, glm::vec3 towards_light) {
    if (glm::distance(towards_light, towards_light_) > light_step) {
        towards_light_ = towards_light;
    }
    glm::mat4 looking = glm::lookAtLH(glm::vec3(0), -towards_light_, {0, 0, 1});
    // The map's pixels stay fixed to the world while the eye moves.
    constexpr double pixel_nodes = 2.0 * map_reach / map_pixels;
    const glm::dvec3 seen_eye = glm::dmat3(glm::mat3(looking)) * glm::dvec3(eye.x, eye.y, eye.z);
    looking[3] = {std::fmod(seen_eye.x, pixel_nodes), std::fmod(seen_eye.y, pixel_nodes), 0, 1};
    const glm::mat4 view_projection =
        glm::orthoLH_NO(-map_reach, map_reach, -map_reach, map_reach, -map_depth, map_depth) * looking;
    to_map_ = glm::scale(glm::translate(glm::mat4(1), glm::vec3(0.5f)), glm::vec3(0.5f)) * view_projection;

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, map_pixels, map_pixels);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    {
        const InGl timed;
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2);
    return {eye, view_projection};
}

void ShadowMap::end() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glActiveTexture(GL_TEXTURE0 + shadow_map_unit);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace tessalune::client
