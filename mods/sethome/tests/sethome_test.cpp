/*
 * Drives the two commands through a simulated player's chat and calls the package directly for
 * cases chat cannot reach, such as a name that is not online. The second test starts a world on a
 * prepared folder to see the older file read, used and rewritten.
 */
#include "mods/sethome/sethome.h"

#include "engine/core/files.h"
#include "tools/testing/test_world.h"

namespace tessalune {
namespace {

TEST(Homes, ArePrivilegedKeptInTheMetadataAndVisited) {
    TestWorld game;
    auto& ann = game.join("ann", Vec3{3, 4.5, -6});
    ann.say("/sethome");
    EXPECT_FALSE(ann->meta.has("sethome:home"));

    ann.grant("home");
    ann.say("/home");
    EXPECT_EQ(ann.chat_lines.back(), "Set a home using /sethome");
    ann.say("/sethome");
    EXPECT_EQ(ann.chat_lines.back(), "Home set!");
    EXPECT_EQ(ann->meta.get_string("sethome:home"), "(3,4.5,-6)");

    // Moved away first, so that the position checked below can only come from the teleport.
    ann->set_position({40, 2, 40});
    ann.say("/home");
    EXPECT_EQ(ann.chat_lines.back(), "Teleported to home!");
    EXPECT_EQ(ann->position(), (Vec3{3, 4.5, -6}));

    auto& sethome = game.package<sethome::Sethome>();
    EXPECT_FALSE(sethome.set("nobody", Vec3{1, 1, 1}));
    EXPECT_FALSE(sethome.set("ann", std::nullopt));
    EXPECT_EQ(sethome.get("nobody"), std::nullopt);
}

TEST(Homes, OnesFromTheOlderFileCountUntilANewOneIsSet) {
    TemporaryFolder folder;
    { TestWorld first({.folder = folder.path()}); }
    // The file must be in place before the second world starts, as it is read only then. Just ann
    // and bob count: "not a home" has three words, "a:b" holds a colon, and cat's line has no end.
    replace_file(folder.path() / "homes", "1.5 2.0 -3.0 ann\nnot a home\n7 8 9 bob\r10 10 10 a:b\n4 4 4 cat");
    TestWorld game({.folder = folder.path()});
    auto& ann = game.join("ann");
    ann.grant("home");
    auto& sethome = game.package<sethome::Sethome>();

    ann.say("/home");
    EXPECT_EQ(ann->position(), (Vec3{1.5, 2, -3}));
    // Cat has to be online here, or get would return nothing for that reason alone.
    game.join("cat");
    EXPECT_EQ(sethome.get("cat"), std::nullopt);

    ann->set_position({5, 5, 5});
    ann.say("/sethome");
    // Setting ann's home rewrites the file from the map, so the unusable lines vanish with hers
    // and bob's numbers gain their decimal.
    EXPECT_EQ(read_file(folder.path() / "homes"), "7.0 8.0 9.0 bob\n");
    EXPECT_EQ(sethome.get("ann"), (Vec3{5, 5, 5}));
}

}  // namespace
}  // namespace tessalune
