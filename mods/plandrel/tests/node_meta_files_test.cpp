/*
 * Checks that data and node metadata survive the way through files in a world's folder, and that
 * file names leading out of that folder are refused. The metadata tests fill nodes in the map,
 * save or read a box, compare the entries, clear the box and restore it turned. Mirroring is
 * tested on entries held in memory.
 */
#include "engine/server/server.h"
#include "engine/world/world.h"
#include "mods/plandrel/tests/fixture.h"

namespace tessalune::plandrel {
namespace {

TEST(SaveRestore, KeepsWorldDataAcrossARestartAndNeverReadsWhatIsNoData) {
    PlandrelWorld world;
    const SaveRestore& files = world.plandrel().save_restore;
    const Value villages = Value::map({{"160:-320", Value::map({{"name", "Ashford"}, {"vh", 12}})}});
    files.save_data("qv_all_villages.data", villages);
    // This second object on the same folder was never handed the villages, so they have to come
    // from the file.
    const SaveRestore again(world.folder(), {}, world.game.server().log);
    EXPECT_EQ(again.restore_data("qv_all_villages.data"), villages);

    // A missing file gives an empty map and a logged error, while content that is no data gives
    // nullopt, so a caller can tell the two apart.
    EXPECT_EQ(files.restore_data("nowhere.data"), Value::map());
    EXPECT_TRUE(world.game.logged("[save_restore] Error: Savefile 'nowhere.data' not found."));
    world.write("broken.data", "os.execute(\"rm -rf /\")");
    EXPECT_EQ(files.restore_data("broken.data"), std::nullopt);

    files.save_data("../outside.data", villages);
    EXPECT_FALSE(std::filesystem::exists(world.folder().parent_path() / "outside.data"));
    EXPECT_TRUE(world.game.logged("could not be written."));
}

TEST(SaveRestore, OpensOnlyTheFilesOfBuildingsInsideItsFolders) {
    PlandrelWorld world;
    const SaveRestore& files = world.plandrel().save_restore;
    world.write("tower.vxm.txt", "x");
    world.write("tower.we", "x");
    EXPECT_FALSE(files.file_access("tower.vxm.txt"));
    EXPECT_FALSE(files.file_access("qv_all_villages.data"));
    EXPECT_TRUE(files.file_exists("tower.we"));
    EXPECT_TRUE(files.file_exists(world.path("tower.we")));
    EXPECT_FALSE(files.file_exists("../tower.we"));
    EXPECT_FALSE(files.file_exists("/etc/passwd.meta"));

    const std::filesystem::path schems = files.create_schems_directory();
    EXPECT_TRUE(std::filesystem::is_directory(schems));
    EXPECT_EQ(files.create_schems_directory(), schems);
    EXPECT_FALSE(files.file_exists("schems"));
}

struct MetaWorld : PlandrelWorld {
    // The base class is built first, so the server's world exists when map binds to it. The loaded
    // area covers the positions the tests below use.
    MetaWorld() : map(game.server().world) { map.load_area({{0, 0, 0}, {40, 20, 40}}); }

    NodeMetaFiles& files() const { return plandrel().node_meta; }
    void chest(Pos pos, std::string_view item) {
        map.set_node(pos, "default:chest");
        map.meta(pos).inventory.set_stack("main", 1, ItemStack(item));
    }
    std::string item_at(Pos pos) { return map.meta(pos).inventory.stack("main", 1).name(); }

    World& map;
};

TEST(NodeMetaFiles, SavesOffsetsFromTheLowerCornerAndRestoresThemTurned) {
    MetaWorld world;
    world.chest({12, 5, 20}, "default:apple");
    world.map.meta({14, 8, 23}).set_string("infotext", "A sign");
    // The upper corner comes first here, yet offsets count from the lower one: the chest is stored
    // at 12 - 10, 5 - 5, 20 - 20.
    world.files().save_meta({14, 8, 23}, {10, 5, 20}, "shed_0_0");
    const auto stored = deserialize(world.bytes("schems/shed_0_0.meta"));
    ASSERT_TRUE(stored);
    const std::vector<MetadataEntry> entries = metadata_entries(*stored);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].pos, (Pos{2, 0, 0}));
    EXPECT_EQ(entries[0].inventory.at("main").size(), 32) << "every slot, empty ones too";
    EXPECT_EQ(entries[1].fields.at("infotext"), "A sign");
    EXPECT_EQ(world.files().read_meta({10, 5, 20}, {14, 8, 23}), entries) << "either corner first";

    world.files().clear_meta({10, 5, 20}, {14, 8, 23});
    EXPECT_EQ(world.item_at({12, 5, 20}), "");
    world.files().restore_meta(world.path("schems/shed_0_0.meta"), nullptr, {10, 5, 20}, {14, 8, 23}, 1,
                               false);
    // One quarter turn: x takes the stored z, 0, and z counts the stored x back from the box's
    // last z, 3 - 2 = 1.
    EXPECT_EQ(world.item_at({10, 5, 21}), "default:apple");
}

TEST(NodeMetaFiles, MirrorsEachEntryAsTheNodesAreMirrored) {
    // A chest at the building's own x 1, z 0, in a box 4 wide and 3 deep as stored.
    const std::vector<MetadataEntry> chest = {{.pos = {1, 0, 0}, .inventory = {{"main", {"default:apple"}}}}};
    struct Case {
        int rotation, axis;
        Pos start, end, lands;
    };
    // Mirroring comes before turning. Axis 0 flips z (0 becomes 2), axis 1 flips x (1 becomes 3 -
    // 1 = 2) and axis 3 flips both. For rotation 1 with axis 0 the chest goes to x 1, z 2, and the
    // turn then takes it to x 2, z 3 - 1 = 2.
    for (const auto& [rotation, axis, start, end, lands] :
         {Case{0, 0, {0, 0, 0}, {3, 0, 2}, {1, 0, 2}}, Case{0, 1, {0, 0, 0}, {3, 0, 2}, {2, 0, 0}},
          Case{0, 3, {0, 0, 0}, {3, 0, 2}, {2, 0, 2}}, Case{1, 0, {0, 0, 0}, {2, 0, 3}, {2, 0, 2}},
          Case{2, 3, {0, 0, 0}, {3, 0, 2}, {1, 0, 0}}}) {
        // Two cases land on 2, 0, 2, so in a shared world the later one could pass on what the
        // earlier one left.
        MetaWorld world;
        world.files().restore_meta(std::nullopt, &chest, start, end, rotation, true, axis);
        EXPECT_EQ(world.map.meta(lands).inventory.stack("main", 0).name(), "default:apple")
            << rotation << " " << axis;
    }
}

TEST(NodeMetaFiles, SavesABoxWithItsMetadataAndLeavesNoOlderMetadataBehind) {
    MetaWorld world;
    world.map.set_node({3, 3, 3}, "default:cobble");
    world.chest({4, 3, 3}, "default:apple");
    ASSERT_TRUE(world.files().create_schematic_with_meta({3, 3, 3}, {5, 4, 4}, "corner_0_0"));
    const auto record = world.plandrel().reader.analyze_file(world.path("schems/corner_0_0"));
    ASSERT_NE(record, nullptr);
    // Both corners belong to the box, so its width is 5 - 3 + 1.
    EXPECT_EQ(record->size, (Pos{3, 2, 2}));
    EXPECT_EQ(record->nodenames[record->scm_data_cache.get({0, 0, 0})->name], "default:cobble");
    EXPECT_TRUE(std::filesystem::exists(world.folder() / "schems/corner_0_0.meta"));

    world.files().clear_meta({3, 3, 3}, {5, 4, 4});
    world.map.remove_node({4, 3, 3});
    ASSERT_TRUE(world.files().create_schematic_with_meta({3, 3, 3}, {5, 4, 4}, "corner_0_0"));
    EXPECT_FALSE(std::filesystem::exists(world.folder() / "schems/corner_0_0.meta"))
        << "a save without metadata leaves no chest contents to put on other nodes";
    EXPECT_FALSE(world.files().create_schematic_with_meta({3, 3, 3}, {5, 4, 4}, "../../escape"));
}

}  // namespace
}  // namespace tessalune::plandrel
