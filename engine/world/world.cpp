/*
 * Carries out the game's reads, writes and timed work by passing them to the parts held in
 * `parts_`. A node write loads the block, goes through the voxel writer and has the light mended
 * at once; `set_node` adds handlers and clears metadata and timer around that. Light queries blend
 * a day and a night level by the time of day, and `step` runs what happens without being asked.
 */
#include "engine/world/world.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/world/world_parts.h"

namespace tessalune {

namespace {

int blend_light(int day, int night, double time_of_day) {
    // The cast drops the fraction, so without this slack a product that should be 3 but comes out
    // a hair below would give 2.
    constexpr double rounding_slack = 1e-9;
    return static_cast<int>(night + (day - night) * daylight_ratio(time_of_day) + rounding_slack);
}

/// Evenly spaced from `low` to `high`, both included, and at most `interval` apart.
std::vector<int> lattice_line(int low, int high, int interval) {
    // From 0 to 10 with interval 4 there are (10 + 3) / 4 = 3 gaps, and the points are 0, 3, 6 and
    // 10. If both ends are equal there are no gaps, so the loop that divides by them never runs.
    // The 64-bit length holds even when the ends are too far apart for an int.
    const std::int64_t length = std::int64_t{high} - low;
    const std::int64_t gaps = (length + interval - 1) / interval;
    std::vector<int> points = {low};
    for (std::int64_t gap = 1; gap <= gaps; ++gap) {
        points.push_back(static_cast<int>(low + length * gap / gaps));
    }
    return points;
}

}  // namespace

World::World(const WorldContext& context)
    : protection(context.guard),
      on_protection_violation(context.guard),
      on_liquid_drained(context.guard),
      map_(context.content),
      parts_(std::make_unique<WorldParts>(context, *this, map_)) {}

// Defined here because the header only declares `WorldParts`, and `unique_ptr` needs the full type
// to delete it.
World::~World() = default;

BlockKeeper& World::blocks() {
    return parts_->keeper;
}

std::optional<Node> World::loaded_node(Pos pos) const {
    const Node found = node(pos);
    return found.is_ignore() ? std::nullopt : std::optional(found);
}

bool World::set_node(Pos pos, Node new_node) {
    if (new_node.is_ignore() || !parts_->supply.load_for_writing(block_of(pos))) {
        return false;
    }
    Guard& guard = parts_->context.guard;
    // Read only after the block is loaded, or a stored node would look like "ignore" and its
    // handlers would be missed.
    const Node old_node = node(pos);
    if (const auto& on_destruct = old_node.def().on_destruct) {
        guard.run(old_node.name(), [&] { on_destruct(pos); });
    }

    parts_->writer.write(pos, new_node.id(), new_node.param2);
    parts_->writer.mend_light();
    // The old timer and metadata go before `after_destruct` and `on_construct` run, so whatever
    // those handlers start or store at this position is kept.
    parts_->timers.stop(pos);
    if (find_meta(pos)) {
        meta(pos).clear();
    }

    if (const auto& after_destruct = old_node.def().after_destruct) {
        guard.run(old_node.name(), [&] { after_destruct(pos, old_node); });
    }
    if (const auto& on_construct = new_node.def().on_construct) {
        guard.run(new_node.name(), [&] { on_construct(pos); });
    }
    return true;
}

bool World::set_node(Pos pos, std::string_view name, int param2) {
    return set_node(pos, {map_.content().node(name), param2});
}

bool World::remove_node(Pos pos) {
    return set_node(pos, map_.content().node(air_id));
}

bool World::swap_node(Pos pos, Node new_node) {
    if (new_node.is_ignore() || !parts_->supply.load_for_writing(block_of(pos))) {
        return false;
    }
    parts_->writer.write(pos, new_node.id(), new_node.param2);
    parts_->writer.mend_light();
    return true;
}

bool World::swap_node(Pos pos, std::string_view name, int param2) {
    return swap_node(pos, {map_.content().node(name), param2});
}

void World::load_area(const Area& area) {
    for (const Pos block : blocks_of(area).intersection(world_blocks)) {
        parts_->supply.load(block);
    }
}

void World::generate_area(const Area& area) {
    parts_->supply.generate(blocks_of(area));
}

bool World::prepare_area(const Area& area) {
    bool is_ready = true;
    for (const Pos block : blocks_of(area).intersection(world_blocks)) {
        // `&=` does not short-circuit, so every block is asked for even after one is found not
        // ready, and they can all be fetched during the same wait.
        is_ready &= parts_->supply.request(block);
    }
    return is_ready;
}

std::optional<int> World::light(Pos pos) const {
    return light(pos, parts_->context.clock.time_of_day());
}

std::optional<int> World::light(Pos pos, double time_of_day) const {
    const Voxel voxel = map_.voxel(pos);
    if (voxel.id == ignore_id) {
        return std::nullopt;
    }
    // A node that lets the sun through carries the beam even if it holds no light of its own.
    const NodeFlags flags = map_.content().flags(voxel.id);
    return flags.holds_light ? blend_light(voxel.day_light(), voxel.night_light(), time_of_day)
                             : flags.light_source;
}

std::optional<int> World::natural_light(Pos pos) const {
    return natural_light(pos, parts_->context.clock.time_of_day());
}

std::optional<int> World::natural_light(Pos pos, double time_of_day) const {
    const ContentId id = map_.voxel(pos).id;
    if (id == ignore_id) {
        return std::nullopt;
    }
    // The night side of the blend is 0, so a sky level of 12 at a daylight ratio of 0.25 gives 3.
    // A node that holds no light gives 0, even where the sun's beam passes through it.
    const int day = map_.content().flags(id).holds_light ? parts_->lighting.light_from_sky(pos) : 0;
    return blend_light(day, 0, time_of_day);
}

NodeMeta& World::meta(Pos pos) {
    parts_->supply.load(block_of(pos));
    return parts_->metadata.lend(pos);
}

const NodeMeta* World::find_meta(Pos pos) const {
    return parts_->metadata.find(pos);
}

void World::start_timer(Pos pos, double timeout, double elapsed) {
    parts_->supply.load(block_of(pos));
    parts_->timers.start(pos, timeout, elapsed);
}

void World::stop_timer(Pos pos) {
    parts_->store.load(block_of(pos));
    parts_->timers.stop(pos);
}

bool World::is_timer_started(Pos pos) const {
    return parts_->timers.find(pos) != nullptr;
}

void World::register_periodic_action(PeriodicAction action) {
    parts_->actions.add(std::move(action));
}

void World::register_load_conversion(LoadConversion conversion) {
    parts_->conversions.add(std::move(conversion));
}

std::optional<Pos> World::is_area_protected(const Area& area, const std::string& name, int interval) const {
    // Puts the corners in order, as the lattice lines must run from low to high.
    const Area box = Area::between(area.min, area.max);
    const auto line = [&](int axis) {
        // An interval of 0 or less is taken as 1, which checks every node and avoids a division by
        // zero.
        return lattice_line(box.min[axis], box.max[axis], std::max(interval, 1));
    };
    const std::vector<int> along_x = line(0);
    const std::vector<int> along_y = line(1);
    for (const int z : line(2)) {
        for (const int y : along_y) {
            for (const int x : along_x) {
                if (is_protected({x, y, z}, name)) {
                    return Pos{x, y, z};
                }
            }
        }
    }
    return std::nullopt;
}

// Liquids come last, so changes that timers and periodic actions write in this step are already
// noted when they run.
void World::step() {
    laps.start();
    parts_->timers.step();
    laps.lap("node timers");
    parts_->actions.step(laps);
    parts_->liquids.step();
    laps.lap("liquids");
}

}  // namespace tessalune
