/*
 * Places a one-layer building with the writer, then asks the plot transform where its single stair
 * went and compares both position and param2 with the world. Both sides get the same plot, axis
 * and y offset, so a difference can only come from how they turn and mirror.
 */
#include "mods/village_records/plot_transform.h"
#include "mods/plandrel/tests/placement_fixture.h"

namespace tessalune::plandrel {
namespace {

using village_records::CellGrid;

// The village generator finds beds and doors of a placed building with the plot transform: it must land
// each place where the writer put the node, facing the way the writer turned it.
TEST(PlotTransform, AgreesWithTheWriterOnEveryTurnAndMirror) {
    // Three axes, four turns and two mirrors make 24 placements, each in a fresh world where no
    // earlier stair can satisfy the check.
    for (const int axis : {0, 1, 3}) {
        for (int brotate = 0; brotate < 4; ++brotate) {
            for (const bool mirror : {false, true}) {
                PlacementWorld world;
                BuildingRecord building;
                building.size = {4, 1, 3};
                building.scm_data_cache = CellGrid(building.size);
                building.nodenames = {"default:cobble", "stairs:stair_wood"};
                building.axis = axis;
                building.yoff = -1;
                // Both corners belong to the area, hence the size less one: x 0 to 3, y 0 and z 0
                // to 2.
                for (const Pos pos : Area{{}, building.size.offset(-1, -1, -1)}) {
                    building.scm_data_cache.set(pos, {.name = 0});
                }
                // Neither mirror maps this cell to itself: x 1 would become 2 and z 0 would become
                // 2.
                const Pos stair = {1, 0, 0};
                building.scm_data_cache.set(stair, {.name = 1, .param2 = 1});
                // An odd turn swaps the sides of the footprint, so the plot is 3 by 4 instead of 4
                // by 3.
                const bool sideways = brotate % 2 == 1;
                const village_records::PlotEntry plot{.x = 10,
                                                      .y = 12,
                                                      .z = 10,
                                                      .btype = 1,
                                                      .bsizex = sideways ? 3 : 4,
                                                      .bsizez = sideways ? 4 : 3,
                                                      .brotate = brotate,
                                                      .mirror = mirror};
                PlotSite site = PlotSite::of(plot);
                site.no_plotmarker = true;
                world.place(site, building);

                const RotationTable& table = world.plandrel().rules.rotation_table;
                const auto turn = [&](int facing, int turns, village_records::Mirror how) {
                    const RotatedParam2* rotated = table.find(RotationKind::facedir, facing, turns);
                    return how == village_records::Mirror::x   ? rotated->x_mirrored
                           : how == village_records::Mirror::z ? rotated->z_mirrored
                                                               : rotated->turned;
                };
                // The transform counts cells from one and the grid from zero, so the stair at
                // 1,0,0 goes in as 2,1,1, followed by its param2.
                const auto placed =
                    village_records::transform_coordinates({stair.x + 1, stair.y + 1, stair.z + 1, 1}, plot,
                                                           {.yoff = building.yoff, .axis = axis}, turn);
                EXPECT_EQ(world.name_at(placed.pos), "stairs:stair_wood") << axis << brotate << mirror;
                EXPECT_EQ(world.param2_at(placed.pos), placed.p2) << axis << brotate << mirror;
            }
        }
    }
}

}  // namespace
}  // namespace tessalune::plandrel
