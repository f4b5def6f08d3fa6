/*
 * Checks that values written as text read back as the same values, and pins the text itself,
 * because saved data depends on its form. The cases build Value trees, serialise them and compare
 * the string or the tree read back, and `ValueWriter` is held to the output of `serialize`. Others
 * cover refused input, repeated and empty map keys, JSON, and the moments at which the revision of
 * Metadata moves.
 */
#include "engine/core/value.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/metadata.h"

namespace tessalune {
namespace {

TEST(Value, SurvivesItsStoredFormExactly) {
    // Each of the 256 byte values, among them the zero byte and bytes that are no valid UTF-8,
    // serves both as a key and as a text.
    std::string every_byte;
    for (int byte = 0; byte < 256; ++byte) {
        every_byte += static_cast<char>(byte);
    }
    const double infinity = std::numeric_limits<double>::infinity();
    // The numbers are chosen to be hard to keep: 0.1 + 0.2 is not 0.3 and needs 17 digits, and
    // 5e-324 is the smallest double above 0.
    const Value value = Value::map({
        {every_byte, every_byte},
        {"numbers", Value::list({0.1 + 0.2, -1e300, 5e-324, infinity, -infinity})},
        {"kinds",
         Value::list({Value(), false, true, "größe", Vec3{1, -2.5, 1. / 3}, Value::map(), Value::list()})},
    });
    EXPECT_EQ(deserialize(serialize(value)).value(), value);
    // NaN differs from itself, so it cannot stand in the tree compared above. The fallback 0 would
    // fail this check too, which shows that a number was read.
    EXPECT_TRUE(std::isnan(deserialize(serialize(std::nan(""))).value().number_or(0)));
    EXPECT_TRUE(deserialize("").value().is_nothing());
    EXPECT_EQ(serialize(Value::map({{"b", Pos{1, 2, 3}}, {"a", "x\n"}})), R"({"b":(1,2,3),"a":"x\n"})");
    // Past a run of plain letters: escapes, readable UTF-8 as it stands, bytes of broken UTF-8 as numbers.
    EXPECT_EQ(serialize(Value::list({"plain", "say \"hi\"\\", "größe", "ok\xc3(", -0.0, 2.5, 1e21})),
              R"(["plain","say \"hi\"\\","größe","ok\xc3(",-0,2.5,1e+21])");
    // Plain letters are looked over eight at a time: a byte to escape is found wherever it stands among them.
    for (std::size_t before = 0; before < 18; ++before) {
        // One of each sort that must be escaped: the quote, the backslash, a named escape, control
        // bytes below and above the letters, and a byte that no UTF-8 character contains.
        for (const char odd : {'"', '\\', '\n', '\x01', '\x7f', '\xff'}) {
            const std::string text = std::string(before, 'a') + odd + "bcdefghijk";
            const std::string stored = serialize(text);
            // The opening quote takes index 0, so after 3 letters the first backslash is at 4. An
            // earlier one would mean that a plain letter was escaped. The 18 starting places cover
            // two groups of eight and the start of a third.
            EXPECT_EQ(stored.find('\\'), before + 1) << stored;
            EXPECT_EQ(deserialize(stored).value(), Value(text)) << stored;
        }
    }
}

// Stored numbers keep the form that worlds were saved in: the shortest exact text, as fmt writes it.
TEST(Value, WritesNumbersAsTheyWereAlwaysWritten) {
    const double infinity = std::numeric_limits<double>::infinity();
    // Whole numbers stand on both sides of 1e15, where the form may change. The literal
    // 9007199254740993.0 is 2^53 + 1, which a double cannot hold, so it becomes 9007199254740992.
    const double numbers[] = {0,           -0.0,    1,        -1,        42,          -273,
                              2.5,         0.1,     1e-7,     5e-324,    1e14 + 1,    1e15 - 1,
                              -(1e15 - 1), 1e15,    -1e15,    1e16,      1e21,        9007199254740993.0,
                              123456789.5, 1.5e300, infinity, -infinity, std::nan("")};
    for (const double number : numbers) {
        // Comparing text instead of numbers also tells -0 from 0 and lets NaN be checked.
        EXPECT_EQ(serialize(number), fmt::format("{}", number));
        EXPECT_EQ(serialize(Vec3{number, -number, 3}), fmt::format("({},{},3)", number, -number));
    }
    // Short decimals, which go straight to digits, and their neighbours, which do not.
    std::uint64_t seed = 1;
    // The fixed seed gives the same numbers on every run, and the unsigned product wraps by
    // design. The shift leaves 30 bits, which a double holds exactly. With 123456789, i = 4 gives
    // 12345.6789 and i = 3 gives -123456.789.
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        const auto whole = static_cast<double>(seed >> 34);
        const double decimal = whole / std::pow(10.0, i % 7) * (i % 2 == 0 ? 1 : -1);
        for (const double number : {decimal, std::nextafter(decimal, 0.0), decimal / 3, decimal * 1e-3}) {
            // An assertion that stops at the first mismatch, where a broken writer could otherwise
            // report 80,000 of them.
            ASSERT_EQ(serialize(number), fmt::format("{}", number));
        }
    }
}

TEST(Value, RefusesMalformedAndBottomlessText) {
    // In turn: cut off, a trailing comma, a bare key, no colon, two coordinates, an unclosed text,
    // a bad hex digit, a second value after the first, and an unknown sign.
    for (const char* text :
         {"[1,", "[1,]", "{a:1}", R"({"a" 1})", "(1,2)", R"("open)", R"("\xZ1")", "1 2", "?"}) {
        EXPECT_FALSE(deserialize(text).has_value()) << text;
    }
    // The brackets match, so depth alone is the reason to refuse. A reader that recursed without a
    // limit would run out of stack here.
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    EXPECT_FALSE(deserialize(deep).has_value());
    EXPECT_FALSE(parse_json(deep).has_value());
    EXPECT_FALSE(parse_json(R"({"a":)").has_value());
}

TEST(Value, AMapHoldsEachKeyOnceAndNeverNothing) {
    Value map = Value::map({{"a", 1}, {"gone", {}}, {"b", 2}, {"a", 3}});
    EXPECT_EQ(serialize(map), R"({"a":3,"b":2})");
    // A large map merges its repeated keys alike.
    Value::Map many;
    // With the two repeats below this makes 22 entries, more than the 16 up to which `Value::map`
    // looks back instead of using a table.
    for (int i = 0; i < 20; ++i) {
        many.emplace_back(fmt::format("k{}", i), i);
    }
    many.emplace_back("k3", 99);
    many.emplace_back("k5", Value());
    const Value large = Value::map(many);
    // 20 different keys less k5, whose last value is nothing. k3 comes before it and so stays at
    // index 3.
    ASSERT_EQ(large.entries().size(), 19u);
    EXPECT_EQ(large.entries()[3], (std::pair<std::string, Value>{"k3", 99}));
    EXPECT_FALSE(large.has("k5"));
    EXPECT_EQ(map, Value::map({{"b", 2}, {"a", 3}}));
    EXPECT_NE(map, Value::map({{"b", 3}, {"a", 2}}));
    map.erase("a");
    // False is a value and stays, unlike nothing. The new key goes to the end.
    map.set("c", false);
    EXPECT_EQ(serialize(map), R"({"b":2,"c":false})");
}

// What is written as it goes is what the same tree serialises to, nothing left out as a map leaves it out.
TEST(Value, IsWrittenAsItGoesInItsStoredForm) {
    const Value nested = Value::map({{"a", Value::list({1, Value(), Value::map()})}, {"b", "x\"y"}});
    const Value tree = Value::map({{"flag", false},
                                   {"count", 3},
                                   {"at", Pos{1, 2, 3}},
                                   {"name", "Ada"},
                                   {"nested", nested},
                                   {"empty", Value::list()},
                                   {"kept", Value::list({nested, 0.5})}});
    // Written apart and spliced in below as text, the way a part kept from an earlier save would
    // be.
    ValueWriter kept_part;
    kept_part.write(nested);
    ValueWriter out;
    out.begin_map();
    out.entry("flag", false);
    out.entry("count", 3);
    out.entry("gone", std::optional<int>());
    out.entry("at", Pos{1, 2, 3});
    out.entry("name", std::string_view("Ada"));
    out.entry("nothing", Value());
    out.entry("nested", nested);
    out.key("empty");
    out.begin_list();
    out.end_list();
    out.key("kept");
    out.begin_list();
    // The writer must count this text as a value, or the comma before 0.5 would be missing.
    out.stored(kept_part.written());
    out.write(0.5);
    out.end_list();
    out.end_map();
    const std::string written = out.take();
    EXPECT_EQ(written, serialize(tree));
    EXPECT_EQ(deserialize(written), tree);
    // Nothing is left out only as a map entry; alone or in a list it is written as a word.
    ValueWriter lone;
    lone.write(Value());
    EXPECT_EQ(lone.take(), "nothing");
}

TEST(Value, GoesToJsonAndBack) {
    const std::string json = R"({"z":[3,0.5,null,true,{}],"at":{"x":1,"y":2,"z":-3}})";
    const Value list = Value::list({3, 0.5, Value(), true, Value::map()});
    EXPECT_EQ(to_json(Value::map({{"z", list}, {"at", Pos{1, 2, -3}}})), json);
    const Value parsed = parse_json(json).value();
    EXPECT_EQ(to_json(parsed), json);
    // JSON has no positions, so `at` comes back as a map, and `position` puts it together from x,
    // y and z.
    EXPECT_EQ(parsed["at"].position(), (Vec3{1, 2, -3}));
    // JSON text must be valid UTF-8, so the stray byte turns into the replacement character and is
    // lost, where the stored form would keep it.
    EXPECT_EQ(to_json("a\xff"), "\"a\uFFFD\"");
}

TEST(Metadata, KeepsNumbersExactlyAndCountsOnlyRealChanges) {
    Metadata meta;
    meta.set_number("third", 1. / 3);
    meta.set_int("time", 1'800'000'000);
    EXPECT_EQ(meta.get_number("third"), 1. / 3);
    EXPECT_EQ(meta.get_int("time"), 1'800'000'000);
    // Setting an equal value and erasing an absent key must both leave the revision as it is;
    // removing a key that exists must raise it.
    const auto revision = meta.revision();
    meta.set_int("time", 1'800'000'000);
    meta.erase("absent");
    EXPECT_EQ(meta.revision(), revision);
    meta.set_value("time", {});
    EXPECT_FALSE(meta.has("time"));
    EXPECT_GT(meta.revision(), revision);
}

}  // namespace
}  // namespace tessalune
