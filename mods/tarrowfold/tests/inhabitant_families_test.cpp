// Who sleeps in the beds of one building: the names and texts that tell them, one new person drawn, and the
// families, guests, servants, lumberjacks and soldiers that fill a building's beds.
#include "mods/tarrowfold/tests/people_fixture.h"

namespace tessalune::tarrowfold {
namespace {

using testing::ElementsAre;

// Fixes the middle initial "B" and age 30, so the expected texts differ only by what a case passes
// in. Without uniq a title reads as the only one of its kind, "the baker"; with uniq 2 it becomes
// "a coppersmith".
Bed person(std::string first, std::string gender, int generation, std::string title = "",
           std::optional<int> uniq = {}) {
    return {.first_name = std::move(first),
            .middle_name = "B",
            .gender = std::move(gender),
            .generation = generation,
            .age = 30,
            .title = std::move(title),
            .uniq = uniq};
}

// Somebody's own title comes before the family tie, so Bob of generation 2 is "a soldier" and not
// a relative of the baker. Without a title the role comes from generation and gender and is tied
// to the worker.
TEST(InhabitantNames, TellWhoSomebodyIsAsSeenFromTheJobOfTheHousehold) {
    const Bed baker = person("John", "m", 2, "baker");
    const Bed coppersmith = person("Hugh", "m", 2, "coppersmith", 2);
    const Bed innkeeper = person("Paul", "m", 2, "innkeeper");
    const Bed jobless = person("Ian", "m", 2);
    struct Case {
        Bed who;
        // The worker is pointed to while `who` is a copy, so the baker's own case passes two
        // separate objects with equal contents. The expected text can't rest on both pointers
        // being the same.
        const Bed* worker;
        std::string text;
    };
    for (const auto& [who, worker, text] : {
             Case{baker, &baker, "John B., age 30, the baker"},
             Case{coppersmith, &coppersmith, "Hugh B., age 30, a coppersmith"},
             Case{person("Anna", "f", 2), &baker, "Anna B., age 30, the baker's wife"},
             Case{person("Anna", "f", 2), &coppersmith, "Anna B., age 30, coppersmith Hugh's wife"},
             Case{person("Tom", "m", 1), &baker, "Tom B., age 30, the baker's son"},
             Case{person("Ada", "f", 3), &baker, "Ada B., age 30, the baker's mother"},
             Case{person("Bob", "m", 2, "soldier"), &baker, "Bob B., age 30, a soldier"},
             Case{person("Ida", "f", 2, "housemaid"), &baker, "Ida B., age 30, a housemaid"},
             Case{person("Eva", "f", 1, "guest"), &innkeeper,
                  "Eva B., age 30, a guest staying at innkeeper Paul's house"},
             Case{jobless, &jobless, "Ian B., age 30 (worker)"},
             Case{person("Ian", "m", 2), nullptr, "Ian B., age 30 (worker)"},
         }) {
        EXPECT_EQ(Inhabitants::mob_get_full_name(&who, worker), text);
    }

    // A bed without a first name counts as nobody: it gives the same text as a null pointer, even
    // with a worker to relate it to.
    Bed unnamed = person("", "m", 2);
    EXPECT_EQ(Inhabitants::mob_get_full_name(&unnamed, &baker), "- unkown -");
    EXPECT_EQ(Inhabitants::mob_get_full_name(nullptr), "- unkown -");
    EXPECT_EQ(Inhabitants::mob_get_short_name(nullptr), "- unkown -");
    Bed named = person("Mary", "f", 9);
    named.age = 0;
    named.last_name = "Smith";
    EXPECT_EQ(Inhabitants::mob_get_short_name(&named), "Mary B. Smith");
    EXPECT_EQ(Inhabitants::mob_get_full_name(&named), "Mary B. Smith (unkown)")
        << "no age without a generation";
}

// Generation 2 is the working couple, 1 their children and 3 the grandparents, all as seen from
// the worker. Generation 0 or a gender other than "m" and "f" leads to the fallback text.
TEST(InhabitantNames, FamilyRolesGoByGenerationAndGender) {
    const std::pair<Bed, std::string> roles[] = {
        {person("a", "m", 2), "worker"}, {person("a", "f", 2), "wife"},   {person("a", "m", 3), "father"},
        {person("a", "f", 3), "mother"}, {person("a", "m", 1), "son"},    {person("a", "f", 1), "daughter"},
        {person("a", "m", 0), "unkown"}, {person("a", "x", 2), "unkown"},
    };
    for (const auto& [bed, role] : roles) {
        EXPECT_EQ(Inhabitants::get_family_function_str(bed), role) << bed.gender << bed.generation;
    }
}

TEST(NewInhabitant, IsDrawnFromTheListLessTheNamesTaken) {
    People people;
    // A name listed twice comes up twice as often.
    const auto distinct = [](const std::vector<std::string>& names) {
        return NameSet(names.begin(), names.end()).size();
    };
    // The full and the distinct counts differ by one for men and by two for women, which are the
    // repeated entries. A change to a list has to be carried over to both of its numbers.
    EXPECT_EQ(people.inhabitants.names_male.size(), 69);
    EXPECT_EQ(distinct(people.inhabitants.names_male), 68);
    EXPECT_EQ(people.inhabitants.names_female.size(), 76);
    EXPECT_EQ(distinct(people.inhabitants.names_female), 74);

    VillageRecord& village = people.village({});
    // Only "Wren" is left free, so the draw has one possible outcome whatever the state of the
    // random numbers.
    NameSet all_but_one(people.inhabitants.names_female.begin(), people.inhabitants.names_female.end());
    all_but_one.erase("Wren");
    Bed bed;
    people.inhabitants.get_new_inhabitant(bed, "f", 2, all_but_one, {}, village);
    EXPECT_EQ(bed.first_name, "Wren");
    EXPECT_EQ(bed.gender, "f");
    EXPECT_EQ(bed.middle_name.size(), 1);
    EXPECT_TRUE(bed.middle_name[0] >= 'A' && bed.middle_name[0] <= 'Z');

    // An occupied bed is left as it is: asking for a male of generation 1 changes neither name,
    // gender, generation nor age, so a repeated call can't replace a person.
    const Bed before = bed;
    people.inhabitants.get_new_inhabitant(bed, "m", 1, {}, {}, village);
    EXPECT_EQ(bed, before) << "somebody sleeps here already";

    // Names taken are avoided only as long as others are left. With the whole list taken a name
    // must still come out, since a bed without a first name counts as nobody.
    all_but_one.insert("Wren");
    Bed crowded;
    people.inhabitants.get_new_inhabitant(crowded, "f", 2, all_but_one, {}, village);
    EXPECT_FALSE(crowded.first_name.empty()) << "with every name taken, one comes up twice";

    // A package's own list, asked with what the drawing knows.
    std::string asked;
    // The hook's list takes the place of the built-in names. The least age is optional in the
    // request, and a missing one would be written as 0 here.
    people.inhabitants.get_names_list_full = [&](const NameRequest& request) {
        asked = fmt::format("{} {} {} {}", request.gender, request.generation, request.min_age.value_or(0),
                            request.village.id());
        return std::vector<std::string>{"Zebedee"};
    };
    Bed local;
    people.inhabitants.get_new_inhabitant(local, "m", 3, {}, 40, village);
    EXPECT_EQ(local.first_name, "Zebedee");
    EXPECT_EQ(asked, "m 3 40 100:200");
}

TEST(NewInhabitant, HasTheAgeOfItsGenerationOrAboveTheLeastAgeGiven) {
    People people;
    VillageRecord& village = people.village({});
    struct Range {
        int generation;
        std::optional<int> min_age;
        int low, high;
    };
    // Both the lowest and the highest age must turn up. A least age of 60 turns the range of 49 to
    // 98 into 61 to 72, so the age given is itself left out.
    for (const auto& [generation, min_age, low, high] :
         {Range{1, {}, 1, 18}, Range{2, {}, 19, 48}, Range{3, {}, 49, 98}, Range{3, 60, 61, 72}}) {
        std::set<int> ages;
        // Draws must far outnumber the ages. The widest range, 49 to 98, has 50 of them; if they
        // are equally likely, 400 draws miss a given end with a chance of 0.98 to the power of
        // 400, about 0.0003.
        for (int draw = 0; draw < 400; ++draw) {
            Bed bed;
            people.inhabitants.get_new_inhabitant(bed, "r", generation, {}, min_age, village);
            ages.insert(bed.age);
            EXPECT_EQ(bed.generation, generation);
        }
        EXPECT_EQ(*ages.begin(), low) << generation;
        EXPECT_EQ(*ages.rbegin(), high) << generation;
    }
    // Generation 0 has no range of ages, so the age stays 0, yet the person still gets a name.
    Bed ageless;
    people.inhabitants.get_new_inhabitant(ageless, "r", 0, {}, {}, village);
    EXPECT_EQ(ageless.age, 0);
    EXPECT_FALSE(ageless.first_name.empty());
}

// The title must match exactly: with the default "" guests, servants and soldiers are left out.
int count(const std::vector<Bed>& beds, int generation, std::string_view gender,
          std::string_view title = "") {
    return static_cast<int>(std::ranges::count_if(beds, [&](const Bed& bed) {
        return bed.generation == generation && bed.gender == gender && bed.title == title;
    }));
}

/// What every family house holds, whatever was drawn.
void expect_a_sound_family(const std::vector<Bed>& beds, int guest_limit = 99) {
    // On an empty list this leaves only the helper, before beds[0] is read; the calling test goes
    // on.
    ASSERT_FALSE(beds.empty());
    const Bed& father = beds[0];
    EXPECT_EQ(father.gender, "m");
    EXPECT_EQ(father.generation, 2);
    NameSet household;
    for (std::size_t index = 0; index < beds.size(); ++index) {
        const Bed& bed = beds[index];
        const int number = static_cast<int>(index) + 1;
        EXPECT_EQ(bed.bnr, number);
        EXPECT_FALSE(bed.first_name.empty()) << number;
        // The name in bed 1 is not put into the set, so a son may be called like his father. Beds
        // 2 and up must all differ, guests and servants included.
        if (number >= 2) {
            EXPECT_TRUE(household.insert(bed.first_name).second)
                << "a name twice in one family: " << bed.first_name;
        }
        if (number == 2) {
            EXPECT_EQ(bed.gender, "f");
            EXPECT_EQ(bed.generation, 2);
            EXPECT_TRUE(bed.title.empty());
        }
        // Past guest_limit the beds are not the family's and these rules stop. Grandparents may
        // lie no further than bed 7, so in a house of nine, beds 8 and 9 hold children.
        if (number >= 3 && number <= guest_limit) {
            EXPECT_TRUE(bed.generation == 1 || (bed.generation == 3 && number <= 7)) << number;
            EXPECT_TRUE(bed.title.empty());
        }
        // The empty title keeps out guests who happen to be of generation 1. A father of 30 can
        // have children of up to 12, and a mother of 25 lowers that to 7.
        if (bed.generation == 1 && bed.title.empty()) {
            EXPECT_LE(bed.age + 18, father.age) << "a father is 18 years older than his children";
            if (beds.size() > 1) {
                EXPECT_LE(bed.age + 18, beds[1].age) << "and so is the mother";
            }
        }
        if (bed.generation == 3 && number <= guest_limit) {
            // A father of 40 asks for grandparents of at least 58, which narrows the 49 to 98 that
            // their generation has by itself.
            EXPECT_GE(bed.age, father.age + 18) << "and grandparents than the father";
        }
    }
    // Cuts off the beds that are not the family's before grandparents are counted; std::min keeps
    // the end inside the list when the house has fewer beds than the limit.
    const std::vector<Bed> family(beds.begin(),
                                  beds.begin() + std::min<std::size_t>(beds.size(), guest_limit));
    EXPECT_LE(count(family, 3, "m"), 1);
    EXPECT_LE(count(family, 3, "f"), 1);
}

TEST(FillingBeds, GivesAHouseAFamilyOfUpToThreeGenerations) {
    People people;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        people.random = Random(seed);
        // The number of beds serves as the building's number too, so the village list below reads
        // as bed counts: plot 3 is the house of five.
        for (const int beds : {1, 2, 5, 9}) {
            people.add_building(beds, "house", beds);
        }
        people.village({1, 2, 5, 9});
        for (int plot = 1; plot <= 4; ++plot) {
            people.inhabitants.assign_mobs_to_beds(people.plot(plot), plot, people.plots(),
                                                   people.villages.begin()->second);
            expect_a_sound_family(people.plot(plot).beds);
        }
        ASSERT_EQ(people.plot(1).beds.size(), 1) << "a house of one bed has only the worker";
        EXPECT_EQ(people.plot(2).beds[1].gender, "f");
        // Whoever is neither parent nor grandparent must be a child: with both grandparents 9 - 2
        // - 2 = 5 children, with none 7.
        EXPECT_EQ(count(people.plot(4).beds, 1, "m") + count(people.plot(4).beds, 1, "f"),
                  9 - 2 - count(people.plot(4).beds, 3, "m") - count(people.plot(4).beds, 3, "f"))
            << "beds above 7 hold children";
    }
}

TEST(FillingBeds, PutsGuestsAndServantsAboveTheGuestLimit) {
    People people;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        people.random = Random(seed);
        // With -2 the couple keeps beds 1 and 2, and beds 3 to 6 go to guests here and to servants
        // in the chateau below.
        people.add_building(1, "inn", 6, 0, -2);
        people.add_building(2, "chateau", 6, 6, -2);
        people.village({1, 2});
        // The worker's home is the plot of the work itself, so the landlord gets bed 1 there. This
        // has to be set before the beds are filled, because the filling reads it.
        people.plot(2).worker =
            village_records::Worker{.works_as = "landlord", .title = "landlord", .lives_at = 2};
        for (int plot = 1; plot <= 2; ++plot) {
            people.inhabitants.assign_mobs_to_beds(people.plot(plot), plot, people.plots(),
                                                   people.villages.begin()->second);
            expect_a_sound_family(people.plot(plot).beds, 2);
        }
        const std::vector<Bed>& inn = people.plot(1).beds;
        for (int number = 3; number <= 6; ++number) {
            EXPECT_EQ(inn[number - 1].title, "guest");
            EXPECT_FALSE(inn[number - 1].works_at);
        }

        const std::vector<Bed>& chateau = people.plot(2).beds;
        EXPECT_EQ(chateau[0].title, "landlord");
        EXPECT_EQ(chateau[0].works_at, 2);
        EXPECT_EQ(chateau[0].workplace, 1) << "the owner works at home";
        for (int number = 3; number <= 6; ++number) {
            const Bed& servant = chateau[number - 1];
            EXPECT_EQ(servant.title, servant.gender == "m" ? "servant" : "housemaid");
            EXPECT_EQ(servant.generation, 2);
            EXPECT_EQ(servant.works_at, 2);
            // 99 stands for one of many; the inhabitant page turns it into "one amongst several in
            // this village".
            EXPECT_EQ(servant.uniq, 99);
            // The owner holds workplace 1 of this plot, so the servants count on from there: bed 3
            // gets 2 and bed 6 gets 5.
            EXPECT_EQ(servant.workplace, number - 1) << "workplaces 2, 3 and on";
        }
    }
}

TEST(FillingBeds, FillsLumberjacksCampsAndCastlesWithMenAtWork) {
    People people;
    people.add_building(1, "lumberjack", 3, 3);
    people.add_building(2, "castle", 4, 4);
    people.add_building(3, "sawmill", 0, 1);
    people.add_building(4, "shed", 0);
    people.village({1, 2, 3, 4});
    // The sawmill owner lives in the camp, so he takes its first bed with his own title and the
    // workplace of plot 3. That leaves beds 2 and 3 to lumberjacks.
    people.plot(3).worker =
        village_records::Worker{.works_as = "sawmill owner", .title = "sawmill owner", .lives_at = 1};
    // The shed belongs to the camp as a whole, so all three beds list plot 4 in `owns`, not just
    // the first.
    people.plot(4).belongs_to = 1;
    // The guard is given the castle as his home, yet no bed takes his title: all four go to
    // soldiers.
    people.plot(2).worker = village_records::Worker{.works_as = "guard", .title = "guard", .lives_at = 2};
    for (int plot = 1; plot <= 2; ++plot) {
        people.inhabitants.assign_mobs_to_beds(people.plot(plot), plot, people.plots(),
                                               people.villages.begin()->second);
    }

    const std::vector<Bed>& camp = people.plot(1).beds;
    ASSERT_EQ(camp.size(), 3);
    EXPECT_EQ(camp[0].title, "sawmill owner");
    EXPECT_EQ(camp[0].works_at, 3);
    EXPECT_EQ(camp[0].workplace, 1);
    NameSet names;
    for (int number = 1; number <= 3; ++number) {
        const Bed& lumberjack = camp[number - 1];
        EXPECT_EQ(lumberjack.gender, "m");
        EXPECT_EQ(lumberjack.generation, 2);
        EXPECT_THAT(lumberjack.owns, ElementsAre(4)) << "every lumberjack of the house";
        names.insert(lumberjack.first_name);
        if (number > 1) {
            EXPECT_EQ(lumberjack.title, "lumberjack");
            EXPECT_EQ(lumberjack.works_at, 1);
            EXPECT_EQ(lumberjack.uniq, 99);
            // Bed 1 works on plot 3, so the camp's own workplaces start at 1 with bed 2, and bed 3
            // gets 2. In the castle nobody works elsewhere, and the numbers of bed and workplace
            // agree.
            EXPECT_EQ(lumberjack.workplace, number - 1) << "the sawmill's worker took none of the camp's";
        }
    }
    EXPECT_EQ(names.size(), 3);

    const std::vector<Bed>& castle = people.plot(2).beds;
    ASSERT_EQ(castle.size(), 4);
    for (int number = 1; number <= 4; ++number) {
        EXPECT_EQ(castle[number - 1].title, "soldier") << "the castle's own work goes to nobody";
        EXPECT_EQ(castle[number - 1].workplace, number);
        EXPECT_TRUE(castle[number - 1].owns.empty());
    }
}

TEST(FillingBeds, TakesTheBuildingsBedsToThePlotAndStopsAtTheFirstWithoutAWayOut) {
    People people;
    Building& house = people.add_building(1, "house", 4);
    // Filling ends at the third bed and doesn't skip it, so the fourth stays unused as well and
    // two of the four remain.
    house.bed_list[2].reset();
    people.add_building(2, "house", 0);
    people.add_building(3, "", 2);
    people.village({1, 2, 3, PlotEntry::road});
    // Each plot starts with an old bed of typ 5, so that a list that was replaced can be told from
    // one that was left alone.
    for (PlotEntry& plot : people.plots()) {
        plot.beds = {{.pos = {1, 2, 3}, .typ = 5}};
    }
    PlotEntry& turned = people.plot(1);
    turned.brotate = 1;
    for (int plot = 1; plot <= 4; ++plot) {
        people.inhabitants.assign_mobs_to_beds(people.plot(plot), plot, people.plots(),
                                               people.villages.begin()->second);
    }
    ASSERT_EQ(turned.beds.size(), 2);
    // Building (2, 1, 2) turned a quarter: x from its z, z back from the far side by its x.
    EXPECT_EQ(turned.beds[0].pos, (Pos{101, 10, 206}));
    // The second bed lies one node further along the building's x, which the quarter turn makes
    // one node less in z: 206 becomes 205.
    EXPECT_EQ(turned.beds[1].pos, (Pos{101, 10, 205}));
    EXPECT_FALSE(turned.beds[0].typ);
    for (int plot = 2; plot <= 4; ++plot) {
        EXPECT_THAT(people.plot(plot).beds, ElementsAre(Bed{.pos = {1, 2, 3}, .typ = 5}))
            << "no beds, no type, or a road: the plot keeps what it had";
    }
}

TEST(FillingBeds, KeepsTheNamesOfOneTradeApart) {
    People people;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        people.random = Random(seed);
        people.add_building(1, "forge", 0);
        people.add_building(2, "house", 2);
        people.village({1, 1, 2, 2});
        // Men have just two names to draw from. Two smiths drawing freely would often share one,
        // which 30 seeds would bring out.
        people.inhabitants.get_names_list_full = [](const NameRequest& request) {
            return std::vector<std::string>{request.gender == "m" ? "Adam" : "Eve", "Abel"};
        };
        for (const int forge : {1, 2}) {
            // The smith of forge 1 lives on plot 3 and that of forge 2 on plot 4. The same title
            // puts both in one trade.
            people.plot(forge).worker = village_records::Worker{
                .works_as = "smith", .title = "coppersmith", .lives_at = forge + 2, .uniq = 2};
        }
        // Plot 3 is filled first, so its smith's name is already there to be avoided when plot 4
        // is drawn.
        for (int plot = 3; plot <= 4; ++plot) {
            people.inhabitants.assign_mobs_to_beds(people.plot(plot), plot, people.plots(),
                                                   people.villages.begin()->second);
        }
        EXPECT_NE(people.plot(3).beds[0].first_name, people.plot(4).beds[0].first_name);
        EXPECT_EQ(people.plot(4).beds[0].works_at, 2);
        EXPECT_EQ(people.plot(4).beds[0].uniq, 2);
    }
}

}  // namespace
}  // namespace tessalune::tarrowfold
