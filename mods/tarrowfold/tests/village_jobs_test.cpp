// Jobs across a village, the planning run, the labels on beds and workplace markers, and the spawn hook.
#include "engine/server/server.h"
#include "mods/tarrowfold/tarrowfold.h"
#include "mods/tarrowfold/tests/people_fixture.h"

namespace tessalune::tarrowfold {
namespace {

using testing::ElementsAre;

// Both a plot without a worker and a worker without a home come out as nullopt, so a test that
// must tell the two apart checks `worker` first.
std::optional<int> lives_at(const PlotEntry& plot) {
    return plot.worker ? plot.worker->lives_at : std::nullopt;
}

// Plots count from 1 in the order of the list given to `village`. The forge is plot 1 and has no
// bed, so its smith has to come from plot 2, the house with three beds. The two plots then point
// at each other: the forge's worker lives at 2, and bed 1 of the house works at 1.
TEST(VillageJobs, AWorkshopWithoutBedsTakesItsWorkerFromAHouse) {
    People people;
    people.add_building(1, "forge", 0, 1);
    people.add_building(2, "house", 3);
    people.village({1, 2});
    people.inhabitants.assign_mobs(people.villages.begin()->second, "100:200");

    // An ASSERT, because the lines below dereference the worker and must not run without one.
    ASSERT_TRUE(people.plot(1).worker);
    EXPECT_EQ(people.plot(1).worker->works_as, "smith");
    EXPECT_THAT(people.plot(1).worker->title,
                testing::AnyOf("blacksmith", "coppersmith", "tinsmith", "goldsmith"));
    EXPECT_EQ(lives_at(people.plot(1)), 2);
    EXPECT_FALSE(people.plot(2).worker) << "the house gets no trade of its own";
    const Bed& smith = people.plot(2).beds[0];
    // `works_at` is a plot number, while `workplace` is the number of a marker inside that plot.
    // Both count from 1, and here both happen to be 1.
    EXPECT_EQ(smith.works_at, 1);
    EXPECT_EQ(smith.workplace, 1);
    EXPECT_EQ(smith.title, people.plot(1).worker->title);
    EXPECT_TRUE(people.villages.begin()->second.mob_data_version);
}

TEST(VillageJobs, FarmsFarmHousesLeftOverGetATradeAndFieldsGoToFarms) {
    People people;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        // The shed's home and the trades of the leftover houses may differ from seed to seed, so
        // the village is built and planned again for each of forty seeds. The expectations are
        // worded to hold whatever is drawn.
        people.random = Random(seed);
        people.add_building(1, "farm_full", 4);
        people.add_building(2, "house", 2);
        people.add_building(3, "hut", 1);
        people.add_building(4, "field", 0);
        people.add_building(5, "shed", 0);
        people.add_building(6, "mill", 0);
        people.add_building(7, "inn", 4, 1, -2);
        people.add_building(8, "well", 0);
        // These are building types, not plot numbers. Type 4 stands twice, so from plot 5 on the
        // two differ: plot 5 is the second field, plot 6 the shed (type 5), plot 7 the inn, plot 8
        // the well and plot 9 the road. No plot uses type 6, the mill, so no miller takes anyone
        // away from the homes here.
        people.village({1, 2, 3, 4, 4, 5, 7, 8, PlotEntry::road});
        people.inhabitants.assign_jobs_to_houses(people.plots());

        EXPECT_EQ(people.plot(4).belongs_to, 1) << "a field belongs to the full farm";
        EXPECT_EQ(people.plot(5).belongs_to, 1);
        EXPECT_THAT(*people.plot(6).belongs_to, testing::AnyOf(1, 2, 3, 7)) << "a shed to any home";
        EXPECT_EQ(lives_at(people.plot(1)), 1);
        EXPECT_EQ(people.plot(1).worker->title, "farmer");
        EXPECT_EQ(people.plot(7).worker->title, "innkeeper");
        EXPECT_EQ(lives_at(people.plot(7)), 7);
        // Plots 2 and 3, the house and the hut, are left once farm and inn have their people. A
        // trade drawn from `random_jobs` serves as both `works_as` and `title`, unlike a smith,
        // whose title is finer than his trade.
        for (const int home : {2, 3}) {
            const auto& worker = people.plot(home).worker;
            ASSERT_TRUE(worker);
            EXPECT_EQ(worker->works_as, worker->title);
            EXPECT_TRUE(std::ranges::count(random_jobs(), worker->title)) << worker->title;
        }
        // The second field, the shed, the well and the road have no beds and offer no work, so
        // they stay without a worker.
        for (const int plot : {4, 6, 8, 9}) {
            EXPECT_FALSE(people.plot(plot).worker) << plot;
        }
        EXPECT_FALSE(people.plot(8).belongs_to);
    }
}

// The farm is the only home, so the mill must take its worker from there. The farm loses its own
// worker entry by that, yet remains a farm for the field, which still belongs to plot 1.
TEST(VillageJobs, AFarmerWhoWorksAtTheMillFarmsNoMore) {
    People people;
    people.add_building(1, "farm_full", 4);
    people.add_building(2, "mill", 0);
    people.add_building(3, "field", 0);
    people.village({1, 2, 3});
    people.inhabitants.assign_jobs_to_houses(people.plots());
    EXPECT_EQ(people.plot(2).worker->title, "miller");
    EXPECT_EQ(lives_at(people.plot(2)), 1);
    EXPECT_FALSE(people.plot(1).worker);
    EXPECT_EQ(people.plot(3).belongs_to, 1);

    // With no house left, a second mill has nobody; a field goes to a house where there is no farm.
    People village;
    village.add_building(1, "house", 2);
    village.add_building(2, "mill", 0);
    village.add_building(3, "field", 0);
    // Plot 1 is the house, plots 2 and 3 are the mills and plot 4 is the field.
    village.village({1, 2, 2, 3});
    village.inhabitants.assign_jobs_to_houses(village.plots());
    EXPECT_EQ(lives_at(village.plot(2)), 1);
    // The second mill does have a worker entry with a title; only the home is missing. The entry
    // is checked directly because `lives_at` would give nullopt for a missing worker as well.
    ASSERT_TRUE(village.plot(3).worker);
    EXPECT_FALSE(village.plot(3).worker->lives_at);
    EXPECT_EQ(village.plot(4).belongs_to, 1);
    // The miller without a home counts too, which makes two who share the title.
    EXPECT_EQ(village.plot(2).worker->uniq, 2) << "two millers";
}

TEST(VillageJobs, CountWorkersWhoShareATitle) {
    People people;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        people.random = Random(seed);
        // Each forge has a bed of its own, so all three plots get a smith and the titles may or
        // may not coincide.
        people.add_building(1, "forge", 1);
        people.village({1, 1, 1});
        people.inhabitants.assign_jobs_to_houses(people.plots());
        for (const PlotEntry& plot : people.plots()) {
            const auto same = std::ranges::count_if(people.plots(), [&](const PlotEntry& other) {
                return other.worker->title == plot.worker->title;
            });
            // The count includes the plot itself, so 1 means that nobody shares the title, and
            // `uniq` stays empty. With two blacksmiths and a tinsmith, the blacksmiths carry 2 and
            // the tinsmith nothing.
            EXPECT_EQ(plot.worker->uniq, same > 1 ? std::optional<int>(same) : std::nullopt);
        }
    }
}

TEST(VillagePlanning, PlansOnceUnlessForced) {
    People people;
    people.add_building(1, "house", 3);
    people.village({1, PlotEntry::road, 1});
    VillageRecord& village = people.villages.begin()->second;
    // A figure put in by hand before planning; the end of the test expects a forced plan to leave
    // none.
    village.population = 6;
    people.inhabitants.assign_mobs(village, "100:200");
    // A copy, not a reference: compared with itself, the record would look unchanged whatever the
    // later calls did. The list counts from 0, so `bpos[0]` is plot 1 and `bpos[1]` the road.
    const village_records::VillagePlan planned = village.to_add_data;
    ASSERT_EQ(planned.bpos[0].beds.size(), 3);
    EXPECT_TRUE(planned.bpos[1].xdir) << "the road tree is rebuilt";

    people.inhabitants.assign_mobs(village, "100:200");
    EXPECT_EQ(village.to_add_data, planned) << "a later chunk plans nothing";

    // The mark stands for a mob that already spawned. A forced plan replaces the bed along with
    // its mark, so the difference from the first plan must come from something other than this
    // mark.
    village.to_add_data.bpos[0].beds[0].mob_id = "villager 1";
    people.inhabitants.assign_mobs(village, "100:200", true);
    EXPECT_NE(village.to_add_data, planned);
    EXPECT_EQ(village.to_add_data.bpos[0].beds.size(), 3);
    EXPECT_TRUE(village.to_add_data.bpos[0].beds[0].mob_id.is_nothing());
    EXPECT_FALSE(village.population) << "counted anew from the new beds";
}

// The house is plot 1 and the forge plot 2, planned but not yet labelled. The constructor stops
// short of `prepare_metadata`, so a test can change the plan or choose a chunk before any label is
// written.
struct Labelled : People {
    Labelled() {
        add_building(1, "house", 2);
        add_building(2, "forge", 0, 1);
        village({1, 2});
        // The loaded land holds every bed and marker position that the tests read, from x 101 to
        // 114 and z 200 to 204.
        game->world.load_area({{90, 0, 190}, {140, 30, 220}});
        inhabitants.assign_mobs(villages.begin()->second, "100:200");
    }
    const NodeMeta& meta(Pos pos) { return game->world.meta(pos); }
};

TEST(VillageLabels, NameTheSleeperOnBothHalvesOfTheBedAndTheWorkerAtWork) {
    Labelled village;
    village.inhabitants.prepare_metadata(village.villages.begin()->second, "100:200");
    const Bed& smith = village.plot(1).beds[0];
    // The first argument is the person named and the second the one who has the work. The smith is
    // both; his wife, further down, is named with him as the second.
    const std::string bed = "Bed of " + Inhabitants::mob_get_full_name(&smith, &smith);
    ASSERT_EQ(smith.pos, (Pos{101, 10, 201}));
    EXPECT_EQ(village.meta(smith.pos).get_string("infotext"), bed);
    EXPECT_EQ(village.meta(smith.pos).get_string("village_id"), "100:200");
    EXPECT_EQ(village.meta(smith.pos).get_int("plot_nr"), 1);
    EXPECT_EQ(village.meta(smith.pos).get_int("bed_nr"), 1);
    EXPECT_EQ(village.meta({101, 10, 200}).get_string("infotext"), bed) << "the foot, behind the head";
    // Only the head carries the bed's number; the foot merely repeats the text.
    EXPECT_FALSE(village.meta({101, 10, 200}).has("bed_nr"));

    const Pos workplace = {113, 10, 204};
    EXPECT_EQ(village.meta(workplace).get_string("infotext"),
              "Workplace of " + Inhabitants::mob_get_full_name(&smith, &smith));
    EXPECT_EQ(village.meta(workplace).get_string("village_id"), "100:200");
    EXPECT_EQ(village.meta(workplace).get_int("plot_nr"), 2);
    EXPECT_EQ(village.meta(workplace).get_int("workplace_nr"), 1);
    // `plot_nr` is the forge where the marker lies, while `lives_at` and `bed_nr` lead back to the
    // smith's bed in plot 1.
    EXPECT_EQ(village.meta(workplace).get_int("lives_at"), 1);
    EXPECT_EQ(village.meta(workplace).get_int("bed_nr"), 1);

    const Bed& wife = village.plot(1).beds[1];
    EXPECT_EQ(village.meta(wife.pos).get_string("infotext"),
              "Bed of " + Inhabitants::mob_get_full_name(&wife, &smith));
    EXPECT_EQ(village.meta(wife.pos).get_int("bed_nr"), 2);
}

TEST(VillageLabels, LabelOnlyWhatLiesInTheChunk) {
    Labelled village;
    // The bed inside, the smith's workplace just beyond the chunk's upper x.
    village.inhabitants.prepare_metadata(village.villages.begin()->second, "100:200",
                                         Area{{90, 0, 190}, {112, 30, 220}});
    EXPECT_TRUE(village.meta({101, 10, 201}).has("infotext"));
    EXPECT_FALSE(village.meta({113, 10, 204}).has("infotext"));

    village.inhabitants.prepare_metadata(village.villages.begin()->second, "100:200",
                                         Area{{113, 0, 190}, {140, 30, 220}});
    // The bed at x 101 lies outside this area, which starts at x 113. The marker's label therefore
    // depends on the planned data and not on the bed being in the same chunk.
    EXPECT_EQ(village.meta({113, 10, 204}).get_int("lives_at"), 1) << "the marker's own chunk labels it";

    // A bed turned by a half has its foot in front of its head.
    village.plot(1).beds[0].p2 = 2;
    // The area holds just the head at z 201 and the foot at z 202. A foot still looked for at z
    // 200 would leave z 202 without the head's text.
    village.inhabitants.prepare_metadata(village.villages.begin()->second, "100:200",
                                         Area{{101, 10, 201}, {101, 10, 202}});
    EXPECT_EQ(village.meta({101, 10, 202}).get_string("infotext"),
              village.meta({101, 10, 201}).get_string("infotext"));
}

TEST(VillageLabels, LeaveOutWorkplacesThatTheBuildingDoesNotHave) {
    Labelled village;
    Bed& smith = village.plot(1).beds[0];
    // The forge has a single marker, so workplace 2 does not exist, and for the second bed plot 7
    // lies beyond the village's two plots. Neither may end up on a marker, not even on the one
    // that is there.
    smith.workplace = 2;
    village.plot(1).beds[1].works_at = 7;
    village.plot(1).beds[1].workplace = 1;
    village.inhabitants.prepare_metadata(village.villages.begin()->second, "100:200");
    EXPECT_FALSE(village.meta({113, 10, 204}).has("infotext"));
    EXPECT_FALSE(village.meta({114, 10, 204}).has("infotext"));
}

TEST(VillageSpawning, AsksTheHookForEachInhabitantWhoseBedLiesInTheChunk) {
    Labelled village;
    EXPECT_TRUE(village.inhabitants
                    .spawn_one_mob({.bed = village.plot(1).beds[0],
                                    .village_id = "100:200",
                                    .plot_nr = 1,
                                    .bed_nr = 1,
                                    .plot = village.plot(1)})
                    .is_nothing())
        << "nothing spawns by itself";

    std::vector<std::string> asked;
    // The hook notes each request and gives a mob for bed 1 only, so that both a value and nothing
    // can be followed into `mob_id`.
    village.inhabitants.spawn_one_mob = [&](const SpawnRequest& request) {
        asked.push_back(fmt::format("{} {} {} {} {}", request.village_id, request.plot_nr, request.bed_nr,
                                    request.bed.first_name, request.plot.x));
        return request.bed_nr == 1 ? Value("villager " + request.bed.first_name) : Value();
    };
    VillageRecord& record = village.villages.begin()->second;
    // The area is one node wide, at the x of the smith's bed, so the other bed of the same house
    // is not asked about.
    village.inhabitants.part_of_village_spawned(record, {{101, 0, 190}, {101, 30, 220}});
    const Bed& smith = village.plot(1).beds[0];
    EXPECT_THAT(asked, ElementsAre(fmt::format("100:200 1 1 {} 100", smith.first_name)));
    EXPECT_EQ(smith.mob_id, Value("villager " + smith.first_name));

    asked.clear();
    village.plot(1).beds[1].mob_id = "old";
    // With no area given, both beds of the house are asked. The hook gives nothing for bed 2, and
    // that replaces the "old" put there before.
    village.inhabitants.spawn_mobs_for_one_house(village.plot(1), {}, "100:200", 1);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(village.plot(1).beds[1].mob_id.is_nothing()) << "what the hook gives is kept, nothing too";

    // The result points into the stored plan itself, so the addresses are compared.
    EXPECT_EQ(village.inhabitants.get_mob_data("100:200", 1, 1), &village.plot(1).beds[0]);
    // Each case misses in one place: a third bed in a house of two, a forge without beds, a third
    // plot in a village of two, and an unknown village.
    for (const auto& [id, plot, bed] : {std::tuple("100:200", 1, 3), std::tuple("100:200", 2, 1),
                                        std::tuple("100:200", 3, 1), std::tuple("1:1", 1, 1)}) {
        EXPECT_EQ(village.inhabitants.get_mob_data(id, plot, bed), nullptr) << id << plot << bed;
    }
}

/// The outside trader package, which the default hook hands inhabitants to.
class TraderStandIn : public Package, public MobfTrader {
public:
    explicit TraderStandIn(const Services& services) : Package(services) {}
    Value spawn_one_trader(const SpawnRequest& request) override {
        return fmt::format("trader {}/{}", request.plot_nr, request.bed_nr);
    }
};

TEST(VillageSpawning, HandsInhabitantsToTheTraderPackageWhereItIsInstalled) {
    TestWorld game({}, game_with(package_entry<TraderStandIn>("mobf_trader")));
    auto& villages = game.package<Tarrowfold>();
    // The returned reference is the stored record, so the plot and beds filled in below are what
    // the spawning sees.
    VillageRecord& village = villages.store_village({.vx = 5, .vz = 5});
    village.to_add_data.bpos = {{.x = 0, .y = 0, .z = 0, .btype = 1, .bsizex = 5, .bsizez = 5}};
    // Both beds lie inside the area passed below; only the missing first name keeps the second
    // from the trader package.
    village.to_add_data.bpos[0].beds = {{.pos = {1, 1, 1}, .first_name = "Ann"}, {.pos = {2, 1, 1}}};
    villages.inhabitants.part_of_village_spawned(village, {{0, 0, 0}, {9, 9, 9}});
    EXPECT_EQ(village.to_add_data.bpos[0].beds[0].mob_id, Value("trader 1/1"));
    EXPECT_TRUE(village.to_add_data.bpos[0].beds[1].mob_id.is_nothing()) << "nobody sleeps there";
}

}  // namespace
}  // namespace tessalune::tarrowfold
