// A model in the game's own space: triangles, the bones that move them, and one timeline of frames.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/geometry.h"

namespace tessalune::client {

inline glm::vec3 to_glm(Vec3 point) {
    return {point.x, point.y, point.z};
}

/// As many as the vertex shader has room for.
constexpr int max_joints = 128;

struct ModelVertex {
    glm::vec3 position{}, normal{};
    glm::vec2 uv{};
    std::array<std::uint8_t, 4> joints{};
    glm::vec4 weights = {1, 0, 0, 0};
};

/// A bone's place relative to its parent.
struct BoneTransform {
    glm::vec3 position{};
    glm::quat rotation = {1, 0, 0, 0};
    glm::vec3 scale = {1, 1, 1};
};

/// Values at rising frame numbers.
template <class T>
struct Track {
    std::vector<float> frames;
    std::vector<T> values;
    /// Whether each value holds until the next, without a transition.
    bool stepped = false;
};

struct Bone {
    std::string name;
    /// An earlier bone, or -1.
    int parent = -1;
    BoneTransform rest;
    Track<glm::vec3> positions, scales;
    Track<glm::quat> rotations;
};

struct Model {
    /// A run of `indices` that shares a texture. Triangles run anticlockwise as seen from the front.
    struct Surface {
        int material = 0;
        int first = 0, count = 0;
    };
    /// What vertices hang on: a bone, and the way from the vertices' space into the bone's.
    struct Joint {
        int bone = 0;
        glm::mat4 inverse_bind{1};
    };

    /// -1 if there is none of that name.
    int find_bone(std::string_view name) const;

    std::vector<ModelVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Surface> surfaces;
    /// Both are empty for a model that is not made of bones.
    std::vector<Bone> bones;
    std::vector<Joint> joints;
};

/// Reads binary glTF, whose x axis points the other way and whose one animation counts frames as seconds.
/// Throws BadData.
Model parse_glb(std::string_view bytes);

/// One transform for each bone.
using Pose = std::vector<BoneTransform>;

Pose rest_pose(const Model& model);
Pose pose_at(const Model& model, double frame);
/// Moves `pose` by a share, 0 to 1, of the way towards `other`.
void blend_pose(Pose& pose, const Pose& other, float share);
/// For each bone, the way from its space into the model's.
std::vector<glm::mat4> bone_matrices(const Model& model, const Pose& pose);
/// For each joint, what moves its vertices to where the model is placed.
std::vector<glm::mat4> joint_matrices(const Model& model, const std::vector<glm::mat4>& bones,
                                      const glm::mat4& placement = glm::mat4(1));
std::vector<ModelVertex> posed_vertices(const Model& model, const Pose& pose);

}  // namespace tessalune::client
