// The package's own catalogue in a world with its packages: every row taken, numbered for good, and each
// village type laid out from its own buildings with its own materials.
#include <gmock/gmock.h>

#include "mods/plandrel/plandrel.h"
#include "mods/tarrowfold/layout.h"
#include "mods/tarrowfold/tarrowfold.h"
#include "tools/testing/test_world.h"

namespace tessalune::tarrowfold {
namespace {

TEST(VillageCatalogue, TakesEveryRowAndNumbersThemForGood) {
    TestWorld game;
    // A pointer and not a reference, because it is fetched anew after the restart below.
    auto* villages = &game.package<Tarrowfold>();
    const std::vector<CatalogueRow> rows = catalogue_rows();
    ASSERT_EQ(villages->BUILDINGS.size(), rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        // Building numbers start at 1, so the row at index 0 is building 1.
        const Building& building = villages->BUILDINGS.at(static_cast<int>(index) + 1);
        EXPECT_EQ(building.row.scm, rows[index].scm);
        EXPECT_GT(building.data.sizex(), 0);
        // A row without orientations of its own falls back to a single 0.
        EXPECT_EQ(building.data.orients.front(), rows[index].orients ? rows[index].orients->front() : 0);
        // Every bed and workplace found its way out: no place is left empty, so none loses its sleeper or
        // worker.
        EXPECT_EQ(building.bed_count, building.data.bed_count()) << building.row.scm;
        // Each entry is optional, and an empty one would be a bed from which no way out was found.
        EXPECT_TRUE(std::ranges::all_of(building.bed_list, [](const auto& bed) { return bed.has_value(); }))
            << building.row.scm;
        EXPECT_TRUE(std::ranges::all_of(building.workplace_list, [](const auto& place) {
            return place.has_value();
        })) << building.row.scm;
    }
    EXPECT_EQ(villages->BUILDINGS.at(1).data.bed_count(), 4) << "house_1_0";
    // Placement finds the same records by number.
    EXPECT_EQ(villages->catalogue_host().building(1), &villages->BUILDINGS.at(1).data);
    // One past the last number gives null instead of an error.
    EXPECT_EQ(villages->catalogue_host().building(static_cast<int>(rows.size()) + 1), nullptr);
    // A copy, which has to outlive the package it was taken from.
    const std::vector<std::string> numbers = villages->catalogue().all_buildings_list();

    game.restart();
    villages = &game.package<Tarrowfold>();
    // Equal lists mean that the same buildings kept the same order after a restart. Villages that
    // are already stored refer to buildings by number.
    EXPECT_EQ(villages->catalogue().all_buildings_list(), numbers);
    EXPECT_EQ(villages->BUILDINGS.size(), rows.size());
}

// The row is added after the world has started, and the menu still shows it: under main, then
// tarrowfold, then the row's typ, then its scm.
TEST(VillageCatalogue, OffersABuildingThatAnotherPackageAddsInTheBuildChestsMenu) {
    TestWorld game;
    Tarrowfold& villages = game.package<Tarrowfold>();
    ASSERT_TRUE(villages.add_building(
        {.scm = "small_house_1_0", .vxm_path = "manors/schems/", .weight = {{"velm", 1}}, .typ = "manor"}));
    const plandrel::MenuLevel& menu = game.package<plandrel::Plandrel>().build_chest().cache.menu();
    const plandrel::MenuLevel& catalogue = menu.children.at("main").children.at("tarrowfold");
    // Checked first, since at() on a missing level would throw.
    ASSERT_TRUE(catalogue.children.contains("manor"));
    EXPECT_TRUE(catalogue.children.at("manor").children.contains("small_house_1_0"));
}

TEST(VillageCatalogue, LaysOutEveryVillageTypeFromItsOwnBuildingsAndMaterials) {
    TestWorld game;
    Tarrowfold& villages = game.package<Tarrowfold>();
    EXPECT_FALSE(villages.village_types());
    VillageDesign& design = villages.design();
    // The exact names in alphabetical order. Both this test and the next loop over this list, so a
    // type that dropped out would otherwise go unnoticed there.
    EXPECT_THAT(design.village_types(),
                testing::ElementsAre("charachoal", "claytrader", "logcabin", "lumberjack", "medieval",
                                     "pruvo", "tent", "velm"));
    const Translator translate("tarrowfold");
    const LayoutContext context{villages.config, villages.wseed, design, translate};
    for (const std::string& type : design.village_types()) {
        const VillageType& record = villages.village_type_data.at(type);
        // Halfway between the smallest and the largest size of the type.
        VillageRecord village{
            .vx = 400, .vz = -240, .vs = (record.min + record.max) / 2, .vh = 5, .village_type = type};
        generate_village(village, villages.village_noise(), context);
        int buildings = 0;
        for (const PlotEntry& plot : village.to_add_data.bpos) {
            // A road's btype is a marker and no building number, so it must not reach BUILDINGS.at
            // below.
            if (plot.is_road()) {
                continue;
            }
            ++buildings;
            const Building& building = villages.BUILDINGS.at(plot.btype);
            // at() throws when the building has no weight for this type, so a building of another
            // type fails here in either case.
            EXPECT_GT(building.row.weight.at(type), 0) << type << " " << building.row.scm;
            // A turned building lies with its length along x, so either side may be the plot's
            // width.
            EXPECT_TRUE(plot.bsizex == building.data.sizex() || plot.bsizex == building.data.sizez());
        }
        EXPECT_GT(buildings, 2) << type;
        const ReplacementList& materials = village.to_add_data.replacements;
        // The order of the list matters, since a later entry for the same name overrides an
        // earlier one. Dirt comes first.
        EXPECT_EQ(materials.front().first, "default:dirt");
        // Exactly once: the tamed lava must be there and must not be entered again.
        EXPECT_TRUE(
            std::ranges::count(materials, std::pair<std::string, std::string>(
                                              "default:lava_source", "tarrowfold:lava_source_tamed")) == 1)
            << type;

        // The same village met again gets the same plan and materials.
        VillageRecord again{.vx = 400, .vz = -240, .vs = village.vs, .vh = 5, .village_type = type};
        generate_village(again, villages.village_noise(), context);
        // Compares the whole plan, with plots, people and materials. Only position, size, height
        // and type were given, so all else has to follow from these and the world's seed.
        EXPECT_EQ(again.to_add_data, village.to_add_data) << type;
    }
}

// The smallest villages of every type, at a few places, still have somebody living in them: their plots are
// too shallow for most homes, so each type has one small enough.
TEST(VillageCatalogue, TheSmallestVillageOfEveryTypeHasAHome) {
    TestWorld game;
    Tarrowfold& villages = game.package<Tarrowfold>();
    VillageDesign& design = villages.design();
    const Translator translate("tarrowfold");
    const LayoutContext context{villages.config, villages.wseed, design, translate};
    for (const std::string& type : design.village_types()) {
        const VillageType& record = villages.village_type_data.at(type);
        // The plan changes with the position, so each type is tried at three places.
        for (const auto& [x, z] : {std::pair{400, -240}, {-1200, 650}, {3000, 90}}) {
            VillageRecord village{.vx = x, .vz = z, .vs = record.min, .vh = 5, .village_type = type};
            generate_village(village, villages.village_noise(), context);
            bool inhabited = false;
            // Gathers what was built, for the message of a failure.
            std::string built;
            for (const PlotEntry& plot : village.to_add_data.bpos) {
                if (plot.is_road()) {
                    continue;
                }
                const Building& building = villages.BUILDINGS.at(plot.btype);
                // inh is optional, and an empty optional is never greater than 0: a building
                // without the entry counts as uninhabited.
                inhabited = inhabited || building.row.inh > 0;
                built += fmt::format(" {} {}x{}", building.row.scm, plot.bsizex, plot.bsizez);
            }
            EXPECT_TRUE(inhabited) << type << " of size " << record.min << " at " << x << ", " << z
                                   << " builds only" << built;
        }
    }
}

TEST(VillageCatalogue, LoneHousesNameTheTypeThatGivesTheirMaterials) {
    TestWorld game;
    Tarrowfold& villages = game.package<Tarrowfold>();
    villages.init_weights();
    // A fixed seed: the 300 draws, and with them the set of types, are the same on every run.
    Random source(17);
    std::set<std::string> types;
    for (int draw = 0; draw < 300; ++draw) {
        const std::optional<PlotEntry> plot =
            villages.choose_building_rotated({}, {0, 8, 0}, source, 1, "single");
        ASSERT_TRUE(plot);
        const std::optional<CatalogueBuilding> building = villages.design().building(plot->btype);
        ASSERT_TRUE(building);
        // Guards front() below, which is undefined on an empty list.
        ASSERT_FALSE(building->village_types.empty()) << villages.BUILDINGS.at(plot->btype).row.scm;
        types.insert(building->village_types.front());
    }
    // "chateau" is none of the eight village types listed above. It can only come from a lone
    // house, whose first type names its materials.
    EXPECT_TRUE(types.contains("chateau"));
    EXPECT_TRUE(types.contains("velm"));
    EXPECT_TRUE(types.contains("logcabin"));
}

TEST(VillageCatalogue, PlacesForEachNameTheNodeThatItsMaterialsAndTheRenamesLeadTo) {
    TestWorld game;
    Tarrowfold& villages = game.package<Tarrowfold>();
    const Content& content = game->content;
    // Two entries share a name so that the order counts, one leads to a node that does not exist,
    // and the last is a rename that the village's own soil overrides.
    const ReplacementList materials = {{"default:sapling", "default:pine_sapling"},
                                       {"default:sapling", "default:junglesapling"},
                                       {"default:tree", "nowhere:tree"},
                                       {"default:dirt", "farming:soil"}};
    struct Case {
        std::string_view name, placed;
    };
    // In turn: the later of two entries wins, an unregistered target leaves the original node, a
    // name without an entry stays, and a name that is no node at all becomes air.
    for (const auto& [name, placed] :
         {Case{"default:sapling", "default:junglesapling"}, Case{"default:tree", "default:tree"},
          Case{"default:wood", "default:wood"}, Case{"nowhere:wood", "air"}}) {
        EXPECT_EQ(villages.design().content_id_replaced(name, materials), content.find_node(placed)->id)
            << name;
    }
    // Renamed by every building: the village's own soil, once it is a node.
    const ContentId soil = villages.design().content_id_replaced("default:dirt", materials);
    const NodeDef* village_soil = content.find_node("tarrowfold:soil");
    // Either way the result is not farming:soil, which the materials ask for. Without the
    // village's own soil node, air is placed.
    EXPECT_EQ(soil, village_soil ? village_soil->id : content.find_node("air")->id);
}

/// The outside tree package: an oak with planks, and a birch without.
struct TreePackage : Package, Moretrees {
    // Registers planks for the oak alone, while treelist names both trees. The birch is thus a
    // listed tree whose planks are no node.
    explicit TreePackage(const Services& services) : Package(services) {
        content.register_node("moretrees:oak_planks", {.description = "Oak Planks"}, {.tiles = {"oak.png"}});
    }
    std::vector<std::vector<std::string>> treelist() const override { return {{"oak"}, {"birch"}}; }
};

TEST(VillageCatalogue, BuildsWithThePlanksOfTheOutsideTreePackageWhereItIsInstalled) {
    TestWorld plain;
    // Without the outside package the list is absent, which differs from an empty list.
    EXPECT_FALSE(plain.package<Tarrowfold>().moretrees_treelist);

    TestWorld game{{}, game_with(package_entry<TreePackage>("moretrees"))};
    const Tarrowfold& villages = game.package<Tarrowfold>();
    ASSERT_TRUE(villages.moretrees_treelist);
    EXPECT_EQ(villages.moretrees_treelist->size(), 2);
    std::set<std::string> drawn;
    // One draw for each seed, with a fresh list each time so that no earlier choice carries over.
    // Sixty seeds give each kind of wood a fair chance to turn up.
    for (int seed = 0; seed < 60; ++seed) {
        ReplacementList list;
        Random source(seed);
        // A draw without a result enters the set as an empty string, which neither check below
        // looks for.
        drawn.insert(villages.materials()
                         .replace_materials(list, source, {"default:wood"}, {""}, {"default:wood"}, "")
                         .value_or(""));
    }
    EXPECT_TRUE(drawn.contains("moretrees:oak_planks"));
    // A tree in the list is not enough: planks that are not registered are never chosen.
    EXPECT_FALSE(drawn.contains("moretrees:birch_planks"));
}

}  // namespace
}  // namespace tessalune::tarrowfold
