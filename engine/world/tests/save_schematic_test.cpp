/*
 * Saves a small box of a world to a schematic file and decodes it again to check nodes, param2 and
 * force.
 */
#include "engine/world/schematic.h"
#include "engine/world/tests/world_fixture.h"

namespace tessalune {
namespace {

class SaveSchematic : public WorldFixture {};

TEST_F(SaveSchematic, KeepsABoxOfTheWorldWithEveryNodeForced) {
    open();
    world->set_node({1, 1, 1}, "t:glass");
    world->set_node({2, 2, 1}, "t:ore", 3);
    const auto file = folder.path() / "schems" / "corner_0_0.vxm";
    std::filesystem::create_directories(file.parent_path());

    save_schematic(*world, {{1, 1, 1}, {2, 2, 2}}, file);
    const Schematic saved = Schematic::decode(*read_file(file));
    EXPECT_EQ(saved.size, (Pos{2, 2, 2}));
    // Cells count from the box's lower corner, so the ore at {2, 2, 1} is found at {1, 1, 0}.
    // Untouched nodes are saved as air, and forced too.
    EXPECT_EQ(saved.names[saved.at({0, 0, 0}).name], "t:glass");
    EXPECT_EQ(saved.names[saved.at({1, 1, 0}).name], "t:ore");
    EXPECT_EQ(saved.at({1, 1, 0}).param2, 3);
    EXPECT_EQ(saved.names[saved.at({1, 1, 1}).name], "air");
    EXPECT_TRUE(std::ranges::all_of(saved.cells, [](const Schematic::Cell& cell) { return cell.force; }));
}

}  // namespace
}  // namespace tessalune
