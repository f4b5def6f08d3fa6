/*
 * Turns a node's shape description into the boxes it occupies, relative to its centre.
 * append_boxes picks the path by shape type: plain boxes are turned by the node's facing, mounted
 * ones follow the support, and connected ones gain an arm for each set bit. Results are added to
 * the caller's vector, which is not cleared first.
 */
#include "engine/content/shapes.h"

#include "engine/content/rotation.h"

namespace tessalune {
namespace {

constexpr double levels_per_node = 64;

Box turned(const Box& box, int facedir) {
    // A turn can swap the lower and upper corner along an axis, so the box is rebuilt from its two
    // opposite corners.
    return Box::between(rotate_by_facedir(box.min, facedir), rotate_by_facedir(box.max, facedir));
}

Box mounted_box(const NodeBox& shape, Pos support) {
    if (support.y != 0) {
        return support.y > 0 ? shape.wall_top : shape.wall_bottom;
    }
    // The side box leans on -x, which is one quarter turn short of +z.
    return turned(shape.wall_side, (dir_to_facedir(support) + 1) % 4);
}

void append_connected(std::vector<Box>& boxes, const NodeBox& shape, Connections connections) {
    // The order must be that of `face_directions`, since the bit number is the index. Connections
    // of 18 have bits 1 and 4 set, which adds the bottom and back arms.
    const std::vector<Box>* arms[] = {&shape.connect_top,  &shape.connect_bottom, &shape.connect_right,
                                      &shape.connect_left, &shape.connect_back,   &shape.connect_front};
    boxes.insert(boxes.end(), shape.fixed.begin(), shape.fixed.end());
    for (std::size_t face = 0; face < std::size(arms); ++face) {
        if (connections >> face & 1) {
            boxes.insert(boxes.end(), arms[face]->begin(), arms[face]->end());
        }
    }
}

}  // namespace

NodeBox connected_shape(std::vector<Box> fixed, const std::vector<Box>& back) {
    NodeBox shape{.type = NodeBox::Type::connected, .fixed = std::move(fixed), .connect_back = back};
    // Quarter turns take +z to +x, -z and -x in that order. Top and bottom get no arms.
    for (const Box& box : back) {
        shape.connect_right.push_back(turned(box, 1));
        shape.connect_front.push_back(turned(box, 2));
        shape.connect_left.push_back(turned(box, 3));
    }
    return shape;
}

void append_boxes(std::vector<Box>& boxes, const NodeBox& shape, const NodeDef& def, int param2,
                  Connections connections) {
    switch (shape.type) {
    case NodeBox::Type::regular: boxes.push_back(full_node_box); break;
    case NodeBox::Type::fixed:
    case NodeBox::Type::leveled:
        // Taken by copy, because a leveled box has its top moved and the definition must stay as
        // it is.
        for (Box box : shape.fixed) {
            if (shape.type == NodeBox::Type::leveled) {
                // Level 64 puts the top at 0.5, the node's upper face, and level 16 puts it at
                // -0.25.
                box.max.y = node_level({def, param2}) / levels_per_node - 0.5;
            }
            boxes.push_back(turned(box, facing_of(def, param2)));
        }
        break;
    case NodeBox::Type::wallmounted: boxes.push_back(mounted_box(shape, wallmounted_to_dir(param2))); break;
    case NodeBox::Type::connected: append_connected(boxes, shape, connections); break;
    }
}

int node_level(Node node) {
    constexpr int source_level = 8;
    constexpr int liquid_level_bits = 7;
    constexpr int leveled_bits = 127;
    const NodeDef& def = node.def();
    if (def.is_liquid()) {
        return def.liquid.type == LiquidType::source ? source_level : node.param2 & liquid_level_bits;
    }
    const int level = def.paramtype2 == Param2::leveled ? node.param2 & leveled_bits : 0;
    // A stored level of 0 means that the node has none of its own, so the definition's applies.
    return level != 0 ? level : def.leveled;
}

}  // namespace tessalune
