#include "engine/objects/spatial_index.h"

#include <absl/container/flat_hash_map.h>

#include "engine/objects/object.h"

namespace tessalune {
namespace {

/// In nodes. A cell lies within one block.
constexpr int cell_size = 8;
static_assert(16 % cell_size == 0);

Pos cell_of(Vec3 position) {
    const Pos node = position.rounded();
    return {floor_div(node.x, cell_size), floor_div(node.y, cell_size), floor_div(node.z, cell_size)};
}

}  // namespace

struct SpatialIndex::Cells : absl::flat_hash_map<Pos, std::vector<Object*>, std::hash<Pos>> {};

SpatialIndex::SpatialIndex() : cells_(std::make_unique<Cells>()) {}
SpatialIndex::~SpatialIndex() = default;

void SpatialIndex::insert(Object& object, Vec3 position) {
    (*cells_)[cell_of(position)].push_back(&object);
}

void SpatialIndex::erase(Object& object, Vec3 position) {
    const auto cell = cells_->find(cell_of(position));
    std::erase(cell->second, &object);
    if (cell->second.empty()) {
        cells_->erase(cell);
    }
}

void SpatialIndex::move(Object& object, Vec3 from, Vec3 to) {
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

    const Area whole_world = Area::around({}, world_limit / cell_size + 1);
    const Area wanted = Area{cell_of(box.min), cell_of(box.max)}.intersection(whole_world);
    if (wanted.volume() > std::ssize(*cells_)) {
        for (const auto& [pos, cell] : *cells_) {
            if (wanted.contains(pos)) {
                collect(cell);
            }
        }
    } else {
        for (const Pos pos : wanted) {
            if (const auto cell = cells_->find(pos); cell != cells_->end()) {
                collect(cell->second);
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const Object* a, const Object* b) { return a->id() < b->id(); });
    return found;
}

std::vector<Object*> SpatialIndex::find_in_blocks(const std::function<bool(Pos block)>& wanted) const {
    constexpr int cells_a_block = 16 / cell_size;
    std::vector<Object*> found;
    for (const auto& [pos, cell] : *cells_) {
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
