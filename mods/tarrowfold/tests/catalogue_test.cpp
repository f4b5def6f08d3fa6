// The building catalogue, its numbers and weights, and the chooser, over a few made-up buildings.
#include <gmock/gmock.h>

#include "engine/core/files.h"
#include "mods/tarrowfold/building_chooser.h"

namespace tessalune::tarrowfold {
namespace {

using village_records::BuildingFacts;
using village_records::BuildingRecord;

/// Gives each known name a building of its size, and nothing for the others.
class StandInReader : public BuildingReader {
public:
    // Looks the size up by the row's scm, not by the file name. The notes in read and origins are
    // made only after a hit, so the two lists stay in step and a refused name leaves no trace in
    // them.
    std::optional<BuildingRecord> analyze_file(const std::string& file_name, const BuildingFacts& facts,
                                               std::optional<Pos> we_origin) override {
        const auto found = sizes.find(facts.scm);
        if (found == sizes.end()) {
            return std::nullopt;
        }
        read.push_back(file_name);
        origins.push_back(we_origin);
        BuildingRecord record;
        record.size = found->second;
        record.orients = facts.orients.value_or(std::vector<int>{});
        record.scm = facts.scm;
        return record;
    }

    // Sizes are x, y, z. The stored list names a building by x and z alone: the well of 3 by 4 by
    // 3 becomes 3x3_well.
    std::map<std::string, Pos, std::less<>> sizes = {{"house", {7, 5, 5}},
                                                     {"well", {3, 4, 3}},
                                                     {"shed", {4, 3, 4}},
                                                     {"barn", {7, 6, 12}},
                                                     {"hut", {5, 4, 5}}};
    std::vector<std::string> read;
    std::vector<std::optional<Pos>> origins;
};

/// A catalogue in a world folder of its own, which a second catalogue over the same folder finds again.
struct Shelf {
    explicit Shelf(const std::filesystem::path& folder) : folder(folder) {
        types["velm"] = {.min = 20, .max = 40, .supported = true};
        types["medieval"] = {.min = 25, .max = 60, .supported = true};
        types["single"] = {.only_single = true, .supported = true};
    }

    // The catalogue is made on the first call, not with the shelf, so a test can still add types
    // or change the reader's sizes beforehand. Later calls hand back the same one.
    BuildingCatalogue& catalogue() {
        if (!catalogue_) {
            catalogue_.emplace(CatalogueContext{folder, log, village_log, translate}, types, buildings,
                               reader);
        }
        return *catalogue_;
    }
    int number_of(std::string_view scm) {
        for (const auto& [number, building] : buildings) {
            if (building.row.scm == scm) {
                return number;
            }
        }
        return 0;
    }
    bool logged(std::string_view text) const {
        return std::ranges::any_of(lines,
                                   [&](const std::string& line) { return line.find(text) != line.npos; });
    }

    std::filesystem::path folder;
    std::vector<std::string> lines;
    Log log{[this](LogLevel, std::string_view line) { lines.emplace_back(line); }, LogLevel::info};
    VillageLog village_log{log, DEBUG_LEVEL_TIMING};
    Translator translate{"tarrowfold"};
    VillageTypeData types;
    Buildings buildings;
    StandInReader reader;
    // Declared last so that it is destroyed first, while the logs, types, buildings and reader it
    // was given are still there.
    std::optional<BuildingCatalogue> catalogue_;
};

CatalogueRow row(std::string scm, std::map<std::string, double, std::less<>> weight, std::string typ = "") {
    return {.scm = std::move(scm),
            .vxm_path = "tarrowfold/schems/",
            .weight = std::move(weight),
            .typ = std::move(typ)};
}

// Reads the saved names back in number order, the first being number 1. A missing file gives an
// empty list, so wait_for_saving has to come first, or the check may see an older state.
std::vector<std::string> stored_list(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    if (const std::optional<std::string> text = read_file(folder / buildings_list_file)) {
        const Value list = deserialize(*text).value_or(Value());
        for (const Value& item : list.items()) {
            names.push_back(item.text_or(""));
        }
    }
    return names;
}

TEST(BuildingCatalogue, NumbersBuildingsInOrderAndKeepsEachNumberWhileItsNameAndSizeStay) {
    TemporaryFolder folder;
    {
        Shelf shelf(folder.path());
        for (const char* scm : {"house", "well", "shed"}) {
            CatalogueRow building = row(scm, {{"velm", 1}});
            EXPECT_TRUE(shelf.catalogue().add_building(building));
        }
        EXPECT_EQ(shelf.number_of("house"), 1);
        EXPECT_EQ(shelf.number_of("shed"), 3);
        EXPECT_EQ(shelf.reader.read.front(), "tarrowfold/schems/house");
        // A very old text schematic that starts elsewhere is read from where its row says it starts.
        CatalogueRow old = row("hut", {{"velm", 1}});
        old.we_origin = {-3, 0, 7};
        EXPECT_TRUE(shelf.catalogue().add_building(old));
        EXPECT_THAT(shelf.reader.origins, testing::ElementsAre(std::nullopt, std::nullopt, std::nullopt,
                                                               std::optional(Pos{-3, 0, 7})));
        shelf.catalogue().wait_for_saving();
        EXPECT_THAT(stored_list(folder.path()),
                    testing::ElementsAre("7x5_house", "3x3_well", "4x4_shed", "5x5_hut"));
    }
    // Another order, and the well redrawn larger: the others keep their numbers, the well gets a new one and
    // its old number stays free.
    Shelf shelf(folder.path());
    // The size is part of the stored name, so 4x4_well matches nothing and is appended as the
    // fifth name; the hut took number 4 in the first run.
    shelf.reader.sizes["well"] = {4, 4, 4};
    for (const char* scm : {"shed", "well", "house"}) {
        CatalogueRow building = row(scm, {{"velm", 1}});
        shelf.catalogue().add_building(building);
    }
    EXPECT_EQ(shelf.number_of("house"), 1);
    EXPECT_EQ(shelf.number_of("shed"), 3);
    EXPECT_EQ(shelf.number_of("well"), 5);
    EXPECT_FALSE(shelf.buildings.contains(2));
    EXPECT_THAT(*shelf.types["velm"].building_list, testing::ElementsAre(3, 5, 1));
    shelf.catalogue().wait_for_saving();
    // Names are not removed: the old 3x3_well and the hut, which was not added this time, remain
    // beside the other three. Dropping them would shift the numbers that follow.
    EXPECT_EQ(stored_list(folder.path()).size(), 5);
}

TEST(BuildingCatalogue, LeavesOutRowsThatNoTypeCanUseOrThatCannotBeRead) {
    TemporaryFolder folder;
    Shelf shelf(folder.path());
    struct Case {
        CatalogueRow row;
        std::string_view logged;
    };
    // The rows fail in turn for want of weights, for being weighed by single alone, for a type
    // that is not registered, and because the reader knows no castle. A refused row can still have
    // a menu entry: the grasshut house and the castle make up the two counted below.
    std::vector<Case> cases = {
        {row("house", {}), "SKIPPING house due to missing weight information."},
        {row("house", {{"single", 2}}), "SKIPPING house due to village type not supported."},
        {row("house", {{"grasshut", 1}}), "SKIPPING house due to village type not supported."},
        {row("castle", {{"velm", 1}}), "SKIPPING castle due to import failure."},
    };
    for (Case& skipped : cases) {
        EXPECT_FALSE(shelf.catalogue().add_building(skipped.row)) << skipped.logged;
        EXPECT_TRUE(skipped.row.not_available);
        EXPECT_TRUE(shelf.logged(skipped.logged)) << skipped.logged;
    }
    // A row without weights is offered nowhere, and "single" is no menu of its own.
    EXPECT_EQ(shelf.catalogue().menu_entries.size(), 2);
    EXPECT_TRUE(shelf.buildings.empty());
    EXPECT_TRUE(shelf.catalogue().all_buildings_list().empty());
}

TEST(BuildingCatalogue, OffersABuildingUnderEveryTypeThatWeighsItButListsItOnlyWhereTheTypeIsRegistered) {
    TemporaryFolder folder;
    Shelf shelf(folder.path());
    shelf.types["tent"] = {.min = 5, .max = 20, .supported = true};
    // Three menu entries come from this row: velm and grasshut from the weights, and house from
    // the typ. Grasshut is offered in the menu although no such type is registered, and single
    // gives no entry.
    CatalogueRow house = row("house", {{"velm", 1}, {"grasshut", 1}, {"single", 1}}, "house");
    ASSERT_TRUE(shelf.catalogue().add_building(house));
    const auto path = [](std::string_view key) {
        return std::vector<std::string>{"main", "tarrowfold", std::string(key), "house",
                                        "tarrowfold/schems/house"};
    };
    EXPECT_THAT(shelf.catalogue().menu_entries,
                testing::UnorderedElementsAre(path("velm"), path("grasshut"), path("house")));
    EXPECT_THAT(*shelf.types["velm"].building_list, testing::ElementsAre(1));
    EXPECT_THAT(*shelf.types["single"].building_list, testing::ElementsAre(1));
    // A type that does not weigh it gets its lists all the same.
    EXPECT_TRUE(shelf.types["tent"].building_list && shelf.types["tent"].building_list->empty());
    EXPECT_FALSE(shelf.types.contains("grasshut"));

    // A row of typ empty is offered under that typ alone and not under velm, which brings the
    // count from three to four.
    CatalogueRow plot = row("shed", {{"velm", 1}}, "empty");
    ASSERT_TRUE(shelf.catalogue().add_building(plot));
    EXPECT_EQ(shelf.catalogue().menu_entries.back(),
              (std::vector<std::string>{"main", "tarrowfold", "empty", "shed", "tarrowfold/schems/shed"}));
    EXPECT_EQ(shelf.catalogue().menu_entries.size(), 4);

    // The same name and size again: one number, listed once for each row, the later row's record kept.
    CatalogueRow again = row("house", {{"velm", 2}}, "farm_full");
    ASSERT_TRUE(shelf.catalogue().add_building(again));
    EXPECT_THAT(*shelf.types["velm"].building_list, testing::ElementsAre(1, 2, 1));
    // These are running totals over the rows as added: 1, then 1 + 1 = 2, then 2 + 2 = 4. The
    // second house row adds its own share instead of replacing the first.
    EXPECT_THAT(shelf.types["velm"].max_weight_list, testing::ElementsAre(1, 2, 4));
    EXPECT_EQ(shelf.buildings.at(1).row.typ, "farm_full");
}

TEST(BuildingCatalogue, SetsAnUnreadableListAsideAndNumbersAnew) {
    // One text does not parse, one parses to something other than a list, and one is a list with
    // an item that is not text. The last also holds a proper name, yet the shed gets number 1 and
    // not a later one: a damaged list is dropped whole.
    for (const std::string_view damaged : {std::string_view("{\"7x5_house\", unfinished"),
                                           std::string_view("42"), std::string_view("{\"7x5_house\", 3}")}) {
        TemporaryFolder folder;
        replace_file(folder.path() / buildings_list_file, damaged);
        Shelf shelf(folder.path());
        CatalogueRow building = row("shed", {{"velm", 1}});
        shelf.catalogue().add_building(building);
        EXPECT_EQ(shelf.number_of("shed"), 1);
        EXPECT_TRUE(shelf.logged("moved aside")) << damaged;
        shelf.catalogue().wait_for_saving();
        EXPECT_EQ(read_file(folder.path() / "tarrowfold_all_buildings_list.data.unreadable"), damaged);
        EXPECT_THAT(stored_list(folder.path()), testing::ElementsAre("4x4_shed"));
    }
}

TEST(BuildingWeights, RiseByBuildingNumberToTheTopOfTheScale) {
    TemporaryFolder folder;
    // An earlier run numbered the hut first; it is gone now, and leaves a gap.
    replace_file(folder.path() / buildings_list_file, serialize(Value::list({"5x5_hut"})));
    Shelf shelf(folder.path());
    shelf.types["tent"] = {.min = 5, .max = 20, .supported = true};
    // Being for single houses only, tower must not turn up among the village types below, just
    // like single.
    shelf.types["tower"] = {.only_single = true, .supported = true};
    for (auto [scm, weight] : {std::pair{"house", 1.}, std::pair{"well", 2.}, std::pair{"shed", 1.}}) {
        CatalogueRow building = row(scm, {{"velm", weight}, {"single", weight / 2}});
        shelf.catalogue().add_building(building);
    }
    // House, well and shed are numbers 2, 3 and 4 with weights 1, 2 and 1. The running sums 1, 3
    // and 4 over a total of 4 are stretched to 3000, giving 750, 2250 and 3000. Single has half of
    // each weight, which leaves the proportions, and so the bounds, as they are.
    shelf.catalogue().init_weights();
    EXPECT_DOUBLE_EQ(shelf.buildings.at(2).max_weight.at("velm"), 750);
    EXPECT_DOUBLE_EQ(shelf.buildings.at(3).max_weight.at("velm"), 2250);
    EXPECT_DOUBLE_EQ(shelf.buildings.at(4).max_weight.at("velm"), 3000);
    EXPECT_DOUBLE_EQ(shelf.buildings.at(4).max_weight.at("single"), 3000);
    // The types proper, the one without buildings among them, in a fixed order.
    EXPECT_THAT(*shelf.catalogue().village_types(), testing::ElementsAre("medieval", "tent", "velm"));
    EXPECT_TRUE(shelf.logged("Will create villages of the following types : "));
}

/// A catalogue whose building numbers do not follow the order in which its rows were added, as in a world
/// that has met a resized building.
struct Village : Shelf {
    // The comma writes the stored list before the base is set up, so the list is in place when the
    // first add makes the catalogue.
    explicit Village(const std::filesystem::path& folder) : Shelf((prepare(folder), folder)) {
        add(row("shed", {{"velm", 1}}, "shed"));                   // number 3, added first
        add(row("house", {{"velm", 1}, {"single", 1}}, "house"));  // 2
        add(row("well", {{"velm", 1}}, "well"));                   // 1
    }
    static void prepare(const std::filesystem::path& folder) {
        replace_file(folder / buildings_list_file,
                     serialize(Value::list({"3x3_well", "7x5_house", "4x4_shed"})));
    }
    // Takes a copy because add_building may change the row it is given. A failed ASSERT_TRUE
    // returns from this helper alone; the caller goes on with the test marked as failed.
    void add(CatalogueRow building) { ASSERT_TRUE(catalogue().add_building(building)); }
    BuildingChooser chooser() { return {catalogue(), types, village_log, translate}; }
};

TEST(BuildingChooser, DrawsEachBuildingByItsWeightWhateverTheOrderOfAdding) {
    TemporaryFolder folder;
    Village village(folder.path());
    village.catalogue().init_weights();
    // Three equal weights give the bounds 1000, 2000 and 3000 by number, while the list runs 3, 2,
    // 1. A search in list order that stopped at the first bound not below the draw would give the
    // shed each time, since its bound is 3000.
    ASSERT_THAT(*village.types["velm"].building_list, testing::ElementsAre(3, 2, 1));
    Random source(7);
    std::map<int, int> drawn;
    for (int draw = 0; draw < 600; ++draw) {
        ++drawn[*village.chooser().choose_building({}, source, "velm")];
    }
    for (const int number : {1, 2, 3}) {
        EXPECT_GT(drawn[number], 150) << number;
    }
}

TEST(BuildingChooser, RefusesWhatTheVillageHoldsEnoughOfOrWhatFollowsItsLikeAndGivesUpAfterFiftyDraws) {
    TemporaryFolder folder;
    Village village(folder.path());
    village.catalogue().init_weights();
    // One well is allowed and the plots below hold one, so building 1 is out in both runs. The
    // shed avoids its own typ, but only in the plot just before: with a road last it may be chosen
    // again.
    village.buildings.at(1).row.pervillage = 1;
    village.buildings.at(3).row.avoid = "shed";
    const PlotEntry well{.btype = 1};
    const PlotEntry shed{.btype = 3};
    const PlotEntry road{.btype = PlotEntry::road};
    Random source(11);
    std::set<int> after_well_and_shed;
    std::set<int> after_road;
    for (int draw = 0; draw < 200; ++draw) {
        after_well_and_shed.insert(*village.chooser().choose_building({well, shed}, source, "velm"));
        after_road.insert(*village.chooser().choose_building({well, shed, road}, source, "velm"));
    }
    EXPECT_THAT(after_well_and_shed, testing::ElementsAre(2));
    EXPECT_THAT(after_road, testing::ElementsAre(2, 3));

    // Another building of the same type counts against the limit too.
    village.buildings.at(2).row.typ = "well";
    village.buildings.at(2).row.pervillage = 1;
    village.buildings.at(3).row.pervillage = 0;
    Random counted(5);
    EXPECT_EQ(village.chooser().choose_building({well, shed}, counted, "velm"), std::nullopt);
    // Replays the same seed with max_choice_attempts draws. When the next number of both sources
    // agrees, the chooser has made as many draws before giving up.
    Random replay(5);
    for (int draw = 0; draw < max_choice_attempts; ++draw) {
        replay.integer(1, max_weight_scale);
    }
    EXPECT_EQ(counted.integer(0, 1 << 30), replay.integer(0, 1 << 30));

    // A lone house has no plots before it.
    EXPECT_TRUE(village.chooser().choose_building({}, source, "single"));
}

TEST(BuildingChooser, TurnsByTheAllowedOrientationsAndMirrorsWhatMayBe) {
    TemporaryFolder folder;
    Village village(folder.path());
    village.reader.sizes["barn"] = {7, 6, 12};
    // Only the barn weighs logcabin, so whatever the draw gives, building 4 comes out and its
    // turns and sizes can be checked exactly.
    village.types["logcabin"] = {.min = 15, .max = 30, .supported = true};
    CatalogueRow barn = row("barn", {{"logcabin", 1}}, "hut");
    barn.orients = std::vector{1};
    village.add(barn);
    village.catalogue().init_weights();
    BuildingChooser chooser = village.chooser();
    struct Case {
        int orientation, rotation, sizex, sizez;
    };
    // The turn is the barn's orientation 1 plus the one asked for, modulo 4, so 1 + 3 gives 0. An
    // odd turn swaps the sides, and 7 by 12 becomes 12 by 7.
    for (const Case& turn : {Case{3, 0, 7, 12}, Case{0, 1, 12, 7}, Case{1, 2, 7, 12}}) {
        Random source(3);
        const std::optional<ChosenBuilding> chosen =
            chooser.choose_building_rot({}, source, turn.orientation, "logcabin");
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->rotation, turn.rotation) << turn.orientation;
        EXPECT_EQ(chosen->sizex, turn.sizex);
        EXPECT_EQ(chosen->sizez, turn.sizez);
    }

    // Draws: the building, the turn, the mirror; a building that neither turns nor mirrors takes one.
    const auto draws_after = [&](bool no_rotate, bool nomirror) {
        Building& building = village.buildings.at(4);
        building.row.no_rotate = no_rotate;
        building.row.nomirror = nomirror;
        // The next number from this source tells which draws went before it, so a draw too many or
        // too few shows up as a different value.
        Random source(9);
        const std::optional<ChosenBuilding> chosen = chooser.choose_building_rot({}, source, 2, "logcabin");
        EXPECT_TRUE(chosen && (!no_rotate || chosen->rotation == 0));
        EXPECT_TRUE(chosen && (!nomirror || !chosen->mirror));
        return source.integer(0, 1 << 30);
    };
    const auto after_draws = [](bool turns, bool mirrors) {
        Random source(9);
        source.integer(1, max_weight_scale);
        if (turns) {
            // The barn has a single orientation, so its turn is drawn from 1 to 1. The range has
            // to match the length of that list.
            source.integer(1, 1);
        }
        if (mirrors) {
            source.integer(1, 2);
        }
        return source.integer(0, 1 << 30);
    };
    EXPECT_EQ(draws_after(false, false), after_draws(true, true));
    EXPECT_EQ(draws_after(true, false), after_draws(false, true));
    EXPECT_EQ(draws_after(true, true), after_draws(false, false));

    // A building without orientations of its own may face every way, and keeps them.
    village.buildings.at(2).data.orients.clear();
    Random source(1);
    std::set<int> turns;
    for (int draw = 0; draw < 100; ++draw) {
        const std::optional<PlotEntry> plot =
            chooser.choose_building_rotated({}, {4, 5, 6}, source, 0, "single");
        ASSERT_TRUE(plot);
        EXPECT_EQ(plot->btype, 2);
        EXPECT_EQ(plot->x, 4);
        EXPECT_EQ(plot->road_nr, 1);
        turns.insert(plot->brotate);
    }
    EXPECT_THAT(turns, testing::ElementsAre(0, 1, 2, 3));
    // The four turns are written into the village's own building record, so later choices find
    // them there.
    EXPECT_THAT(village.buildings.at(2).data.orients, testing::ElementsAre(0, 1, 2, 3));
}

}  // namespace
}  // namespace tessalune::tarrowfold
