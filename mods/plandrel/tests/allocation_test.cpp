// Writing a building allocates for its names, not for its cells.
#include <atomic>
#include <cstdlib>
#include <new>

#include "mods/plandrel/tests/placement_fixture.h"

namespace {
// Atomic because operator new may be called from any thread. It is initialized at compile time, so
// allocations made before main are counted properly too.
std::atomic<long> allocations{0};
}  // namespace

// Replaces the global operator for the whole test program, library code included; the default
// array form ends up here as well. One byte is requested for size 0, as malloc(0) may return null,
// which would look like a failure.
void* operator new(std::size_t size) {
    ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
// The sized form must be replaced along with the plain one, so that memory from malloc goes back
// to free whichever the compiler calls.
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace tessalune::plandrel {
namespace {

using village_records::CellGrid;

std::shared_ptr<BuildingRecord> cobble_block(Pos size) {
    auto record = std::make_shared<BuildingRecord>();
    record->size = size;
    record->scm_data_cache = CellGrid(size);
    record->nodenames = {"default:cobble", "stairs:stair_wood", "default:glass", "default:dirt"};
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            for (int z = 0; z < size.z; ++z) {
                // Leaves about one cell in five unset. Cell {1, 2, 3} sums to 6 and is set, with
                // name (7 + 3) % 4 = 2, the glass.
                if ((x + y + z) % 5 != 0) {
                    record->scm_data_cache.set({x, y, z},
                                               {.name = static_cast<std::uint16_t>((x * 7 + z) % 4)});
                }
            }
        }
    }
    return record;
}

TEST(GenerateBuilding, AllocatesNoMoreForABuildingTwiceAsLarge) {
    PlacementWorld world;
    std::vector<long> counts;
    for (const Pos size : {Pos{8, 6, 8}, Pos{16, 6, 8}}) {
        const auto building = cobble_block(size);
        const PlotSite plot = {.x = 5,
                               .y = 10,
                               .z = 5,
                               .bsizex = size.x,
                               .bsizez = size.z,
                               .brotate = 1,
                               .mirror = true,
                               .no_plotmarker = true};
        // The first placing is not counted: it lets storage that is kept between calls grow to
        // size, so the second shows the steady cost.
        world.place(plot, *building);
        const long before = allocations;
        world.place(plot, *building);
        counts.push_back(allocations - before);
    }
    EXPECT_EQ(counts[0], counts[1]);
}

}  // namespace
}  // namespace tessalune::plandrel

namespace tessalune::plandrel {
namespace {

TEST(PlaceBuildings, AllocatesNoMoreForAVillageOfBuildingsTwiceAsLarge) {
    PlacementWorld world;
    std::vector<long> counts;
    for (const Pos size : {Pos{8, 6, 8}, Pos{16, 6, 8}}) {
        Catalogue catalogue;
        catalogue.buildings[1] = cobble_block(size);
        world.plandrel().rules.village = &catalogue;
        village_records::VillageRecord village;
        // The second building is mirrored. At the larger width the first one spans 2 to 17, so the
        // two do not overlap.
        for (const int x : {2, 20}) {
            village.to_add_data.bpos.push_back(
                {.x = x, .y = 10, .z = 5, .btype = 1, .bsizex = size.x, .bsizez = size.z, .mirror = x > 10});
        }
        village.to_add_data.dirt_roads = {{.x = 0, .y = 10, .z = 30, .bsizex = 30, .bsizez = 2}};
        VillagePlacement& placement = world.plandrel().placement;
        placement.place_buildings(village, world.buffer.area(), world.buffer, world.cid, "0:0");
        const long before = allocations;
        placement.place_buildings(village, world.buffer.area(), world.buffer, world.cid, "0:0");
        // The road's first placing falls inside the count. Its size is the same in both rounds, so
        // it does not upset the comparison.
        placement.place_dirt_roads(village, world.buffer.area(), world.buffer, world.id("default:dirt"));
        counts.push_back(allocations - before);
        // The rules hold a bare pointer to this round's local catalogue, so it is cleared before
        // the catalogue is destroyed.
        world.plandrel().rules.village = nullptr;
    }
    EXPECT_EQ(counts[0], counts[1]);
}

}  // namespace
}  // namespace tessalune::plandrel
