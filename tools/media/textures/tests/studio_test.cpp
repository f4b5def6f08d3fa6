/*
 * Tests the texture language from source text to pixels. Helpers parse a short text, paint its
 * last texture and write the frames back as strings, so that expected pictures can be read in the
 * test itself. The cases cover single steps, reuse of drawings, animation, seeded patterns and the
 * place named in error messages.
 */
#include "tools/media/textures/studio.h"

#include <gmock/gmock.h>

#include "tools/media/textures/chance.h"
#include "tools/media/textures/textures.h"

namespace tessalune::media {
namespace {

using testing::ElementsAre;
using testing::StartsWith;
using testing::ThrowsMessage;

// Shade n of "red" has n + 1 in its red channel, and likewise "blue".
Inputs inputs_of(const std::string& text) {
    // The name "file" is what the expected error messages begin with.
    return {Palette(parse_source("ramp red #010000 #080000\nramp blue #000001 #000008", "palette")),
            {parse_source(text, "file")}};
}

// The last texture's frames as grids again: digits for red, letters for blue, rows apart by '/'.
std::vector<std::string> painted(const std::string& text) {
    const Studio studio(inputs_of(text));
    std::vector<std::string> frames;
    for (const auto& image : studio.paint_frames(*studio.textures().back())) {
        // This reference holds until the next `emplace_back`, which may move the strings.
        auto& grid = frames.emplace_back();
        for (int y = 0; y < image.height(); ++y) {
            grid += y > 0 ? "/" : "";
            for (int x = 0; x < image.width(); ++x) {
                // A red channel of 3 is shade 2 and reads '2'; a blue channel of 3 reads 'c'.
                // Transparent pixels read '.'.
                const auto pixel = image.at(x, y);
                grid += static_cast<char>(pixel.a == 0  ? '.'
                                          : pixel.r > 0 ? '0' + pixel.r - 1
                                                        : 'a' + pixel.b - 1);
            }
        }
    }
    return frames;
}

TEST(Studio, StepsChangeTheCanvasAsDocumented) {
    const std::string start = "texture t size=3,2\n  grid red blue\n    |17c|\n    |.4.|\n";
    // Each case adds its steps to the same 3 by 2 start, and the empty one checks the start
    // itself. In the `layer` case a 2 by 2 sheet at 2,1 has one pixel inside the canvas, so the
    // rest must be cut off.
    const std::pair<std::string, std::string> cases[] = {
        {"", "17c/.4."},
        {"  grid x=blue.7\n    |=+*|\n    |x_+|", "07e/h.."},
        {"  flip x", "c71/.4."},
        {"  mirror x", "171/.4."},
        {"  turn 90", ".1/47/.c"},
        {"  shift 1,1", "..4/c17"},
        {"  recolor red blue", "bhc/.e."},
        {"  outline", "17c/04a"},
        {"  layer at=2,1 size=2,2\n    fill red.2", "17c/.42"},
        {"  mask\n    fill red size=2,1", "17./..."},
        {"  for x in 0 2\n    from 1 {x}\n      fill red.{x} at={x},1", "17c/.42"},
    };
    for (const auto& [steps, expected] : cases) {
        EXPECT_THAT(painted(start + steps), ElementsAre(expected)) << steps;
    }
}

TEST(Studio, FamiliesReuseDrawingsThatComeLater) {
    const std::string text = "for name ramp\n  |ruby red |\n  |opal blue|\n"
                             "  texture {name} size=3,1\n    draw gem {ramp} at=1,0\n      flip x\n"
                             "drawing gem color size=2,1\n  grid {color}\n    |25|";
    // The last member is opal, in blue: the grid 25 reads "cf", is flipped to "fc" and then placed
    // one pixel to the right.
    EXPECT_THAT(painted(text), ElementsAre(".fc"));
    const auto products = bake_textures(inputs_of(text));
    // An assertion, because the next line reads the first product and must not run on an empty
    // list.
    ASSERT_EQ(products.size(), 2);
    EXPECT_EQ(products[0].name, "ruby.png");
}

TEST(Studio, FramesCycleAndScrollAndAreStackedInTheFile) {
    const std::string text = "texture t size=3,1 frames=3\n"
                             "  cycle\n    fill red.{frame} size=1,1\n    fill blue size=1,1\n  scroll 1,0";
    // Frame 2 wraps round to the first of the two alternatives, painted in red.2, and has been
    // scrolled two pixels.
    EXPECT_THAT(painted(text), ElementsAre("0..", ".e.", "..2"));
    // A PNG has an 8-byte signature, then the length and type of its first chunk, so width and
    // height stand at bytes 16 to 23. Three frames one pixel high give a height of 3.
    const auto size_in_header = bake_textures(inputs_of(text)).front().bytes.substr(16, 8);
    // The length is given because the text would otherwise end at its first zero byte.
    EXPECT_EQ(size_in_header, std::string("\0\0\0\3\0\0\0\3", 8));
}

TEST(Studio, MaterialsTileAndDependOnTheirSeedAlone) {
    const TilingNoise noise{.seed = 3, .cells = {3, 5}, .moments = 2};
    // The two points differ by a whole tile in each direction and by a whole loop in time.
    EXPECT_NEAR(noise.at(0.2, 0.7, 0.4), noise.at(1.2, -0.3, 1.4), 1e-9);

    const auto stamped = painted("texture t size=4,4\n  scatter count=1\n    fill red size=4,3").front();
    // The stamp lands anywhere, but as it wraps, all 4 * 3 pixels must be there.
    EXPECT_EQ(std::ranges::count(stamped, '4'), 12);

    const auto mottled = painted("texture a\n  mottle red shades=1,2,2,2 seed=1");
    // One of four equal shares of 256 pixels.
    EXPECT_EQ(std::ranges::count(mottled.front(), '1'), 64);
    EXPECT_EQ(mottled, painted("texture b\n  mottle red shades=1,2,2,2 seed=1"));
    EXPECT_NE(mottled, painted("texture a\n  mottle red shades=1,2,2,2 seed=2"));
}

TEST(Studio, BlamesTheFaultyLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"  smudge", "file:2: there is no step"},
        {"  fill green", "file:2: there is no ramp"},
        {"  fill red.8", "file:2: the shade"},
        {"  fill #12345g", "file:2: '#12345g' is not a colour"},
        {"  fill red sise=2,2", "file:2: 'fill' has no option"},
        {"  mottle red cells=0,4", "file:2: 'cells' must be"},
        {"  grid red\n    |4q|", "file:2: the grid gives 'q'"},
        {"  grid red at=15,0\n    |44|", "file:2: a grid of 2 by 1"},
        {"  draw nothing", "file:2: there is no texture"},
        {"  draw t", "file:2: this drawing draws itself"},
        {"  draw d\ndrawing d ramp", "file:2: 'd' takes 1"},
        {"  for a b\n    |1|", "file:2: the row"},
        {"drawing t", "file:2: 't' is also drawn at file:1"},
    };
    for (const auto& fault : cases) {
        EXPECT_THAT([&] { painted("texture t\n" + fault.first); },
                    ThrowsMessage<SourceError>(StartsWith(fault.second)));
    }
}

}  // namespace
}  // namespace tessalune::media
