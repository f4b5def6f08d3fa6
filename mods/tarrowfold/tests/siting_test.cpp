/*
 * Checks where villages and lone houses are placed, chunk by chunk, and above all that the answer
 * does not depend on which chunk asks. The Siting fixture holds the configuration, design, village
 * table and counter, and hands them to the siting functions as a context. Tests change those
 * members between calls to play through a world that fills up: villages and houses are sited,
 * stored in the table, and the counter is then brought up to date. Many tests also count what they
 * found, since a scan that sites nothing would pass without checking anything.
 */
#include <gmock/gmock.h>

#include "mods/tarrowfold/siting.h"
#include "mods/tarrowfold/tests/test_design.h"

namespace tessalune::tarrowfold {
namespace {

constexpr int side = 80;

/// The lower corner of the chunk or block (i, k).
int corner(int index) {
    // Index 0 gives -32 and index 1 gives 48, so chunk 0 covers -32 to 47. Negative indices work
    // too: -20 gives -1632.
    return -32 + side * index;
}

// What the siting functions read, with defaults that a test overrides. The order of the members
// matters: village_log is built from log, so log has to be declared before it.
struct Siting {
    Configuration config;
    TestDesign design;
    VillageTable villages;
    Log log{[](LogLevel, std::string_view) {}};
    VillageLog village_log{log, DEBUG_LEVEL_NONE};
    Translator translate{"tarrowfold"};
    // One and not zero: with zero and cottages present, a village is sited as the medieval first
    // one, whatever type was drawn.
    int counter = 1;
    bool cottages = true;

    // Called afresh for each siting call, so that a change to the counter, the cottages or the
    // design made just before is what the call sees.
    SitingContext context() {
        return {config, world_seed_part(42), 42, design, villages, counter, cottages, village_log, translate};
    }
};

TEST(Siting, AVillageGivesWayToEveryCandidateBesideItAndInTheTwoRowsBelow) {
    Siting siting;
    const Noise noise(siting_noise_params(), 42);
    std::map<std::pair<int, int>, VillageRecord> sited;
    for (int i = -20; i < 20; ++i) {
        for (int k = -20; k < 20; ++k) {
            if (auto village = villages_at_point(corner(i), corner(k), noise, siting.context())) {
                // The centre stays in the block that was asked for, upper edge excluded: for block
                // 0, from -32 to 47.
                EXPECT_GE(village->vx, corner(i));
                EXPECT_LT(village->vx, corner(i) + side);
                sited.emplace(std::pair(i, k), *village);
            }
        }
    }
    EXPECT_GT(sited.size(), 20);
    for (const auto& [block, village] : sited) {
        for (int di = -2; di <= 2; ++di) {
            // Rows above need no look of their own, because the loop visits both villages of a
            // pair: one at (0, 1) is found from there as dk = -1 of (0, 0). Together this rules
            // out two villages within two blocks of each other along both axes.
            for (int dk = -2; dk <= 0; ++dk) {
                if (di != 0 || dk != 0) {
                    EXPECT_FALSE(sited.contains({block.first + di, block.second + dk}))
                        << village.id() << " beside another";
                }
            }
        }
    }
}

TEST(Siting, TheSizeGivesTheProvisionalHeightAndTheFirstVillageIsMedieval) {
    struct Case {
        int size, lowest, highest;
    };
    // The sizes sit on both sides of each step: 40 and more give height 1, 30 to 39 give 35 to 39,
    // 25 to 29 give 30 to 34, and 24 falls to 1 to 5.
    for (const auto& [size, lowest, highest] :
         {Case{40, 1, 1}, Case{90, 1, 1}, Case{39, 35, 39}, Case{30, 35, 39}, Case{29, 30, 34},
          Case{25, 30, 34}, Case{24, 1, 5}}) {
        Siting siting;
        // Equal limits leave one possible size, and the single type name below leaves one possible
        // type, so the height can be checked against a known size.
        siting.design.types_["velm"].min = size;
        siting.design.types_["velm"].max = size;
        siting.design.type_names_ = {"velm"};
        const Noise noise(siting_noise_params(), 42);
        int found = 0;
        for (int i = -12; i < 12; ++i) {
            for (int k = -12; k < 12; ++k) {
                const auto village = villages_at_point(corner(i), corner(k), noise, siting.context());
                if (!village) {
                    continue;
                }
                ++found;
                EXPECT_EQ(village->vs, size);
                EXPECT_GE(village->vh, lowest) << size;
                EXPECT_LE(village->vh, highest) << size;

                // Before the first village is stored, it is medieval wherever the cottages are.
                siting.counter = 0;
                const auto first = villages_at_point(corner(i), corner(k), noise, siting.context());
                siting.cottages = false;
                const auto without_cottages =
                    villages_at_point(corner(i), corner(k), noise, siting.context());
                // Put back before the next point is tried, which has to be sited as a later
                // village again.
                siting.counter = 1;
                siting.cottages = true;
                ASSERT_TRUE(first && without_cottages);
                EXPECT_EQ(first->village_type, "medieval");
                EXPECT_EQ(without_cottages->village_type, "velm");
                // The id stays the same though the type differs, so a village can be looked up by
                // it whichever way it was sited.
                EXPECT_EQ(first->id(), village->id());
            }
        }
        EXPECT_GT(found, 0) << size;
    }
}

TEST(Siting, ALoneHouseStandsBehindTheFlatLandInFrontOfIt) {
    Siting siting;
    siting.design.buildings_[5] = {10, 8, {.typ = "house", .inh = 2, .village_types = {"single", "velm"}}};
    siting.design.only_building = 5;
    // With the turn fixed, 10 stays the extent along x and 8 the one along z, which the offsets
    // below rely on.
    siting.design.fixed_rotation = 0;
    int found = 0;
    for (int i = 0; i < 12; ++i) {
        const Pos chunk{corner(i), -32, corner(3)};
        const auto house = house_in_one_mapchunk(chunk, side, siting.context());
        if (!house) {
            continue;
        }
        ++found;
        EXPECT_TRUE(house->is_single_house);
        EXPECT_EQ(house->village_type, "velm");
        EXPECT_EQ(house->vs, 16);
        ASSERT_EQ(house->to_add_data.bpos.size(), 1);
        const PlotEntry& plot = house->to_add_data.bpos[0];
        EXPECT_EQ(plot.x, house->vx - 5);
        // Four rows of flat land count towards the depth: 8 + 4 = 12, half of which is 6. With vz
        // = 240 the land starts at 234 and the building at 238.
        EXPECT_EQ(plot.z, house->vz - 6 + 4);
        EXPECT_EQ(plot.btype, 5);
        EXPECT_EQ(plot.y, 10);
        EXPECT_GE(house->vx, chunk.x);
        EXPECT_LT(house->vx, chunk.x + side);
    }
    EXPECT_GT(found, 0);

    // A type that can give no building gives no lone house.
    siting.design.gives_nothing = true;
    for (int i = 0; i < 12; ++i) {
        EXPECT_FALSE(house_in_one_mapchunk({corner(i), -32, corner(3)}, side, siting.context()));
    }
}

TEST(Siting, ALoneHouseTooCloseToAnotherIsDroppedWithIt) {
    Siting siting;
    const VillageNoise noise(42);
    // Two houses of size 10 need 1.1 × (10 + 10) = 22 between their centres, so 22 is just enough
    // and 21 is not. Both are marked, not just the one being judged.
    for (const auto& [distance, is_dropped] : {std::pair(22, false), std::pair(21, true)}) {
        VillageRecord house{.vx = 0, .vz = 0, .vs = 10, .is_single_house = true};
        house.to_add_data.bpos = {{.x = -2, .z = -2, .btype = 1, .bsizex = 4, .bsizez = 4}};
        VillageRecord other{.vx = distance, .vz = 0, .vs = 10, .is_single_house = true};
        other.to_add_data.bpos = house.to_add_data.bpos;
        house_in_mapchunk_mark_intersection({&other}, house, noise, siting.context());
        EXPECT_EQ(house.areas_intersect, is_dropped) << distance;
        EXPECT_EQ(other.areas_intersect, is_dropped) << distance;
    }
    // No plot was entered for this house. It is marked even though the list of neighbours is
    // empty.
    VillageRecord planless{.vx = 500, .vz = 500, .vs = 10, .is_single_house = true};
    house_in_mapchunk_mark_intersection({}, planless, noise, siting.context());
    EXPECT_TRUE(planless.areas_intersect);
}

TEST(Siting, EveryChunkAgreesOnTheLoneHousesThatItsNeighboursShare) {
    Siting siting;
    // Large villages, whose land reaches past the chunks that a chunk looks at for their centres.
    siting.config.INVERSE_HOUSE_DENSITY = 1;
    siting.design.types_["velm"].min = 80;
    siting.design.types_["velm"].max = 90;
    const VillageNoise noise(42);
    std::map<std::pair<int, int>, std::set<std::string>> listed;
    std::map<std::string, VillageRecord> houses;
    for (int i = 0; i < 10; ++i) {
        for (int k = 0; k < 10; ++k) {
            for (const VillageRecord& house :
                 houses_in_mapchunk({corner(i), -32, corner(k)}, side, siting.context())) {
                listed[{i, k}].insert(house.id());
                // Several chunks list the same house; the id brings their records together, while
                // `listed` keeps who saw it.
                houses.emplace(house.id(), house);
            }
        }
    }
    ASSERT_GT(houses.size(), 5);
    for (const auto& [id, house] : houses) {
        for (int i = 1; i < 9; ++i) {
            for (int k = 1; k < 9; ++k) {
                // Near means less than half a chunk beyond the border. Chunk 1 runs from 48 to
                // 127, so it must list houses with vx from 9 to 167, including those centred in
                // chunks 0 and 2.
                const bool is_near = house.vx > corner(i) - 40 && house.vx < corner(i) + side + 40 &&
                                     house.vz > corner(k) - 40 && house.vz < corner(k) + side + 40;
                EXPECT_EQ(listed[std::pair(i, k)].contains(id), is_near)
                    << id << " seen from chunk " << i << ", " << k;
            }
        }
        for (const auto& [other_id, other] : houses) {
            if (other_id != id) {
                EXPECT_GE(std::hypot(house.vx - other.vx, house.vz - other.vz), 1.1 * (house.vs + other.vs));
            }
        }
    }
}

TEST(Siting, TheFirstChunkOfAWorldAgreesWithItsNeighboursOnTheLoneHouses) {
    // The first chunk of a world sites its own villages as medieval, and they are stored so; villages
    // farther out are sited later as what they are. Lone houses near the first chunk must not depend on
    // which of the two a judgement saw.
    int disagreements = 0;
    int shared = 0;
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 8; ++k) {
            // A new fixture for each position, so that each of the 64 chunks takes its turn as the
            // first of a world with an empty table.
            Siting siting;
            siting.config.INVERSE_HOUSE_DENSITY = 1;
            // The two types differ widely in size, so a village taken for the wrong type would
            // claim far more or far less land, and a house judged against it would come or go.
            siting.design.types_["velm"].min = 10;
            siting.design.types_["velm"].max = 15;
            siting.design.types_["medieval"].min = 85;
            siting.design.types_["medieval"].max = 90;
            siting.design.type_names_ = {"velm"};
            siting.counter = 0;
            const Pos first{corner(i), -32, corner(k)};
            std::map<std::string, Pos> listed_first;
            for (const VillageRecord& house : houses_in_mapchunk(first, side, siting.context())) {
                listed_first.emplace(house.id(), Pos{house.vx, 0, house.vz});
                // What the first chunk placed is stored with its villages.
                siting.villages.emplace(house.id(), house);
            }
            // Sited while the counter is still zero, which is what makes these villages medieval.
            // Raising the counter before this call would store them as velm.
            for (const VillageRecord& village : villages_in_mapchunk(first, side, siting.context())) {
                siting.villages.emplace(village.id(), village);
            }
            siting.counter = static_cast<int>(siting.villages.size());
            const auto is_near = [](Pos centre, Pos chunk) {
                return centre.x > chunk.x - 40 && centre.x < chunk.x + side + 40 && centre.z > chunk.z - 40 &&
                       centre.z < chunk.z + side + 40;
            };
            for (const Pos next : {first.offset(side, 0, 0), first.offset(0, 0, side)}) {
                std::map<std::string, Pos> listed_next;
                for (const VillageRecord& house : houses_in_mapchunk(next, side, siting.context())) {
                    listed_next.emplace(house.id(), Pos{house.vx, 0, house.vz});
                }
                for (const auto& [id, centre] : listed_first) {
                    if (is_near(centre, next)) {
                        ++shared;
                        disagreements += listed_next.contains(id) ? 0 : 1;
                    }
                }
                // The comparison runs both ways: the loop above finds houses that the neighbour
                // lost, this one finds houses that the neighbour added.
                for (const auto& [id, centre] : listed_next) {
                    if (is_near(centre, first)) {
                        ++shared;
                        disagreements += listed_first.contains(id) ? 0 : 1;
                    }
                }
            }
        }
    }
    EXPECT_GT(shared, 10);
    EXPECT_EQ(disagreements, 0);
}

TEST(Siting, KeptCandidatesGiveWhatFreshDrawsGiveAsTheTableFills) {
    Siting siting;
    siting.config.INVERSE_HOUSE_DENSITY = 1;
    siting.design.type_names_ = {"velm"};
    siting.counter = 0;
    // Outlives the chunk loop on purpose: candidates kept for one chunk are used again after the
    // table and the counter have changed, which is when a stale one would show.
    SitingMemo memo;
    int stored_heights = 0;
    for (int i = 0; i < 6; ++i) {
        for (int k = 0; k < 6; ++k) {
            const Pos chunk{corner(i), -32, corner(k)};
            SitingContext kept = siting.context();
            kept.memo = &memo;
            std::vector<VillageRecord> fresh = villages_in_mapchunk(chunk, side, siting.context());
            // The same chunk is sited twice from the same state, without and with the memo, and
            // the records must be equal in full.
            EXPECT_EQ(villages_in_mapchunk(chunk, side, kept), fresh) << chunk.x << " " << chunk.z;
            const std::vector<VillageRecord> houses = houses_in_mapchunk(chunk, side, siting.context());
            EXPECT_EQ(houses_in_mapchunk(chunk, side, kept), houses) << chunk.x << " " << chunk.z;
            // The table changes between chunks: the first village is stored, and lone houses with heights.
            if (fresh.empty() && siting.counter == 0) {
                // Until a first village turns up nothing is stored, not even houses, so the
                // counter stays at zero over these chunks.
                continue;
            }
            for (VillageRecord& village : fresh) {
                siting.villages.emplace(village.id(), std::move(village));
            }
            for (VillageRecord house : houses) {
                // Counted before the next line sets a height, so this counts houses that siting
                // returned with one already.
                stored_heights += house.optimal_height ? 1 : 0;
                // Differs along the way, 25 for chunk (2, 3), and goes into a copy, so the list
                // compared above is untouched.
                house.optimal_height = 20 + i + k;
                siting.villages.emplace(house.id(), std::move(house));
            }
            siting.counter = static_cast<int>(siting.villages.size());
        }
    }
    // What the table holds reached later chunks' candidates.
    EXPECT_GT(siting.counter, 0);
    EXPECT_GT(stored_heights, 3);
    // More entries than the 36 chunks visited, so the memo was really filled.
    EXPECT_GT(memo.size(), 36);
}

}  // namespace
}  // namespace tessalune::tarrowfold
