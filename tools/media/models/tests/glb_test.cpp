/*
 * Encodes small models as binary glTF, loads the bytes with tinygltf and measures what comes out.
 * The viewer holds the loaded file and rebuilds a posed mesh from it: vertices go into their
 * joint's space by the inverse bind matrices and out again by the node tree, whose properties come
 * from the first animation or, where no channel drives them, from the node itself. Times are
 * counted in frames. The results are held against the model's own poses, or against heights and
 * normals worked out by hand.
 */
#include "tools/media/models/glb.h"

#include <algorithm>
#include <cstring>

#include <tiny_gltf.h>
#include <glm/gtc/type_ptr.hpp>

#include "tools/media/models/tests/fixture.h"

namespace tessalune::media {
namespace {

// Plays a file by the rules of glTF alone, as another program would.
class Viewer {
public:
    // A file that fails to load fails the test with the loader's message, but the test runs on.
    explicit Viewer(const std::string& bytes) {
        std::string error;
        std::string warning;
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        EXPECT_TRUE(tinygltf::TinyGLTF().LoadBinaryFromMemory(&file, &error, &warning, data, bytes.size()))
            << error;
    }

    // Takes the accessor's buffer view whole, so the view must hold that accessor's elements and
    // nothing else, tightly packed: 24 positions of 12 bytes make 288.
    template <class Element>
    std::vector<Element> read(int accessor) const {
        const tinygltf::BufferView& view = file.bufferViews.at(file.accessors.at(accessor).bufferView);
        EXPECT_EQ(view.byteLength, file.accessors[accessor].count * sizeof(Element));
        std::vector<Element> elements(view.byteLength / sizeof(Element));
        std::memcpy(elements.data(), &file.buffers.at(0).data.at(view.byteOffset), view.byteLength);
        return elements;
    }

    std::vector<Point> vertices_at(const tinygltf::Primitive& primitive, float time) const {
        const auto positions = read<glm::vec3>(primitive.attributes.at("POSITION"));
        const auto joints = read<glm::u16vec4>(primitive.attributes.at("JOINTS_0"));
        const auto inverse_binds = read<glm::mat4>(file.skins.at(0).inverseBindMatrices);
        std::vector<Point> vertices;
        for (size_t i = 0; i < positions.size(); ++i) {
            // One joint moves the whole vertex. The other three indices and the weights are not
            // looked at, so this suits meshes whose vertices hang rigidly on one bone.
            const int joint = joints[i].x;
            // Read from right to left: the inverse bind takes the resting vertex into its joint's
            // own space, and the joint's placement at `time` takes it back out into the scene.
            vertices.emplace_back(placement(file.skins[0].joints.at(joint), time) * inverse_binds.at(joint) *
                                  glm::vec4(positions[i], 1));
        }
        return vertices;
    }

    tinygltf::Model file;

private:
    // Mixes the two keys around `time` in the first channel that drives this property of the node;
    // without such a channel the node's own value stands. The sampler needs at least two keys, and
    // `time` must not lie past the last.
    template <class Vector>
    Vector property(int node, std::string_view path, const std::vector<double>& rest, float time) const {
        const tinygltf::Animation& animation = file.animations.at(0);
        for (const tinygltf::AnimationChannel& channel : animation.channels) {
            if (channel.target_node == node && channel.target_path == path) {
                const auto times = read<float>(animation.samplers[channel.sampler].input);
                const auto values = read<Vector>(animation.samplers[channel.sampler].output);
                // The first key not before `time` ends the span. With keys at 0, 1 and 2, time 1
                // gives next = 1 and a share of 1, hence the value of key 1. Time 0 would give
                // next = 0, which the maximum lifts to 1 with a share of 0, hence the value of key
                // 0.
                const size_t next = std::max<long>(1, std::ranges::lower_bound(times, time) - times.begin());
                // Rotations too are mixed by component, which is exact on a key, where the share
                // is 0 or 1.
                return glm::mix(values.at(next - 1), values.at(next),
                                (time - times[next - 1]) / (times[next] - times[next - 1]));
            }
        }
        Vector value;
        std::ranges::copy(rest, glm::value_ptr(value));
        return value;
    }

    // Climbs to the root by recursion. A glTF node names its children and not its parent, so the
    // parent is found by searching the nodes; a node that none of them lists is a root.
    glm::mat4 placement(int node, float time) const {
        const tinygltf::Node& own = file.nodes[node];
        const auto turn = property<glm::vec4>(node, "rotation", own.rotation, time);
        // glTF keeps a rotation as x, y, z, w, while the quaternion here is built with w first.
        const glm::mat4 local = Transform{property<glm::vec3>(node, "translation", own.translation, time),
                                          {turn.w, turn.x, turn.y, turn.z},
                                          property<glm::vec3>(node, "scale", own.scale, time)}
                                    .matrix();
        for (size_t parent = 0; parent < file.nodes.size(); ++parent) {
            if (std::ranges::count(file.nodes[parent].children, node) > 0) {
                return placement(int(parent), time) * local;
            }
        }
        return local;
    }
};

// The clips turn, move and scale bones, so that all three node properties have to come through.
// Frames 0 to 2 and 10 to 13 belong to neither clip, which puts the rest pose to the test as well.
TEST(Glb, AnotherProgramPlaysTheSamePosesWithXNegated) {
    const Model model = catalogue_of(R"(
model beast
  entity 20 1
  unfold 32 32
  bone body 1 4 0
    bone head 2 6 3
      steered Head.CTRL 0 0.5 0 40
      box head 3 6 3  2 3 4
  clip nod 3 9
    turn body y wave 40
    turn head z 0:10 100:70
    turn head x 25
    move body x wave 3
    grow head z 0.5
  clip bow 14 15
    turn body x 30
)")
                            .models[0]
                            .thing;
    const Viewer viewer(encode_glb(model));
    EXPECT_EQ(viewer.file.nodes.at(viewer.file.skins.at(0).joints.at(2)).name, "Head.CTRL");
    for (int frame = 0; frame <= model.last_frame(); ++frame) {
        SCOPED_TRACE(frame);
        const std::vector<Point> vertices =
            viewer.vertices_at(viewer.file.meshes.at(0).primitives.at(0), frame);
        // The file's vertices have to follow the polygons' corners one for one. The assertion
        // stops at the first mismatch, since one slip would displace those behind it.
        size_t next = 0;
        for (const Polygon& polygon : model.posed(model.pose_at(frame))) {
            for (const Corner& corner : polygon.corners) {
                const Point expected = corner.position / 2.0;
                ASSERT_THAT(vertices.at(next++), IsAt(-expected.x, expected.y, expected.z));
            }
        }
    }
}

// A node draws the mesh as it rests; an entity that wears the same file plays a clip.
TEST(Glb, ALiftedEggLiesInItsNodeAsItRestsAndStandsHalfANodeHigherInItsClips) {
    const Viewer viewer(encode_glb(catalogue_of(R"(
model egg
  lift 0 8 0
  bone egg 0 -8 0
    lathe skin 8  0 -8  4 -6  0 1.6
  clip still 0 0
  clip hatch 1 40
    turn egg z wave 5
)")
                                       .models[0]
                                       .thing));
    const tinygltf::Primitive& primitive = viewer.file.meshes.at(0).primitives.at(0);
    // Serves both the stored float positions and the posed Points. The list must not be empty.
    const auto lowest = [](const auto& points) {
        return std::ranges::min(points, {}, [](const auto& point) { return point.y; }).y;
    };
    // Sixteen units make a node, so the tip at -8 is stored at -0.5. The lift of 8 brings it to 0
    // in a clip.
    EXPECT_NEAR(lowest(viewer.read<glm::vec3>(primitive.attributes.at("POSITION"))), -0.5, 1e-6);
    EXPECT_NEAR(lowest(viewer.vertices_at(primitive, 0)), 0, 1e-6);
    // Frame 1 opens the wave, where the turn is still nought.
    EXPECT_NEAR(lowest(viewer.vertices_at(primitive, 1)), 0, 1e-6);
}

TEST(Glb, ANodeMeshKeepsItsMaterialNumbersAndWindsItsTrianglesAnticlockwise) {
    const Viewer viewer(encode_glb(catalogue_of(R"(
model slab
  materials stone unused grass
  block stone 0 -8 -8  16 16 16
    cover top grass
)")
                                       .models[0]
                                       .thing));
    const auto& primitives = viewer.file.meshes.at(0).primitives;
    ASSERT_EQ(primitives.size(), 2);
    // Material 1 has no triangles and gets no primitive, yet grass stays number 2.
    EXPECT_EQ(primitives[1].material, 2);
    for (const tinygltf::Primitive& primitive : primitives) {
        const auto positions = viewer.read<glm::vec3>(primitive.attributes.at("POSITION"));
        const auto normals = viewer.read<glm::vec3>(primitive.attributes.at("NORMAL"));
        const auto indices = viewer.read<uint32_t>(primitive.indices);
        for (size_t i = 0; i < indices.size(); i += 3) {
            const glm::vec3 first = positions.at(indices[i]);
            const glm::vec3 normal =
                glm::cross(positions.at(indices[i + 1]) - first, positions.at(indices[i + 2]) - first);
            // The block reaches 0.5 from the centre on each side. A triangle is half a unit
            // square, so the cross product has length 1 and its dot product with a corner is the
            // face's distance from the centre. Clockwise winding would give -0.5.
            EXPECT_FLOAT_EQ(glm::dot(normal, first), 0.5);
            EXPECT_EQ(normal, normals[indices[i]]);
        }
    }
}

}  // namespace
}  // namespace tessalune::media
