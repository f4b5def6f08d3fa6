/*
 * Lays out short markup with a made-up measure of 10 pixels per byte, so that the expected places
 * can be worked out by hand.
 */
#include "client/ui/rich_text.h"

#include <gtest/gtest.h>

#include "engine/core/text.h"

namespace tessalune::client {
namespace {

/// Every byte is 10 pixels wide.
TextBlock laid_out(std::string_view markup, double width) {
    return {spans_of_markup(markup, {.height = 20}), width,
            [](std::string_view text, const TextStyle&) { return 10.0 * double(text.size()); }};
}

TEST(RichText, TagsNestAndTheGlobalStyleStays) {
    // Size 8 of 16 halves the height of 20 to 10. The second "</b>" has nothing left to close and
    // must not undo the global style.
    const auto words =
        laid_out("<global color=#000 size=8><b>a <style color=#f00>b</style></b></b> 1<2 \\<i>", 500).words();
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0].style, (TextStyle{10, Color::rgb(0), true}));
    EXPECT_EQ(words[1].style, (TextStyle{10, Color::rgb(0xff0000), true}));
    EXPECT_EQ(words[2].style, (TextStyle{10, Color::rgb(0), false}));
    EXPECT_EQ(words[2].text + words[3].text, "1<2<i>");
}

TEST(RichText, LinesBreakAtSpacesAndAreAlignedWithoutThem) {
    const auto words = laid_out("<center>one two three</center>", 90).words();
    // "one two" is 70 pixels wide, which leaves (90 - 70) / 2 = 10 on its left; "three" leaves 20.
    EXPECT_EQ(words.at(0).at, (Vec2{10, 0}));
    EXPECT_EQ(words.at(2).at, (Vec2{20, 23}));
}

TEST(RichText, AWordWiderThanTheBlockIsBrokenBetweenCharacters) {
    // Each letter has two bytes, so a cut at exactly 50 pixels would split the third one.
    const TextBlock block = laid_out("äöüäöüäöü", 50);
    EXPECT_LE(block.size().x, 50);
    for (const auto& word : block.words()) {
        EXPECT_TRUE(is_valid_utf8(word.text));
    }
}

}  // namespace
}  // namespace tessalune::client
