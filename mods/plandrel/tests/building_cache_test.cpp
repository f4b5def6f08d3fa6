/*
 * Checks the build chest's way from a list of files to a building on show. Menu paths end in a
 * key, the key finds a cached entry, and that entry may be a stub without a size until
 * read_building fills in its record, node counts and preview. The placement test then works out
 * which box a sign's facing gives to a building. The preview tests scan a grid from its sides into
 * rows of name indexes, and these become images only when the form is written, after replacements
 * and unknown names have been looked at.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/forms/parser.h"
#include "mods/plandrel/building_preview.h"
#include "mods/plandrel/tests/fixture.h"

namespace tessalune::plandrel {
namespace {

using testing::ElementsAre;
using Path = std::vector<std::string>;

/// A building of the given names, its cells filled by `cell_of` (an index into the names, or -1).
BuildingRecord building(Pos size, std::vector<std::string> names, const std::function<int(Pos)>& cell_of) {
    // A negative index leaves the cell unset, which is not the same as storing air. Each cell that
    // is set gets param2 0.
    BuildingRecord record;
    record.size = size;
    record.nodenames = std::move(names);
    record.scm_data_cache = CellGrid(size);
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            for (int z = 0; z < size.z; ++z) {
                if (const int name = cell_of({x, y, z}); name >= 0) {
                    record.scm_data_cache.set({x, y, z}, {static_cast<std::uint16_t>(name), 0});
                }
            }
        }
    }
    return record;
}

TEST(BuildChestMenu, FilesListLinesFromTheirLastPackageOrWorldFolder) {
    // The path starts at the last package folder when there is one, otherwise at the folder right
    // above the file. In the third line "mods" comes after "worlds" and so wins. A file without a
    // folder needs no separate key, and its path has two parts. The ending .wem is kept in both
    // the name and the key, while the other endings shown are cut off.
    const struct {
        std::string_view line;
        Path path;
    } cases[] = {
        {"/srv/game/mods/mymod/schems/house.vxm",
         {"main", "mods", "mymod", "schems", "house", "/srv/game/mods/mymod/schems/house"}},
        {"a/b/house.vxm", {"main", "b", "house", "a/b/house"}},
        {"x/worlds/w/mods/m/hut.we", {"main", "mods", "m", "hut", "x/worlds/w/mods/m/hut"}},
        {"tower.schematic", {"main", "tower"}},
        {"a/b/ship.wem", {"main", "b", "ship.wem", "a/b/ship.wem"}},
    };
    for (const auto& [line, path] : cases) {
        EXPECT_EQ(menu_path_of_list_line(line, ""), path) << line;
    }
    // An empty line gives no path at all, so blank lines in a list file add nothing to the menu.
    EXPECT_EQ(menu_path_of_list_line("", ""), std::nullopt);
}

TEST(BuildChestMenu, OffersTheWorldsFilesAndTheListFilesWithStubs) {
    PlandrelWorld world;
    BuildingCache& cache = world.plandrel().build_chest().cache;
    EXPECT_THAT(cache.menu().children, testing::Contains(testing::Key("save a building")));

    // The text mixes line ends and has a blank line in the middle. A carriage return left on a
    // line would end up in the key and make the lookup below fail.
    cache.add_files_to_menu("a/b/house.vxm\r\n\r\nc/b/house.vxm\n", "");
    const MenuLevel& house = cache.menu().children.at("main").children.at("b").children.at("house");
    EXPECT_THAT(house.children, ElementsAre(testing::Key("a/b/house"), testing::Key("c/b/house")))
        << "two files of one name: one menu text, two keys";
    ASSERT_TRUE(cache.find("a/b/house"));
    // The stub's scm is the bare file name, while the key keeps the folders that tell the two
    // houses apart.
    EXPECT_EQ(cache.find("a/b/house")->record->scm, "house");
    EXPECT_EQ(cache.find("a/b/house")->typ, "nn");

    std::filesystem::create_directories(world.folder() / "schems");
    // The files are empty because filing them needs their names alone. They cover a backup with
    // its .meta companion, a name that merely contains "backup", the .wem ending, and a .vxm that
    // is not the final ending.
    for (const char* file : {"backup_ann_1:2:3_0_0.vxm", "backup_ann_1:2:3_0_0.meta", "old_backup_0_0.vxm",
                             "ship.wem", "copy.vxm.bak"}) {
        world.write(std::string("schems/") + file, "");
    }
    cache.add_schems_by_directory(world.folder());
    const std::string schems = "schems/";
    const auto& top = cache.menu().children;
    // A single key shows that the .meta companion does not become an entry of its own.
    EXPECT_THAT(top.at("landscape backups").children.at("-current world-").children,
                ElementsAre(testing::Key("backup_ann_1:2:3_0_0")));
    // A name has to begin with "backup_" to count as a backup, so old_backup_0_0 lands among the
    // imports. Unlike in the list lines, .wem is cut off here.
    EXPECT_THAT(top.at("import from world").children.at("-current world-").children,
                ElementsAre(testing::Key("old_backup_0_0"), testing::Key("ship")));
    EXPECT_TRUE(cache.find(schems + "ship"));
    // The key is tried with one ending removed and with both, so neither way of trimming may let
    // the file in.
    EXPECT_FALSE(cache.find(schems + "copy"));
    EXPECT_FALSE(cache.find(schems + "copy.vxm"));
}

TEST(BuildChestMenu, OffersTheVillageCataloguesBuildingsUnderTheirCacheKeys) {
    PlandrelWorld world;
    const BuildingCache& cache = world.plandrel().build_chest().cache;
    const auto& main = cache.menu().children.at("main").children;
    ASSERT_TRUE(main.contains("tarrowfold"));
    int leaves = 0;
    // main, tarrowfold, a type, the name, and the key.
    for (const auto& [type, names] : main.at("tarrowfold").children) {
        for (const auto& [name, keys] : names.children) {
            for (const auto& [key, leaf] : keys.children) {
                EXPECT_TRUE(leaf.children.empty());
                const auto building = cache.find(key);
                // A catalogue building has its size at once, unlike the stubs made for files, so
                // it is usable without a read.
                EXPECT_TRUE(building && building->has_size()) << key;
                ++leaves;
            }
        }
    }
    // The loops above would pass on an empty catalogue; this count keeps them from doing so.
    EXPECT_GT(leaves, 10);
}

TEST(BuildChestCache, CountsEveryNameAndReadsAStubOnce) {
    // The lower layer is 2 by 2 of wood, which makes 4. Above it the glass fills x = 0 for both z,
    // which makes 2. Stone has no cell and must still be listed with 0, so that the counts cover
    // the whole name list.
    const BuildingRecord hut =
        building({2, 2, 2}, {"default:wood", "default:glass", "default:stone"}, [](Pos pos) {
            return pos.y == 0 ? 0 : pos.x == 0 ? 1 : -1;
        });
    EXPECT_THAT(count_nodes(hut), ElementsAre(NodeCount{0, 4}, NodeCount{1, 2}, NodeCount{2, 0}));

    PlandrelWorld world;
    BuildingCache& cache = world.plandrel().build_chest().cache;
    // The key doubles as the path without its ending, which is how read_building can find the file
    // from the key alone.
    const std::string key = world.path("cottage_1_90");
    cache.add_building(key, stub_building("cottage_1_90"));
    EXPECT_FALSE(cache.find(key)->has_size());
    const auto read = cache.read_building(key);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->record->size, (Pos{5, 4, 6}));
    EXPECT_TRUE(read->statistic && read->preview);
    EXPECT_EQ(cache.find(key), read) << "the read entry replaces the stub";
    // The records are compared by address, and a second read from disk would have made a new one.
    EXPECT_EQ(cache.read_building(key)->record, read->record) << "and is not read from disk again";
    // A key whose file cannot be read gives null, not an empty entry.
    EXPECT_EQ(cache.read_building(world.path("nowhere")), nullptr);

    // A building that a function builds is built anew at each read.
    int built = 0;
    CachedBuilding generated = stub_building("tower");
    // The generator receives depth before height: 11, 14, 20 are x, z, y, and the record's size
    // below is accordingly {11, 20, 14}. The test passes none of these numbers, so size, origin
    // and seed come from the cache.
    generated.generator = [&](Pos origin, int sizex, int sizez, int sizey, int seed,
                              GeneratedStructure& structure) {
        EXPECT_EQ(origin, (Pos{0, 1, 0}));
        EXPECT_EQ(std::tuple(sizex, sizez, sizey, seed), std::tuple(11, 14, 20, 2));
        structure.set_node_at({1, 0, 1}, "default:stone");
        ++built;
    };
    cache.add_building("tower", std::move(generated));
    ASSERT_TRUE(cache.read_building("tower"));
    EXPECT_EQ(cache.read_building("tower")->record->size, (Pos{11, 20, 14}));
    // The two reads above each ran the generator once; comparing the size does not run it again.
    EXPECT_EQ(built, 2);
    const auto& tower = *cache.find("tower");
    const auto stone = tower.record->last_name_index("default:stone");
    ASSERT_TRUE(stone);
    // The counts are taken after the generator has run, so the one stone it set is in them.
    EXPECT_THAT(*tower.statistic, testing::Contains(NodeCount{*stone, 1}));
}

TEST(BuildChestPlacement, PutsTheBuildingForwardAndRightOfTheSign) {
    // The worked example: a sign facing 1, a building stored unrotated.
    Pos start = {0, 0, 0};
    const std::vector<int> unrotated = {0};
    // The start is passed by reference and may be moved by the call, which is why it is reset
    // before the later cases.
    SignPlacement placed = translate_param2_to_rotation(1, false, start, {5, 6, 7}, 0, 0, &unrotated, 1);
    // The sign stands at the origin. The box begins one step ahead at x = 1 and runs sideways from
    // z = -6 to 0, and both corners belong to it: 5 by 6 by 7 cells.
    EXPECT_EQ(placed.start_pos, (Pos{1, 0, -6}));
    EXPECT_EQ(placed.end_pos, (Pos{5, 5, 0}));
    EXPECT_EQ(placed.rotate, 0);

    // The orientations override the stored turn: 180 swaps nothing.
    start = {0, 0, 0};
    const std::vector<int> half = {2};
    // A stored turn of 90 would swap 5 and 7. Orientation 2 means two quarters, so the size keeps
    // its order and the turn becomes 180.
    placed = translate_param2_to_rotation(1, false, start, {5, 6, 7}, 90, 0, &half, 1);
    EXPECT_EQ(placed.max, (Pos{5, 6, 7}));
    EXPECT_EQ(placed.rotate, 180);

    // Burial lowers only a record that carries no offset of its own.
    start = {0, 10, 0};
    // The burial of 2 is ignored here because an offset is given, even though that offset is -1.
    // Without one the same call lowers the start from 10 to 8.
    translate_param2_to_rotation(3, false, start, {5, 6, 7}, 0, 2, &unrotated, -1);
    EXPECT_EQ(start.y, 10);
    translate_param2_to_rotation(3, false, start, {5, 6, 7}, 0, 2, &unrotated, std::nullopt);
    EXPECT_EQ(start.y, 8);
}

TEST(BuildingPreview, RefusesViewsByTheirSizeTests) {
    const auto solid = [](Pos) { return 0; };
    const BuildingRecord wide = building({60, 10, 50}, {"default:stone"}, solid);
    const PreviewViews wide_views = preview_image_create_views(wide);
    // Each refused view is left empty in its slot and the others are still made, so a caller has
    // to test a slot before drawing it.
    EXPECT_TRUE(wide_views[0] && wide_views[1] && wide_views[4] && wide_views[5]);
    EXPECT_FALSE(wide_views[2] || wide_views[3]);

    const BuildingRecord tall = building({10, 300, 10}, {"default:stone"}, solid);
    const PreviewViews tall_views = preview_image_create_views(tall);
    EXPECT_TRUE(tall_views[0] && tall_views[1] && tall_views[2] && tall_views[3]);
    EXPECT_FALSE(tall_views[4] || tall_views[5]);

    // Narrow enough for its width test, but more tiles than a form may hold.
    const BuildingRecord flat_tall = building({2000, 100, 1}, {"default:stone"}, solid);
    // Seen from this side the building would take 2000 * 100 = 200000 tiles.
    EXPECT_FALSE(preview_image_create_one_view(flat_tall, 1));
}

TEST(BuildingPreview, SeesThroughTorchesToTheLastRow) {
    // A torch at the front of a 1 x 1 x 3 column, a wall at its back.
    const BuildingRecord column = building({1, 1, 3}, {"default:torch", "air", "default:wood"}, [](Pos pos) {
        return pos.z == 0 ? 0 : pos.z == 1 ? 1 : 2;
    });
    // From the front the scan passes the torch at z = 0 and the air at z = 1 before it meets the
    // wood, index 2. From the back it meets the wood at once, so both sides give the same tile.
    EXPECT_EQ(preview_image_create_one_view(column, 1), (PreviewView{{2}}));
    EXPECT_EQ(preview_image_create_one_view(column, 3), (PreviewView{{2}}));
    // The invisible top of a door is no face to draw either: the view meets what stands behind it.
    const BuildingRecord doorway =
        building({1, 1, 2}, {"doors:hidden", "default:wood"}, [](Pos pos) { return pos.z == 0 ? 0 : 1; });
    EXPECT_EQ(preview_image_create_one_view(doorway, 1), (PreviewView{{1}}));

    // Side 2 looks along x from the low side and draws its columns mirrored.
    const BuildingRecord row = building({2, 1, 2}, {"default:wood", "default:stone"}, [](Pos pos) {
        return pos.x == 1 && pos.z == 0 ? 1 : pos.x == 1 ? 0 : -1;
    });
    // Looking from low x the columns come out as z = 1, then z = 0, which gives wood and stone.
    // Side 4 looks from high x and gives them the other way round.
    EXPECT_EQ(preview_image_create_one_view(row, 2), (PreviewView{{0, 1}}));
    EXPECT_EQ(preview_image_create_one_view(row, 4), (PreviewView{{1, 0}}));

    // Stored turned by a quarter, the front is the scan of side 1.
    BuildingRecord turned = row;
    // Only the stored turn changes and the cells are the same, so any difference comes from the
    // choice of side.
    turned.rotated = 90;
    EXPECT_EQ(preview_image_create_views(turned)[0], preview_image_create_one_view(row, 1));
}

TEST(BuildingPreview, DrawsWhatEachNameBecomes) {
    PlandrelWorld world;
    const Content& content = world.game.server().content;
    const BuildingRecord record = building({3, 1, 1}, {"default:wood", "mystery:block", "default:stone"},
                                           [](Pos pos) { return pos.x; });
    CachedBuilding cached{.record = std::make_shared<BuildingRecord>(record)};
    // The preview holds indexes into the record's names and is made before the replacements are
    // known. They apply when the form is written, so a changed list needs no new scan.
    cached.preview = preview_image_create_views(record);
    const ReplacementList list = {{"default:stone", "air"}};
    // The form is written as text and parsed back, so the checks look at elements and not at the
    // exact wording.
    const auto shown = [&](std::string_view view) {
        return parse_form(
            preview_image_formspec(content, world.plandrel().replacements, &cached, list, view).text());
    };
    EXPECT_TRUE(std::holds_alternative<element::Label>(shown("Preview").elements.at(0).kind))
        << "anything but a view's name shows the front";
    const ParsedForm form = shown("right");
    std::vector<std::string> images;
    std::vector<std::string> labels;
    for (const FormElement& element : form.elements) {
        if (const auto* image = std::get_if<element::Image>(&element.kind)) {
            images.push_back(image->image);
        } else if (const auto* label = std::get_if<element::Label>(&element.kind)) {
            labels.push_back(label->text);
        }
    }
    EXPECT_THAT(labels, ElementsAre("right"));
    // The three cells cover three cases: a known node shows its first tile, an unregistered name
    // gets the unknown node image, and stone replaced by air gets the unknown object image.
    EXPECT_THAT(images, ElementsAre(content.node(content.id("default:wood")).tiles.front().image,
                                    "unknown_node.png", "unknown_object.png"));
}

}  // namespace
}  // namespace tessalune::plandrel
