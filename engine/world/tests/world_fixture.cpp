/*
 * Runs a small world on flat stone land that can be closed and reopened over the same database,
 * and checks its light against a slow, separate calculation. `open` has to come before stepping,
 * filling or light checks, because it makes the content, workers and world they use. `PlainLand`
 * makes the chunks and keeps a list of those it is told were added. Lines logged meanwhile gather
 * in `errors`, which `TearDown` expects to be empty.
 */
#include "engine/world/tests/world_fixture.h"

#include <deque>

namespace tessalune {
namespace {

void register_liquid(Content& content, const std::string& name, Liquid liquid, int light) {
    liquid.source = name;
    liquid.flowing = name + "_flowing";
    for (const LiquidType type : {LiquidType::source, LiquidType::flowing}) {
        liquid.type = type;
        content.register_node(type == LiquidType::source ? liquid.source : liquid.flowing, {},
                              {.holds_light = true, .light_source = light, .liquid = liquid});
    }
}

void register_nodes(Content& content) {
    content.register_node("t:stone", {.groups = {{"rock", 1}}}, {});
    content.register_node("t:ore", {.groups = {{"rock", 1}}}, {});
    content.register_node("t:lamp", {}, {.light_source = 14});
    content.register_node("t:leaves", {}, {.holds_light = true});
    content.register_node("t:glass", {}, {.holds_light = true, .sunlight_propagates = true});
    // Passes the sun's beam but holds no spread light, the reverse of the leaves, so that the two
    // flags are told apart.
    content.register_node("t:pane", {}, {.sunlight_propagates = true});
    content.register_node(
        "t:torch", {},
        {.holds_light = true, .sunlight_propagates = true, .light_source = 9, .floodable = true});
    register_liquid(content, "t:water", {}, 0);
    register_liquid(content, "t:lava", {.viscosity = 7, .renewable = false, .range = 3}, 13);
}

/// One bank of light in `voxels`, by the plainest method there is.
std::vector<int> light_from_nothing(const VoxelBuffer& voxels, const Content& content, bool by_day) {
    const Area area = voxels.area();
    const Pos size = area.size();
    std::vector<int> levels(area.volume());
    std::deque<Pos> lit;
    // Goes from the last index down, so that the node above already has its level when the beam is
    // handed on. The top layer has no such node and counts as open to the sky.
    for (int index = static_cast<int>(area.volume()) - 1; index >= 0; --index) {
        // x runs fastest, then y, then z: in an area of 16 by 16 by 16, index 273 lies 1 from
        // `area.min` on each axis.
        const Pos pos = area.min + Pos{index % size.x, index / size.x % size.y, index / (size.x * size.y)};
        const NodeFlags flags = content.flags(voxels[index].id);
        const bool sun_above = pos.y == area.max.y || levels[index + voxels.y_stride()] == sunlight;
        levels[index] = by_day && sun_above && flags.sunlight_propagates ? sunlight : flags.light_source;
        if (levels[index] > 1) {
            lit.push_back(pos);
        }
    }
    for (; !lit.empty(); lit.pop_front()) {
        const int level = levels[voxels.index(lit.front())];
        for (const Pos direction : face_directions) {
            const Pos next = lit.front() + direction;
            // A neighbour is queued only when its level rises, so the queue runs dry. A torch of 9
            // gives 8 beside it and 1 at eight steps.
            if (area.contains(next) && levels[voxels.index(next)] < level - 1 &&
                content.flags(voxels.get(next).id).holds_light) {
                levels[voxels.index(next)] = level - 1;
                lit.push_back(next);
            }
        }
    }
    return levels;
}

}  // namespace

NewChunk PlainLand::make_chunk(const Area& area) const {
    NewChunk made{{.area = area}, VoxelBuffer(area.grown(chunk_shell))};
    // Stone ends at y 0, so a chunk whose top is exactly 0 is open in all its columns, and one
    // whose top is -1 in none.
    made.open_sky.assign(chunk_size * chunk_size, area.max.y >= 0);
    for (int z = area.min.z; z <= area.max.z; ++z) {
        for (int y = area.min.y; y <= area.max.y; ++y) {
            std::fill_n(&made.voxels[made.voxels.index({area.min.x, y, z})], chunk_size,
                        Voxel{y <= 0 ? stone : air_id});
        }
    }
    if (decorate) {
        decorate(made);
    }
    return made;
}

void PlainLand::chunk_added(const Chunk& chunk) {
    added.push_back(chunk.area.min);
    if (on_added) {
        on_added(chunk);
    }
}

void WorldFixture::open(const std::function<void()>& set_up) {
    // The world refers to the content and the workers, so it goes before they are replaced. Saving
    // first lets the next world find its blocks in the database.
    if (world) {
        world->blocks().save();
        world.reset();
    }
    content = std::make_unique<Content>(content ? content->node_names() : std::vector<std::string>());
    workers = std::make_unique<Workers>(threads);
    world = std::make_unique<World>(WorldContext{*content, database, *workers, clock, random, guard, log});
    register_nodes(*content);
    if (set_up) {
        set_up();
    }
    content->freeze();
    land.stone = content->id("t:stone");
    world->blocks().start(options);
}

// The log adds lines of every level to `errors`, so a test that expects one must clear it before
// it ends.
void WorldFixture::TearDown() {
    EXPECT_THAT(errors, testing::IsEmpty());
}

void WorldFixture::step(int steps) {
    for (; steps > 0; --steps) {
        clock.step(0);
        world->blocks().step(player_blocks);
        world->step();
        world->blocks().take_changes();
    }
}

void WorldFixture::fill(const Area& area, std::string_view name) {
    VoxelBuffer buffer(area);
    const ContentId id = content->id(name);
    for (const Pos pos : area) {
        buffer.set(pos, id);
    }
    world->write_buffer(buffer);
}

void WorldFixture::expect_true_light(const Area& area) const {
    const VoxelBuffer voxels = world->read_buffer(area);
    const std::vector<int> day = light_from_nothing(voxels, *content, true);
    const std::vector<int> night = light_from_nothing(voxels, *content, false);
    int index = 0;
    // Covers the whole buffer, which may be wider than `area`, to keep `index` in step with the
    // voxels. `FAIL` returns, so only the first wrong node is reported.
    for (const Pos pos : voxels.area()) {
        if (voxels[index].day_light() != day[index] || voxels[index].night_light() != night[index]) {
            FAIL() << fmt::format("{} at {},{},{} has the light {}/{} and not {}/{}", name_at(pos), pos.x,
                                  pos.y, pos.z, voxels[index].day_light(), voxels[index].night_light(),
                                  day[index], night[index]);
        }
        ++index;
    }
}

}  // namespace tessalune
