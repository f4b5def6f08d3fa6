/*
 * Checks forms by a round trip: a form is built, turned into text, and the text is parsed and
 * compared with what went in. The later tests turn to what the parser works out by itself, such as
 * rings of lists, slot positions and the prefix, and to text written by hand with faults in it.
 * Elements are looked up by their index after parsing, which is not the order of the builder's
 * calls where a background is involved.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/forms/parser.h"

namespace tessalune {
namespace {

using namespace element;
using Owner = ListAddress::Owner;
using testing::ElementsAre;
using testing::IsEmpty;

// Throws if the index is out of range or the element is of another kind, which fails the test. The
// reference points into `form`, so the form has to outlive it.
template <class Kind>
const Kind& kind_at(const ParsedForm& form, std::size_t index) {
    return std::get<Kind>(form.elements.at(index).kind);
}

TEST(Form, APlayersTextCannotBecomeAnElement) {
    // Holds each character that separates or closes something in a form, plus a whole list
    // element. The backslash at the end matters: unescaped, it would swallow the separator that
    // the builder writes after it.
    const std::string text = R"(a,b;c\]list[detached:bank;main;0,0;1,1;0]label[0,0;\)";
    Form form({4, 4});
    form.label({0, 0}, text).field({0, 1, 3, 1}, text, text, text).dropdown({}, "pick", {text, "", "z"}, 1);
    const ParsedForm parsed = parse_form(form.text());

    // Stops the test here if the count is wrong, since the unchecked indexing below relies on it.
    ASSERT_EQ(parsed.elements.size(), 3u);
    EXPECT_EQ(kind_at<Label>(parsed, 0).text, text);
    EXPECT_EQ(parsed.elements[1].name, text);
    EXPECT_EQ(kind_at<TextInput>(parsed, 1).text, text);
    // The empty entry in the middle has to survive, or the entries after it would move up and the
    // selected index would mean another one.
    EXPECT_THAT(kind_at<Dropdown>(parsed, 2).entries, ElementsAre(text, "", "z"));
    // Had the text broken out of its argument, the list of the detached "bank" inside it would
    // show up here.
    EXPECT_THAT(parsed.lists(), IsEmpty());
}

TEST(Form, TheParserReadsAllThatTheBuilderWrites) {
    const Rect rect = {1, 2, 3, 4};
    Form form({9, 9}, 4);
    form.position({0.5, 0.9})
        .anchor({0.5, 1})
        .padding({0, 0})
        .background_color("#000")
        .list_colors("red", "");
    form.style_type("button", {{"font", "bold"}}).style("a,go", {{"bgcolor", "#676767"}});
    form.exit_button(rect, "go", "Go").tooltip("go", "Leaves").image_button(rect, "i.png", "i", "", false);
    form.scrollbar_options({{"max", "255"}}).scrollbar(rect, "red", false, 300);
    form.table_columns({{"color"}, {"text", {{"align", "right"}}}}).table_options({{"color", "#f00"}});
    form.table(rect, "rows", {"#fff", "one"}, 1).field(rect, "find", "", "").stay_open_on_enter("find");
    form.model(rect, "m", "cow.glb", {"a.png", "b.png"}, {.rotation = {-10, 20}, .frames = {1, 9}});
    form.image(rect, "i.png").item_image(rect, "a:b").box(rect, "blue").hypertext(rect, "", "<b>x</b>");
    form.tooltip(rect, "Here").button(rect, "b", "");
    form.item_image_button(rect, "a:b", "c").tab_header({}, "tabs", {"A"}, 1).checkbox({}, "on", "", true);
    form.text_area(rect, "", "", "").dialog_field("d", "", "").background(rect, "paper.png");
    const ParsedForm parsed = parse_form(form.text());

    EXPECT_THAT(parsed.problems, IsEmpty());
    // The background is the last call of the chain, yet it is expected at index 0, ahead of the
    // button. The elements that follow are therefore one index later than their calls suggest;
    // styles, tooltips and options take no index.
    EXPECT_EQ(kind_at<Image>(parsed, 0).image, "paper.png");
    EXPECT_TRUE(kind_at<Button>(parsed, 1).exits);
    // Two styles meet in this button: the bold font comes from the one for the type "button", the
    // background from the one for the names "a,go".
    EXPECT_TRUE(parsed.elements[1].style.bold);
    EXPECT_EQ(parsed.elements[1].style.background, Color::rgb(0x676767));
    EXPECT_EQ(parsed.elements[1].tooltip, "Leaves");
    EXPECT_FALSE(parsed.elements[2].style.border);
    // The scrollbar is given 300 under a maximum of 255, and is expected to be held to that
    // maximum.
    EXPECT_EQ(kind_at<Scrollbar>(parsed, 3).value, 255);
    EXPECT_EQ(kind_at<Table>(parsed, 4).columns.at(1).alignment, 1);
    EXPECT_FALSE(kind_at<TextInput>(parsed, 5).closes_on_enter);
    EXPECT_EQ(kind_at<Model>(parsed, 6).view.frames, (Vec2{1, 9}));
}

TEST(Form, TellsWhichListsItShowsAndWhereAShiftClickGoes) {
    const ListAddress chest = {Owner::node, {1, -2, 3}, "", "main"};
    const ListAddress own = {.list = "main"};
    const ListAddress trash = {Owner::detached, {}, "bin", "main"};
    // The player's "main" is shown twice, in two parts: first three rows that start at index 8,
    // then the first row.
    Form form({8, 9});
    form.list(detached_inventory("bin"), "main", {}, {1, 1}).list(current_player, "main", {0, 6}, {8, 3}, 8);
    form.list(node_inventory(chest.pos), "main", {}, {8, 4}).list(current_player, "main", {0, 5}, {8, 1});
    const ParsedForm parsed = parse_form(form.list_ring().text());

    // Each list is expected once, in the order of first appearance, although the player's was
    // added twice.
    EXPECT_THAT(parsed.lists(), ElementsAre(trash, own, chest));
    // A ring without arguments is expected to join the two lists written last, the chest's and the
    // player's, and to lead from each to the other. The bin stays outside, so it has no next list.
    EXPECT_EQ(parsed.next_in_ring(chest), own);
    EXPECT_EQ(parsed.next_in_ring(own), chest);
    EXPECT_EQ(parsed.next_in_ring(trash), std::nullopt);
}

TEST(Form, WithoutAVersionAnImageLiesExactlyUnderASlot) {
    Form form({8, 9});
    form.list(current_player, "main", {0, 5}, {8, 1}).image({7, 5, 1, 1}, "slot.png");
    const ParsedForm parsed = parse_form(form.text());
    const Rect first = parsed.elements[0].rect;
    const Rect image = parsed.elements[1].rect;

    // The image is placed at column 7 of a list that starts at column 0, so it must lie seven slot
    // spacings to the right of the first slot.
    EXPECT_DOUBLE_EQ(image.x, first.x + 7 * kind_at<List>(parsed, 0).spacing.x);
    // Column 7 is the last of eight, so the margin to its right must equal the one to the left of
    // the first slot.
    EXPECT_DOUBLE_EQ(parsed.size.x - image.x - image.width, first.x);
}

TEST(Form, ThePrefixAppliesUnlessDeclined) {
    const std::string prefix = Form().background_color("#080808BB", true).frame("frame.png", 10).text();
    const ParsedForm framed = parse_form(Form({5, 4}, 3).text(), prefix);

    EXPECT_TRUE(framed.backdrop);
    // The frame was written in a prefix that has no size of its own, so the width of 5 has to come
    // from the form it is applied to.
    EXPECT_EQ(framed.elements.at(0).rect.width, 5);
    EXPECT_THAT(parse_form(Form({5, 4}).no_prefix().text(), prefix).elements, IsEmpty());
}

TEST(Form, AFaultyElementIsNotedAndTheRestStays) {
    // Each text holds one fault: a missing or unreadable number, one out of range, an unknown
    // element or list owner, or an end that is cut off. The last is a single backslash once C++
    // has read it, with nothing after it to escape.
    for (const std::string fault :
         {"label[0;x]", "label[nan,0;x]", "label[1e99,0;x]", "image[0,0]", "what[]", "label[0,0;cut off", "]",
          "list[player:other;main;0,0;1,1;0]", "list[context;main;0,0;999999,999999;0]", "list_ring[]",
          "list[context;main;0,0;1,1;-1]", "box[0,0;1,1;#12]", "table_columns[]", "label[0,0;\\"}) {
        // The good label comes first, so exactly one element and one problem show that the fault
        // neither removed it nor was noted twice.
        const ParsedForm parsed = parse_form("size[2,2]label[0,0;kept]" + fault);
        EXPECT_EQ(parsed.elements.size(), 1u) << fault;
        EXPECT_EQ(parsed.problems.size(), 1u) << fault;
    }
}

}  // namespace
}  // namespace tessalune
