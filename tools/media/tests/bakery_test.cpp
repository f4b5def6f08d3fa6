#include "tools/media/bakery.h"

#include <cstdlib>

#include <gmock/gmock.h>

#include "tools/media/disk.h"

namespace tessalune::media {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::HasSubstr;
using testing::ThrowsMessage;

// Each statement "NAME TEXT" makes a file.
std::vector<Product> bake_notes(const Inputs& inputs) {
    std::vector<Product> products;
    for (const auto& source : inputs.sources) {
        for (const auto& statement : source.statements) {
            products.push_back({statement.keyword, statement.place, statement.word(0)});
        }
    }
    return products;
}

// A logic_error is no SourceError, so a throw from here can't pass for a fault found in the media.
std::vector<Product> refuse(const Inputs&) {
    throw std::logic_error("baked again");
}

class BakeryTest : public testing::Test {
protected:
    BakeryTest() {
        auto pattern = (fs::temp_directory_path() / "bakery-XXXXXX").string();
        // mkdtemp writes the final name into the pattern itself, so the string must be modifiable;
        // each test gets a folder of its own.
        root = mkdtemp(pattern.data());
        put("tools/media/shared.palette", "ramp moss #5d7a35");
        put("mods/one/media/one.notes", "a.txt first\nb.txt second");
    }
    ~BakeryTest() override { fs::remove_all(root); }

    void put(const fs::path& path, std::string_view text) {
        fs::create_directories((root / path).parent_path());
        write_bytes(root / path, text);
    }
    void bake(decltype(Kind::bake) how = bake_notes, std::string_view version = "1") {
        Bakery(root, {{".notes", how}}).bake(root / "media", version);
    }

    fs::path root;
};

TEST_F(BakeryTest, TheFolderFollowsTheSources) {
    put("client/media/own.png", "an artist's bytes");
    put("mods/one/media/one_paths.data", "a package's table");
    bake();
    EXPECT_EQ(read_bytes(root / "media/own.png"), "an artist's bytes");
    EXPECT_EQ(read_bytes(root / "media/one_paths.data"), "a package's table");
    EXPECT_EQ(read_bytes(root / "media/b.txt"), "second");

    put("mods/one/media/one.notes", "a.txt changed");
    bake();
    EXPECT_EQ(read_bytes(root / "media/a.txt"), "changed");
    // The changed source no longer makes b.txt, so the earlier product has to go.
    EXPECT_FALSE(fs::exists(root / "media/b.txt"));
}

TEST_F(BakeryTest, BakesAgainOnlyWhenSomethingChanged) {
    bake();
    EXPECT_NO_THROW(bake(refuse));
    // The sources are the same here; the new version alone must cause another bake.
    EXPECT_THROW(bake(refuse, "2"), std::logic_error);

    // A missing product must bring on a bake though no source changed.
    fs::remove(root / "media/a.txt");
    bake();
    EXPECT_EQ(read_bytes(root / "media/a.txt"), "first");

    put("tools/media/shared.palette", "ramp moss #5d7a36");
    EXPECT_THROW(bake(refuse), std::logic_error);
}

TEST_F(BakeryTest, RefusesClashesAndStraysWithoutTouchingTheFolder) {
    bake();
    // Each case is a file name, its text and a fragment that the message must hold besides that
    // name.
    const std::array<std::string, 3> cases[] = {
        {"two.notes", "a.txt again", "one.notes:1"},
        {"a.txt", "a finished file", "one.notes:1"},
        {"two.notes", "../escape.txt text", "not a plain file name"},
        {"two.ntoes", "c.txt text", "no kind of media"},
    };
    for (const auto& fault : cases) {
        put("mods/two/media/" + fault[0], fault[1]);
        EXPECT_THAT([&] { bake(); },
                    ThrowsMessage<SourceError>(AllOf(HasSubstr(fault[0]), HasSubstr(fault[2]))));
        EXPECT_EQ(read_bytes(root / "media/a.txt"), "first");
        // Without this, the next case would also meet this one's fault.
        fs::remove_all(root / "mods/two");
    }
}

}  // namespace
}  // namespace tessalune::media
