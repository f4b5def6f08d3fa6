#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "client/render/terrain_meshes.h"
#include "engine/core/files.h"

namespace tessalune::client {
namespace {

/// Keeps stored quads in memory, in place of the graphics card.
class HeldQuads final : public QuadStore {
public:
    QuadRun store(std::span<const QuadVertices> quads) override {
        held_.emplace(++last_, quads.size());
        return {0, last_, static_cast<int>(quads.size())};
    }
    void release(QuadRun run) override {
        if (run.first != 0) {
            EXPECT_EQ(held_.erase(run.first), 1u) << "released twice";
        }
    }

    std::size_t runs() const { return held_.size(); }

private:
    /// Quad counts by run.
    std::map<int, std::size_t> held_;
    int last_ = 0;
};

/// Ready before the looks that are made from it.
struct StoneContent {
    StoneContent() {
        content.register_node("test:stone", {}, {});
        content.freeze();
    }

    Content content;
};

/// A row of sunlit blocks of air along +x, with the eye in the first.
class TerrainMeshesTest : public testing::Test, protected StoneContent {
protected:
    TerrainMeshesTest() {
        for (const Pos block : Area{{-1, -1, -1}, {6, 1, 1}}) {
            map.insert(block, Block({air_id, sunlight}));
        }
    }

    /// The block's mesh shows the stone that was set in it.
    bool shows_stone(Pos block) const {
        const auto found = meshes.all().find(block);
        return found != meshes.all().end() && found->second.quads.count > 0;
    }
    void set_stone(Pos pos) {
        map.set_voxel(pos, {content.id("test:stone"), 0});
        meshes.invalidate({pos, pos}, true);
    }
    void next_frame() { meshes.update(eye, 160, 1 / 60.0); }
    /// Frames go by without pause until the block shows the stone, for a few seconds at most.
    bool eventually_shows_stone(
        Pos block, const std::function<void()>& each_frame = [] {}) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!shows_stone(block) && std::chrono::steady_clock::now() < give_up) {
            each_frame();
            next_frame();
        }
        return shows_stone(block);
    }

    const TemporaryFolder no_media;
    const Log silent{[](LogLevel, std::string_view) {}};
    Map map{content};
    Assets assets{no_media.path(), silent};
    NodeLooks looks{content, assets};
    HeldQuads held;
    TerrainMeshes meshes{map, looks, held};
    Vec3 eye = {8, 8, 8};
};

TEST_F(TerrainMeshesTest, AnEditWithinReachShowsInTheFrameThatReceivesIt) {
    set_stone({3, 3, 3});
    next_frame();
    EXPECT_TRUE(shows_stone({}));
    EXPECT_TRUE(meshes.is_up_to_date());

    // On a corner, so that it touches eight blocks, all of which the same frame draws anew.
    eye = {1, 1, 1};
    set_stone({-1, -1, -1});
    next_frame();
    EXPECT_TRUE(shows_stone({-1, -1, -1}));
    EXPECT_TRUE(meshes.is_up_to_date());
}

TEST_F(TerrainMeshesTest, AnEditBeyondReachShowsOnceAWorkerHasMeshedIt) {
    set_stone({5 * block_size + 3, 3, 3});
    next_frame();
    EXPECT_FALSE(meshes.is_up_to_date());
    EXPECT_TRUE(eventually_shows_stone({5, 0, 0}));
    next_frame();
    EXPECT_TRUE(meshes.is_up_to_date());
}

TEST_F(TerrainMeshesTest, ABlockThatChangesInEveryFrameIsStillDrawnAnew) {
    // Each frame asks for a new mesh before the last one is done; the older one is shown meanwhile.
    int next = 0;
    EXPECT_TRUE(eventually_shows_stone({5, 0, 0}, [&] {
        set_stone({5 * block_size + next % block_size, next / block_size % block_size, 3});
        ++next;
    }));
}

TEST_F(TerrainMeshesTest, ADroppedBlockKeepsNoMeshAndReleasesItsQuads) {
    set_stone({3, 3, 3});
    next_frame();
    ASSERT_TRUE(shows_stone({}));
    set_stone({5 * block_size + 3, 3, 3});
    next_frame();
    // Its mesh is still on its way.
    meshes.drop({5, 0, 0});
    meshes.drop({});
    for (int frame = 0; frame < 100; ++frame) {
        next_frame();
    }
    EXPECT_FALSE(meshes.all().contains({5, 0, 0}));
    EXPECT_FALSE(meshes.all().contains({}));
    EXPECT_EQ(held.runs(), meshes.all().size());
}

}  // namespace
}  // namespace tessalune::client
