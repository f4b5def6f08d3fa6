// A point of view and what lies within it. All drawing is relative to the eye, so that single precision is
// enough anywhere in the world.
#pragma once

#include <array>

#include "client/assets/model.h"
#include "client/render/frame.h"

namespace tessalune::client {

/// Nothing is drawn beyond this many nodes; the sun, the moon and the stars lie just inside.
constexpr float far_distance = 2000;

class View {
public:
    View(Vec3 eye, const glm::mat4& view_projection);
    View(const Camera& camera, double aspect);

    glm::vec3 relative(Vec3 point) const { return to_glm(point - eye); }
    bool sees(glm::vec3 relative_center, float radius) const;
    bool sees_box(glm::vec3 relative_center, glm::vec3 half_size) const;

    Vec3 eye;
    glm::mat4 view_projection;
    glm::vec3 right = {1, 0, 0}, up = {0, 1, 0}, forward = {0, 0, 1};

private:
    std::array<glm::vec4, 6> planes_;
};

/// Degrees about x, then y, then z, as in a BonePose.
glm::mat4 rotation_by_degrees(Vec3 angles);

}  // namespace tessalune::client
