/*
 * Works out where a model's bones, and the vertices on them, are at a given frame. Tracks are
 * sampled into a Pose of transforms relative to parents, two poses may be blended, and
 * bone_matrices() multiplies the result down the tree into model space. joint_matrices() then adds
 * the bind matrices, and posed_vertices() applies them by weight. A Pose must fit the model it is
 * used with, since bones are matched by index alone.
 */
#include "client/assets/model.h"

#include <algorithm>

namespace tessalune::client {
namespace {

glm::vec3 between(glm::vec3 from, glm::vec3 to, float share) {
    return glm::mix(from, to, share);
}

glm::quat between(glm::quat from, glm::quat to, float share) {
    // slerp takes the shorter way round, and normalizing removes rounding errors from the length.
    return glm::normalize(glm::slerp(from, to, share));
}

// Frames before the first key or after the last get the nearest key's value.
template <class T>
T sample(const Track<T>& track, float frame, T without_keys) {
    if (track.frames.empty()) {
        return without_keys;
    }
    // Finds the first key strictly after the frame. A frame on a key thus gets that key's value,
    // and the division below cannot be by zero, even if two keys share a time.
    const std::size_t next =
        std::upper_bound(track.frames.begin(), track.frames.end(), frame) - track.frames.begin();
    if (next == 0) {
        return track.values.front();
    }
    if (next == track.frames.size() || track.stepped) {
        return track.values[next - 1];
    }
    const float share = (frame - track.frames[next - 1]) / (track.frames[next] - track.frames[next - 1]);
    return between(track.values[next - 1], track.values[next], share);
}

glm::mat4 matrix_of(const BoneTransform& transform) {
    glm::mat4 matrix = glm::mat4_cast(transform.rotation);
    for (int axis = 0; axis < 3; ++axis) {
        // Scaling the columns applies the scale before the rotation.
        matrix[axis] *= transform.scale[axis];
    }
    matrix[3] = glm::vec4(transform.position, 1);
    return matrix;
}

}  // namespace

int Model::find_bone(std::string_view name) const {
    const auto bone = std::find_if(bones.begin(), bones.end(), [&](const Bone& b) { return b.name == name; });
    // An empty name finds nothing, even if the model has nameless bones.
    return bone == bones.end() || name.empty() ? -1 : static_cast<int>(bone - bones.begin());
}

Pose rest_pose(const Model& model) {
    Pose pose;
    for (const Bone& bone : model.bones) {
        pose.push_back(bone.rest);
    }
    return pose;
}

Pose pose_at(const Model& model, double frame) {
    const auto at = static_cast<float>(frame);
    Pose pose;
    pose.reserve(model.bones.size());
    for (const Bone& bone : model.bones) {
        pose.push_back({sample(bone.positions, at, bone.rest.position),
                        sample(bone.rotations, at, bone.rest.rotation),
                        sample(bone.scales, at, bone.rest.scale)});
    }
    return pose;
}

void blend_pose(Pose& pose, const Pose& other, float share) {
    for (std::size_t bone = 0; bone < std::min(pose.size(), other.size()); ++bone) {
        pose[bone] = {between(pose[bone].position, other[bone].position, share),
                      between(pose[bone].rotation, other[bone].rotation, share),
                      between(pose[bone].scale, other[bone].scale, share)};
    }
}

std::vector<glm::mat4> bone_matrices(const Model& model, const Pose& pose) {
    std::vector<glm::mat4> matrices(pose.size());
    for (std::size_t bone = 0; bone < pose.size(); ++bone) {
        const int parent = model.bones[bone].parent;
        // Parents have lower indices, so their matrices are ready.
        matrices[bone] = parent < 0 ? matrix_of(pose[bone]) : matrices[parent] * matrix_of(pose[bone]);
    }
    return matrices;
}

std::vector<glm::mat4> joint_matrices(const Model& model, const std::vector<glm::mat4>& bones,
                                      const glm::mat4& placement) {
    std::vector<glm::mat4> matrices;
    matrices.reserve(model.joints.size());
    for (const Model::Joint& joint : model.joints) {
        // Read from the right: into the bone's space, out into the model's, and then to its place.
        matrices.push_back(placement * bones[joint.bone] * joint.inverse_bind);
    }
    return matrices;
}

std::vector<ModelVertex> posed_vertices(const Model& model, const Pose& pose) {
    std::vector<ModelVertex> vertices = model.vertices;
    if (model.joints.empty()) {
        return vertices;
    }
    const std::vector<glm::mat4> joints = joint_matrices(model, bone_matrices(model, pose));
    for (ModelVertex& vertex : vertices) {
        glm::mat4 skin(0);
        for (int index = 0; index < 4; ++index) {
            skin += joints[vertex.joints[index]] * vertex.weights[index];
        }
        vertex.position = skin * glm::vec4(vertex.position, 1);
        // The 0 keeps translation out of a direction.
        vertex.normal = skin * glm::vec4(vertex.normal, 0);
    }
    return vertices;
}

}  // namespace tessalune::client
