// A village of the catalogue's own buildings, placed into the world turned and mirrored every way, then
// planned and labelled as new land is: every bed has a sleeper of a sound family, workers sleep at home and
// work at their workshops, and the labels lie on the beds and markers that placement wrote.
#include "engine/core/text.h"
#include "engine/server/server.h"
#include "mods/plandrel/plandrel.h"
#include "mods/tarrowfold/tarrowfold.h"
#include "tools/testing/test_world.h"

namespace tessalune::tarrowfold {
namespace {

// The position in this list decides each plot's number, rotation and mirroring, so reordering
// changes what is tested. The forge, third here, becomes plot 3 with two quarter turns and no
// mirror; the bakery, eighth, becomes plot 8 with three turns and a mirror.
constexpr std::string_view buildings_of_the_village[] = {
    "medieval_house_3", "medieval_house_4", "medieval_forge", "medieval_mill",        "medieval_farm_full_1",
    "medieval_shed_1",  "inn_1_0",          "pruvo_bakery",   "medieval_wheat_field", "medieval_house_1",
};
// Distance along x between plot origins: ten plots start at x = 4, 28 and so on up to 220. A
// building reaching further than this along x after turning would run into its neighbour.
constexpr int plot_spacing = 24;

const std::set<std::string, std::less<>> bed_heads = {"beds:bed_top", "beds:fancy_bed_top",
                                                      "cottages:bed_head", "cottages:sleeping_mat_head"};
// Foot nodes matching the head nodes above. A bed variant that placement may produce needs its
// name in both sets, or one half of the bed fails its check.
const std::set<std::string, std::less<>> bed_feet = {"beds:bed_bottom", "beds:fancy_bed_bottom",
                                                     "cottages:bed_foot", "cottages:sleeping_mat"};

// Builds a fresh world for each test, with the village stored and its buildings placed but nobody
// living there yet. Tests call plan() themselves before they look at people or labels.
struct CatalogueVillage {
    CatalogueVillage() {
        Tarrowfold& generator = villages();
        VillageRecord record{
            .vx = 100, .vz = 20, .vs = 40, .vh = 2, .village_type = "medieval", .name = "Testby"};
        // The fixed seed keeps the material replacements the same from run to run.
        Random source(3);
        record.to_add_data.replacements = generator.get_replacement_list("medieval", source);
        int x = 4;
        for (std::size_t index = 0; index < std::size(buildings_of_the_village); ++index) {
            const int number = building_number(buildings_of_the_village[index]);
            const Building& building = generator.BUILDINGS.at(number);
            // Rotation cycles through four quarter turns while mirroring cycles through three
            // plots, so the two combine differently along the row. Plot index 1 gets one turn and
            // a mirror, index 4 no turn and a mirror.
            const int turns = static_cast<int>(index % 4);
            // An odd number of quarter turns swaps the footprint's x and z sizes; zero or two
            // turns leave them as the building has them.
            const bool sideways = turns % 2 == 1;
            record.to_add_data.bpos.push_back({
                .x = x,
                .y = 2,
                .z = 4,
                .btype = number,
                .bsizex = sideways ? building.data.sizez() : building.data.sizex(),
                .bsizez = sideways ? building.data.sizex() : building.data.sizez(),
                .brotate = turns,
                .mirror = index % 3 == 1,
                .o = turns,
                .road_nr = 1,
            });
            x += plot_spacing;
        }
        // After ten plots x is 244, so the area runs past the last plot's origin at 220 by a full
        // spacing.
        area = {{0, 0, 0}, {x, 40, 40}};
        VillageRecord& village = generator.store_village(record);
        // place() finds the village through this id and works on the area, so both must be set
        // before it is called.
        id = village.id();
        place();
    }

    Tarrowfold& villages() const { return game.package<Tarrowfold>(); }
    // Looked up by id on each call instead of being kept as a reference, so after a restart the
    // tests read the village as it was loaded again.
    VillageRecord& village() const { return villages().all_villages.at(id); }
    std::vector<PlotEntry>& plots() const { return village().to_add_data.bpos; }
    int building_number(std::string_view scm) const {
        for (const auto& [number, building] : villages().BUILDINGS) {
            if (building.row.scm == scm) {
                return number;
            }
        }
        ADD_FAILURE() << scm;
        return 0;
    }
    const Building& building(const PlotEntry& plot) const { return villages().BUILDINGS.at(plot.btype); }
    // Plot numbers count from 1, as the village records do, so callers subtract 1 to index
    // plots(). Zero means that no plot has this building.
    int plot_of(std::string_view scm) const {
        const int number = building_number(scm);
        for (std::size_t plot = 0; plot < plots().size(); ++plot) {
            if (plots()[plot].btype == number) {
                return static_cast<int>(plot) + 1;
            }
        }
        return 0;
    }
    Node node(Pos pos) const { return game->world.node(pos); }
    const NodeMeta& meta(Pos pos) const { return game->world.meta(pos); }

    /// As the village pipeline does with a chunk: buildings into the buffer, the buffer into the world.
    void place() {
        World& world = game->world;
        auto& plandrel = game.package<plandrel::Plandrel>();
        // Where the pipeline makes land, the generator is the schematic package's host.
        plandrel.rules.village = &villages().catalogue_host();
        // The area is loaded before it is copied into the buffer. Placement changes that copy, and
        // the world sees the nodes only when the buffer is written back.
        world.load_area(area);
        VoxelBuffer buffer = world.read_buffer(area);
        plandrel::ContentIdTable cid = plandrel.writer.get_cid_table();
        const auto calls = plandrel.placement.place_buildings(village(), area, buffer, cid, id);
        ASSERT_TRUE(calls);
        world.write_buffer(buffer, area);
        // Placement hands back the positions that need metadata, and these are handled once the
        // nodes themselves stand in the world.
        plandrel.placement.set_meta(calls->meta);
    }
    void plan() {
        // People come first, because the labels written by the next call contain their names.
        villages().inhabitants.assign_mobs(village(), id);
        villages().inhabitants.prepare_metadata(village(), id, area);
    }

    TestWorld game;
    Area area;
    std::string id;
};

TEST(VillagePopulation, EveryBedOfTheCataloguesBuildingsSleepsAFamilyMember) {
    CatalogueVillage test;
    test.plan();
    int people = 0;
    for (std::size_t index = 0; index < test.plots().size(); ++index) {
        const PlotEntry& plot = test.plots()[index];
        const Building& building = test.building(plot);
        const std::string& scm = building.row.scm;
        // Fatal, since the checks below take the beds by their index.
        ASSERT_EQ(static_cast<int>(plot.beds.size()), building.bed_count) << scm;
        for (std::size_t number = 0; number < plot.beds.size(); ++number) {
            const Bed& bed = plot.beds[number];
            ++people;
            EXPECT_FALSE(bed.first_name.empty()) << scm << " bed " << number + 1;
            EXPECT_FALSE(bed.typ) << "the inhabitants' own list, not placement's";
            const Node head = test.node(bed.pos);
            EXPECT_TRUE(bed_heads.contains(head.name()))
                << scm << " " << pos_text(bed.pos.center()) << ": " << head.name();
            // The bed's recorded facing must equal the placed node's, turns and mirroring
            // included. An unset p2 equals no value and fails too.
            EXPECT_EQ(bed.p2, head.param2) << scm << " bed " << number + 1;
        }
        // Workshops and fields may have no beds, and the first bed is read next.
        if (plot.beds.empty()) {
            continue;
        }
        const Bed& father = plot.beds[0];
        EXPECT_EQ(father.gender, "m");
        EXPECT_EQ(father.generation, 2);
        if (plot.beds.size() > 1) {
            EXPECT_EQ(plot.beds[1].gender, "f") << scm;
            EXPECT_EQ(plot.beds[1].generation, 2) << scm;
        }
    }
    // The sum is 19, one person for each bed, so a building with beds added to or taken from the
    // list changes it.
    EXPECT_EQ(people, 4 + 5 + 4 + 4 + 2) << "three houses, the farm and the inn";

    // Placement writes no bed twice: the inhabitants' beds stand where placement put them.
    const std::vector<PlotEntry> planned = test.plots();
    // The plots were copied beforehand because plots() returns a reference, which would otherwise
    // be compared with itself.
    test.place();
    EXPECT_EQ(test.plots(), planned);
}

TEST(VillagePopulation, WorkersSleepAtHomeAndWorkAtTheirWorkshops) {
    CatalogueVillage test;
    test.plan();
    const std::vector<PlotEntry>& plots = test.plots();
    for (const std::string_view workshop : {"medieval_forge", "medieval_mill", "pruvo_bakery"}) {
        const int number = test.plot_of(workshop);
        const PlotEntry& plot = plots[number - 1];
        // Both optionals are dereferenced below, so a missing worker or home must end the test
        // here.
        ASSERT_TRUE(plot.worker && plot.worker->lives_at) << workshop;
        // The link is followed both ways: the workshop names a home by plot number, and the first
        // sleeper there must name the workshop in return.
        const PlotEntry& home = plots[*plot.worker->lives_at - 1];
        ASSERT_FALSE(home.beds.empty()) << workshop;
        const Bed& worker = home.beds[0];
        EXPECT_EQ(worker.works_at, number) << workshop;
        EXPECT_EQ(worker.title, plot.worker->title);
        EXPECT_EQ(worker.workplace, 1);

        const Building& building = test.building(plot);
        ASSERT_FALSE(building.workplace_list.empty()) << workshop;
        // Carries the marker's place within the building through the plot's turn and mirror into
        // world coordinates, independently of the metadata checked afterwards.
        const Pos marker =
            village_records::transform_coordinates(*building.workplace_list[0], plot, building.frame()).pos;
        EXPECT_EQ(test.node(marker).name(), "tarrowfold:mob_workplace_marker") << workshop;
        EXPECT_EQ(test.meta(marker).get_string("infotext"),
                  "Workplace of " + Inhabitants::mob_get_full_name(&worker, &worker));
        EXPECT_EQ(test.meta(marker).get_string("village_id"), test.id);
        EXPECT_EQ(test.meta(marker).get_int("plot_nr"), number);
        EXPECT_EQ(test.meta(marker).get_int("workplace_nr"), 1);
        EXPECT_EQ(test.meta(marker).get_int("lives_at"), *plot.worker->lives_at);
        EXPECT_EQ(test.meta(marker).get_int("bed_nr"), 1);
    }
    const PlotEntry& inn = plots[test.plot_of("inn_1_0") - 1];
    ASSERT_TRUE(inn.worker);
    EXPECT_EQ(inn.worker->title, "innkeeper");
    EXPECT_EQ(inn.beds[0].works_at, test.plot_of("inn_1_0")) << "the innkeeper lives and works at the inn";
    // The first two beds belong to the innkeeper's couple, so guests begin at index 2.
    for (std::size_t guest = 2; guest < inn.beds.size(); ++guest) {
        EXPECT_EQ(inn.beds[guest].title, "guest");
    }
    // The field refers to its farm by plot number: the field is plot 9 and the farm plot 5, so
    // belongs_to is 5.
    EXPECT_EQ(plots[test.plot_of("medieval_wheat_field") - 1].belongs_to,
              test.plot_of("medieval_farm_full_1"));
    // Three houses give the three workshops their workers, and leave the farmer to his farm.
    const PlotEntry& farm = plots[test.plot_of("medieval_farm_full_1") - 1];
    ASSERT_TRUE(farm.worker);
    EXPECT_EQ(farm.worker->title, "farmer");
    EXPECT_EQ(farm.beds[0].works_at, test.plot_of("medieval_farm_full_1"));
}

TEST(VillagePopulation, BedsSayWhoSleepsThereOnBothHalvesAndKeepItAcrossARestart) {
    CatalogueVillage test;
    test.plan();
    // Both loops count from 1 because the metadata stores plot and bed numbers that way.
    for (int plot_nr = 1; plot_nr <= static_cast<int>(test.plots().size()); ++plot_nr) {
        const std::vector<Bed>& beds = test.plots()[plot_nr - 1].beds;
        for (int bed_nr = 1; bed_nr <= static_cast<int>(beds.size()); ++bed_nr) {
            const Bed& bed = beds[bed_nr - 1];
            // The second argument is the household's first sleeper, in relation to whom the others
            // are named; for the first bed both arguments are the same person.
            const std::string label = "Bed of " + Inhabitants::mob_get_full_name(&bed, &beds[0]);
            EXPECT_EQ(test.meta(bed.pos).get_string("infotext"), label);
            EXPECT_EQ(test.meta(bed.pos).get_string("village_id"), test.id);
            EXPECT_EQ(test.meta(bed.pos).get_int("plot_nr"), plot_nr);
            EXPECT_EQ(test.meta(bed.pos).get_int("bed_nr"), bed_nr);
            // The bed's facing points from foot to head, so one step back from the head gives the
            // foot.
            const Pos foot = bed.pos - facedir_to_dir(*bed.p2);
            EXPECT_TRUE(bed_feet.contains(test.node(foot).name())) << test.node(foot).name();
            EXPECT_EQ(test.meta(foot).get_string("infotext"), label);
        }
    }

    // A copy, so that the state before the restart outlives it for the comparison.
    const std::vector<PlotEntry> planned = test.plots();
    test.villages().save_data();
    test.game.restart();
    EXPECT_EQ(test.plots(), planned) << "names, families, jobs and workplaces";
    EXPECT_TRUE(test.village().mob_data_version);
    // Fetched again after the restart, so the label kept in the world is compared with a name
    // built from the reloaded record.
    const Bed& first = test.plots()[0].beds[0];
    EXPECT_EQ(test.meta(first.pos).get_string("infotext"),
              "Bed of " + Inhabitants::mob_get_full_name(&first, &first));
}

}  // namespace
}  // namespace tessalune::tarrowfold
