/*
 * Turns a camera into a matrix and six bounding planes, and tests spheres and boxes against them.
 * The camera's constructor delegates to the other one, which derives the planes, and then takes
 * its axes from the same orientation. The matrix holds no translation, so centres passed to the
 * tests must already be relative to the eye.
 */
#include "client/render/view.h"

#include <glm/gtc/matrix_transform.hpp>

namespace tessalune::client {
namespace {

constexpr float near_distance = 0.06f;

glm::mat4 orientation_of(const Camera& camera) {
    return rotation_by_degrees({degrees(camera.pitch), -degrees(camera.yaw), 0});
}

glm::mat4 projection_of(const Camera& camera, double aspect) {
    // The clamp keeps the projection finite, which it would not be at 0 or 180 degrees.
    return glm::perspectiveLH_NO(float(radians(std::clamp(camera.fov, 1.0, 160.0))), float(aspect),
                                 near_distance, far_distance);
}

}  // namespace

View::View(Vec3 eye, const glm::mat4& view_projection) : eye(eye), view_projection(view_projection) {
    const glm::mat4 rows = glm::transpose(view_projection);
    for (int side = 0; side < 6; ++side) {
        // A point is inside when -w <= x <= w, and likewise for y and z, so each pair of planes is
        // the last row plus or minus another. Their normals point inwards.
        const glm::vec4 plane = side % 2 == 0 ? rows[3] + rows[side / 2] : rows[3] - rows[side / 2];
        // Unit normals make the dot products below distances in nodes, comparable with a radius.
        planes_[side] = plane / glm::length(glm::vec3(plane));
    }
}

// The transpose of a rotation is its inverse, which takes the world into the camera's axes.
View::View(const Camera& camera, double aspect)
    : View(camera.position, projection_of(camera, aspect) * glm::transpose(orientation_of(camera))) {
    const glm::mat4 axes = orientation_of(camera);
    right = axes[0];
    up = axes[1];
    forward = axes[2];
}

bool View::sees(glm::vec3 relative_center, float radius) const {
    return std::all_of(planes_.begin(), planes_.end(), [&](glm::vec4 plane) {
        return glm::dot(plane, glm::vec4(relative_center, 1)) >= -radius;
    });
}

bool View::sees_box(glm::vec3 relative_center, glm::vec3 half_size) const {
    return std::all_of(planes_.begin(), planes_.end(), [&](glm::vec4 plane) {
        // The right side is the box's reach along the normal: a normal of (0.6, 0.8, 0) and half
        // sizes of (9, 11, 9) give 14.2. A box outside near a corner of the view may still pass.
        return glm::dot(plane, glm::vec4(relative_center, 1)) >=
               -glm::dot(glm::abs(glm::vec3(plane)), half_size);
    });
}

glm::mat4 rotation_by_degrees(Vec3 angles) {
    return glm::mat4_cast(glm::quat(glm::radians(to_glm(angles))));
}

}  // namespace tessalune::client
