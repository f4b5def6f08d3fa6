// The village catalogue held to its buildings: what the generator will rely on when it reads them.
#include <set>

#include <gmock/gmock.h>

#include "tools/plans/buildings.h"
#include "tools/testing/test_world.h"

namespace tessalune::plans {
namespace {

using tarrowfold::CatalogueRow;

/// Named in buildings, registered by the village package or put in place of by the village type.
const std::set<std::string, std::less<>> names_of_the_villages = {
    "tarrowfold:mob_workplace_marker",
    "glasspanes:wool_pane",
};

/// The building types whose villagers work in them, and so need a workplace.
const std::set<std::string, std::less<>> types_with_work = {
    "mill", "bakery",     "church", "tower",   "school",  "library",        "tavern",   "inn",   "forge",
    "shop", "charachoal", "trader", "chateau", "sawmill", "village_square", "townhall", "field",
};

/// The village types proper, and those only of lone houses.
const std::set<std::string, std::less<>> village_types = {
    "velm", "pruvo", "medieval", "charachoal", "lumberjack", "claytrader", "logcabin", "tent"};
/// The least and the greatest size of a village of each type.
const std::map<std::string, std::pair<int, int>, std::less<>> village_sizes = {
    {"velm", {20, 40}},       {"pruvo", {30, 70}},      {"medieval", {25, 60}}, {"charachoal", {10, 15}},
    {"lumberjack", {10, 30}}, {"claytrader", {10, 20}}, {"logcabin", {15, 30}}, {"tent", {5, 20}}};
const std::set<std::string, std::less<>> lone_house_types = {
    "single", "tower", "chateau", "forge", "tavern", "well", "trader", "sawmill", "farm_tiny", "farm_full"};

class Catalogue : public ::testing::Test {
protected:
    static int beds_in(const Building& building) {
        return int(std::ranges::count_if(building.schematic.cells, [&](const Schematic::Cell& cell) {
            return is_bed_head(building.schematic.names[cell.name]);
        }));
    }

    TestWorld game_;
    const std::vector<Building> buildings_ = catalogue_buildings(TESSALUNE_ROOT);
};

TEST_F(Catalogue, EveryRowHasItsBuildingUnderANameOfItsOwnAndItsNodesExist) {
    std::set<std::string> names;
    for (const Building& building : buildings_) {
        EXPECT_TRUE(names.insert(building.row.scm).second) << building.row.scm << " is there twice";
        for (const std::string& node : building.schematic.names) {
            EXPECT_TRUE(node == "air" || game_->content.find_node(node) ||
                        names_of_the_villages.contains(node))
                << building.row.scm << ": " << node;
        }
    }
}

TEST_F(Catalogue, AnInhabitedBuildingHasABedForEachInhabitantAndAWorkplaceWhereItsTypeGivesWork) {
    for (const Building& building : buildings_) {
        const CatalogueRow& row = building.row;
        if (row.inh > 0) {
            EXPECT_EQ(beds_in(building), row.inh) << row.scm;
        } else if (!row.guests) {
            EXPECT_EQ(beds_in(building), 0) << row.scm;
        }
        const Survey survey =
            plans::survey(building.schematic, game_->content, building.front(), building.ground_layer());
        if (types_with_work.contains(row.typ)) {
            EXPECT_THAT(survey.workplaces, ::testing::Not(::testing::IsEmpty())) << row.scm;
        }
    }
    const auto inn =
        std::ranges::find(buildings_, "inn_1_0", [](const Building& building) { return building.row.scm; });
    ASSERT_NE(inn, buildings_.end());
    EXPECT_EQ(beds_in(*inn), 4) << "two for the innkeeper's family, two for guests";
}

TEST_F(Catalogue, EveryHomeKeepsItsPeoplesThingsInAChest) {
    // Tents excepted: a traveller sleeps on a mat with his pack.
    const auto is_chest = [](std::string_view name) {
        return name == "default:chest" || name.starts_with("cottages:chest_");
    };
    for (const Building& building : buildings_) {
        if (beds_in(building) > 0 && building.row.typ != "tent") {
            EXPECT_TRUE(std::ranges::any_of(building.schematic.names, is_chest)) << building.row.scm;
        }
    }
}

TEST_F(Catalogue, EveryBedAndWorkplaceLeadsOutThroughOneFrontDoor) {
    for (const Building& building : buildings_) {
        const Survey survey =
            plans::survey(building.schematic, game_->content, building.front(), building.ground_layer());
        EXPECT_THAT(survey.faults(), ::testing::IsEmpty()) << building.row.scm;
    }
}

TEST_F(Catalogue, BuildingsFitTheirPlotsAndFaceTheirRoad) {
    for (const Building& building : buildings_) {
        const CatalogueRow& row = building.row;
        const Pos size = building.schematic.size;
        EXPECT_LE(size.x, 20) << row.scm;
        EXPECT_LE(size.y, 15) << row.scm;
        EXPECT_LE(size.z, 20) << row.scm;
        // A plot lies wholly in the village's core, which reaches about 1.4 times the village's size from its
        // middle, beside a road of up to 5 nodes: so in a village of the middle of its type's sizes.
        for (const auto& [type, sizes] : village_sizes) {
            if (row.weight.contains(type)) {
                const double core = 1.4 * (sizes.first + sizes.second) / 2;
                EXPECT_LE(std::max(size.x, size.z) + 3, core) << row.scm << " in a village of type " << type;
            }
        }
        if (row.weight.contains("tent")) {
            EXPECT_THAT((std::array{size.x, size.z}),
                        ::testing::Each(::testing::AllOf(::testing::Ge(3), ::testing::Le(5))))
                << row.scm;
        }
        if (row.weight.contains("charachoal") || row.weight.contains("claytrader")) {
            EXPECT_THAT((std::array{size.x, size.z}), ::testing::Each(::testing::Le(8))) << row.scm;
        }
        // Drawn with the front towards -x, or, for the log cabins, towards -z as they were first stored.
        if (row.orients == std::vector{1}) {
            EXPECT_EQ(row.axis, 1) << row.scm;
        } else {
            EXPECT_TRUE(!row.orients || row.orients == std::vector{0}) << row.scm;
        }
    }
}

TEST_F(Catalogue, EveryBedHasRoomAboveItsHeadToLieDown) {
    // A sleeper needs air over the pillow; a lamp or a shelf hung there turns every sleeper away.
    for (const Building& building : buildings_) {
        const Schematic& schematic = building.schematic;
        for (int z = 0; z < schematic.size.z; ++z) {
            for (int y = 0; y + 1 < schematic.size.y; ++y) {
                for (int x = 0; x < schematic.size.x; ++x) {
                    if (is_bed_head(schematic.names[schematic.at({x, y, z}).name])) {
                        EXPECT_EQ(schematic.names[schematic.at({x, y + 1, z}).name], "air")
                            << building.row.scm << ": over the bed at " << x << "," << y << "," << z;
                    }
                }
            }
        }
    }
}

TEST_F(Catalogue, EveryRoofClosesItsGables) {
    // A roof piece is two steps with its lower back open. Where it stands on a gable wall with the wall
    // behind it, that opening runs along the course out of the gable and lets the sky into the loft: a
    // connector, whose lower half is whole, closes it.
    const auto is_wall = [](std::string_view name) {
        return name != "air" && !name.starts_with("cottages:roof") &&
               name.find("torch") == std::string_view::npos;
    };
    for (const Building& building : buildings_) {
        const Schematic& schematic = building.schematic;
        const auto name_at = [&](Pos pos) -> std::string_view {
            const bool inside = pos.x >= 0 && pos.y >= 0 && pos.z >= 0 && pos.x < schematic.size.x &&
                                pos.y < schematic.size.y && pos.z < schematic.size.z;
            return inside ? std::string_view(schematic.names[schematic.at(pos).name]) : "air";
        };
        for (int z = 0; z < schematic.size.z; ++z) {
            for (int y = 1; y < schematic.size.y; ++y) {
                for (int x = 0; x < schematic.size.x; ++x) {
                    const Pos pos{x, y, z};
                    const std::string_view name = name_at(pos);
                    const int facing = schematic.at(pos).param2;
                    if (!name.starts_with("cottages:roof_") || name.starts_with("cottages:roof_connector_") ||
                        name.starts_with("cottages:roof_flat_") || facing > 3) {
                        continue;
                    }
                    EXPECT_FALSE(is_wall(name_at(pos + facedir_to_dir(facing))) &&
                                 is_wall(name_at(pos.below())))
                        << building.row.scm << ": the roof at " << x << "," << y << "," << z
                        << " leaves a gap in its gable";
                }
            }
        }
    }
}

TEST_F(Catalogue, EveryVillageTypeCanFillItsPlotsAndEveryLoneHouseHasATypeToStandFor) {
    std::set<std::string, std::less<>> types_with_a_free_building;
    std::set<std::string, std::less<>> types_with_buildings;
    for (const Building& building : buildings_) {
        const CatalogueRow& row = building.row;
        int types_proper = 0;
        for (const auto& [type, weight] : row.weight) {
            EXPECT_TRUE(village_types.contains(type) || lone_house_types.contains(type) || type == "fields")
                << row.scm << ": " << type;
            if (village_types.contains(type) && weight > 0) {
                ++types_proper;
                types_with_buildings.insert(type);
                if (!row.pervillage && row.avoid.empty()) {
                    types_with_a_free_building.insert(type);
                }
            }
        }
        // A row that weighs only "single" is skipped: a lone house needs a type that has a record.
        if (row.weight.contains("single")) {
            EXPECT_GE(row.weight.size(), 2U) << row.scm;
        } else {
            EXPECT_GE(types_proper, 1) << row.scm;
        }
    }
    // A type without a building of its own would build building 1 everywhere.
    EXPECT_EQ(types_with_buildings, village_types);
    EXPECT_EQ(types_with_a_free_building, village_types);
}

}  // namespace
}  // namespace tessalune::plans
