/*
 * Files objects in a hash map of cells, with a second map that lists the occupied cells of each
 * region. insert, erase and move keep the two in step, and find uses the second to skip empty
 * space. The index stores no positions: callers pass the old and new ones, while find reads the
 * current one from each object. So an object's owner must report a move that changes its cell, or
 * searches will miss it.
 */
#include "engine/objects/spatial_index.h"

#include <absl/container/flat_hash_map.h>

#include "engine/objects/object.h"

namespace tessalune {
namespace {

/// In nodes. A cell lies within one block.
constexpr int cell_size = 8;
// find_in_blocks turns cells into blocks by division, which needs a whole number of cells to a
// block's side.
static_assert(16 % cell_size == 0);

/// In cells. A search visits the regions that it touches and in each the fewer of its cells and those
/// that hold objects, so that its cost follows the objects near it and not those elsewhere in the world.
constexpr int region_size = 8;

// Floor division keeps cells equally large across zero: x = -0.6 is node -1 and cell -1, where
// plain division would give cell 0.
Pos cell_of(Vec3 position) {
    const Pos node = position.rounded();
    return {floor_div(node.x, cell_size), floor_div(node.y, cell_size), floor_div(node.z, cell_size)};
}

Pos region_of(Pos cell) {
    return {floor_div(cell.x, region_size), floor_div(cell.y, region_size), floor_div(cell.z, region_size)};
}

}  // namespace

// A cell has an entry only while it holds an object, and is then listed once in its region; a
// region has an entry only while it lists a cell.
struct SpatialIndex::Cells {
    absl::flat_hash_map<Pos, std::vector<Object*>, std::hash<Pos>> objects;
    /// The cells of each region that hold objects.
    absl::flat_hash_map<Pos, std::vector<Pos>, std::hash<Pos>> regions;
};

SpatialIndex::SpatialIndex() : cells_(std::make_unique<Cells>()) {}
SpatialIndex::~SpatialIndex() = default;

void SpatialIndex::insert(Object& object, Vec3 position) {
    const Pos pos = cell_of(position);
    std::vector<Object*>& cell = cells_->objects[pos];
    if (cell.empty()) {
        cells_->regions[region_of(pos)].push_back(pos);
    }
    cell.push_back(&object);
}

// The position must lie in the cell where the object was filed, since the lookups take it for
// granted that the entries exist.
void SpatialIndex::erase(Object& object, Vec3 position) {
    const Pos pos = cell_of(position);
    const auto cell = cells_->objects.find(pos);
    std::erase(cell->second, &object);
    if (cell->second.empty()) {
        cells_->objects.erase(cell);
        const auto region = cells_->regions.find(region_of(pos));
        std::erase(region->second, pos);
        if (region->second.empty()) {
            cells_->regions.erase(region);
        }
    }
}

void SpatialIndex::move(Object& object, Vec3 from, Vec3 to) {
    // Within one cell there is nothing to update, because no position is stored.
    if (cell_of(from) != cell_of(to)) {
        erase(object, from);
        insert(object, to);
    }
}

std::vector<Object*> SpatialIndex::find(const Box& box) const {
    std::vector<Object*> found;
    const auto collect = [&](const std::vector<Object*>& cell) {
        std::copy_if(cell.begin(), cell.end(), std::back_inserter(found),
                     [&](const Object* object) { return box.contains(object->position()); });
    };

    // Cuts an oversized box down to the world. The extra cell makes up for what the division
    // drops.
    const Area whole_world = Area::around({}, world_limit / cell_size + 1);
    const Area wanted = Area{cell_of(box.min), cell_of(box.max)}.intersection(whole_world);
    const auto collect_region = [&](Pos region_pos, const std::vector<Pos>& occupied) {
        // Region -1, for example, spans cells -8 to -1 on each axis.
        const Area region = {region_pos * region_size,
                             region_pos * region_size + Pos{1, 1, 1} * (region_size - 1)};
        const Area part = wanted.intersection(region);
        // Takes the cheaper way: a box over 2 cells of a region with 40 occupied ones costs 2
        // lookups, one over all 512 cells of a region with 5 occupied costs 5 checks.
        if (part.volume() <= std::ssize(occupied)) {
            for (const Pos pos : part) {
                if (const auto cell = cells_->objects.find(pos); cell != cells_->objects.end()) {
                    collect(cell->second);
                }
            }
        } else {
            for (const Pos pos : occupied) {
                if (part.contains(pos)) {
                    collect(cells_->objects.find(pos)->second);
                }
            }
        }
    };
    const Area regions = {region_of(wanted.min), region_of(wanted.max)};
    // The same choice one level up, between the regions touched and those that exist.
    if (regions.volume() > std::ssize(cells_->regions)) {
        for (const auto& [pos, occupied] : cells_->regions) {
            if (regions.contains(pos)) {
                collect_region(pos, occupied);
            }
        }
    } else {
        for (const Pos pos : regions) {
            if (const auto region = cells_->regions.find(pos); region != cells_->regions.end()) {
                collect_region(pos, region->second);
            }
        }
    }
    // Hash maps have no dependable order; sorting by id makes the result the same each time.
    std::sort(found.begin(), found.end(), [](const Object* a, const Object* b) { return a->id() < b->id(); });
    return found;
}

// Goes through all occupied cells, however few blocks pass. A block has 8 cells, so the test may
// be asked up to 8 times about one block, and it must not change the index meanwhile. Cell -3
// belongs to block -2.
std::vector<Object*> SpatialIndex::find_in_blocks(const std::function<bool(Pos block)>& wanted) const {
    constexpr int cells_a_block = 16 / cell_size;
    std::vector<Object*> found;
    for (const auto& [pos, cell] : cells_->objects) {
        const Pos block = {floor_div(pos.x, cells_a_block), floor_div(pos.y, cells_a_block),
                           floor_div(pos.z, cells_a_block)};
        if (wanted(block)) {
            found.insert(found.end(), cell.begin(), cell.end());
        }
    }
    std::sort(found.begin(), found.end(), [](const Object* a, const Object* b) { return a->id() < b->id(); });
    return found;
}

}  // namespace tessalune
