/*
 * Tests the reading of schematic sources and the names of the files they bake to. The fixture
 * writes each text into a temporary folder and reads it back through `read_source`, so errors and
 * `like` lines work on real files. Messages are compared in part, because they begin with the path
 * of that folder. The test of names needs no files, since `baked_paths` looks only at the paths.
 */
#include "tools/schematic/source.h"

#include <gmock/gmock.h>

#include "engine/core/error.h"
#include "engine/core/files.h"

namespace tessalune::schematic_tool {
namespace {

class SchematicSource : public ::testing::Test {
protected:
    // The file stays for the rest of the test, so a later source can be like an earlier one.
    Schematic bake(const std::string& name, std::string_view text) {
        replace_file(folder_.path() / name, text);
        return read_source(folder_.path() / name);
    }

    TemporaryFolder folder_;
};

TEST_F(SchematicSource, LegendAndLayersBecomeCellsAndAVariantChangesOnlyTheLegend) {
    const Schematic post = bake("post.txt", "T = a:trunk force param2 12  # lying\nl = a:leaves 50%\n"
                                            "layer x2 25%\nT..\n...\nlayer\n...\n..l\n");
    // Rows of 3 letters, two layers from x2 plus one more, and 2 rows in each.
    EXPECT_EQ(post.size, (Pos{3, 3, 2}));
    EXPECT_THAT(post.layer_chances, ::testing::ElementsAre(32, 32, Schematic::always));
    EXPECT_EQ(post.at({0, 1, 0}), (Schematic::Cell{0, Schematic::always, true, 12}));
    EXPECT_EQ(post.at({1, 1, 0}).chance, 0);
    EXPECT_EQ(post.names[post.at({2, 2, 1}).name], "a:leaves");
    EXPECT_EQ(post.at({2, 2, 1}).chance, 64);

    const Schematic bare = bake("bare.txt", "like post\nl = nothing\n");
    EXPECT_EQ(bare.at({0, 1, 0}), post.at({0, 1, 0}));
    // The row with this letter comes from post.txt, yet takes the meaning that bare.txt gives
    // afterwards.
    EXPECT_EQ(bare.at({2, 2, 1}).chance, 0);
}

TEST_F(SchematicSource, MistakesAreNamed) {
    const std::pair<const char*, const char*> cases[] = {
        {"layer\n.Q\n", "bad.txt:2: 'Q' is not in the legend"},
        {"T = a:trunk 101%\n", "bad.txt:1: \"101\" is not a number"},
        {"layer\n..\nlayer\n...\n", "layer 2 is not 2 by 1"},
        {"like bad\n", "neither legend"},
        {"like other\n", "other.txt is missing"},
        {"# empty\n", "no first layer"},
    };
    // The source that is like itself is read again and again until the depth limit, where its line
    // is no longer accepted and counts as "neither legend".
    for (const auto& mistake : cases) {
        EXPECT_THAT([&] { bake("bad.txt", mistake.first); },
                    ::testing::ThrowsMessage<BadData>(::testing::HasSubstr(mistake.second)));
    }
}

TEST(SchematicNames, EveryPackageBakesIntoOneFolderSoASecondSourceOfANameIsRefused) {
    EXPECT_THAT(baked_paths("media", {"mods/a/schematics/hut.txt", "mods/b/schematics/barn.txt"}),
                ::testing::ElementsAre("media/hut.vxm", "media/barn.vxm"));
    EXPECT_THAT(
        [] {
            baked_paths("media", {"mods/a/schematics/hut.txt", "mods/b/schematics/hut.txt"});
        },
        ::testing::ThrowsMessage<BadData>(::testing::HasSubstr(
            "mods/a/schematics/hut.txt and mods/b/schematics/hut.txt both bake to hut.vxm")));
}

}  // namespace
}  // namespace tessalune::schematic_tool
