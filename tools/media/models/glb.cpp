/*
 * Turns a model into one binary glTF file held in a string. The constructor fills a JSON document
 * and a byte buffer side by side: bones first, then the mesh, then the animation, and last the
 * buffer's length, so that `bytes` only has to pad and join the two. The order matters, because
 * the mesh node takes the index after the bones, and the animation compares its frames with the
 * rest values that the bone nodes hold.
 */
#include "tools/media/models/glb.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include <nlohmann/json.hpp>

namespace tessalune::media {
namespace {

using Json = nlohmann::json;
using Numbers = std::vector<float>;

// The buffer takes raw memory and glTF wants little-endian numbers, so a big-endian build has to
// stop here.
static_assert(std::endian::native == std::endian::little, "numbers are written as they lie in memory");

constexpr int unsigned_short_component = 5123;
constexpr int unsigned_int_component = 5125;
constexpr int float_component = 5126;

template <class Number>
void append_bytes(std::string& bytes, const std::vector<Number>& numbers) {
    bytes.append(reinterpret_cast<const char*>(numbers.data()), numbers.size() * sizeof(Number));
}

void append(Numbers& numbers, const Numbers& more) {
    numbers.insert(numbers.end(), more.begin(), more.end());
}

Numbers numbers_of(Point point) {
    return {float(point.x), float(point.y), float(point.z)};
}

// Negating x also reverses the sense in which a polygon's corners turn; `add_primitive` makes up
// for that in the order of its indices.
Point right_handed(Point point) {
    return {-point.x, point.y, point.z};
}

// A mirror in x keeps the turn about x and reverses those about y and z, hence the two signs. Only
// the position is a length, so only it takes the unit.
Transform right_handed(const Transform& transform, double unit) {
    const glm::dquat turn = transform.rotation;
    return {right_handed(transform.position) * unit, {turn.w, turn.x, -turn.y, -turn.z}, transform.scale};
}

constexpr std::array property_names = {"translation", "rotation", "scale"};

// glTF stores a quaternion as x, y, z, w, while glm's constructor takes w first. The order of the
// three results has to match `property_names`.
std::array<Numbers, 3> properties_of(const Transform& transform) {
    const glm::quat turn = transform.rotation;
    return {numbers_of(transform.position), {turn.x, turn.y, turn.z, turn.w}, numbers_of(transform.scale)};
}

class GlbWriter {
public:
    explicit GlbWriter(const Model& model) : model_(model) {
        document_["asset"] = {{"version", "2.0"}, {"generator", "Tessalune"}};
        document_["scene"] = 0;
        add_bones();
        add_mesh();
        add_animation();
        document_["buffers"][0]["byteLength"] = buffer_.size();
    }

    std::string bytes() const {
        std::string text = document_.dump();
        // A chunk has to end on a multiple of four bytes. The unsigned negation gives the gap: 29
        // bytes need 3 spaces, 32 need none. The buffer needs no padding, since it holds 4-byte
        // numbers and joints in groups of four 2-byte ones.
        text.append(-text.size() % 4, ' ');
        // 28 is the file header of 12 bytes and two chunk headers of 8. The padding has to be in
        // place before this counts the text.
        const auto length = uint32_t(28 + text.size() + buffer_.size());
        std::string file = "glTF";
        append_bytes<uint32_t>(file, {2, length, uint32_t(text.size())});
        file += "JSON" + text;
        append_bytes<uint32_t>(file, {uint32_t(buffer_.size())});
        file.append("BIN\0", 4);
        return file + buffer_;
    }

private:
    // Adds one buffer view and one accessor at a time, so one index serves for both. `width` is
    // how many numbers make an element: 12 floats of width 3 become 4 elements of type VEC3. The
    // view's offset is the buffer's size before the numbers go in.
    template <class Number>
    size_t add_accessor(const std::vector<Number>& numbers, size_t width) {
        const size_t index = document_["accessors"].size();
        document_["bufferViews"].push_back(
            {{"buffer", 0}, {"byteOffset", buffer_.size()}, {"byteLength", numbers.size() * sizeof(Number)}});
        append_bytes(buffer_, numbers);
        const int integer_component = sizeof(Number) == 2 ? unsigned_short_component : unsigned_int_component;
        const std::string type = width == 1 ? "SCALAR" : width == 16 ? "MAT4" : "VEC" + std::to_string(width);
        document_["accessors"].push_back({
            {"bufferView", index},
            {"componentType", std::is_floating_point_v<Number> ? float_component : integer_component},
            {"count", numbers.size() / width},
            {"type", type},
        });
        return index;
    }

    // Positions and key times must state their range.
    size_t add_bounded_accessor(const Numbers& numbers, size_t width) {
        // The first element seeds both bounds, so there has to be at least one; the callers return
        // early when they have none.
        Numbers lowest(numbers.begin(), numbers.begin() + long(width));
        Numbers highest = lowest;
        for (size_t i = 0; i < numbers.size(); ++i) {
            lowest[i % width] = std::min(lowest[i % width], numbers[i]);
            highest[i % width] = std::max(highest[i % width], numbers[i]);
        }
        const size_t index = add_accessor(numbers, width);
        document_["accessors"][index].update({{"min", lowest}, {"max", highest}});
        return index;
    }

    // Bone i is node i and joint i.
    void add_bones() {
        if (model_.bones.empty()) {
            return;
        }
        // Frame -1 lies before any clip that starts at 0 or later, so this is the rest pose,
        // without the lift.
        const std::vector<Transform> rest = model_.pose_at(-1);
        Numbers inverse_binds;
        for (size_t i = 0; i < model_.bones.size(); ++i) {
            const Bone& bone = model_.bones[i];
            document_["nodes"][i]["name"] = bone.name;
            const auto properties = properties_of(right_handed(rest[i], model_.unit));
            for (size_t property = 0; property < properties.size(); ++property) {
                document_["nodes"][i][property_names[property]] = properties[property];
            }
            (bone.parent < 0 ? document_["scenes"][0]["nodes"] : document_["nodes"][bone.parent]["children"])
                .push_back(i);
            document_["skins"][0]["joints"].push_back(i);
            // `bone.rest` is in the model's frame already, so no parents are multiplied in, unlike
            // the node values above, which are relative to the parent.
            const glm::mat4 inverse = glm::inverse(right_handed(bone.rest, model_.unit).matrix());
            for (int cell = 0; cell < 16; ++cell) {
                // Column by column, as glTF stores matrices: cell 13 is column 3, row 1, the y of
                // the translation.
                inverse_binds.push_back(inverse[cell / 4][cell % 4]);
            }
        }
        document_["skins"][0]["inverseBindMatrices"] = add_accessor(inverse_binds, 16);
    }

    void add_mesh() {
        for (size_t material = 0; material < model_.materials.size(); ++material) {
            document_["materials"].push_back({{"name", model_.materials[material]}, {"alphaMode", "MASK"}});
            add_primitive(int(material));
        }
        Json node = {{"name", model_.name}, {"mesh", 0}};
        if (!model_.bones.empty()) {
            node["skin"] = 0;
        }
        // The bones took the indices below this one, so the mesh node has to be the next one
        // pushed.
        document_["scenes"][0]["nodes"].push_back(model_.bones.size());
        document_["nodes"].push_back(node);
    }

    // Polygons do not share vertices, because each gives its corners its own flat normal.
    void add_primitive(int material) {
        Numbers positions;
        Numbers normals;
        Numbers uvs;
        Numbers weights;
        std::vector<uint16_t> joints;
        std::vector<uint32_t> indices;
        for (const Polygon& polygon : model_.polygons) {
            if (polygon.material != material) {
                continue;
            }
            const auto first = uint32_t(positions.size() / 3);
            for (const Corner& corner : polygon.corners) {
                append(positions, numbers_of(right_handed(corner.position) * model_.unit));
                append(normals, numbers_of(right_handed(polygon.normal())));
                append(uvs, {float(corner.uv.x), float(corner.uv.y)});
                append(weights, {1, 0, 0, 0});
                joints.insert(joints.end(), {uint16_t(polygon.bone), 0, 0, 0});
            }
            // A fan from the first corner, which works because polygons are convex. The last two
            // corners are swapped to undo the mirrored winding: a quad that starts at vertex 4
            // gives 4, 6, 5 and 4, 7, 6.
            for (uint32_t corner = 2; corner < polygon.corners.size(); ++corner) {
                indices.insert(indices.end(), {first, first + corner, first + corner - 1});
            }
        }
        if (indices.empty()) {
            return;
        }
        Json attributes;
        attributes["POSITION"] = add_bounded_accessor(positions, 3);
        attributes["NORMAL"] = add_accessor(normals, 3);
        attributes["TEXCOORD_0"] = add_accessor(uvs, 2);
        if (!model_.bones.empty()) {
            attributes["JOINTS_0"] = add_accessor(joints, 4);
            attributes["WEIGHTS_0"] = add_accessor(weights, 4);
        }
        const size_t triangles = add_accessor(indices, 1);
        document_["meshes"][0]["primitives"].push_back(
            {{"attributes", attributes}, {"indices", triangles}, {"material", material}});
    }

    // Samples the finished pose at every frame, so easing, sine waves and overlapping clips need
    // no counterpart in glTF.
    void add_animation() {
        std::vector<std::array<std::vector<Numbers>, 3>> courses(model_.bones.size());
        for (int frame = 0; frame <= model_.last_frame(); ++frame) {
            const std::vector<Transform> pose = model_.pose_at(frame);
            for (size_t bone = 0; bone < pose.size(); ++bone) {
                const auto properties = properties_of(right_handed(pose[bone], model_.unit));
                for (size_t property = 0; property < properties.size(); ++property) {
                    courses[bone][property].push_back(properties[property]);
                }
            }
        }
        for (size_t bone = 0; bone < courses.size(); ++bone) {
            for (size_t property = 0; property < property_names.size(); ++property) {
                add_channel(bone, property_names[property], courses[bone][property]);
            }
        }
        for (const Clip& clip : model_.clips) {
            document_["extras"]["clips"][clip.name] = Json::array({clip.first, clip.last});
        }
    }

    // `course` has a value for every frame. Only those that differ from a neighbour become keys.
    void add_channel(size_t bone, const char* property, const std::vector<Numbers>& course) {
        // Read back from the node that `add_bones` filled. Floats pass through JSON's doubles
        // unchanged, so the exact comparison works, and a bone that stays at rest gets no channel.
        const Numbers rest = document_["nodes"][bone][property];
        if (std::ranges::all_of(course, [&](const Numbers& value) { return value == rest; })) {
            return;
        }
        Numbers times;
        Numbers values;
        for (size_t frame = 0; frame < course.size(); ++frame) {
            const bool at_an_end = frame == 0 || frame + 1 == course.size();
            // Both sides of a change are kept, so that linear interpolation holds still in
            // between: values a, a, a, b, b, b get keys at frames 0, 2, 3 and 5. The test for the
            // ends comes first, so no neighbour outside the course is read.
            if (at_an_end || course[frame] != course[frame - 1] || course[frame] != course[frame + 1]) {
                times.push_back(float(frame));
                append(values, course[frame]);
            }
        }
        const size_t input = add_bounded_accessor(times, 1);
        const size_t output = add_accessor(values, rest.size());
        Json& animation = document_["animations"][0];
        const size_t sampler = animation["samplers"].size();
        animation["samplers"].push_back({{"input", input}, {"output", output}, {"interpolation", "LINEAR"}});
        animation["channels"].push_back(
            {{"sampler", sampler}, {"target", {{"node", bone}, {"path", property}}}});
    }

    const Model& model_;
    Json document_;
    std::string buffer_;
};

}  // namespace

std::string encode_glb(const Model& model) {
    return GlbWriter(model).bytes();
}

}  // namespace tessalune::media
