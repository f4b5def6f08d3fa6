// The depth of the land around the viewer as the sun, or the moon, sees it.
#pragma once

#include "client/render/gl.h"
#include "client/render/view.h"

namespace tessalune::client {

class ShadowMap {
public:
    ShadowMap();

    /// Makes the map the target of drawing, empty, and gives the view from the light.
    View begin(Vec3 eye, glm::vec3 towards_light);
    /// Returns to the default framebuffer, and offers the map to the shaders.
    void end();
    /// From a place relative to the eye to a place in the map and a depth.
    const glm::mat4& to_map() const { return to_map_; }

private:
    GlObject depth_{GlKind::texture};
    GlObject framebuffer_{GlKind::framebuffer};
    glm::vec3 towards_light_{0};
    glm::mat4 to_map_{1};
};

}  // namespace tessalune::client
