/*
 * Tests written books and the bookshelf through simulated players, who use items, submit form
 * fields and move stacks as a client would. Ann writes most of the books, and bob stands for a
 * reader who does not own them. Most tests get their book from `written` and then check its
 * metadata, the form on show or the inventory.
 */
#include "mods/common/callbacks.h"
#include "mods/default/tests/base_test.h"

namespace tessalune::default_ {
namespace {

using testing::HasSubstr;
using testing::Not;

// Joins the lines with "\r\n" and puts no break after the last, so the number of lines is exactly
// `count`.
std::string numbered_lines(int count) {
    std::string text = "line 1";
    for (int line = 2; line <= count; ++line) {
        text += fmt::format("\r\nline {}", line);
    }
    return text;
}

struct BookTest : BaseTest {
    // Using the book comes first, since the fields answer the form that this opens.
    void save(SimulatedPlayer& player, const std::string& title, const std::string& text) {
        player.use();
        player.submit({{"save", "Save"}, {"title", title}, {"text", text}, {"quit", "true"}});
    }
    // Ann wields a single blank book, so the written one ends up in her hand and can be returned
    // from there.
    ItemStack written(const std::string& title, const std::string& text) {
        ann.wield("default:book");
        save(ann, title, text);
        return ann->wielded_item();
    }

    SimulatedPlayer& bob = game.join("bob", Vec3{2, 0, 0});
};

TEST_F(BookTest, SavingTakesOneBlankBookFromTheStack) {
    ann.wield("default:book 5");
    // Has both kinds of line break, "\r\n" and a lone "\r". Each must be stored as one "\n".
    save(ann, "Tides", "a\r\nb\rc");
    EXPECT_EQ(ann->wielded_item(), "default:book 4");
    const ItemStack book = ann->inventory.stack("main", 1);
    EXPECT_EQ(book.name(), "default:book_written");
    EXPECT_EQ(book.meta.get_string("text"), "a\nb\nc");
    EXPECT_EQ(plain_text(book.meta.get_string("description")), "\"Tides\" by ann");

    // Taking one book from a stack of 99 leaves 98, so all 32 slots stay occupied and the written
    // book has to be dropped.
    ann->inventory.set_list("main", std::vector<ItemStack>(32, "default:book 99"));
    save(ann, "Overflow", "");
    EXPECT_EQ(game.dropped("default:book_written"), 1);
}

TEST_F(BookTest, LongTextsAreCutBetweenCharacters) {
    // Puts a two-byte character across the limit. For 80, the 79 x's are followed by bytes 80 and
    // 81, so a cut at 80 bytes would split it, and the whole character must go.
    const auto across = [](int limit) { return std::string(limit - 1, 'x') + "\u00e9 and so on"; };
    const ItemStack book = written(across(80), across(10000));
    EXPECT_EQ(book.meta.get_string("title"), std::string(79, 'x'));
    EXPECT_EQ(book.meta.get_string("text"), std::string(9999, 'x'));

    const auto shown = [&](const std::string& title) {
        return plain_text(game->content.description(written(title, "")));
    };
    // A long title is cut to at most 35 bytes and gets three dots. One of 38 is shown whole, as
    // the shortened form would be no shorter.
    EXPECT_EQ(shown(across(35)), '"' + std::string(34, 'x') + "...\" by ann");
    EXPECT_EQ(shown(std::string(38, 'x')), '"' + std::string(38, 'x') + "\" by ann");
}

TEST_F(BookTest, OnlyAnEmptyBookCanBeTakenOver) {
    // A title or a text alone is enough to make the book ann's. Only the one with neither, further
    // down, passes to bob.
    for (const ItemStack& book : {written("Title", "Text"), written("Title", ""), written("", "Text")}) {
        bob.wield(book);
        save(bob, "Forged", "Forged");
        EXPECT_EQ(bob->wielded_item(), book);
    }
    bob.wield(written("", ""));
    save(bob, "Mine", "Now");
    EXPECT_EQ(bob->wielded_item().meta.get_string("owner"), "bob");
}

TEST_F(BookTest, PagesHoldFourteenLinesAndWrapAround) {
    EXPECT_EQ(written("", numbered_lines(14)).meta.get_int("page_max"), 1);
    bob.wield(written("Tides", numbered_lines(15)));
    bob.use();
    EXPECT_THAT(bob.form(),
                testing::AllOf(HasSubstr("line 14"), Not(HasSubstr("line 15")), Not(HasSubstr("Save"))));
    // Going back from page 1 leads to the last page, and going forward from there leads to page 1
    // again.
    bob.submit({{"book_prev", "<"}});
    EXPECT_THAT(bob.form(), testing::AllOf(HasSubstr("line 15"), HasSubstr("Page 2 of 2")));
    bob.submit({{"book_next", ">"}});
    EXPECT_EQ(bob->wielded_item().meta.get_int("page"), 1);
}

TEST_F(BookTest, OwnersOpenTheTabThatWasLastChosen) {
    written("Tides", "Text");
    ann.use();
    // After a "7" the form must still show "Contents:". The choice of "2" has to outlast closing
    // the form.
    ann.submit({{"book_header", "7"}});
    EXPECT_THAT(ann.form(), HasSubstr("Contents:"));
    ann.submit({{"book_header", "2"}});
    ann.submit({{"quit", "true"}});
    ann.use();
    EXPECT_THAT(ann.form(), HasSubstr("by ann"));
}

TEST_F(BookTest, NothingIsWrittenToWhatTookTheBooksPlace) {
    ann.wield("default:book");
    ann.use();
    // The book is swapped for dirt while its form is open, so saving must look at what is held at
    // that moment.
    ann.wield("default:dirt");
    ann.submit({{"save", "Save"}, {"title", "Tides"}, {"text", ""}});
    EXPECT_EQ(ann->wielded_item(), "default:dirt");
    EXPECT_THAT(ann.chat_lines, testing::Contains("The book you were writing to mysteriously disappeared."));
}

TEST_F(BookTest, AnOlderBookIsConvertedWhenOpened) {
    ItemStack book = "default:book_written";
    // Puts all the fields into the unkeyed entry. Opening the book must move them to keys of their
    // own and remove that entry. The 20 lines still count as one page, though a newly saved text
    // is split after 14.
    book.meta.set_value("", Value::map({{"owner", "ann"}, {"title", "Old"}, {"text", numbered_lines(20)}}));
    bob.wield(book);
    bob.use();
    EXPECT_THAT(bob.form(), testing::AllOf(HasSubstr("line 20"), HasSubstr("Page 1 of 1")));
    EXPECT_EQ(bob->wielded_item().meta.get_string("title"), "Old");
    EXPECT_FALSE(bob->wielded_item().meta.has(""));
}

TEST_F(BookTest, CopyingUsesUpOnlyTheBlankBook) {
    const ItemStack book = written("Tides", "Text");
    // Slots 0 and 4 of the grid hold two blank books and the original. One blank is used up, and
    // the original stays in the grid.
    bob->inventory.set_list("craft", {"default:book 2", "", "", "", book});
    ASSERT_EQ(bob.transfer(own_slot("craftpreview", 0), own_slot("main", 0)), 1);
    EXPECT_EQ(bob->wielded_item(), book);
    EXPECT_EQ(bob->inventory.stack("craft", 0), "default:book");
    EXPECT_EQ(bob->inventory.stack("craft", 4), book);
}

TEST_F(BookTest, AShelfTakesOnlyBooksAndCountsThem) {
    const auto infotext = [&] { return plain_text(game.meta(origin).get_string("infotext")); };
    const ItemStack book = written("Without a text", "");
    game.set_node(origin, "default:bookshelf");
    EXPECT_EQ(infotext(), "Empty Bookshelf");

    ann->inventory.set_list("main", {"", book, "default:book 2", "default:paper"});
    // Slot 15 is the last one. The book has a title but no text, and it still counts as written.
    EXPECT_EQ(ann.transfer(own_slot("main", 1), node_slot(origin, "books", 15)), 1);
    EXPECT_EQ(ann.transfer(own_slot("main", 2), node_slot(origin, "books", 1)), 2);
    EXPECT_EQ(ann.transfer(own_slot("main", 3), node_slot(origin, "books", 2)), 0);
    EXPECT_EQ(infotext(), "Bookshelf (1 written, 2 empty books)");
    EXPECT_TRUE(game.logged("ann moves default:book to bookshelf at (0,0,0)"));
    EXPECT_FALSE(bob.dig(origin));

    const OnBlast blast = *game.node(origin).def().find<OnBlast>();
    // The contents come in the order of their slots, not the order in which they were put in, and
    // the shelf itself follows.
    EXPECT_EQ(blast(origin, 1), (std::vector<ItemStack>{"default:book 2", book, "default:bookshelf"}));
    EXPECT_EQ(name_at(origin), "air");
}

}  // namespace
}  // namespace tessalune::default_
