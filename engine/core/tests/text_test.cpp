/*
 * Checks the text helpers, then colours, translation and settings, which take text from outside.
 * Most tests pair accepted forms with near misses that must give nothing, and the settings tests
 * also pin down what is logged.
 */
#include "engine/core/text.h"

#include <gmock/gmock.h>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/translation.h"

namespace tessalune {
namespace {

using testing::ElementsAre;

TEST(Text, WritesAndReadsPositionsStrictly) {
    // Negative zero loses its sign, and 0.30000000000000004 is written as 0.3.
    EXPECT_EQ(pos_text({-0.0, 0.1 + 0.2, -31000}), "(0,0.3,-31000)");
    EXPECT_EQ(parse_pos(" (1, +2.5 ,-3) "), (Vec3{1, 2.5, -3}));
    // In turn: too few or too many numbers, an open bracket, values that are not finite, one
    // outside the world, a trailing letter and a double sign.
    for (const char* text :
         {"", "1,2", "1,2,3,4", "(1,2,3", "nan,0,0", "0,inf,0", "0,0,40000", "1x,2,3", "+-1,2,3"}) {
        EXPECT_FALSE(parse_pos(text)) << text;
    }
    EXPECT_FALSE(parse_int("99999999999"));
}

TEST(Text, Splits) {
    // Three separators make four parts, empty ones included, while split_words drops empty parts.
    EXPECT_THAT(split(",a,,", ','), ElementsAre("", "a", "", ""));
    EXPECT_THAT(split_words("  a \t bc\n"), ElementsAre("a", "bc"));
    // Inserted text is not searched again, or this would never end.
    EXPECT_EQ(replace_all("aXaa", "a", "aa"), "aaXaaaa");
}

TEST(Text, KnowsUtf8) {
    EXPECT_TRUE(is_valid_utf8("aß€😀"));
    // In turn: a stray continuation byte, an overlong form, a character cut short, a surrogate and
    // a value above U+10FFFF.
    for (const char* text : {"\x80", "\xc0\xaf", "\xe2\x82", "\xed\xa0\x80", "\xf4\x90\x80\x80"}) {
        EXPECT_FALSE(is_valid_utf8(text));
    }
    // The euro sign takes bytes two to four, so a limit of 3 drops it whole.
    EXPECT_EQ(truncate_utf8("a€b", 3), "a");
    EXPECT_EQ(truncate_utf8("a€b", 4), "a€");
}

TEST(Color, ReadsEveryForm) {
    // Each digit of the short form is doubled.
    EXPECT_EQ(parse_color("#f80"), Color::rgb(0xff8800));
    EXPECT_EQ(color_text(parse_color("#0102037F").value()), "#0102037f");
    EXPECT_EQ(parse_color("Red"), Color::rgb(0xff0000));
    for (const char* text : {"#", "#12", "#12345", "#12345g", "#-12", "reddish"}) {
        EXPECT_FALSE(parse_color(text)) << text;
    }
}

TEST(Translation, FillsNestedTextsAndLeavesArgumentsAlone) {
    const Translator translate("books");
    const std::string title = translate("Volume @1", 2);
    // The argument "a@1@n" stays as it is, while in the template @n becomes a line break, @@ a
    // single @, and @3, which has no argument, remains.
    EXPECT_EQ(plain_text(translate("@2: @1@n@@ @3", title, "a@1@n") + "!"), "a@1@n: Volume 2\n@ @3!");

    const auto runs = text_runs(colorize("red", translate("a @1 c", colorize("blue", "b"))) + " d");
    // The runs are "a " in red, "b" in blue, " c" back in red and " d" without a colour.
    ASSERT_EQ(runs.size(), 4);
    EXPECT_EQ(runs[1].color, parse_color("blue"));
    EXPECT_EQ(runs[2].color, parse_color("red"));
    EXPECT_FALSE(runs[3].color);
}

TEST(Translation, BoundsTextThatMultipliesItself) {
    std::string bomb = "x";
    // Each round repeats the text eight times, so unbounded it would grow to 8^40 letters.
    for (int depth = 0; depth < 40; ++depth) {
        bomb = Translator("peer")("@1@1@1@1@1@1@1@1", bomb);
    }
    EXPECT_LT(plain_text(bomb).size(), 4'000'000);
    EXPECT_EQ(plain_text("a\x1b"), "a");
}

TEST(Settings, ReadsLinesAndNamesAFaultyOne) {
    Settings settings;
    settings.read("# note\r\nmobs:rate = 2.5\r\n\ndamage = false\nmotd = a = b\n");
    EXPECT_EQ(settings.number("mobs:rate"), 2.5);
    EXPECT_FALSE(settings.flag("damage", true));
    EXPECT_EQ(settings.text("motd"), "a = b");
    // "a = b" is no flag, so the result is empty and not false.
    EXPECT_FALSE(settings.flag("motd").has_value());
    EXPECT_THAT([&] { settings.read("a = 1\noops"); },
                testing::ThrowsMessage<BadData>(testing::HasSubstr("line 2")));
}

TEST(Settings, AValueThatCannotBeReadIsNamedOnceWithWhatHoldsInstead) {
    std::vector<std::string> lines;
    const Log log([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    Settings settings;
    settings.read("radius = wide\nfast = maybe\nhome = (1,2)\ncount = 2.5\nquiet =\nlate = x\n");
    // Read before there is a log, so "late" is missing from the lines below.
    EXPECT_EQ(settings.number("late", 1), 1);
    settings.report_to(&log);

    EXPECT_EQ(settings.number("radius", 5.5), 5.5);
    // A second failure on the same key adds no line, so only the default 5.5 is named.
    EXPECT_EQ(settings.integer("radius", 7), 7);
    EXPECT_TRUE(settings.flag("fast", true));
    // 2.5 is a readable number and is rounded, so nothing is reported.
    EXPECT_EQ(settings.integer("count", 0), 3);
    EXPECT_FALSE(settings.flag("quiet", false));
    EXPECT_TRUE(settings.flag("absent", true));
    // Without a fallback the caller says what follows.
    EXPECT_FALSE(settings.position("home"));
    EXPECT_FALSE(settings.number("radius"));
    EXPECT_THAT(lines, ElementsAre("The setting radius = \"wide\" is not a number, so its default 5.5 holds.",
                                   "The setting fast = \"maybe\" is neither true nor false, so its default "
                                   "true holds."));
}

}  // namespace
}  // namespace tessalune
