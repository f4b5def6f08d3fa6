#include <gmock/gmock.h>

#include "engine/terrain/terrain.h"
#include "mods/plandrel/plandrel.h"
#include "mods/tarrowfold/tarrowfold.h"
#include "mods/tarrowfold/village_pipeline.h"
#include "tools/testing/test_world.h"

namespace tessalune::tarrowfold {
namespace {

/// The chunk of new land at (i, j, k) chunk sides from the one at the origin.
Area chunk(int i, int k, int j = 0) {
    const Pos min{-32 + chunk_size * i, -32 + chunk_size * j, -32 + chunk_size * k};
    return {min, min + Pos{chunk_size - 1, chunk_size - 1, chunk_size - 1}};
}

/// A claytrader's village of seed 1 whose buildings stand in two chunks, the eastern house across their
/// border.
constexpr std::string_view claytraders = "22:-66";
const Area west = chunk(0, -1);
const Area east = chunk(1, -1);
/// The house across the border: its plot's corner.
constexpr int split_x = 41, split_z = -77;
/// Far from them: the land that a world is first made with, so that its first village, which is
/// medieval, lies there.
const Area far_away = chunk(-5, 5);

TEST(VillageHeight, FollowsTheGroundCountedAtTheEdgeOfItsLand) {
    const Area working{{-48, -48, -48}, {63, 63, 63}};
    struct Case {
        std::map<int, int> histogram;
        std::optional<int> height;
    };
    for (const auto& [histogram, height] : std::vector<Case>{
             {{}, std::nullopt},
             // Six samples at 10: the root mean square rounded, plus one.
             {{{10, 6}}, 11},
             {{{10, 5}}, 0},
             {{{3, 3}, {4, 3}}, 5},
             // Ground spread over more than 8: the end farther from the most counted height.
             {{{2, 1}, {5, 4}, {20, 2}}, 20},
             {{{2, 1}, {18, 4}, {20, 2}}, 2},
             // Heights below 2, or above the working area, make no end of the spread.
             {{{0, 3}, {1, 3}, {6, 3}}, 5},
             {{{6, 6}, {70, 1}}, 28},
             // Ground under the sea lies at 0 for the count, as a column's scan down to 0 finds it: a sea
             // floor at -8 weighs as nothing, not as a hill of 8.
             {{{3, 16}, {-8, 16}}, 3},
         }) {
        EXPECT_EQ(height_from_histogram(histogram, working), height) << testing::PrintToString(histogram);
    }
}

TEST(PlacedOnAPlot, BedsAndWorkplacesComeInTheBuildingsOrderWhicheverChunkJoinsFirst) {
    // A building of two beds and two workplace markers, turned on its plot, whose halves two chunks place.
    Building building;
    village_records::BuildingRecord& data = building.data;
    data.size = {6, 3, 6};
    data.scm_data_cache = village_records::CellGrid(data.size);
    data.orients = {0};
    const std::uint16_t marker = data.name_index("tarrowfold:mob_workplace_marker");
    data.bed_list = {{.pos = {1, 1, 1}}, {.pos = {4, 1, 4}}};
    for (const Pos cell : {Pos{2, 1, 1}, Pos{4, 1, 3}}) {
        data.scm_data_cache.set(cell, {.name = marker});
    }
    const PlotEntry plot{.x = 100, .y = 5, .z = -40, .btype = 3, .bsizex = 6, .bsizez = 6, .brotate = 3};
    const auto at = [&](Pos cell) {
        return village_records::transform_coordinates({cell.x + 1, cell.y + 1, cell.z + 1}, plot,
                                                      building.frame())
            .pos;
    };
    const Pos bed_1 = at({1, 1, 1});
    const Pos bed_2 = at({4, 1, 4});
    const Pos work_1 = at({2, 1, 1});
    const Pos work_2 = at({4, 1, 3});
    // Each chunk finds its half in its own order; the second also finds a bed the building does not hold.
    PlotEntry one = plot;
    one.beds = {{.pos = bed_2}};
    one.workplaces = {{.pos = work_2}};
    PlotEntry other = plot;
    other.beds = {{.pos = {90, 6, -30}}, {.pos = bed_1}};
    other.workplaces = {{.pos = work_1}};

    const auto joined = [&](const std::vector<const PlotEntry*>& chunks, const Building* of) {
        PlotEntry stored = plot;
        for (const PlotEntry* placed : chunks) {
            merge_placed_on_plot(stored, *placed, of);
            // A chunk's share is met once more, as a later chunk's shell.
            merge_placed_on_plot(stored, *placed, of);
        }
        return stored;
    };
    const PlotEntry forwards = joined({&one, &other}, &building);
    const PlotEntry backwards = joined({&other, &one}, &building);
    EXPECT_EQ(forwards, backwards);
    const auto positions = [](const auto& list) {
        std::vector<Pos> kept;
        kept.reserve(list.size());
        for (const auto& entry : list) {
            kept.push_back(entry.pos);
        }
        return kept;
    };
    EXPECT_THAT(positions(forwards.beds), testing::ElementsAre(bed_1, bed_2, Pos{90, 6, -30}));
    EXPECT_EQ(forwards.beds[0].bnr, 1);
    EXPECT_EQ(forwards.beds[1].bnr, 2);
    EXPECT_EQ(forwards.beds[2].bnr, std::nullopt);
    EXPECT_THAT(positions(forwards.workplaces), testing::ElementsAre(work_1, work_2));
    // A plot whose building no record holds keeps its beds by place alone.
    EXPECT_EQ(joined({&one, &other}, nullptr), joined({&other, &one}, nullptr));
}

struct NewLand : testing::Test {
    TestWorld game{{.terrain = "v7", .seed = 1}};
    Tarrowfold& villages = game.package<Tarrowfold>();

    NewLand() {
        generate(far_away);
        EXPECT_FALSE(villages.all_villages.empty());
    }

    void generate(const Area& area) { game->world.generate_area(area); }
    VillageRecord& village(std::string_view id) {
        const auto found = villages.all_villages.find(id);
        EXPECT_NE(found, villages.all_villages.end()) << id;
        return found->second;
    }
    const PlotEntry& plot_at(const VillageRecord& record, int x, int z) {
        for (const PlotEntry& plot : record.to_add_data.bpos) {
            if (plot.x == x && plot.z == z) {
                return plot;
            }
        }
        ADD_FAILURE() << "no plot at " << x << ", " << z;
        return record.to_add_data.bpos.front();
    }
    std::string name_at(Pos pos) const { return game->world.node(pos).name(); }
    /// What stands on a plot, from its ground up, by height over the village.
    std::map<Pos, std::string> footprint(const PlotEntry& plot, int vh) const {
        std::map<Pos, std::string> nodes;
        for (int x = plot.x; x < plot.x + plot.bsizex; ++x) {
            for (int z = plot.z; z < plot.z + plot.bsizez; ++z) {
                for (int y = vh; y < vh + 12; ++y) {
                    std::string name = name_at({x, y, z});
                    // A garden's tree grows as it likes.
                    if (name.find("leaves") == std::string::npos && name.find("tree") == std::string::npos) {
                        nodes[{x, y - vh, z}] = std::move(name);
                    }
                }
            }
        }
        return nodes;
    }
};

TEST(FirstVillage, NoLoneHouseStandsInsideItOnceItIsStored) {
    // The world's first village takes the first village type, and with it a size that the same block sites
    // no more once a village is stored: its lone neighbours are judged by the stored village.
    TestWorld game{{.terrain = "v7", .seed = 1}};
    Tarrowfold& villages = game.package<Tarrowfold>();
    game->world.generate_area(chunk(0, -1));
    ASSERT_TRUE(villages.all_villages.contains(claytraders));
    ASSERT_EQ(villages.all_villages.find(claytraders)->second.nr, 1);
    for (const auto& [i, k] : {std::pair{-1, -1}, std::pair{-1, -2}, std::pair{1, -2}, std::pair{0, -2}}) {
        game->world.generate_area(chunk(i, k));
    }
    for (const auto& [id, house] : villages.all_villages) {
        if (!house.is_single_house) {
            continue;
        }
        for (const auto& [other_id, village] : villages.all_villages) {
            if (!village.is_single_house) {
                EXPECT_GE(std::hypot(house.vx - village.vx, house.vz - village.vz),
                          1.1 * (house.vs + village.vs))
                    << id << " beside " << other_id;
            }
        }
    }
}

TEST_F(NewLand, AVillageIsBuiltPlannedAndStoredWhereNewLandMeetsIt) {
    generate(west);
    VillageRecord& record = village(claytraders);
    EXPECT_GE(record.nr, 1);
    EXPECT_TRUE(game.logged(fmt::format(
        "Village No. {} of type 'claytrader' of size 19 spawned at: x = 22, z = -66", record.nr)));
    EXPECT_TRUE(record.optimal_height);
    EXPECT_EQ(record.optimal_height, record.vh);
    // Numbers count from 1 without a gap, in the order of storing.
    std::set<int> numbers;
    for (const auto& [id, stored] : villages.all_villages) {
        numbers.insert(stored.nr);
    }
    EXPECT_EQ(*numbers.begin(), 1);
    // Each village's height is fixed by the chunk that stored it, whether or not its land reaches that chunk.
    for (const auto& [id, stored] : villages.all_villages) {
        ASSERT_TRUE(stored.optimal_height) << id;
        EXPECT_EQ(stored.vh, std::max(*stored.optimal_height, Terrain::water_level)) << id;
    }
    EXPECT_EQ(*numbers.rbegin(), static_cast<int>(villages.all_villages.size()));
    EXPECT_EQ(numbers.size(), villages.all_villages.size());

    // Every plot stands on the village's ground, its marker in front of it.
    int markers = 0;
    for (std::size_t index = 0; index < record.to_add_data.bpos.size(); ++index) {
        const PlotEntry& plot = record.to_add_data.bpos[index];
        EXPECT_EQ(plot.y, record.vh);
        const Pos marker =
            plandrel::BuildingWriter::get_pos_in_front_of_house(plandrel::PlotSite::of(plot)).pos;
        if (plot.is_road() || !west.contains(marker)) {
            continue;
        }
        EXPECT_EQ(name_at(marker), "tarrowfold:plotmarker") << index + 1;
        const NodeMeta* meta = game->world.find_meta(marker);
        ASSERT_TRUE(meta) << index + 1;
        EXPECT_EQ(meta->get_string("village_id"), claytraders);
        EXPECT_EQ(meta->get_int("plot_nr"), static_cast<int>(index) + 1);
        EXPECT_NE(name_at(marker.below()), "air") << "no house floats: " << index + 1;
        ++markers;
    }
    EXPECT_GT(markers, 5);
    EXPECT_EQ(record.anz_buildings, 10);
    EXPECT_EQ(name_at({22, record.vh, -66}), "tarrowfold:road") << "a village of 10 buildings has roads";

    // Each bed of the chunk tells who sleeps there.
    int labelled = 0;
    for (const PlotEntry& plot : record.to_add_data.bpos) {
        for (const village_records::Bed& bed : plot.beds) {
            if (west.contains(bed.pos) && !bed.first_name.empty()) {
                const NodeMeta* meta = game->world.find_meta(bed.pos);
                ASSERT_TRUE(meta) << bed.pos.x << "," << bed.pos.y << "," << bed.pos.z;
                EXPECT_THAT(meta->get_string("infotext"), testing::StartsWith("Bed of " + bed.first_name));
                ++labelled;
            }
        }
    }
    EXPECT_GT(labelled, 3);

    // A chest of the chunk holds loot.
    const std::vector<Pos> chests = game->world.find_nodes_in_area(
        {{-12, record.vh - 2, -100}, {47, record.vh + 8, -40}}, "default:chest");
    ASSERT_FALSE(chests.empty());
    bool has_loot = false;
    for (const Pos pos : chests) {
        const NodeMeta* meta = game->world.find_meta(pos);
        has_loot = has_loot || (meta && !meta->inventory.is_empty("main"));
    }
    EXPECT_TRUE(has_loot);

    // Each step of the work has its timing line, those made on the land's workers as well.
    const auto& timed = villages.pipeline().times.step_microseconds;
    for (const char* label :
         {"defines", "get_height", "change_height", "generate_village, mark_buildings and mark_dirt_roads",
          "mark_inside_village_area", "get_vmap_data", "flatten_village_area", "repair_outer_shell",
          "place_buildings and place_dirt_roads", "fill_with_plants", "vm growing trees", "vm data set",
          "do on_construct calls", "do door setup", "do fill chests", "save village data"}) {
        EXPECT_TRUE(timed.contains(label)) << label;
    }
}

TEST_F(NewLand, TheHooksHearOfEachVillageOnceAndReadTheChunkAsTheMapHasIt) {
    std::vector<std::string> announced;
    std::optional<bool> land_made_when_stored;
    villages.new_village_spawned = [&](const std::string& id) {
        announced.push_back(id);
        if (id != claytraders) {
            return;
        }
        // Planned, at its height, and stored as its first chunk is ordered, before any of its land is made.
        land_made_when_stored = game->world.is_loaded({22, 0, -66});
        const VillageRecord& record = village(id);
        EXPECT_EQ(record.optimal_height, record.vh);
        EXPECT_TRUE(std::ranges::all_of(record.to_add_data.bpos,
                                        [&](const PlotEntry& plot) { return plot.y == record.vh; }));
    };
    int mismatches = -1;
    int markers = 0;
    villages.part_of_village_spawned = [&](VillageRecord& village, const PlacedChunk& placed) {
        if (village.id() != claytraders) {
            return;
        }
        mismatches = 0;
        // The map holds the chunk's buildings by now, their markers' texts set.
        for (std::size_t index = 0; index < village.to_add_data.bpos.size(); ++index) {
            const PlotEntry& plot = village.to_add_data.bpos[index];
            const Pos marker =
                plandrel::BuildingWriter::get_pos_in_front_of_house(plandrel::PlotSite::of(plot)).pos;
            if (!plot.is_road() && placed.chunk.contains(marker)) {
                const NodeMeta* meta = game->world.find_meta(marker);
                const bool set = name_at(marker) == "tarrowfold:plotmarker" && meta &&
                                 meta->get_int("plot_nr") == static_cast<int>(index) + 1;
                mismatches += set ? 0 : 1;
                ++markers;
            }
        }
    };
    generate(west);
    EXPECT_EQ(land_made_when_stored, false);
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(markers, 5);
    EXPECT_EQ(std::ranges::count(announced, std::string(claytraders)), 1);
    generate(east);
    EXPECT_EQ(std::ranges::count(announced, std::string(claytraders)), 1) << "stored once";
}

TEST_F(NewLand, AHouseAcrossAChunkBorderIsWholeAndAtOneHeightWhicheverChunkComesFirst) {
    generate(west);
    generate(east);
    const VillageRecord& forwards = village(claytraders);
    const PlotEntry& split = plot_at(forwards, split_x, split_z);
    ASSERT_LT(split.x, east.min.x);
    ASSERT_GE(split.x + split.bsizex - 1, east.min.x);
    const auto placed = footprint(split, forwards.vh);

    TestWorld other{{.terrain = "v7", .seed = 1}};
    other->world.generate_area(far_away);
    other->world.generate_area(east);
    other->world.generate_area(west);
    const VillageRecord& backwards = other.package<Tarrowfold>().all_villages.at(std::string(claytraders));
    EXPECT_EQ(backwards.name, forwards.name);
    EXPECT_EQ(backwards.to_add_data.replacements, forwards.to_add_data.replacements);
    ASSERT_EQ(backwards.to_add_data.bpos.size(), forwards.to_add_data.bpos.size());
    for (std::size_t index = 0; index < forwards.to_add_data.bpos.size(); ++index) {
        const PlotEntry& one = forwards.to_add_data.bpos[index];
        const PlotEntry& two = backwards.to_add_data.bpos[index];
        EXPECT_EQ(std::tie(one.x, one.z, one.btype, one.brotate, one.mirror),
                  std::tie(two.x, two.z, two.btype, two.brotate, two.mirror))
            << index + 1;
        // What each chunk placed, in the building's order whichever joined first.
        EXPECT_EQ(one.workplaces, two.workplaces) << index + 1;
        ASSERT_EQ(one.beds.size(), two.beds.size()) << index + 1;
        for (std::size_t bed = 0; bed < one.beds.size(); ++bed) {
            EXPECT_EQ(std::tie(one.beds[bed].pos, one.beds[bed].bnr),
                      std::tie(two.beds[bed].pos, two.beds[bed].bnr))
                << index + 1 << ", bed " << bed + 1;
        }
    }
    std::map<Pos, std::string> again;
    for (const auto& [pos, name] : placed) {
        const Pos world_pos = pos.offset(0, backwards.vh, 0);
        again[pos] = other->world.node(world_pos).name();
    }
    EXPECT_EQ(again, placed);
    int built = 0;
    for (const auto& [pos, name] : placed) {
        built += name != "air" && pos.y > 0 ? 1 : 0;
    }
    EXPECT_GT(built, 15);
}

TEST_F(NewLand, AVillageMadeOnSeveralWorkersAtOnceIsTheVillageMadeChunkByChunk) {
    generate(west);
    generate(east);
    const VillageRecord& one_by_one = village(claytraders);

    // Both chunks ordered together, so that their work runs side by side.
    TestWorld other{{.terrain = "v7", .seed = 1}};
    other->world.generate_area(far_away);
    other->world.generate_area({west.min, east.max});
    const VillageRecord& at_once = other.package<Tarrowfold>().all_villages.at(std::string(claytraders));
    ASSERT_EQ(at_once.to_add_data.bpos.size(), one_by_one.to_add_data.bpos.size());
    // In the building's own order, whichever chunk joined first.
    const auto positions = [](const auto& list) {
        std::vector<Pos> kept;
        kept.reserve(list.size());
        for (const auto& entry : list) {
            kept.push_back(entry.pos);
        }
        return kept;
    };
    int beds = 0;
    for (std::size_t index = 0; index < one_by_one.to_add_data.bpos.size(); ++index) {
        const PlotEntry& plot = one_by_one.to_add_data.bpos[index];
        const PlotEntry& again = at_once.to_add_data.bpos[index];
        EXPECT_EQ(positions(again.beds), positions(plot.beds)) << index + 1;
        EXPECT_EQ(positions(again.workplaces), positions(plot.workplaces)) << index + 1;
        beds += static_cast<int>(plot.beds.size());
        if (plot.is_road()) {
            continue;
        }
        std::map<Pos, std::string> there;
        for (const auto& [pos, name] : footprint(plot, one_by_one.vh)) {
            there[pos] = other->world.node(pos.offset(0, at_once.vh, 0)).name();
        }
        EXPECT_EQ(there, footprint(plot, one_by_one.vh)) << index + 1;
    }
    EXPECT_GT(beds, 5);
}

TEST_F(NewLand, NoCrownOfANeighbourHangsInAHouseWhicheverChunkIsMadeFirst) {
    // A lone farm across the border of two chunks, an aspen beside it in the southern chunk, grown there
    // after the farm was built: its crown reaches over the border into the farm's plot in the north. Made
    // first, the north builds over the crown that the south then lays on its air; made alongside, the crown
    // joins the north after its buildings; made second, the north builds over the crown that waits for it.
    const Area south = chunk(-3, -3);
    const Area north = chunk(-3, -2);
    constexpr std::string_view farm = "-225:-195";
    const auto crowns_on_the_farm = [&](TestWorld& world, const std::vector<Area>& order) {
        world->world.generate_area(far_away);
        for (const Area& area : order) {
            world->world.generate_area(area);
        }
        Tarrowfold& package = world.package<Tarrowfold>();
        const VillageRecord& house = package.all_villages.at(std::string(farm));
        const PlotEntry& plot = house.to_add_data.bpos.front();
        const Building* building = package.catalogue().building(plot.btype);
        EXPECT_EQ(building ? building->data.scm : "", "farm_full");
        const int bottom = plot.y + (building ? building->data.yoff : 0);
        const int top = bottom + (building ? building->data.ysize() : 0) - 1;
        const Area box =
            Area{{plot.x, bottom, plot.z}, {plot.x + plot.bsizex - 1, top, plot.z + plot.bsizez - 1}};
        return world->world.find_nodes_in_area(box.intersection(north), "group:leaves");
    };
    TestWorld alongside{{.terrain = "v7", .seed = 1}};
    TestWorld north_first{{.terrain = "v7", .seed = 1}};
    EXPECT_THAT(crowns_on_the_farm(game, {south, north}), testing::IsEmpty());
    EXPECT_THAT(crowns_on_the_farm(alongside, {{south.min, north.max}}), testing::IsEmpty());
    EXPECT_THAT(crowns_on_the_farm(north_first, {north, south}), testing::IsEmpty());
}

TEST_F(NewLand, LandAPlayerChangedBesideNewLandStaysAsItIs) {
    generate(west);
    const VillageRecord& record = village(claytraders);
    const PlotEntry& split = plot_at(record, split_x, split_z);
    // Inside the western half of the split house, which the eastern chunk writes again as its shell.
    const Pos changed{east.min.x - 2, record.vh + 2, split.z + 2};
    game.set_node(changed, "default:goldblock");
    generate(east);
    EXPECT_EQ(name_at(changed), "default:goldblock");
}

TEST(NewLandFirst, NoCrownHangsOverAVillageWithoutItsTrunk) {
    // The world's first village, on a beach across the border of two chunks, the southern one made first:
    // the northern chunk's trees would grow in its shell on the made land, and its pines reach over.
    TestWorld game{{.terrain = "v7", .seed = 1}};
    const Area south = chunk(14, -5);
    const Area north = chunk(14, -4);
    game->world.generate_area(south);
    game->world.generate_area(north);
    ASSERT_FALSE(game.package<Tarrowfold>().all_villages.empty());
    const Area border{{north.min.x, -10, north.min.z - 12}, {north.max.x, 40, north.min.z + 12}};
    const std::vector<Pos> trunks = game->world.find_nodes_in_area(border.grown(3), "group:tree");
    int loose = 0;
    for (const Pos leaf : game->world.find_nodes_in_area(border, "group:leaves")) {
        const Area reach = Area::around(leaf, 3);
        loose += std::ranges::none_of(trunks, [&](Pos trunk) { return reach.contains(trunk); }) ? 1 : 0;
    }
    EXPECT_EQ(loose, 0);
}

TEST(NewLandFirst, AVillageChunkComesOutTheSameWhateverTheServerDrewBefore) {
    // The beach village's northern chunk, with its trees and the ground filled under it, made in two
    // worlds alike but for what the server's general source gave out in between: the chunk's own draws
    // are its own.
    const Area south = chunk(14, -5);
    const Area north = chunk(14, -4);
    std::vector<VoxelBuffer> made;
    for (const int draws : {0, 1000}) {
        TestWorld game{{.terrain = "v7", .seed = 1}};
        game->world.generate_area(south);
        ASSERT_FALSE(game.package<Tarrowfold>().all_villages.empty());
        for (int draw = 0; draw < draws; ++draw) {
            game.package<Tarrowfold>().random.next();
        }
        game->world.generate_area(north);
        made.push_back(game->world.read_buffer(north));
    }
    int differing = 0;
    for (const Pos pos : north) {
        const Voxel first = made[0].get(pos);
        const Voxel second = made[1].get(pos);
        differing += first.id != second.id || first.param2 != second.param2 ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
}
TEST_F(NewLand, AfterARestartTheSameVillagesStandAndNewLandCountsOn) {
    const VillageTable before = villages.all_villages;
    game.restart();
    const Tarrowfold& restarted = game.package<Tarrowfold>();
    EXPECT_EQ(restarted.all_villages, before);
    game->world.generate_area(chunk(0, -1));
    const auto& after = game.package<Tarrowfold>().all_villages;
    ASSERT_GT(after.size(), before.size());
    for (const auto& [id, stored] : after) {
        if (!before.contains(id)) {
            EXPECT_GT(stored.nr, static_cast<int>(before.size())) << id;
        }
    }
}

TEST(VillageTableOnDisk, EveryChangeReachesItWithTheWorldsSavesAndAtShutdown) {
    TestWorld game;
    VillageRecord record{.vx = 160, .vz = -320, .vs = 20, .vh = 4, .village_type = "velm", .name = "Ashby"};
    record.to_add_data.bpos = {{.x = 155, .y = 4, .z = -320, .btype = 2, .bsizex = 7, .bsizez = 5}};
    record.to_add_data.replacements = {{"default:wood", "default:junglewood"}};
    auto& villages = game.package<Tarrowfold>();
    villages.store_village(record);
    villages.save_data();
    const std::string id = record.id();
    const village_records::ReplacementList pine = {{"default:wood", "default:pine_wood"}};
    const village_records::ReplacementList acacia = {{"default:wood", "default:acacia_wood"}};
    const auto stored = [&] { return game.package<Tarrowfold>().all_villages.at(id); };

    // A build chest's change of materials, which no new land follows, at a clean shutdown.
    game.package<plandrel::Plandrel>().build_chest().replacements_set_current(nullptr, id, pine);
    game.restart();
    EXPECT_EQ(stored().to_add_data.replacements, pine);

    // A change kept by the world's save every five seconds, when the game is then killed.
    game.package<plandrel::Plandrel>().build_chest().replacements_set_current(nullptr, id, acacia);
    game.package<Tarrowfold>().all_villages.at(id).to_add_data.bpos[0].owner = "ann";
    game.step(5.1);
    game.crash_and_restart();
    EXPECT_EQ(stored().to_add_data.replacements, acacia);
    EXPECT_EQ(stored().to_add_data.bpos[0].owner, "ann");
}

TEST_F(NewLand, VillageLandUnderAHillThatTheChunkAboveClearsIsLitUnderTheSky) {
    // A village near the sea in the hills: the land as made has a hill over the chunk, which the chunk
    // above takes away. Lit so on its worker, the chunk does not wait for that to let the sun in, and the
    // light is the same whichever of the two comes first.
    const Area below = chunk(-5, 3);
    const Area above = chunk(-5, 3, 1);
    const Pos open{-400, 40, 250};
    generate(below);
    EXPECT_EQ(game->world.light(open), 15);
    generate(above);
    TestWorld other{{.terrain = "v7", .seed = 1}};
    other->world.generate_area(far_away);
    other->world.generate_area(above);
    other->world.generate_area(below);
    int differ = 0;
    for (const Pos pos : below) {
        differ += game->world.light(pos) != other->world.light(pos) ? 1 : 0;
    }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(other->world.light(open), 15);
}

TEST_F(NewLand, ChunksAboveTheVillagesWindowAreLeftAlone) {
    const std::size_t known = villages.all_villages.size();
    generate(chunk(0, -1, 3));
    EXPECT_EQ(villages.all_villages.size(), known);
    EXPECT_FALSE(villages.all_villages.contains(claytraders));
}

TEST_F(NewLand, AVillageMovedInHeightTakesItsBedsAndWorkplacesAlong) {
    VillageRecord record{.vx = 0, .vz = 0, .vs = 20, .vh = 5};
    record.to_add_data.bpos.push_back({.x = 1, .y = 5, .z = 1, .btype = 1, .bsizex = 5, .bsizez = 5});
    record.to_add_data.bpos[0].beds.push_back({.pos = {2, 6, 2}});
    record.to_add_data.bpos[0].workplaces.push_back({.pos = {3, 7, 3}});
    record.to_add_data.dirt_roads.push_back({.x = 0, .y = 5, .z = 0, .bsizex = 2, .bsizez = 8});
    villages.pipeline().change_village_height(record, 12);
    EXPECT_EQ(record.vh, 12);
    EXPECT_EQ(record.to_add_data.bpos[0].y, 12);
    EXPECT_EQ(record.to_add_data.bpos[0].beds[0].pos, (Pos{2, 13, 2}));
    EXPECT_EQ(record.to_add_data.bpos[0].workplaces[0].pos, (Pos{3, 14, 3}));
    EXPECT_EQ(record.to_add_data.dirt_roads[0].y, 12);
}

}  // namespace
}  // namespace tessalune::tarrowfold
