/*
 * Checks how the village table is numbered, saved and read back. Villages go in through
 * store_village, are changed through references to the table's own records, and reach
 * qv_all_villages.data by a save of the whole table or of chosen records. Since the writing may
 * still be going on when a save call returns, the tests wait for the writer before they read the
 * file. The files are prepared before a TestWorld is built, because the package reads them as it
 * starts. The last test looks at a few values the package offers to other code.
 */
#include "engine/core/files.h"
#include "mods/tarrowfold/tarrowfold.h"
#include "tools/testing/test_world.h"

namespace tessalune::tarrowfold {
namespace {

// Villages made here differ in their position alone, and with it in their table id:
// village_at(160, -320) is found under "160:-320". The one plot lies 5 nodes to the lower x side,
// so for x = 160 it starts at 155.
VillageRecord village_at(int x, int z) {
    VillageRecord village{.vx = x, .vz = z, .vs = 30, .vh = 4, .village_type = "velm", .name = "Ashby"};
    village.to_add_data.bpos = {{.x = x - 5, .y = 4, .z = z, .btype = 2, .bsizex = 7, .bsizez = 5}};
    village.to_add_data.replacements = {{"default:dirt", "default:dirt_with_grass"}};
    village.to_add_data.plantlist = {{.id = 30, .p = 250}, {.id = 31, .p = 3}};
    return village;
}

TEST(VillageTable, NumbersVillagesInOrderAndKeepsThemAcrossARestart) {
    TestWorld game;
    auto* villages = &game.package<Tarrowfold>();
    EXPECT_EQ(villages->anz_villages, 0);
    // Numbers start at 1, so the number of the newest village equals the count of villages.
    EXPECT_EQ(villages->store_village(village_at(-400, -1234)).nr, 1);
    EXPECT_EQ(villages->anz_villages, 1);
    VillageRecord& second = villages->store_village(village_at(160, -320));
    EXPECT_EQ(second.nr, 2);
    // Stored once: a village met again keeps its number, and the table holds the record itself.
    EXPECT_EQ(&villages->store_village(village_at(160, -320)), &second);
    // The change comes after the village was stored, through the reference alone. The comparison
    // after the restart therefore fails if the save writes the village as it was when first handed
    // over.
    second.to_add_data.bpos[0].owner = "ann";
    villages->save_data();
    // A copy, because the table itself belongs to the package that the restart replaces. The
    // pointer is fetched anew afterwards for the same reason.
    const VillageTable before = villages->all_villages;

    game.restart();
    villages = &game.package<Tarrowfold>();
    EXPECT_EQ(villages->anz_villages, 2);
    EXPECT_EQ(villages->all_villages, before);
    // Numbering goes on from the villages read back: two were restored, so the next is 3 and no
    // number is given twice.
    EXPECT_EQ(villages->store_village(village_at(0, 0)).nr, 3);
}

TEST(VillageTable, TheFileHoldsEveryRecordAsLastSavedWhicheverWayItWasSaved) {
    TemporaryFolder folder;
    const std::filesystem::path path = folder.path() / "qv_all_villages.data";
    const Log log([](LogLevel, std::string_view) {});
    VillageTable table{{"5:5", village_at(5, 5)}};
    // The writer is given the table as it was read at start-up. The first save below names 9:9
    // alone, yet the file must then hold 5:5 too, which the writer can know from here.
    VillageTableWriter writer(path, log, table);
    // Waits for the writer, then compares the file's text with the whole current table serialized
    // afresh. A record that is missing, stale or left over changes the text and fails the step.
    const auto expect_on_disk = [&](std::string_view step) {
        writer.wait();
        Value::Map entries;
        for (const auto& [id, village] : table) {
            entries.emplace_back(id, to_value(village));
        }
        EXPECT_EQ(read_file(path), serialize(Value::map(std::move(entries)))) << step;
    };
    const auto save = [&](const std::string& id) { writer.save_records(table, {id}); };

    table.emplace("9:9", village_at(9, 9));
    save("9:9");
    expect_on_disk("a new record beside one read at start-up");
    table.at("5:5").to_add_data.bpos[0].owner = "ann";
    save("5:5");
    expect_on_disk("the record read at start-up, changed");
    table.at("5:5").to_add_data.bpos[0].owner = "bob";
    table.at("9:9").vh = 11;
    // Two saves follow each other without a wait, so the second may arrive while the first is
    // still being written. Both changes must be in the file whether they were written together or
    // apart.
    save("5:5");
    save("9:9");
    expect_on_disk("both changed again, in one write or two");
    table.erase("5:5");
    table.at("9:9").name = "Hollin";
    // An erased record can't be dropped by saving the others by id; saving the whole table has to
    // remove 5:5 from the file.
    writer.save(table);
    expect_on_disk("a whole table, one fewer");
    table.emplace("1:1", village_at(1, 1));
    // Saving one record after a whole save must build on that whole save. If the writer went back
    // to its older state, 5:5 would turn up again.
    save("1:1");
    expect_on_disk("a record after the whole table");
}

TEST(VillageTable, SavingAChunksVillagesWritesEachAsItIsNowWhateverWasSavedBefore) {
    TemporaryFolder folder;
    TestWorld game({.folder = folder.path()});
    auto& villages = game.package<Tarrowfold>();
    VillageRecord& village = villages.store_village(village_at(160, -320));
    // Reads the owner from the file and not from memory. A missing file, unreadable text or an
    // absent record gives "(nothing)", which keeps those cases apart from the empty owner of a new
    // plot.
    const auto owner_on_disk = [&]() -> std::string {
        villages.wait_for_saving();
        const std::optional<std::string> written = read_file(folder.path() / "qv_all_villages.data");
        const std::optional<Value> table = written ? deserialize(*written) : std::nullopt;
        const std::optional<VillageRecord> read =
            table ? village_records::village_from_value((*table)["160:-320"]) : std::nullopt;
        return read ? read->to_add_data.bpos.at(0).owner : "(nothing)";
    };

    // Nothing was saved before, so this checks that saving by record also creates the file.
    villages.save_villages({&village});
    EXPECT_EQ(owner_on_disk(), "") << "new";
    village.to_add_data.bpos[0].owner = "ann";
    villages.save_villages({&village});
    EXPECT_EQ(owner_on_disk(), "ann") << "changed";
    // Changed and saved whole, then changed back to what a chunk saved before: written again.
    village.to_add_data.bpos[0].owner = "bob";
    villages.save_data();
    EXPECT_EQ(owner_on_disk(), "bob") << "saved whole";
    // "ann" is what the last save_villages wrote, but the file now says "bob" from the whole save.
    // Comparing with the last chunk save alone would wrongly find nothing to write.
    village.to_add_data.bpos[0].owner = "ann";
    villages.save_villages({&village});
    EXPECT_EQ(owner_on_disk(), "ann") << "back after a whole save";
    // A snapshot handed to a chunk's work stays as it was while the record changes.
    const std::shared_ptr<const VillageRecord> snapshot = villages.snapshot(village);
    EXPECT_EQ(*snapshot, village);
    // Two shared pointers are equal when they point to the same object, so an unchanged record is
    // expected to hand out one shared snapshot and not a fresh copy.
    EXPECT_EQ(villages.snapshot(village), snapshot);
    village.to_add_data.bpos[0].owner = "cyd";
    EXPECT_EQ(snapshot->to_add_data.bpos[0].owner, "ann");
    // After the change a new snapshot is due, while the one taken earlier still says "ann".
    EXPECT_EQ(villages.snapshot(village)->to_add_data.bpos[0].owner, "cyd");
}

// Whoever holds a record holds the table's own, and changes it without a word to the table: the next save
// finds the change all the same.
TEST(VillageTable, AChangeThroughAnyHolderOfARecordReachesTheFileAtTheNextSave) {
    TemporaryFolder folder;
    TestWorld game({.folder = folder.path()});
    auto& villages = game.package<Tarrowfold>();
    VillageRecord record = village_at(160, -320);
    // The plot needs a building type that BUILDINGS holds, and a bed, since the changes below ask
    // for the plot's building data and for its first inhabitant.
    record.to_add_data.bpos[0].btype = villages.BUILDINGS.begin()->first;
    record.to_add_data.bpos[0].beds = {{.pos = {157, 5, -318}, .first_name = "Ada"}};
    VillageRecord& kept = villages.store_village(record);
    villages.store_village(village_at(-400, -1234));
    const std::string id = kept.id();
    // Saves once before the changes start, so that each later save has an earlier state to be
    // compared with and could wrongly be skipped as unchanged.
    villages.save_data();
    const Log log([](LogLevel, std::string_view) {});

    // Each entry changes the table by another route. Plots and beds are counted from 1 in these
    // calls, so plot 1 is bpos[0] and bed 1 is beds[0]. The entries run in order on the same
    // world, and each adds to what the ones before it did.
    const struct {
        std::string_view holder;
        std::function<void()> change;
    } changes[] = {
        {"the table", [&] { villages.all_villages.at(id).name = "Hollin"; }},
        {"a reference kept since the village was stored", [&] { kept.vh = 9; }},
        {"the plot handed to the villagers' spawner",
         [&] { villages.get_plot_and_building_data(id, 1)->bpos.ysize = 7; }},
        {"the schematic package's handle, as the materials' editor has it",
         [&] {
             villages.catalogue_host().all_villages(id)->to_add_data.replacements = {
                 {"default:wood", "default:pine_wood"}};
         }},
        {"a bed, as the inhabitants' pages have it",
         [&] { villages.inhabitants.get_mob_data(id, 1, 1)->first_name = "Bea"; }},
        {"a plot's owner, bought", [&] { kept.to_add_data.bpos[0].owner = "ann"; }},
        {"a village stored since", [&] { villages.store_village(village_at(5, 5)); }},
    };
    for (const auto& [holder, change] : changes) {
        villages.wait_for_saving();
        const VillageTable before = villages.all_villages;
        change();
        // Proves that the change reached the table's own record. If a holder had been given a
        // copy, the table would be unchanged and the comparison with the file below would pass
        // without testing anything.
        ASSERT_NE(villages.all_villages, before) << holder;
        villages.save_data();
        villages.wait_for_saving();
        // Reads the file back into a separate table, so the result doesn't depend on what the
        // running package remembers.
        EXPECT_EQ(restore_villages(folder.path(), log).villages, villages.all_villages) << holder;
    }
}

TEST(VillageTable, AWriteThatFailedIsMadeAgainAtTheNextSaveThoughNothingChangedSince) {
    TemporaryFolder folder;
    const std::filesystem::path path = folder.path() / "qv_all_villages.data";
    std::vector<std::string> errors;
    // Keeps the errors alone, so that other messages don't disturb the count. The list is looked
    // at after writer.wait(), when the failed write has been reported.
    const Log log([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::error) {
            errors.emplace_back(text);
        }
    });
    const VillageTable table{{"5:5", village_at(5, 5)}};
    VillageTableWriter writer(path, log);
    // A folder in the file's place: the write cannot take it.
    std::filesystem::create_directories(path / "in the way");
    writer.save(table);
    writer.wait();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_THAT(errors[0], testing::HasSubstr("qv_all_villages.data could not be written"));

    // With the obstacle gone, the same constant table is saved again. The writer must not take the
    // failed attempt as the file's present state, or it would see no difference and leave the file
    // missing.
    std::filesystem::remove_all(path);
    writer.save(table);
    writer.wait();
    EXPECT_EQ(read_file(path), serialize(Value::map({{"5:5", to_value(table.at("5:5"))}})));
}

TEST(VillageTable, SetsAnUnreadableFileAsideRatherThanWritingOverIt) {
    TemporaryFolder folder;
    const std::string damaged = "{\"vx\" = 12, unfinished";
    // Text that breaks off inside a table, put in place before the world starts and reads it.
    replace_file(folder.path() / "qv_all_villages.data", damaged);
    TestWorld game({.folder = folder.path()});
    auto& villages = game.package<Tarrowfold>();
    EXPECT_TRUE(villages.all_villages.empty());
    EXPECT_TRUE(game.logged("qv_all_villages.data was moved aside to qv_all_villages.data.unreadable"));

    villages.store_village(village_at(5, 5));
    villages.save_data();
    villages.wait_for_saving();
    // Checked after a new save, since that is the moment at which the old text could be lost. It
    // must still be there unchanged, while the new file holds the new village.
    EXPECT_EQ(read_file(folder.path() / "qv_all_villages.data.unreadable"), damaged);
    const std::optional<std::string> written = read_file(folder.path() / "qv_all_villages.data");
    ASSERT_TRUE(written);
    EXPECT_TRUE(deserialize(*written)->has("5:5"));
}

TEST(VillageTable, KeepsTheWholeFileWhenOneVillageInItIsDamaged) {
    TemporaryFolder folder;
    // One good record and one whose vx is text where a number belongs. The file as a whole can be
    // read, so the good village is kept and the other is left out with a message.
    const Value stored = Value::map({
        {"5:5", to_value(village_at(5, 5))},
        {"9:9", Value::map({{"vx", "nine"}, {"vz", 9}})},
    });
    replace_file(folder.path() / "qv_all_villages.data", serialize(stored));
    // The name for the set-aside file is already taken. The copy must go to a name ending in 2,
    // and the earlier file must keep its text.
    replace_file(folder.path() / "qv_all_villages.data.unreadable", "an earlier one");
    TestWorld game({.folder = folder.path()});
    auto& villages = game.package<Tarrowfold>();
    EXPECT_EQ(villages.all_villages.size(), 1);
    // The count follows the villages that were restored, not the entries in the file.
    EXPECT_EQ(villages.anz_villages, 1);
    EXPECT_TRUE(game.logged("The village 9:9 of qv_all_villages.data is left out"));
    EXPECT_EQ(read_file(folder.path() / "qv_all_villages.data.unreadable2"), serialize(stored));
    EXPECT_EQ(read_file(folder.path() / "qv_all_villages.data.unreadable"), "an earlier one");
}

}  // namespace
}  // namespace tessalune::tarrowfold

namespace tessalune::tarrowfold {
namespace {

TEST(VillagePackage, KnowsTheBaseGamesSaplingsAndTheMapsBackground) {
    TestWorld game;
    const auto& villages = game.package<Tarrowfold>();
    EXPECT_EQ(villages.sapling_probability(game->content.id("default:junglesapling")), 40);
    EXPECT_EQ(villages.sapling_probability(game->content.id("default:pine_sapling")), 30);
    EXPECT_EQ(villages.sapling_probability(game->content.id("default:acacia_sapling")), 25);
    EXPECT_EQ(villages.MAP_BACKGROUND_IMAGE, "default_grass.png");
    EXPECT_TRUE(villages.fruit_list.empty());
    // The arguments fill the numbered places in order: 3 goes to @1 and 8 to @2.
    EXPECT_EQ(plain_text(villages.intllib("CHANGING HEIGHT from @1 to @2.", 3, 8)),
              "CHANGING HEIGHT from 3 to 8.");
}

}  // namespace
}  // namespace tessalune::tarrowfold
