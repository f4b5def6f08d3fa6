/*
 * Checks the glTF reader and the animation player against one small model built in memory.
 * arm_json describes a one-bone arm, arm_glb appends the numbers it refers to and wraps both as a
 * binary glTF file, and lift_of reduces a posed model to one angle that can be worked out by hand.
 * The accessor offsets in the JSON and the order of the floats in arm_glb depend on each other, so
 * they must change together.
 */
#include "client/assets/model.h"

#include <gtest/gtest.h>

#include "client/assets/animator.h"
#include "engine/core/error.h"
#include "engine/core/text.h"

namespace tessalune::client {
namespace {

// A triangle on an arm that lies at x = 1 and makes a quarter turn about z between the frames 10 and 20.
constexpr std::string_view arm_json = R"({"asset": {"version": "2.0"},
  "nodes": [{"name": "Arm", "translation": [1, 0, 0]}, {"name": "Body", "children": [0]}, {"mesh": 0, "skin": 0}],
  "skins": [{"joints": [0], "inverseBindMatrices": 1}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "material": 1}]}], "materials": [{}, {}],
  "animations": [{"channels": [{"sampler": 0, "target": {"node": 0, "path": "rotation"}}],
                  "samplers": [{"input": 2, "output": 3}]}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
                {"bufferView": 0, "byteOffset": 36, "componentType": 5126, "count": 1, "type": "MAT4"},
                {"bufferView": 0, "byteOffset": 100, "componentType": 5126, "count": 2, "type": "SCALAR"},
                {"bufferView": 0, "byteOffset": 108, "componentType": 5126, "count": 2, "type": "VEC4"}],
  "bufferViews": [{"buffer": 0, "byteLength": 140}], "buffers": [{"byteLength": 140}]})";

// The 35 floats fill the 140 bytes that the JSON declares: positions from 0, the matrix from 36,
// the frames from 100, the rotations from 108. Lengths are taken from the JSON passed in, so a
// damaged text still arrives in a well-formed container.
std::string arm_glb(std::string json = std::string(arm_json)) {
    std::vector<float> numbers = {3, 0, 0, 1, 1, 0, 1, 0, 1};
    // The inverse of the arm's rest position, column by column: its -1 in x cancels the node's
    // translation, so the vertices stay in place at rest.
    numbers.insert(numbers.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 1});
    numbers.insert(numbers.end(), {10, 20});
    numbers.insert(numbers.end(), {0, 0, 0, 1, 0, 0, std::sqrt(0.5f), std::sqrt(0.5f)});
    const std::string data(reinterpret_cast<const char*>(numbers.data()), numbers.size() * sizeof(float));
    json.resize((json.size() + 3) / 4 * 4, ' ');
    const auto word = [](std::size_t value) { return std::string{char(value), char(value >> 8), 0, 0}; };
    return "glTF" + word(2) + word(28 + json.size() + data.size()) + word(json.size()) + "JSON" + json +
           word(data.size()) + std::string("BIN\0", 4) + data;
}

/// Degrees above the horizontal.
double lift_of(const Model& model, const Pose& pose) {
    // Mirroring puts the joint at x = -1. A tip at (-3, 0) gives atan2(0, 2), 0 degrees, and one
    // at (-1, 2) gives atan2(2, 0), 90 degrees.
    const glm::vec3 tip = posed_vertices(model, pose)[0].position;
    return degrees(std::atan2(tip.y, -1 - tip.x));
}

TEST(Model, IsMirroredIntoTheGamesSpaceAndPosedByFrame) {
    const Model model = parse_glb(arm_glb());
    ASSERT_EQ(model.surfaces.size(), 1u);
    EXPECT_EQ(model.surfaces[0].material, 1);
    EXPECT_EQ(model.bones[model.find_bone("Arm")].parent, model.find_bone("Body"));
    EXPECT_EQ(model.find_bone("Leg"), -1);
    EXPECT_EQ(posed_vertices(model, rest_pose(model))[0].position, glm::vec3(-3, 0, 0));
    // Frame 12.5 is a quarter of the way from 10 to 20, hence 22.5 degrees; a linear blend of the
    // quaternions would give about 21.6. Outside the keys the nearest one holds.
    for (const auto& [frame, lift] : {std::pair{0., 0.}, {12.5, 22.5}, {20, 90}, {99, 90}}) {
        EXPECT_NEAR(lift_of(model, pose_at(model, frame)), lift, 0.01) << frame;
    }
}

TEST(Model, RefusesDamagedFiles) {
    // In order: positions past the buffer, rotations past it, a joint that is no node, two nodes
    // that are their own children, scalars as rotations, frames that run backwards (20, then 0),
    // and data in another file. The first text must occur literally in arm_json, or nothing is
    // damaged and the test fails.
    const std::pair<const char*, const char*> damages[] = {
        {R"("count": 3)", R"("count": 300)"},
        {R"("byteOffset": 108)", R"("byteOffset": 136)"},
        {R"("joints": [0])", R"("joints": [7])"},
        {R"("children": [0])", R"("children": [0, 1])"},
        {R"("name": "Arm",)", R"("children": [0],)"},
        {R"("output": 3)", R"("output": 2)"},
        {R"("byteOffset": 100)", R"("byteOffset": 104)"},
        {R"([{"byteLength": 140}])", R"([{"byteLength": 140, "uri": "/dev/zero"}])"},
    };
    for (const auto& [sound, damaged] : damages) {
        EXPECT_THROW(parse_glb(arm_glb(replace_all(arm_json, sound, damaged))), BadData) << damaged;
    }
    EXPECT_THROW(parse_glb(arm_glb().substr(0, 200)), BadData);
}

TEST(Animator, LoopsStopsReversesAndBlends) {
    struct Step {
        const char* what;
        Animation animation;
        double seconds, lift;
    };
    // One animator runs through all the steps, so their order matters. From frame 15, half a
    // second at speed 2 leads to 16, which is 54 degrees; 0.6 seconds at speed 10 then lead to 22,
    // which wraps to 12, or 18 degrees. The blend starts from the 0 degrees at which the step
    // before it stopped.
    const Step steps[] = {
        {"starts", {{10, 20}, 10}, 0.5, 45},
        {"keeps its place at a new speed", {{10, 20}, 2}, 0.5, 54},
        {"loops", {{10, 20}, 10}, 0.6, 18},
        {"starts backwards from the end", {{10, 20}, -10, 0, false}, 0.1, 81},
        {"stops", {{10, 20}, -10, 0, false}, 5, 0},
        {"blends", {{20, 20}, 10, 1}, 0.5, 45},
        {"arrives", {{20, 20}, 10, 1}, 0.5, 90},
    };
    const Model model = parse_glb(arm_glb());
    Animator animator;
    for (const Step& step : steps) {
        animator.advance(step.animation, step.seconds);
        EXPECT_NEAR(lift_of(model, animator.pose(model)), step.lift, 0.01) << step.what;
    }
}

}  // namespace
}  // namespace tessalune::client
