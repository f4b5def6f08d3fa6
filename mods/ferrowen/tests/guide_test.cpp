/*
 * Checks a guide book through a simulated player who holds it, clicks with it and reads the form
 * that opens. The unlocked chapters travel in the item's own metadata, so a test chooses what the
 * book shows by wielding another one. The form is examined as plain text: button names, texture
 * names and item names are searched for in it. Pages turn by submitting field names, and a submit
 * acts on the page the call before it left open, so the order of calls within a test matters.
 */
#include <gmock/gmock.h>

#include "mods/ferrowen/ferrowen.h"
#include "mods/ferrowen/guide.h"
#include "tools/testing/test_world.h"

namespace tessalune::ferrowen {
namespace {

using testing::HasSubstr;
using testing::Not;

// Nodes are centred on whole coordinates, so the floor at y = -1 has its upper face at -0.5, the
// height at which players and animals are placed. With time_speed=0 the clock stays at the noon
// set here.
struct Library : testing::Test {
    Library() {
        game->clock.set_time_of_day(0.5);
        game.fill({{-8, -1, -8}, {8, -1, 8}}, "default:dirt_with_grass");
    }

    /// A book with the first so many animals unlocked.
    void hold_book(std::size_t chapters) {
        // The metadata holds a serialized map from full animal name to true. Chapters come off the
        // front of the animal list, so a test that needs a certain animal must ask for enough of
        // them. Wielding replaces the book held before.
        Value table = Value::map();
        for (std::size_t index = 0; index < chapters; ++index) {
            table.set(Ferrowen::animals[index], true);
        }
        ItemStack book("ferrowen:libri_ferrowen");
        book.meta.set_string("chapters", serialize(table));
        ann.wield(book);
    }
    // Counts the animals that have a button in the form, each once at most, however often its name
    // appears.
    static int buttons(const std::string& form) {
        int count = 0;
        for (const std::string_view name : Ferrowen::animals) {
            // The prefix up to the colon is dropped, so ferrowen:cow is looked for as "btn_cow;".
            // The semicolon closes the name, which keeps a short name from matching the start of a
            // longer one.
            count +=
                form.find(fmt::format("btn_{}", name.substr(name.find(':') + 1)) + ";") != std::string::npos;
        }
        return count;
    }

    TestWorld game{{.settings = {"time_speed=0"}}};
    // Must stay below game, from which it is initialised; the constructor's body runs after both.
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, 2});
};

TEST_F(Library, UsingTheBookOnAnAnimalUnlocksItsChapterOnceAndOnAnythingElseNothing) {
    hold_book(0);
    const ObjectRef cow = game.spawn("ferrowen:cow", {0, -0.5, 0});
    ann.punch(cow);
    EXPECT_EQ(chapters_of(ann->wielded_item().meta), std::vector<std::string>{"ferrowen:cow"});
    EXPECT_EQ(ann.form(), "") << "no page opens";
    ann.punch(cow);
    // The list is compared whole, so a chapter entered twice by the second punch would show up
    // here.
    EXPECT_EQ(chapters_of(ann->wielded_item().meta), std::vector<std::string>{"ferrowen:cow"});

    // A player is an object too, but not an animal: the count stays at the one chapter from the
    // cow.
    SimulatedPlayer& bob = game.join("bob", Vec3{0, -0.5, 4});
    ann.punch(bob->ref());
    EXPECT_EQ(chapters_of(ann->wielded_item().meta).size(), 1);
}

TEST_F(Library, TheBookOpensOnUseAtNothingAndOnPlacingAtANodeAndOnNoOtherClick) {
    hold_book(0);
    ann.secondary_use();
    ann.punch(Pos{0, -1, 0});
    EXPECT_EQ(ann.form(), "") << "neither a right click into the air nor a left click at a node opens it";
    // The punch with the book must not dig the node either.
    EXPECT_EQ(game.node({0, -1, 0}).name(), "default:dirt_with_grass");

    ann.click(Pos{0, -1, 0});
    ASSERT_TRUE(ann->open_form()->has_value());
    EXPECT_EQ(ann->open_form()->value().name, "ferrowen:libri_home_1");
}

TEST_F(Library, HomePagesShowFourChaptersThenEightAndTurnWhereThereAreMore) {
    hold_book(0);
    ann.use();
    EXPECT_EQ(buttons(ann.form()), 0);
    EXPECT_THAT(ann.form(), Not(HasSubstr("btn_next")));

    // The first page holds four buttons and the next eight: 5 chapters split into 4 and 1, and 13
    // into 4, 8 and 1.
    struct Case {
        std::size_t chapters;
        int first, second;
        bool more_after_second;
    };
    for (const Case& row : {Case{5, 4, 1, false}, Case{13, 4, 8, true}}) {
        hold_book(row.chapters);
        // Using the new book opens the first page again, as the missing btn_last shows, although
        // the row before ended on page two.
        ann.use();
        EXPECT_EQ(buttons(ann.form()), row.first);
        EXPECT_THAT(ann.form(), HasSubstr("btn_next"));
        EXPECT_THAT(ann.form(), Not(HasSubstr("btn_last")));
        ann.submit({{"btn_next", ""}});
        EXPECT_EQ(buttons(ann.form()), row.second) << row.chapters;
        EXPECT_THAT(ann.form(), HasSubstr("btn_last"));
        EXPECT_EQ(ann.form().find("btn_next") != std::string::npos, row.more_after_second) << row.chapters;
    }
    // Goes on from the second page of the 13-chapter book, so that row has to remain the last one.
    ann.submit({{"btn_next", ""}});
    EXPECT_EQ(buttons(ann.form()), 1) << "the thirteenth";
    // The field is submitted although no further page exists; the third page with its one button
    // must remain.
    ann.submit({{"btn_next", ""}});
    EXPECT_EQ(buttons(ann.form()), 1) << "there is no fourth page";
}

TEST_F(Library, TheCowPageShowsItsHealthWhatCatchesItWhatItDropsAndEats) {
    hold_book(15);
    ann.use();
    ann.submit({{"btn_cow", "Cow"}});
    const std::string page = ann.form();
    EXPECT_THAT(page, HasSubstr("x10"));
    EXPECT_THAT(page, HasSubstr("ferrowen_libri_true_icon.png"));
    // The absence of the other icon matters as much: it shows that no entry on the cow's page is
    // marked as failing.
    EXPECT_THAT(page, Not(HasSubstr("ferrowen_libri_false_icon.png")));
    EXPECT_THAT(page, HasSubstr("ferrowen:beef_raw"));
    EXPECT_THAT(page, HasSubstr("ferrowen:leather"));
    EXPECT_THAT(page, HasSubstr("farming:wheat"));
    EXPECT_THAT(page, HasSubstr("ferrowen_cow.b3d"));

    ann.submit({{"btn_rat", "Rat"}});
    EXPECT_THAT(ann.form(), HasSubstr("ferrowen_libri_false_icon.png")) << "no lasso holds a rat";

    // One chapter unlocks just the head of the animal list, which must not be the cow for this to
    // hold. The button's field is submitted regardless, so the refusal has to come from the
    // handler and not from a hidden button.
    hold_book(1);
    ann.use();
    ann.submit({{"btn_cow", "Cow"}});
    EXPECT_THAT(ann.form(), Not(HasSubstr("ferrowen_cow.b3d"))) << "a chapter not in the book stays shut";
}

TEST_F(Library, AnOpenAnimalPageTurnsThroughTheCoatsEveryTwoSeconds) {
    hold_book(15);
    ann.use();
    ann.submit({{"btn_chicken", "Chicken"}});
    std::vector<std::string> seen;
    // Six coats and one turn more, to see the first come round again. The page is read before the
    // step, so the first entry is the coat shown on opening.
    for (int turn = 0; turn < 7; ++turn) {
        const std::string page = ann.form();
        // Finds the first .png after the model's name, then goes back to the semicolon before it:
        // "ferrowen_chicken.b3d;ferrowen_rooster_1.png" would give ferrowen_rooster_1.
        const std::size_t coat = page.find(".png", page.find("ferrowen_chicken.b3d"));
        seen.push_back(page.substr(page.rfind(';', coat) + 1, coat - page.rfind(';', coat) - 1));
        game.step(2);
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"ferrowen_rooster_1", "ferrowen_rooster_2", "ferrowen_rooster_3",
                                        "ferrowen_chicken_1", "ferrowen_chicken_2", "ferrowen_chicken_3",
                                        "ferrowen_rooster_1"}));
}

TEST_F(Library, TheTextScaleIsEachPlayersAndOutlivesARestart) {
    hold_book(15);
    ann.use();
    EXPECT_THAT(ann.form(), HasSubstr("size=24>"));
    // The number after the list is the position of the chosen entry, counted from one: scale 1 is
    // the fourth, 0.5 the second.
    EXPECT_THAT(ann.form(), HasSubstr("drp_font_scale;0.25,0.5,0.75,1;4]"))
        << "the list shows the scale in use";
    ann.submit({{"drp_font_scale", "0.5"}});
    EXPECT_THAT(ann.form(), HasSubstr("size=12>"));
    EXPECT_THAT(ann.form(), HasSubstr("drp_font_scale;0.25,0.5,0.75,1;2]"));
    ann.submit({{"drp_font_scale", "7"}});
    EXPECT_THAT(ann.form(), HasSubstr("size=12>")) << "a value not offered is ignored";
    ann.submit({{"btn_cow", "Cow"}});
    EXPECT_THAT(ann.form(), HasSubstr("size=10>"));

    game.restart();
    SimulatedPlayer& back = game.join("ann");
    // A fresh book without metadata, so the scale can't have come back with the item.
    ItemStack book("ferrowen:libri_ferrowen");
    back.wield(book);
    back.use();
    EXPECT_THAT(back.form(), HasSubstr("size=12>"));
}

}  // namespace
}  // namespace tessalune::ferrowen
