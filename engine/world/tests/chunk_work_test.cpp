// Work that packages order for new chunks, done on the workers as each chunk is made.
#include <thread>

#include "engine/world/tests/world_fixture.h"

namespace tessalune {
namespace {

/// Roofs the middle of the chunk over with stone at y 30, and writes glass two nodes into the land east of
/// it, ground and air alike.
class Roofing : public ChunkWork {
public:
    Roofing(ContentId stone, ContentId glass, std::vector<std::string>& heard)
        : stone_(stone), glass_(glass), heard_(heard) {}

    void run(NewChunk& made) override {
        ran_on = std::this_thread::get_id();
        const Area& area = made.chunk.area;
        for (const Pos pos :
             Area{{area.min.x + 10, 30, area.min.z + 10}, {area.max.x - 10, 30, area.max.z - 10}}) {
            made.voxels.set(pos, stone_);
        }
        made.written_beyond.reshape({{area.max.x + 1, -2, area.min.z}, {area.max.x + 2, 2, area.max.z}});
        for (const Pos pos : made.written_beyond.area()) {
            made.written_beyond.set(pos, glass_);
        }
        stone_below = 0;
        for (const Pos pos : area) {
            stone_below += made.voxels.get(pos).id == stone_;
        }
    }

    void joined(const Chunk& chunk) override {
        joined_on = std::this_thread::get_id();
        heard_.push_back(fmt::format("joined {} after {} stone", chunk.area.min.x, stone_below));
    }

    std::thread::id ran_on;
    std::thread::id joined_on;
    int stone_below = 0;

private:
    ContentId stone_;
    ContentId glass_;
    std::vector<std::string>& heard_;
};

class ChunkWorkTest : public WorldFixture {
protected:
    void SetUp() override {
        options.source = &land;
        threads = 2;
        land.order = [this](const Area& area) -> std::vector<std::shared_ptr<ChunkWork>> {
            if (area.min != home.min) {
                return {};
            }
            work = std::make_shared<Roofing>(content->id("t:stone"), content->id("t:glass"), heard);
            return {work};
        };
        land.on_added = [this](const Chunk& chunk) {
            heard.push_back(fmt::format("added {}", chunk.area.min.x));
        };
    }

    const Area home = chunk_around({0, 0, 0});
    const Area east = chunk_around({80, 0, 0});
    std::shared_ptr<Roofing> work;
    std::vector<std::string> heard;
};

TEST_F(ChunkWorkTest, RunsOnAWorkerInTheChunksMakingAndIsHeardOfFirstAsItJoins) {
    open();
    world->generate_area(home);
    ASSERT_TRUE(work);
    EXPECT_NE(work->ran_on, std::this_thread::get_id());
    EXPECT_EQ(work->joined_on, std::this_thread::get_id());
    // The land was made when the work ran: stone up to y 0, and the roof.
    const int roof = (chunk_size - 20) * (chunk_size - 20);
    EXPECT_EQ(work->stone_below, chunk_size * chunk_size * 33 + roof);
    EXPECT_THAT(heard, testing::ElementsAre(fmt::format("joined -32 after {} stone", work->stone_below),
                                            "added -32"));
    EXPECT_EQ(name_at({0, 30, 0}), "t:stone");
    // The roof's shade came with the chunk's own light: three nodes in from its edge.
    EXPECT_EQ(world->light({-20, 29, 0}), 12);
    expect_true_light(home);
}

TEST_F(ChunkWorkTest, WritesBeyondTheChunkAreLaidOverLandNotMadeYet) {
    open();
    world->generate_area(home);
    world->generate_area(east);
    EXPECT_EQ(name_at({49, -1, 0}), "t:glass");
    EXPECT_EQ(name_at({49, 2, 0}), "t:glass");
    EXPECT_EQ(name_at({50, 0, 0}), "t:stone");
    expect_true_light({home.min, east.max});
}

TEST_F(ChunkWorkTest, WritesBeyondTheChunkSpareLandMadeAlready) {
    open();
    world->generate_area(east);
    world->set_node({49, 5, 0}, "t:stone");
    world->generate_area(home);
    EXPECT_EQ(name_at({49, -1, 0}), "t:stone");
    EXPECT_EQ(name_at({49, 2, 0}), "air");
    EXPECT_EQ(name_at({49, 5, 0}), "t:stone");
}

}  // namespace
}  // namespace tessalune
