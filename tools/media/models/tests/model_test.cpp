/*
 * Builds models from short source texts, poses them by frame or by overriding one bone, and checks
 * where the centres of chosen faces come to lie. Those places can be worked out by hand from the
 * numbers in the text: a box is given by the middle of its width, its bottom, its rear end and
 * then its size. Further tests draw sheets and look at their pages, check normals and texture
 * coordinates, and feed in faulty texts to compare the reported line and message.
 */
#include <map>
#include <set>

#include "tools/media/models/model_sheet.h"
#include "tools/media/models/tests/fixture.h"

namespace tessalune::media {
namespace {

// The catalogue is a temporary, so the model is returned by value. The text must define at least
// one model, as `front` has nothing to give otherwise.
Model model_of(std::string_view text) {
    return catalogue_of(text).models.front().thing;
}

// The mean of the corners, which for a rectangle is its middle. A polygon without corners would
// divide by zero.
Point centre_of(const Polygon& polygon) {
    Point sum{0};
    for (const Corner& corner : polygon.corners) {
        sum += corner.position;
    }
    return sum / double(polygon.corners.size());
}

// Keeps the order of the polygons, so that limbs which share a part name, such as the two shins of
// a pair, can be told apart by their place in the result.
std::vector<Point> centres_of(const std::vector<Polygon>& polygons, std::string_view part, Face face) {
    std::vector<Point> centres;
    for (const Polygon& polygon : polygons) {
        if (polygon.part == part && polygon.face == face) {
            centres.push_back(centre_of(polygon));
        }
    }
    return centres;
}

TEST(Model, PairedLimbsAreMirroredOnceAndMoveAsMirrorImagesOrInTurn) {
    const Model model = model_of(R"(
model walker
  unfold 32 32
  bone body 0 4 0
    bones leg 2 4 0
      bones shin 2 2 0
        box shin 2 0 -1  2 2 2
  clip splay 1 1
    turn leg z 90
  clip walk 10 14
    turn leg x wave 90 alternate
  clip slide 20 24
    move leg.L x 0:0 100:-8 evenly
  clip lift 24 28
    move leg y 2
)");
    // The hip is at height 4 and the sole at 0, so a quarter turn of the leg carries the sole 4
    // units out to hip height.
    const auto soles = [&](int frame) {
        return centres_of(model.posed(model.pose_at(frame)), "shin", Face::bottom);
    };
    // A pair nested in a pair gives two shins and not four.
    EXPECT_THAT(soles(0), testing::ElementsAre(IsAt(2, 0, 0), IsAt(-2, 0, 0)));
    EXPECT_THAT(soles(1), testing::ElementsAre(IsAt(6, 4, 0), IsAt(-6, 4, 0)));
    // A quarter of the way through frames 10 to 14 the wave is at its peak of 90 degrees. With
    // `alternate` one leg is then fully back while the other is fully forward.
    EXPECT_THAT(soles(11), testing::ElementsAre(IsAt(2, 4, -4), IsAt(-2, 4, 4)));
    // Frame 21 is a quarter of the way from 20 to 24, so leg.L has moved a quarter of -8, from x =
    // -2 to -4. Naming one side leaves the other at rest.
    EXPECT_THAT(soles(21), testing::ElementsAre(IsAt(2, 0, 0), IsAt(-4, 0, 0)));
    // Where two clips meet, the later one has the frame.
    EXPECT_THAT(soles(24), testing::ElementsAre(IsAt(2, 2, 0), IsAt(-2, 2, 0)));
}

TEST(Model, ASteeredHeadRestsUnderItsOverrideAndLooksUpAndRightAsTheAnglesGrow) {
    const Model model = model_of(R"(
model cow
  entity 16 10
  unfold 32 32
  bone body 0 10 0
    bone head 0 16 8
      steered Head.CTRL 0 0.8 0 -65
      box head 0 15 8  2 2 4
)");
    // Replaces the control bone's whole transform, as an override does. The offset and the -65
    // repeat the `steered` line, so that nose(0, 0) has to give back the rest pose.
    const auto nose = [&](double pitch, double yaw) {
        std::vector<Transform> pose = model.pose_at(0);
        pose.at(model.find_bone("Head.CTRL")) = {Point(0, 0.8, 0) / model.unit,
                                                 rotation_from_degrees({pitch - 65, 0, yaw})};
        return centres_of(model.posed(pose), "head", Face::front).at(0);
    };
    EXPECT_THAT(nose(0, 0), IsAt(0, 16, 12));
    // The nose lies 4 units ahead of the pivot at (0, 16, 8). A quarter turn of pitch puts those 4
    // units on y, and one of yaw puts them on x.
    EXPECT_THAT(nose(90, 0), IsAt(0, 20, 8));
    EXPECT_THAT(nose(0, 90), IsAt(4, 16, 8));
}

TEST(Model, ASteeredBoneMayRestAtAYawAndStillSwingsToTheRightAsZGrows) {
    const Model model = model_of(R"(
model dragon
  entity 16 10
  unfold 32 32
  bone body 0 10 0
    box body 0 8 -4  4 4 8
    bone tail 0 10 -4
      steered Tail.1.CTRL 0 -0.06 0.6 225 180
      box tail 0 9 -12  2 2 8
)");
    const int control = model.find_bone("Tail.1.CTRL");
    // The pitch of 225 and yaw of 180 stay as the `steered` line has them; `swing` is added about
    // z alone.
    const auto tip = [&](double swing) {
        std::vector<Transform> pose = model.pose_at(0);
        pose.at(control) = {Point(0, -0.06, 0.6) / model.unit, rotation_from_degrees({225, 180, swing})};
        return centres_of(model.posed(pose), "tail", Face::back).at(0);
    };
    EXPECT_THAT(tip(0), IsAt(0, 10, -12));
    // The tip lies 8 units behind the pivot at (0, 10, -4), so a quarter turn brings it level with
    // the pivot in z and 8 units to one side.
    EXPECT_THAT(tip(90), IsAt(-8, 10, -4));
    EXPECT_THAT(tip(-90), IsAt(8, 10, -4));
}

// The node shows the rest pose and the entity a clip, so one file can be both an egg in its node and an
// egg that stands on the node below.
TEST(Model, ALiftedModelRestsWhereTheNodeWantsItAndStandsHigherInEveryClip) {
    const Model model = model_of(R"(
model egg
  lift 0 8 0
  unfold 32 32
  bone egg 0 -8 0
    box shell 0 -8 0  8 10 8
  clip still 0 0
  clip rock 1 40
    turn egg z wave 10
)");
    // The shell is 8 deep from z = 0, hence the 4 in each expected centre.
    const auto bottom = [&](int frame) {
        return centres_of(model.posed(model.pose_at(frame)), "shell", Face::bottom).at(0);
    };
    // Frames -1 and 41 lie outside both clips and show the rest pose without the lift. At frame 1
    // the wave begins from no turn, so the bottom is level at -8 + 8 = 0.
    EXPECT_THAT(bottom(-1), IsAt(0, -8, 4));
    EXPECT_THAT(bottom(0), IsAt(0, 0, 4));
    EXPECT_THAT(bottom(1), IsAt(0, 0, 4));
    EXPECT_THAT(bottom(41), IsAt(0, -8, 4));
}

TEST(Model, TheMotionSheetDrawsOnlyTheSelectedModelsThatMove) {
    const Palette palette(parse_source("ramp red #c03030", "test.palette"));
    const Inputs inputs{palette,
                        {parse_source(R"(
model still
  block skin 0 0 0  4 4 4
model wagging
  bone tail 0 0 0
    block skin 0 0 0  1 1 4
  clip wag 1 9
    turn tail y wave 30
)",
                                      "test.models")}};
    const auto pages_for = [&](std::string_view wanted) {
        Sheet sheet;
        draw_clip_sheet(
            inputs, [&](std::string_view name, const Statement&) { return name == wanted; }, sheet);
        return sheet.pages().size();
    };
    // Selecting a model is not enough: one without clips adds no page.
    EXPECT_EQ(pages_for("still"), 0u);
    EXPECT_EQ(pages_for("wagging"), 1u);
}

TEST(Model, BoxesUnfoldOnTheSkinWhereverItStandsAndSheetsShowTheOtherMaterialsInTheirPictures) {
    const Palette palette(parse_source("ramp red #c03030", "test.palette"));
    const Inputs inputs{
        palette,
        {parse_source(R"(
model fighter
  entity 16 1
  unfold 16 16
  materials blade skin cloak
  bone body 0 0 0
    box body 0 0 0  2 2 2
    shell cloak 0.5
    polygon blade front  0 0 4  4 0 4  4 4 4  0 4 4
skin fighter fighter
  fill * red
)",
                      "test.models")},
        [&](std::string_view name) -> std::optional<Image> {
            // A material without a picture yields nothing. The palette has no green, so green on
            // the page has to come from this picture.
            return name == "blade" ? std::optional(Image(4, 4, {0, 200, 0, 255})) : std::nullopt;
        }};
    const Model model = Catalogue(inputs).models.front().thing;
    std::map<std::string, std::set<int>> materials;
    for (const Polygon& polygon : model.polygons) {
        materials[polygon.part].insert(polygon.material);
    }
    // The materials are numbered in the order listed: blade 0, skin 1, cloak 2. The shell repeats
    // the body in the cloak's material under the same part name, while the loose polygon has an
    // empty one.
    EXPECT_EQ(materials["body"], (std::set{1, 2}));
    EXPECT_EQ(materials[""], (std::set{0}));

    Sheet sheet;
    draw_model_sheet(
        inputs, [](std::string_view name, const Statement&) { return name == "fighter"; }, sheet);
    const Image page = sheet.pages().at(0);
    bool green = false;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const Color color = page.at(x, y);
            // The bounds are wide enough for the sheet to shade the picture's 200 down without
            // losing the match.
            green = green || (color.g > 100 && color.r < 40 && color.b < 40);
        }
    }
    EXPECT_TRUE(green);
}

TEST(Model, WhatIsAttachedToASocketStandsUprightAtItsPlace) {
    const Model model = model_of(R"(
model horse
  entity 16 10
  bone body 0 17 0
    block skin 0 0 0  1 1 1
    socket Torso  0 24 -2  0 0.6 0.5  -75 180 0
)");
    const Transform attachment{Point(0, 0.6, 0.5) / model.unit, rotation_from_degrees({-75, 180, 0})};
    // The socket's rest has to undo the attachment's tilt and offset, so that their product is a
    // plain shift to (0, 24, -2).
    const glm::dmat4 rider = model.bones.at(model.find_bone("Torso")).rest.matrix() * attachment.matrix();
    EXPECT_THAT(rider * glm::dvec4(0, 0, 0, 1), IsAt(0, 24, -2));
    // With w = 0 the shift drops out, so an unchanged direction shows that neither turn nor scale
    // is left.
    EXPECT_THAT(rider * glm::dvec4(1, 2, 3, 0), IsAt(1, 2, 3));
}

TEST(Model, EveryShapeFacesOutwardAndStaysOnItsTile) {
    for (const std::string shape : {
             "block skin 0 -20 -3  6 40 6",
             "block skin 0 -4 -4  8 8 8\n  flip\n  spin 10 20 30",
             "lathe skin 7  0 -8  6 -8  8 0  6 8  0 8",
             "polygon skin top  0 1 0  4 1 0  0 1 4\n  polygon skin bottom  0 -1 0  4 -1 0  0 -1 4",
         }) {
        SCOPED_TRACE(shape);
        for (const Polygon& polygon : model_of("model shape\n  " + shape).polygons) {
            // Each shape lies around the origin, so an outward normal points the same way as the
            // polygon's centre. A new shape in this list has to keep to that.
            EXPECT_GT(glm::dot(polygon.normal(), centre_of(polygon)), 0);
            for (const Corner& corner : polygon.corners) {
                // The distance to the clamped value is how far a coordinate strays from 0 to 1;
                // the margin allows for rounding.
                EXPECT_LT(glm::distance(corner.uv, glm::clamp(corner.uv, 0.0, 1.0)), 1e-6);
            }
        }
    }
}

TEST(Model, AFaultIsReportedWithItsLine) {
    const std::string start = "model m\n  unfold 8 8\n  bone body 0 0 0\n    box body 0 0 0  2 2 2\n";
    const std::pair<std::string, std::string> faults[] = {
        {"  box big 0 0 0  4 4 4", ":5: there is no room for 'big'"},
        {"  box twin 0 0 0  1 1 1 at 1 1", ":5: there is no room for 'twin'"},
        {"  bone body 0 0 0", ":5: there is already a bone"},
        {"  block glass 0 0 0  1 1 1", ":5: 'm' has no material 'glass'"},
        {"  polygon skin top  0 0 0  1 0 0  2 0 0", ":5: this polygon has no area"},
        {"  clip a 1 9\n    turn tail x 5", ":6: 'm' has no bone 'tail'"},
        {"  clip a 1 9\n    turn body x 50:1 20:0", ":6: the key '20:0' is out of order"},
        {"  clip a 1 9\n  clip b 8 12", ":6: these frames overlap those of 'a'"},
        {"  use legs", ":5: 'legs' is not defined"},
        {"  use loop\ndefine loop\n  use loop", ":7: 'loop' uses itself"},
        {"skin s n", ":5: there is no model 'n'"},
        {"model lifted\n  lift 0 8 0\n  bone b 0 0 0\n    block skin 0 0 0  1 1 1\n  clip a 1 2",
         ":6: an entity shows frame 0 until it is animated"},
        {"model lifted\n  entity 8 10\n  lift 0 8 0", ":7: 'lift' comes before the bones"},
        {"skin s m\n  fill head red", ":6: 'm' has no region 'head'"},
        {"skin s m\n  fill body red above 9", ":6: no texel meets"},
        {"skin s m\n  dab body.front red 1 1 2 1", ":6: this leaves a face of 2 by 2"},
        {"skin s m\n  draw body.front 0 0\n    |q|", ":6: there is no ink 'q'"},
    };
    for (const auto& fault : faults) {
        EXPECT_THAT([&] { catalogue_of(start + fault.first); },
                    testing::ThrowsMessage<SourceError>(testing::HasSubstr("test.models" + fault.second)));
    }
}

}  // namespace
}  // namespace tessalune::media
