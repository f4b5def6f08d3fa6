// The small fence: a thin wooden panel on one side of a node, and its corner and end pieces, which are
// crafted from it and back without gain or loss.

#include "mods/cottages/modules.h"

namespace tessalune::cottages {
namespace {

enum class Side { back, right, left };

/// Three rails and two posts against one face, at rotation 0.
std::vector<Box> panel(Side side) {
    constexpr double inner = 0.46, outer = 0.5;
    std::vector<Box> along;  // x along the face, z out from the centre, for the +z side
    for (const auto& [low, high] : {std::pair{-0.35, -0.20}, {0.00, 0.15}, {0.35, 0.50}}) {
        along.push_back({-0.45, low, inner, 0.45, high, outer});
    }
    along.push_back({-0.50, -0.5, inner, -0.45, 0.5, outer});
    along.push_back({0.45, -0.5, inner, 0.50, 0.5, outer});
    if (side == Side::back) {
        return along;
    }
    std::vector<Box> turned;
    for (const Box& box : along) {
        // The face at +x or -x: out from the centre along x, along the face along z.
        const double sign = side == Side::right ? 1 : -1;
        turned.push_back(
            Box::between({sign * box.min.z, box.min.y, box.min.x}, {sign * box.max.z, box.max.y, box.max.x}));
    }
    return turned;
}

}  // namespace

void register_fences(Cottages& cottages) {
    struct Fence {
        std::string_view name, description;
        std::vector<Side> sides;
        std::optional<Box> selection;
    };
    const Fence fences[] = {
        {"cottages:fence_small", "small fence", {Side::back}, Box{-0.5, -0.5, 0.4, 0.5, 0.5, 0.5}},
        {"cottages:fence_corner", "small fence corner", {Side::back, Side::right}, full_node_box},
        {"cottages:fence_end", "small fence end", {Side::back, Side::right, Side::left}, full_node_box},
    };
    for (const Fence& fence : fences) {
        std::vector<Box> boxes;
        for (const Side side : fence.sides) {
            const std::vector<Box> more = panel(side);
            boxes.insert(boxes.end(), more.begin(), more.end());
        }
        cottages.content.register_node(
            fence.name,
            {
                .description = cottages.S(fence.description),
                .groups = {{"snappy", 2}, {"choppy", 2}, {"oddly_breakable_by_hand", 2}},
            },
            {
                .drawtype = DrawType::nodebox,
                .tiles = {"cottages_minimal_wood.png"},
                .holds_light = true,
                .paramtype2 = Param2::facedir,
                .node_box = fixed_boxes(boxes),
                .selection_box = fixed_box(*fence.selection),
                .is_ground_content = false,
            });
    }

    const std::string fence = cottages.craftitem_fence;
    const std::string small = "cottages:fence_small";
    cottages.recipes.shaped("cottages:fence_small 3", {{fence, fence}});
    if (cottages.packages.is_installed("xfences")) {
        cottages.recipes.shaped("cottages:fence_small 3", {{"xfences:fence", "xfences:fence"}});
    }
    cottages.recipes.shaped("cottages:fence_corner", {{small, small}});
    cottages.recipes.shaped("cottages:fence_small 2", {{"cottages:fence_corner"}});
    cottages.recipes.shaped("cottages:fence_end", {{small, small, small}});
    cottages.recipes.shaped("cottages:fence_small 3", {{"cottages:fence_end"}});
}

}  // namespace tessalune::cottages
