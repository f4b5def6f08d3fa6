/*
 * Checks the image language on pictures a few pixels in size, and then the loading of images and
 * models from a folder. The file names inside the composed texts are themselves pictures, which
 * drawn turns into pixels, so no files are needed until the Assets test. That last test writes
 * real files and counts log lines to see that each failure is reported once.
 */
#include "client/assets/modifiers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/assets/assets.h"
#include "engine/core/error.h"
#include "engine/core/files.h"

namespace tessalune::client {
namespace {

// The default Color has to be opaque white, since the cases with "w" rely on it.
const std::map<char, Color> legend = {
    {'r', {255, 0, 0}}, {'g', {0, 255, 0}}, {'b', {0, 0, 255}}, {'w', {}}, {'.', {0, 0, 0, 0}}};

/// Rows of letters, parted by "/".
Image drawn(std::string_view text) {
    // The first row sets the width, so the others must be at least as long. An unknown letter
    // throws std::out_of_range and not BadData, so malformed text that gets here as a file name
    // fails the refusal test.
    const std::vector<std::string> rows = split(text, '/');
    Image image(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            image.at(x, y) = legend.at(rows[y][x]);
        }
    }
    return image;
}

/// A file's name is its picture.
Image compose(std::string_view text) {
    return compose_image(text, drawn);
}

TEST(Modifiers, ArrangePixels) {
    // The third and fourth cases differ only in the parentheses: with them the flip turns the
    // green overlay alone, without them the finished picture. Transforms apply from left to right,
    // so FX makes "gr/wb" of "rg/bw", and R90 then lifts its right column to the top: "rb/gw".
    // Frame 9 of 3 gives the last one; wrapping round would give "r". The escaped "^" leaves the
    // flip to the inner image, whose lower half ".b" is then drawn.
    const std::pair<const char*, const char*> cases[] = {
        {"rr/rr^g./..", "gr/rr"},
        {"r^g./..", "gr/rr"},
        {"r./..^(.g/..^[transformFY)", "r./.g"},
        {"r./..^.g/..^[transformFY", "../rg"},
        {"rgb/w..^[transformR90", "b./g./rw"},
        {"rg/bw^[transformR270", "br/wg"},
        {"rg/bw^[transform2", "wb/gr"},
        {"rg/bw^[transformfx", "gr/wb"},
        {"rg/bw^[transformFXR90", "rb/gw"},
        {"rg/bw^[transformFYR90", "wg/br"},
        {"rg/bw^[transformR90FX", "wg/br"},
        {"rg/bw^[transformFYR180", "gr/wb"},
        {"rg^[resize:4x2", "rrgg/rrgg"},
        {"rg/bw^[sheet:2x2:0,1", "b"},
        {"r/g/b^[verticalframe:3:1", "g"},
        {"r/g/b^[verticalframe:3:9", "b"},
        {"r/r/r/r^[lowpart:50:g", "r/r/g/g"},
        {"rr/rr^[lowpart:50:g./b.\\^[transformFX", "rr/rb"},
        {"rg/bw^[mask:w./.w", "r./.w"},
        {"rg^[mask:(w.^[transformFX)", ".g"},
        {"rg^[makealpha:0,255,0", "r."},
        {"^r^", "r"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_TRUE(compose(text) == drawn(expected)) << text;
    }
}

TEST(Modifiers, ChangeColors) {
    // The ratio 0x40 is 64 of 255, so red falls to 191 (bf) and blue rises to 64 (40). A ratio of
    // 256 counts as 255, and colorizing leaves the opacity alone. An opacity of 51 is a fifth:
    // over red it leaves 204 (cc) and adds 51 (33), but over a transparent pixel the blue stays
    // pure.
    const std::pair<const char*, const char*> cases[] = {
        {"r^[colorize:#0000ff40", "#bf0040ff"},
        {"r^[colorize:#00f:128", "#7f0080ff"},
        {"r^[colorize:#00ff00:256", "#00ff00ff"},
        {".^[colorize:#00ff00", "#00ff0000"},
        {"w^[multiply:#f80^[multiply:#808080", "#804400ff"},
        {"r^[brighten", "#ff8080ff"},
        {"r^[opacity:170", "#ff0000aa"},
        {"r^(b^[opacity:51)", "#cc0033ff"},
        {".^(b^[opacity:51)", "#0000ff33"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(color_text(compose(text).at(0, 0)), expected) << text;
    }
}

TEST(Modifiers, InventoryCubeShowsThreeFaces) {
    // Scaling to 8x8 makes the probed points independent of the size at which the cube is drawn.
    const Image cube = resized(compose("[inventorycube{r{w&[multiply:#0f0{b"), 8, 8);
    EXPECT_EQ(cube.at(4, 2), legend.at('r'));
    // The sides may be shaded, so only a lower bound is asked of them. No red may be left, which
    // shows that the multiplication after "&" reached the white face.
    EXPECT_TRUE(cube.at(2, 5).g > 128 && cube.at(2, 5).r == 0);
    EXPECT_GT(cube.at(6, 5).b, 128);
    EXPECT_EQ(cube.at(0, 0).a, 0);
}

TEST(Modifiers, RefuseWhatIsMalformedOrExcessive) {
    // Either a limit on size or one on total work may refuse this; the hundred later steps alone
    // would fill some 1.7 billion pixels.
    std::string laborious = "r^[resize:99999x99999";
    for (int step = 0; step < 100; ++step) {
        laborious += "^[resize:4096x4096";
    }
    const std::string cases[] = {"(r",
                                 ")r(",
                                 "r^[sparkle",
                                 "r^[colorize:#12",
                                 "r^[resize:ax2",
                                 "r^[sheet:2x2",
                                 "r^[opacity:nan",
                                 "r^[transformR45",
                                 "[inventorycube{r{g",
                                 std::string(100, '(') + "r" + std::string(100, ')'),
                                 std::string(10'000, '^'),
                                 laborious};
    for (const std::string& text : cases) {
        EXPECT_THROW(compose(text), BadData) << text.substr(0, 40);
    }
}

TEST(Assets, ShowAMarkerAndLogOnceForWhatCannotBeShown) {
    const TemporaryFolder folder;
    std::filesystem::create_directory(folder.path() / "media");
    // A valid image just outside the media folder, so a marker in its place means that the path
    // was refused and not that the file was absent or broken.
    replace_file(folder.path() / "secret.png", encode_png(drawn("g")));
    replace_file(folder.path() / "media/good.png", encode_png(drawn("rg/b.")));
    replace_file(folder.path() / "media/torn.png", encode_png(drawn("rg/b.")).substr(0, 40));
    replace_file(folder.path() / "media/torn.glb", "glTF");
    int lines = 0;
    const Log log([&](LogLevel, std::string_view) { ++lines; });
    Assets assets(folder.path() / "media", log);

    EXPECT_TRUE(assets.image("good.png") == drawn("rg/b."));
    const Image marker = assets.image("missing.png");
    const std::string outside = (folder.path() / "secret.png").string();
    for (int round = 0; round < 2; ++round) {
        for (const char* text : {"missing.png", "torn.png", "../secret.png", outside.c_str(), "good.png^["}) {
            EXPECT_TRUE(assets.image(text) == marker) << text;
        }
        EXPECT_EQ(assets.model("torn.b3d"), nullptr);
        EXPECT_EQ(assets.model("missing.obj"), nullptr);
    }
    // One line for missing.png at its first request, four for the other texts and two for the
    // models. The second round must add none.
    EXPECT_EQ(lines, 7);
}

}  // namespace
}  // namespace tessalune::client
