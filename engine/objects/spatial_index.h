// Objects by the cell that their position lies in, so that a search costs what is near and not what exists.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/geometry.h"

namespace tessalune {

class Object;

class SpatialIndex {
public:
    SpatialIndex();
    ~SpatialIndex();

    void insert(Object& object, Vec3 position);
    void erase(Object& object, Vec3 position);
    void move(Object& object, Vec3 from, Vec3 to);

    /// The objects whose position lies in the box, oldest first.
    std::vector<Object*> find(const Box& box) const;
    /// The objects whose position lies in a block (16 nodes a side) that passes the test, oldest first. The
    /// test is asked once for each place that holds objects, and never for an empty one.
    std::vector<Object*> find_in_blocks(const std::function<bool(Pos block)>& wanted) const;

private:
    struct Cells;
    std::unique_ptr<Cells> cells_;
};

}  // namespace tessalune
