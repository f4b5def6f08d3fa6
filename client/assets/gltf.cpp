// Reads a Model from binary glTF. No index or size in the file is believed before it has been checked.
#include <cstring>

#include <tiny_gltf.h>
#include <glm/gtc/type_ptr.hpp>

#include "client/assets/model.h"
#include "engine/core/error.h"

namespace tessalune::client {
namespace {

// Also limits how deep add_bone() recurses, because it never goes through a node twice.
constexpr std::size_t max_nodes = 1024;
// One budget for the whole file. Accessors may overlap or be read again for many meshes, so the
// size of the file alone would not limit the memory used.
constexpr std::size_t max_numbers_read = 1 << 24;

// Takes a signed index, so that -1, with which tinygltf marks a missing reference, throws like an
// index past the end.
template <class T>
const T& element(const std::vector<T>& list, std::int64_t index) {
    if (index < 0 || index >= std::ssize(list)) {
        throw BadData("an index in the model leads nowhere");
    }
    return list[index];
}

// Mirroring x takes glTF's right-handed space to the game's left-handed one, and keeps the look.
glm::vec3 mirrored(glm::vec3 point) {
    return {-point.x, point.y, point.z};
}

// glTF stores x, y, z, w, while glm's constructor takes w first. Mirroring x keeps the x part of
// the axis and negates y and z, since a mirror also reverses the sense of turning.
glm::quat mirrored_rotation(glm::vec4 xyzw) {
    return glm::normalize(glm::quat(xyzw.w, xyzw.x, -xyzw.y, -xyzw.z));
}

// Undoes the mirroring, applies the matrix, and mirrors again, so it takes mirrored points to
// mirrored results.
glm::mat4 mirrored(const glm::mat4& matrix) {
    glm::mat4 mirror(1);
    mirror[0][0] = -1;
    return mirror * matrix * mirror;
}

// Copies the bytes out because they need not be aligned for `Stored`. Normalized integers are
// divided by their largest value, so a byte of 255 becomes 1.
template <class Stored>
float load(const unsigned char* bytes, bool normalized) {
    Stored value;
    std::memcpy(&value, bytes, sizeof value);
    return normalized ? float(value) / float(std::numeric_limits<Stored>::max()) : float(value);
}

float load_component(const unsigned char* bytes, const tinygltf::Accessor& accessor) {
    switch (accessor.componentType) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return load<float>(bytes, false);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return load<std::uint8_t>(bytes, accessor.normalized);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return load<std::uint16_t>(bytes, accessor.normalized);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return load<std::uint32_t>(bytes, accessor.normalized);
    case TINYGLTF_COMPONENT_TYPE_SHORT: return load<std::int16_t>(bytes, accessor.normalized);
    default: throw BadData("the model stores numbers of an unknown kind");
    }
}

// Gives a node's transform relative to its parent, in mirrored space. A matrix is split into its
// parts and takes precedence; otherwise the separate parts are used, and absent ones keep their
// defaults.
BoneTransform rest_of(const tinygltf::Node& node) {
    BoneTransform rest;
    if (node.matrix.size() == 16) {
        const glm::mat4 matrix = mirrored(glm::mat4(glm::make_mat4(node.matrix.data())));
        glm::mat3 axes(matrix);
        for (int axis = 0; axis < 3; ++axis) {
            // The length of a column is the scale along that axis: (0, 2, 0) gives 2 and leaves
            // (0, 1, 0) for the rotation. The lower limit avoids a division by zero when an axis
            // is squashed flat.
            rest.scale[axis] = std::max(glm::length(axes[axis]), 1e-6f);
            axes[axis] /= rest.scale[axis];
        }
        return {matrix[3], glm::quat_cast(axes), rest.scale};
    }
    if (node.translation.size() == 3) {
        rest.position = mirrored(glm::vec3(glm::make_vec3(node.translation.data())));
    }
    if (node.rotation.size() == 4) {
        rest.rotation = mirrored_rotation(glm::make_vec4(node.rotation.data()));
    }
    if (node.scale.size() == 3) {
        // Needs no mirroring: stretching along x is the same in either direction.
        rest.scale = glm::make_vec3(node.scale.data());
    }
    return rest;
}

class Reader {
public:
    explicit Reader(const tinygltf::Model& file) : file_(file), bone_of_node_(file.nodes.size(), -1) {}

    Model read() {
        // Comes first, because meshes and channels find their bones through `bone_of_node_`.
        read_bones();
        for (std::size_t node = 0; node < file_.nodes.size(); ++node) {
            if (file_.nodes[node].mesh >= 0) {
                read_mesh(file_.nodes[node], bone_of_node_[node]);
            }
        }
        if (!file_.animations.empty()) {
            for (const tinygltf::AnimationChannel& channel : file_.animations[0].channels) {
                read_channel(channel, element(file_.animations[0].samplers, channel.sampler));
            }
        }
        if (model_.indices.empty()) {
            throw BadData("the model has no triangles");
        }
        return std::move(model_);
    }

private:
    /// `T` is a float, or a vector or matrix of them.
    template <class T>
    std::vector<T> values(int accessor_index) {
        // How many floats make up a `T`, such as 3 for a vec3 and 16 for a mat4. The accessor's
        // type must have as many.
        constexpr std::size_t width = sizeof(T) / sizeof(float);  // NOLINT(bugprone-sizeof-expression)
        const tinygltf::Accessor& accessor = element(file_.accessors, accessor_index);
        const tinygltf::BufferView& view = element(file_.bufferViews, accessor.bufferView);
        const std::vector<unsigned char>& bytes = element(file_.buffers, view.buffer).data;
        const int stride = accessor.ByteStride(view);
        const std::size_t size = tinygltf::GetComponentSizeInBytes(accessor.componentType);
        // Dividing the budget by the width avoids an overflow in count times width. As both
        // offsets must lie within the buffer and the count is limited, the sums below cannot
        // overflow either.
        const bool plausible = stride > 0 && tinygltf::GetNumComponentsInType(accessor.type) == int(width) &&
                               accessor.count > 0 && accessor.count <= numbers_left_ / width &&
                               view.byteOffset <= bytes.size() && accessor.byteOffset <= bytes.size();
        const std::size_t start = view.byteOffset + accessor.byteOffset;
        // The last element needs only its own bytes, not a whole stride. Ten vec3 floats at a
        // stride of 32 need 9 * 32 + 12 = 300 bytes after the start.
        if (!plausible || start + (accessor.count - 1) * stride + width * size > bytes.size()) {
            throw BadData("a list of numbers in the model has the wrong size");
        }
        numbers_left_ -= accessor.count * width;

        std::vector<T> result(accessor.count);
        for (std::size_t index = 0; index < accessor.count; ++index) {
            float numbers[width];
            for (std::size_t part = 0; part < width; ++part) {
                numbers[part] = load_component(&bytes[start + index * stride + part * size], accessor);
                // Written as a negation so that NaN, which fails this comparison, is refused too.
                if (!(std::abs(numbers[part]) < 1e9f)) {
                    throw BadData("the model holds a number out of range");
                }
            }
            std::memcpy(static_cast<void*>(&result[index]), numbers, sizeof(T));
        }
        return result;
    }

    // An empty list means that the attribute is absent, since values() refuses a count of zero.
    template <class T>
    std::vector<T> attribute(const tinygltf::Primitive& primitive, const std::string& name) {
        const auto found = primitive.attributes.find(name);
        return found == primitive.attributes.end() ? std::vector<T>() : values<T>(found->second);
    }

    /// Every node becomes a bone, parents first.
    void read_bones() {
        if (file_.nodes.size() > max_nodes) {
            throw BadData("the model has too many nodes");
        }
        std::vector<bool> is_child(file_.nodes.size());
        for (const tinygltf::Node& node : file_.nodes) {
            for (const int child : node.children) {
                // Called only for its check, as the next line indexes without one.
                element(file_.nodes, child);
                is_child[child] = true;
            }
        }
        for (std::size_t node = 0; node < file_.nodes.size(); ++node) {
            if (!is_child[node]) {
                add_bone(static_cast<int>(node), -1);
            }
        }
        // Bones are reached from nodes that are nobody's child. Two nodes that name each other
        // offer no such start, so they are never added and the count falls short.
        if (model_.bones.size() != file_.nodes.size()) {
            throw BadData("the model's nodes form a ring");
        }
    }

    void add_bone(int node, int parent) {
        if (bone_of_node_[node] >= 0) {
            throw BadData("a node of the model has two parents");
        }
        // Numbered before the children are visited, so a parent's index is below those of its
        // children. bone_matrices() relies on that order.
        bone_of_node_[node] = static_cast<int>(model_.bones.size());
        model_.bones.push_back({file_.nodes[node].name, parent, rest_of(file_.nodes[node])});
        for (const int child : file_.nodes[node].children) {
            add_bone(child, bone_of_node_[node]);
        }
    }

    // Finds or adds the pair of bone and bind matrix. Meshes that share a skin thus share joints,
    // which matters because the limit counts for the whole model. That limit of 128 also lets an
    // index fit in a byte.
    std::uint8_t joint_for(int bone, const glm::mat4& inverse_bind) {
        for (std::size_t joint = 0; joint < model_.joints.size(); ++joint) {
            if (model_.joints[joint].bone == bone && model_.joints[joint].inverse_bind == inverse_bind) {
                return static_cast<std::uint8_t>(joint);
            }
        }
        if (model_.joints.size() == max_joints) {
            throw BadData("the model has more than {} joints", max_joints);
        }
        model_.joints.push_back({bone, inverse_bind});
        return static_cast<std::uint8_t>(model_.joints.size() - 1);
    }

    /// A mesh without a skin hangs on its own node.
    std::vector<std::uint8_t> joints_of(const tinygltf::Node& node, int bone) {
        if (node.skin < 0) {
            return {joint_for(bone, glm::mat4(1))};
        }
        const tinygltf::Skin& skin = element(file_.skins, node.skin);
        const auto binds = skin.inverseBindMatrices >= 0 ? values<glm::mat4>(skin.inverseBindMatrices)
                                                         : std::vector(skin.joints.size(), glm::mat4(1));
        std::vector<std::uint8_t> joints;
        for (const int joint : skin.joints) {
            // The size of the list so far is this joint's place in the skin, and so picks its bind
            // matrix. The result turns a skin's joint numbers into the model's.
            joints.push_back(
                joint_for(element(bone_of_node_, joint), mirrored(element(binds, std::ssize(joints)))));
        }
        return joints;
    }

    void read_mesh(const tinygltf::Node& node, int bone) {
        const std::vector<std::uint8_t> joints = joints_of(node, bone);
        for (const tinygltf::Primitive& primitive : element(file_.meshes, node.mesh).primitives) {
            if (primitive.mode == TINYGLTF_MODE_TRIANGLES) {
                const std::size_t first_vertex = model_.vertices.size();
                read_vertices(primitive, joints);
                read_triangles(primitive, first_vertex);
            }
        }
    }

    void read_vertices(const tinygltf::Primitive& primitive, const std::vector<std::uint8_t>& joints) {
        const auto positions = attribute<glm::vec3>(primitive, "POSITION");
        const auto normals = attribute<glm::vec3>(primitive, "NORMAL");
        const auto uvs = attribute<glm::vec2>(primitive, "TEXCOORD_0");
        const auto skin_joints = attribute<glm::vec4>(primitive, "JOINTS_0");
        const auto weights = attribute<glm::vec4>(primitive, "WEIGHTS_0");
        for (int index = 0; index < std::ssize(positions); ++index) {
            ModelVertex& vertex = model_.vertices.emplace_back();
            vertex.position = mirrored(positions[index]);
            vertex.normal = normals.empty() ? glm::vec3(0, 1, 0) : mirrored(element(normals, index));
            vertex.uv = uvs.empty() ? glm::vec2(0) : element(uvs, index);
            // With the default weights of 1, 0, 0, 0 this ties an unskinned vertex wholly to the
            // mesh's one joint.
            vertex.joints.fill(element(joints, 0));
            if (!skin_joints.empty()) {
                // Joints without weights throw here, because the list of weights is then empty.
                vertex.weights = element(weights, index);
                for (int slot = 0; slot < 4; ++slot) {
                    vertex.joints[slot] = element(joints, int(element(skin_joints, index)[slot]));
                }
            }
        }
    }

    void read_triangles(const tinygltf::Primitive& primitive, std::size_t first_vertex) {
        const std::size_t vertex_count = model_.vertices.size() - first_vertex;
        // Indices pass through float without loss: the budget keeps the vertex count below 2^24,
        // up to which a float holds each whole number exactly.
        const auto indices = primitive.indices >= 0 ? values<float>(primitive.indices) : std::vector<float>();
        // Drops an unfinished triangle at the end: 8 indices count as 6.
        const std::size_t count = (indices.empty() ? vertex_count : indices.size()) / 3 * 3;
        // Without a material, the surface's own place in the list serves as its number.
        const int material = primitive.material >= 0 ? primitive.material : int(model_.surfaces.size());
        model_.surfaces.push_back({material, int(model_.indices.size()), int(count)});
        for (std::size_t at = 0; at < count; ++at) {
            const double index = indices.empty() ? double(at) : indices[at];
            if (index < 0 || index >= double(vertex_count)) {
                throw BadData("a triangle of the model names a vertex that is not there");
            }
            // The file counts from the primitive's first vertex, the model from the first of all.
            model_.indices.push_back(static_cast<std::uint32_t>(first_vertex + std::size_t(index)));
        }
    }

    // Reads the keys and converts each value with `convert`. Equal counts let sample() use one
    // index for both lists. Cubic splines store three values for a key, so they fail that check.
    template <class Stored, class T>
    void read_track(Track<T>& track, const tinygltf::AnimationSampler& sampler, T (*convert)(Stored)) {
        track = {values<float>(sampler.input), {}, sampler.interpolation == "STEP"};
        for (const Stored& value : values<Stored>(sampler.output)) {
            track.values.push_back(convert(value));
        }
        if (track.values.size() != track.frames.size() ||
            !std::is_sorted(track.frames.begin(), track.frames.end())) {
            throw BadData("the model's keyframes are out of order or incomplete");
        }
    }

    // Other target paths, such as morph weights, are ignored, though a channel of any path must
    // name a node that exists.
    void read_channel(const tinygltf::AnimationChannel& channel, const tinygltf::AnimationSampler& sampler) {
        Bone& bone = model_.bones[element(bone_of_node_, channel.target_node)];
        if (channel.target_path == "translation") {
            read_track<glm::vec3, glm::vec3>(bone.positions, sampler, mirrored);
        } else if (channel.target_path == "rotation") {
            read_track(bone.rotations, sampler, mirrored_rotation);
        } else if (channel.target_path == "scale") {
            read_track(
                bone.scales, sampler, +[](glm::vec3 scale) { return scale; });
        }
    }

    const tinygltf::Model& file_;
    std::vector<int> bone_of_node_;
    std::size_t numbers_left_ = max_numbers_read;
    Model model_;
};

}  // namespace

Model parse_glb(std::string_view bytes) {
    tinygltf::TinyGLTF loader;
    // A model is one file: it may not lead us to others, and its textures are named by whoever shows it.
    loader.SetFsCallbacks({});
    loader.SetImageLoader([](auto...) { return true; }, nullptr);
    tinygltf::Model file;
    std::string error, warning;
    if (!loader.LoadBinaryFromMemory(&file, &error, &warning,
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<unsigned>(bytes.size()))) {
        throw BadData("not a glTF model: {}", error);
    }
    return Reader(file).read();
}

}  // namespace tessalune::client
