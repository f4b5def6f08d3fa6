/*
 * Pins the limits of the cell grid, its encoding of absent cells and its walking order, then the
 * name lookups of a building record.
 */
#include <gmock/gmock.h>

#include "engine/core/error.h"
#include "mods/village_records/building_record.h"

namespace tessalune::village_records {
namespace {

TEST(CellGrid, RefusesSizesBeyondItsBoundsBeforeItAllocates) {
    // The last size has sides well within bounds but 2^25 cells, twice the limit; 4096 by 4096 by
    // 1 below is exactly 2^24 and passes.
    for (const Pos size : {Pos{-1, 2, 2}, Pos{65536, 1, 1}, Pos{1, 1, 65536}, Pos{4096, 4096, 2}}) {
        EXPECT_THROW(CellGrid{size}, BadData) << size.x << " " << size.y << " " << size.z;
    }
    EXPECT_NO_THROW(CellGrid(Pos{4096, 4096, 1}));
    EXPECT_NO_THROW(CellGrid(Pos{65535, 1, 1}));
}

TEST(CellGrid, KeepsAbsentCellsApartFromCellsOfTheFirstName) {
    CellGrid grid({3, 2, 4});
    EXPECT_EQ(grid.stored(), 0);
    grid.set({2, 1, 3}, {.name = 0, .param2 = 7});
    // The highest name index: stored plus one it is 65535, the last value that fits in 16 bits.
    grid.set({0, 0, 0}, {.name = 65534, .param2 = 255});
    grid.set({3, 0, 0}, {.name = 1});

    EXPECT_EQ(grid.get({2, 1, 3}), (CellGrid::Cell{0, 7}));
    EXPECT_EQ(grid.get({0, 0, 0}), (CellGrid::Cell{65534, 255}));
    EXPECT_EQ(grid.get({1, 0, 0}), std::nullopt);
    EXPECT_EQ(grid.get({3, 0, 0}), std::nullopt) << "outside the grid";
    EXPECT_EQ(grid.get({0, -1, 0}), std::nullopt);
    EXPECT_EQ(grid.stored(), 2);

    grid.clear({2, 1, 3});
    EXPECT_EQ(grid.get({2, 1, 3}), std::nullopt);
    EXPECT_EQ(grid.stored(), 1);
}

TEST(CellGrid, WalksWithZFastestThenXThenY) {
    const CellGrid grid({3, 2, 4});
    EXPECT_EQ(grid.index({0, 0, 1}), 1);
    EXPECT_EQ(grid.index({1, 0, 0}), 4);
    EXPECT_EQ(grid.index({0, 1, 0}), 12);
    // (1 * 3 + 2) * 4 + 3 = 23, the last of the grid's 24 cells.
    EXPECT_EQ(grid.index({2, 1, 3}), 23);
}

TEST(BuildingRecord, FindsAndAddsNamesWithinTheirLimit) {
    BuildingRecord record;
    record.nodenames = {"air", "default:wood", "air"};
    EXPECT_EQ(record.last_name_index("air"), 2);
    EXPECT_EQ(record.last_name_index("qv:ignore"), std::nullopt);
    EXPECT_EQ(record.name_index("default:wood"), 1);
    // The three existing entries, the repeated "air" included, put the new name at 3.
    EXPECT_EQ(record.name_index("qv:ignore"), 3);

    // Fills the list with empty strings up to the limit, so the name looked up next is neither
    // found nor has room.
    record.nodenames.resize(CellGrid::max_names);
    EXPECT_THROW(record.name_index("default:tree"), BadData);
}

}  // namespace
}  // namespace tessalune::village_records
