// The house and inhabitant pages, read back as the client reads them.
#include "engine/forms/parser.h"
#include "engine/server/server.h"
#include "mods/tarrowfold/tests/people_fixture.h"

namespace tessalune::tarrowfold {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

// Parses the text of the finished form again, so the tests judge what arrives after the escaping
// has been undone, not what the form was built from.
struct Page {
    explicit Page(const Form& form) : parsed(parse_form(form.text())) {}

    std::vector<std::string> labels() const {
        std::vector<std::string> texts;
        for (const FormElement& element : parsed.elements) {
            if (const auto* label = std::get_if<element::Label>(&element.kind)) {
                texts.push_back(label->text);
            }
        }
        return texts;
    }
    // Gives the first element of that name or null. The pointer leads into `parsed`, so it holds
    // only as long as the Page does.
    const FormElement* find(std::string_view name) const {
        for (const FormElement& element : parsed.elements) {
            if (element.name == name) {
                return &element;
            }
        }
        return nullptr;
    }
    bool has(std::string_view name) const { return find(name) != nullptr; }
    std::string field(std::string_view name) const {
        const FormElement* element = find(name);
        const auto* input = element ? std::get_if<element::TextInput>(&element->kind) : nullptr;
        return input ? input->text : "<none>";
    }
    std::vector<std::string> cells(std::string_view table) const {
        const FormElement* element = find(table);
        const auto* found = element ? std::get_if<element::Table>(&element->kind) : nullptr;
        return found ? found->cells : std::vector<std::string>{"<none>"};
    }
    /// The table's rows of two cells, as "label value".
    std::vector<std::string> rows(std::string_view table) const {
        const std::vector<std::string> all = cells(table);
        std::vector<std::string> joined;
        for (std::size_t cell = 0; cell + 1 < all.size(); cell += 2) {
            joined.push_back(all[cell] + " " + all[cell + 1]);
        }
        return joined;
    }

    ParsedForm parsed;
};

/// A house of three (the baker, his wife, their son), the bakery it works at, a shed it owns, a road, a
/// mill whose miller has no home, and a wagon whose owner has nobody in bed.
struct Street : People {
    Street() {
        add_building(1, "house", 4);
        add_building(2, "bakery", 0, 1);
        add_building(3, "shed", 0);
        add_building(4, "mill", 0);
        add_building(5, "wagon", 0);
        add_building(6, "well", 0);
        // The place in this list, counted from 1, is the plot number used by lives_at, belongs_to,
        // works_at and owns. Building 1 stands twice, as plots 1 and 8, so inserting a plot in
        // between shifts all of these references.
        village({1, 2, 3, PlotEntry::road, 4, 5, 6, 1});
        plot(2).worker = village_records::Worker{.works_as = "baker", .title = "baker", .lives_at = 1};
        plot(3).belongs_to = 1;
        // No lives_at is given, so the page for plot 5 treats the mill as having no worker,
        // although the job itself is filled in.
        plot(5).worker = village_records::Worker{.works_as = "miller", .title = "miller"};
        plot(6).belongs_to = 8;
        // The beds are written by hand and not drawn, which keeps names and ages fixed for the
        // expected texts. The baker's works_at and owns must agree with the worker of plot 2 and
        // the belongs_to of plot 3 above.
        PlotEntry& house = plot(1);
        house.beds = {
            {.pos = {101, 10, 201},
             .p2 = 0,
             .bnr = 1,
             .first_name = "John",
             .middle_name = "B",
             .gender = "m",
             .generation = 2,
             .age = 40,
             .title = "baker",
             .works_at = 2,
             .workplace = 1,
             .owns = {3}},
            {.pos = {102, 10, 201},
             .p2 = 0,
             .bnr = 2,
             .first_name = "Anna",
             .middle_name = "C",
             .gender = "f",
             .generation = 2,
             .age = 38},
            {.pos = {103, 10, 201},
             .p2 = 0,
             .bnr = 3,
             .first_name = "Tom",
             .middle_name = "D",
             .gender = "m",
             .generation = 1,
             .age = 12},
            {.pos = {104, 10, 201},
             .p2 = 0,
             .bnr = 4,
             .first_name = "Ada",
             .middle_name = "E",
             .gender = "f",
             .generation = 3,
             .age = 70,
             .mob_id = "villager 4"},
        };
        // A bed with a number but no first name holds nobody, so plot 6, which belongs to this
        // house, ends up without an owner.
        plot(8).beds = {{.pos = {185, 10, 201}, .bnr = 1}};
        game.join("ann");
        game.join("bob");
        // Only bob gets the privilege, so the same page can be checked with and without its
        // teleport button by changing the player.
        game->privileges.set("bob", "teleport", true);
    }

    Page house(int plot_nr, std::string_view player = "ann") {
        return Page(inhabitants.print_house_info(plots(), plot_nr, "100:200", player));
    }
    Page person(int plot_nr, int bed_nr, std::string_view player = "ann") {
        return Page(inhabitants.print_mob_info(plots(), plot_nr, "100:200", bed_nr, player));
    }
};

TEST(HouseForm, ListsWhoLivesInAHouseAndAsksForThemToBeSpawned) {
    Street street;
    std::vector<int> spawned;
    // Has to be set before the page is printed, since printing is what asks for the people to be
    // spawned, once for each bed in the order of the beds. The empty Value returned doesn't keep
    // anybody off the list.
    street.inhabitants.spawn_one_mob = [&](const SpawnRequest& request) {
        spawned.push_back(request.bed_nr);
        return Value();
    };
    const Page page = street.house(1);
    EXPECT_THAT(spawned, ElementsAre(1, 2, 3, 4));
    EXPECT_THAT(
        page.labels(),
        ElementsAre("Location: (100,10,200)", "Plot Nr. 1 [house]  at road nr. 1 is inhabitated by 4 people:",
                    "The family also owns the plot(s) Nr. 3 (shed).", "Entrances: (100,10,202) "));
    // Bed 1 is the worker, and the other three are described by their tie to him. The place of
    // work is added only to the one who has one.
    EXPECT_THAT(page.cells("tarrowfold:formspec_list_inhabitants"),
                ElementsAre("1. John B., age 40, the baker who works at the bakery on plot 2",
                            "2. Anna C., age 38, the baker's wife", "3. Tom D., age 12, the baker's son",
                            "4. Ada E., age 70, the baker's mother"));
    // The form carries village and plot in fields of its own, next to the text that is shown.
    EXPECT_EQ(page.field("village_id"), "100:200");
    EXPECT_EQ(page.field("plot_nr"), "1");
    EXPECT_FALSE(page.has("prev")) << "plot 1";
    EXPECT_TRUE(page.has("next"));
    EXPECT_TRUE(page.has("back_to_plotlist"));
    EXPECT_TRUE(page.has("quit"));
    EXPECT_FALSE(page.has("teleport_to")) << "ann may not teleport";

    // The last plot seen by bob turns around the three checks made above for the first plot and
    // ann: no next, but prev and teleport.
    const Page visit = street.house(8, "bob");
    EXPECT_FALSE(visit.has("next")) << "the last plot";
    EXPECT_TRUE(visit.has("prev"));
    EXPECT_TRUE(visit.has("teleport_to"));
    // The plots stand 12 nodes apart along x: plot 1 has its spot at x 99, so plot 8 has it at 99
    // + 7 * 12 = 183.
    EXPECT_EQ(visit.field("pos2str"), "(183,11,207)") << "in front of the plot, where its marker stands";
}

TEST(HouseForm, SaysWhatAPlotWithoutBedsIsForAndWhoWorksOrOwnsIt) {
    Street street;
    struct Case {
        int plot;
        std::string status;
        std::string row;
    };
    // One plot for each thing a plot without beds can be. The mill and the wagon are the broken
    // links: a worker without a home and an owner's house with nobody in it both give a warning
    // and the row for nobody.
    for (const auto& [plot, status, row] : {
             Case{2, "Plot Nr. 2 [bakery]  at road nr. 1 provides work:",
                  "John B., age 40, the baker who lives at the house on plot 1, works here"},
             Case{3, "Plot Nr. 3 [shed]  at road nr. 1 belongs to:",
                  "John B., age 40, the baker owns this plot"},
             Case{4, "Plot Nr. 4 [road]  at road nr. 1 is a road.",
                  "- nobody lives or works here permanently -"},
             Case{5, "Plot Nr. 5 [mill]  at road nr. 1 WARNING: NO WORKER assigned to this plot.",
                  "- nobody lives or works here permanently -"},
             Case{6, "Plot Nr. 6 [wagon]  at road nr. 1 WARNING: NO ONE owns this plot.",
                  "- nobody lives or works here permanently -"},
             Case{7, "Plot Nr. 7 [well]  at road nr. 1 provides neither work nor housing.",
                  "- nobody lives or works here permanently -"},
         }) {
        const Page page = street.house(plot);
        EXPECT_THAT(page.labels(), Contains(status)) << plot;
        EXPECT_THAT(page.cells("tarrowfold:formspec_list_inhabitants"), ElementsAre(row)) << plot;
    }
    // The street has eight plots; a number past the last gives a page that says so.
    EXPECT_THAT(Page(street.inhabitants.print_house_info(street.plots(), 9, "100:200", "ann")).labels(),
                Contains("Plot Nr. 9 does not exist."));
}

TEST(InhabitantForm, ShowsAPersonWithFamilyBedAndWork) {
    Street street;
    const Page father = street.person(1, 1);
    EXPECT_THAT(father.labels(), Contains("Information about inhabitant nr. 1: John B. (baker):"));
    // ElementsAre fixes the order of the rows as well as their text. The family is found by
    // generation and gender among the beds of the house: the woman of generation 3 is his mother,
    // and with no man of that generation the father is unknown. [1/4] is the first of four beds
    // and [1/1] the single workplace of the bakery.
    EXPECT_THAT(father.rows("tarrowfold:formspec_list_one_mob"),
                ElementsAre("First name: John", "Middle initial: B.", "Gender: male", "Age: 40",
                            "Generation: adult", "Father: - unkown -", "Mother: Ada E.", "Father of: Tom D.",
                            "Husband of: Anna C.", "Lives in: house on plot 1 at (99,11,207)",
                            "Sleeps in bed at: (101,10,201), 0 [1/4]", "Gets up from bed to: (101,10,202)",
                            "Has a spawner at: (99,11,206)", "Preferred workplace: (113,10,204) [1/1]",
                            "Profession: baker", " (the only one in this village)",
                            "Works at: bakery on plot 2 at (111,11,207)", "Is owner of: Nr. 3 (shed)."));
    EXPECT_FALSE(father.has("prev"));
    EXPECT_TRUE(father.has("next"));
    EXPECT_TRUE(father.has("back_to_houselist"));
    EXPECT_EQ(father.field("bed_nr"), "1");

    // IsSupersetOf asks only that these rows are there, in whatever order and among others.
    // Without a title and a place of work both rows stay, with a dash for the content.
    EXPECT_THAT(street.person(1, 2).rows("tarrowfold:formspec_list_one_mob"),
                testing::IsSupersetOf(
                    {"Mother of: Tom D.", "Wife of: John B.", "Profession: - none -", "Works at: -"}));
    EXPECT_THAT(street.person(1, 3).rows("tarrowfold:formspec_list_one_mob"),
                testing::IsSupersetOf({"Generation: child", "Father: John B.", "Mother: Anna C.",
                                       "Grandfather: - unkown -", "Grandmother: Ada E."}));
    // Ada looks at the family from the other end: the man of generation 2 is her son and the child
    // of generation 1 her grandchild. Her husband's row stays, although no man of generation 3
    // lives here. She is the only one given a mob_id, which adds a row.
    const Page grandmother = street.person(1, 4, "bob");
    EXPECT_THAT(grandmother.rows("tarrowfold:formspec_list_one_mob"),
                testing::IsSupersetOf({"Generation: senior", "Mother of: John B.", "Grandmother of: Tom D.",
                                       "Wife of: - unkown -", "mob_id: villager 4"}));
    EXPECT_TRUE(grandmother.has("prev"));
    EXPECT_FALSE(grandmother.has("next")) << "the last bed";
    EXPECT_TRUE(grandmother.has("teleport_to"));
}

TEST(InhabitantForm, TellsGuestsAndTheManyOfAKindFromTheOnlyOne) {
    Street street;
    std::vector<Bed>& beds = street.plot(1).beds;
    // Tom keeps generation 1, which would make him the baker's son; the title alone has to take
    // the family rows away.
    beds[2].title = "guest";
    beds[3].title = "soldier";
    beds[3].uniq = 99;
    // As a man of generation 2 the soldier would pass for Anna's husband by these two values, so
    // the check below shows that his title or bed rules it out.
    beds[3].gender = "m";
    beds[3].generation = 2;
    EXPECT_THAT(street.person(1, 3).rows("tarrowfold:formspec_list_one_mob"),
                testing::AllOf(Contains("Profession: guest"), Contains(" (just visiting)"),
                               testing::Not(Contains(HasSubstr("Father")))));
    const std::vector<std::string> soldier = street.person(1, 4).rows("tarrowfold:formspec_list_one_mob");
    // Also shows that the table was found: with no rows at all, the loop below would check
    // nothing.
    EXPECT_THAT(soldier, Contains(" (one amongst several in this village)"));
    for (const std::string& row : soldier) {
        EXPECT_THAT(row, testing::Not(testing::AnyOf(HasSubstr("Husband"), HasSubstr("Wife"))))
            << "a soldier in bed 4 has no spouse row";
    }
    // Plot 12 lies past the eight of the street and is still listed, with "-?-" for its type. The
    // order is that of the numbers passed in.
    EXPECT_EQ(street.inhabitants.print_plot_list(street.plots(), {3, 4, 12}),
              "Nr. 3 (shed), Nr. 4 (road), Nr. 12 (-?-)");
    EXPECT_EQ(street.inhabitants.print_plot_list(street.plots(), {}), "");
}

TEST(InhabitantForm, KeepsATextWithCommasInOneCell) {
    Street street;
    // Commas part the cells of a table, so unescaped they would spread this name over several
    // cells, and rows() would then pair labels with the wrong values.
    street.plot(1).beds[0].last_name = "Smith, [of York]; the younger";
    EXPECT_THAT(street.person(1, 1).rows("tarrowfold:formspec_list_one_mob"),
                Contains("last_name: Smith, [of York]; the younger"));
}

}  // namespace
}  // namespace tessalune::tarrowfold
