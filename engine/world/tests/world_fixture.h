// A small world for the tests of this folder, which can be saved, closed and opened again.
#pragma once

#include <functional>
#include <memory>

#include <gmock/gmock.h>

#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/random.h"
#include "engine/core/workers.h"
#include "engine/storage/database.h"
#include "engine/world/block_keeper.h"
#include "engine/world/world.h"

namespace tessalune {

/// Stone up to y 0 and air above, then whatever `decorate` adds.
class PlainLand : public ChunkSource {
public:
    NewChunk make_chunk(const Area& area) const override;
    void chunk_added(const Chunk& chunk) override;
    std::vector<std::shared_ptr<ChunkWork>> order_work(const Area& area) override {
        return order ? order(area) : std::vector<std::shared_ptr<ChunkWork>>{};
    }

    ContentId stone = ignore_id;
    std::function<void(NewChunk&)> decorate;
    std::function<std::vector<std::shared_ptr<ChunkWork>>(const Area&)> order;
    std::function<void(const Chunk&)> on_added;
    std::vector<Pos> added;
};

class WorldFixture : public testing::Test {
protected:
    /// Saves and closes the world if it is open. `set_up` runs while nodes can still be registered.
    void open(const std::function<void()>& set_up = {});
    void TearDown() override;

    void step(int steps = 1);
    void pass_seconds(double seconds) { step(round_to_int(seconds * steps_per_second)); }
    void fill(const Area& area, std::string_view name);
    std::string name_at(Pos pos) const { return world->node(pos).name(); }
    /// Compares the light in the area, which holds all that is loaded, with light worked out from nothing.
    void expect_true_light(const Area& area) const;

    BlockKeeper::Options options = {.active_range = 1, .waits_for_land = true};
    int threads = 0;
    std::vector<Pos> player_blocks;
    PlainLand land;

    TemporaryFolder folder;
    std::vector<std::string> errors;
    Log log{[this](LogLevel, std::string_view line) { errors.emplace_back(line); }};
    Guard guard{log};
    Clock clock{Clock::Mode::simulated};
    Random random{1};
    Database database{folder.path(), log};
    std::unique_ptr<Content> content;
    std::unique_ptr<Workers> workers;
    std::unique_ptr<World> world;
};

}  // namespace tessalune
