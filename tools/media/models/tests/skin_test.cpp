/*
 * Paints a cube of 4 by 4 by 4 and reads the result back, either through small portraits that turn
 * each side into a line of letters, or straight from the skin's image and mask. The tests append
 * their painting lines to the shared text, so its skin has to stay last.
 */
#include "tools/media/models/portrait.h"
#include "tools/media/models/tests/fixture.h"

namespace tessalune::media {
namespace {

// The wool encloses the body but is optional, so `fill *` leaves it unpainted and the portraits
// show the body through it.
const std::string cube = R"(
model cube
  unfold 32 16
  box body 0 -2 -2  4 4 4
  box wool 0 -2 -2  4 4 4 optional swell 1
skin coat cube
  grain flat
)";

// What the eye sees from one side: 'r' and 'b' for red and blue, and '.' for nothing.
std::string seen_from(const Catalogue& catalogue, double around, double above = 0) {
    // At a scale of 1 the 4 by 4 picture has one pixel for each texel of a side.
    Image picture(4, 4);
    draw_portrait(picture, catalogue.models[0].thing.polygons, {&catalogue.skins[0].thing.image, 1},
                  {around, above});
    std::string text;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const Color color = picture.at(x, y);
            text += color.a == 0 ? '.' : color.r > color.b ? 'r' : 'b';
        }
        text += ' ';
    }
    return text;
}

TEST(Skin, PaintLandsWhereThePaintingSays) {
    const Catalogue catalogue = catalogue_of(cube + R"(
  fill * blue
  fill body.round red below -1
  draw body.front 0 0 r=red
    |rr|
    |._|
  dab body.side red 0 1
  fill body.top red ahead 1 outside 1
)");
    // In the drawing '.' keeps the blue beneath and '_' clears the texel. The bottom row's centres
    // lie at -1.5, below -1.
    EXPECT_EQ(seen_from(catalogue, 0), "rrbb b.bb bbbb rrrr ");
    EXPECT_EQ(seen_from(catalogue, 180), "bbbb bbbb bbbb rrrr ");
    EXPECT_EQ(seen_from(catalogue, 90), "bbbb bbbr bbbb rrrr ");
    // Column 0 is at the front on both sides, so the dab shows at the right from 90 and at the
    // left from -90.
    EXPECT_EQ(seen_from(catalogue, -90), "bbbb rbbb bbbb rrrr ");
    EXPECT_EQ(seen_from(catalogue, 0, 90), "bbbb bbbb bbbb rbbr ");
}

TEST(Skin, DyeGoesToTheMaskAndLeavesOnlyItsShadingInThePicture) {
    const Catalogue catalogue = catalogue_of(cube + "  draw body.front 0 0 d=dye s=dye-2 r=red+1\n    |dsr|");
    const auto& [image, mask] = catalogue.skins[0].thing;
    // The front's columns run the same way on the skin, so the three inks lie side by side from
    // here.
    const glm::ivec2 at = catalogue.models[0].thing.boxes[0].patch(Face::front).corner;
    EXPECT_EQ(mask.at(at.x, at.y), (Color{255, 255, 255, 255}));
    EXPECT_EQ(image.at(at.x, at.y).a, 0);
    EXPECT_EQ(mask.at(at.x + 1, at.y).a, 255);
    EXPECT_THAT(image.at(at.x + 1, at.y).a, testing::AllOf(testing::Gt(0), testing::Lt(128)));
    EXPECT_EQ(mask.at(at.x + 2, at.y).a, 0);
    EXPECT_EQ(image.at(at.x + 2, at.y), catalogue.palette.ramps().at("red").shade(Ramp::middle + 1));
}

}  // namespace
}  // namespace tessalune::media
