// Objects by the cell that their position lies in, so that a search costs what is near and not what exists.
#pragma once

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

private:
    struct Cells;
    std::unique_ptr<Cells> cells_;
};

}  // namespace tessalune
