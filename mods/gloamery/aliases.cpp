// Names of older worlds: cobbles that became bricks, a misspelt slate tile, their walls and their shapes.

#include "mods/gloamery/modules.h"

namespace tessalune::gloamery {
namespace {

/// The shapes that the outside shape package cuts; X stands for the material.
constexpr std::string_view shape_patterns[] = {
    "micro_X_1",
    "panel_X_1",
    "micro_X_2",
    "panel_X_2",
    "micro_X_4",
    "panel_X_4",
    "micro_X",
    "panel_X",
    "micro_X_12",
    "panel_X_12",
    "micro_X_14",
    "panel_X_14",
    "micro_X_15",
    "panel_X_15",
    "stair_X_outer",
    "stair_X",
    "stair_X_inner",
    "slab_X_1",
    "slab_X_2",
    "slab_X_quarter",
    "slab_X",
    "slab_X_three_quarter",
    "slab_X_14",
    "slab_X_15",
    "stair_X_half",
    "stair_X_right_half",
    "stair_X_alt_1",
    "stair_X_alt_2",
    "stair_X_alt_4",
    "stair_X_alt",
    "slope_X",
    "slope_X_half",
    "slope_X_half_raised",
    "slope_X_inner",
    "slope_X_inner_half",
    "slope_X_inner_half_raised",
    "slope_X_inner_cut",
    "slope_X_inner_cut_half",
    "slope_X_inner_cut_half_raised",
    "slope_X_outer",
    "slope_X_outer_half",
    "slope_X_outer_half_raised",
    "slope_X_outer_cut",
    "slope_X_outer_cut_half",
    "slope_X_outer_cut_half_raised",
    "slope_X_cut",
};

// Cuts at the first colon, so "gloamery:slate_tale" gives "gloamery" and "slate_tale". Without a
// colon both halves are the whole name, since npos + 1 wraps round to 0. The halves are views into
// the argument, whose text must outlive them.
std::pair<std::string_view, std::string_view> split_name(std::string_view name) {
    const auto colon = name.find(':');
    return {name.substr(0, colon), name.substr(colon + 1)};
}

// Puts the subname where the first capital X stands: "micro_X_1" with "gloamery" and "ors_cobble"
// gives "gloamery:micro_ors_cobble_1". A pattern must hold an X, or its whole text would appear
// twice.
std::string shape_name(std::string_view pattern, std::string_view prefix, std::string_view subname) {
    const auto x = pattern.find('X');
    return fmt::format("{}:{}{}{}", prefix, pattern.substr(0, x), subname, pattern.substr(x + 1));
}

// Both names go through the same pattern, so an old shape keeps its cut and changes only its
// material and prefix. The bare names get no alias here; a caller that needs one adds it itself.
void register_shape_aliases(Content& content, std::string_view origin, std::string_view renamed) {
    const auto [old_prefix, old_subname] = split_name(origin);
    const auto [new_prefix, new_subname] = split_name(renamed);
    for (const std::string_view pattern : shape_patterns) {
        content.register_alias(shape_name(pattern, old_prefix, old_subname),
                               shape_name(pattern, new_prefix, new_subname));
    }
}

/// A stone whose cobble became its brick.
void register_renamed_cobble(Content& content, std::string_view stone) {
    const std::string cobble = fmt::format("gloamery:{}_cobble", stone);
    const std::string brick = fmt::format("gloamery:{}_brick", stone);
    content.register_alias(cobble, brick);
    // Stairs and slabs of the brick, whichever way they were cut.
    content.register_alias(fmt::format("stairs:slab_{}_cobble", stone),
                           fmt::format("gloamery:slab_{}_brick", stone));
    // The target is the short name that Gloamery::register_stairs gives a stair: for ors,
    // "gloamery:stair_ors_brick".
    content.register_alias(fmt::format("stairs:stair_{}_cobble", stone),
                           fmt::format("gloamery:stair_{}_brick", stone));
    register_shape_aliases(content, cobble, brick);
    // The wall goes to rubble and not to brick: "gloamery:ors_cobble_wall" becomes
    // "gloamery:ors_rubble_wall".
    content.register_alias(cobble + "_wall", fmt::format("gloamery:{}_rubble_wall", stone));
}

}  // namespace

// Runs before register_walls and register_stone_stairs, so aliases are entered by name ahead of
// those two steps.
void register_aliases(Gloamery& gloamery) {
    Content& content = gloamery.content;
    register_renamed_cobble(content, "ors");
    content.register_alias("gloamery:slate_tale", "gloamery:slate_tile");
    register_shape_aliases(content, "gloamery:slate_tale", "gloamery:slate_tile");
    for (const std::string_view stone : {"basalt", "slate", "gneiss"}) {
        register_renamed_cobble(content, stone);
    }
    // Here the prefix changes while the subname stays, as in "gloamery:panel_straw_1" to
    // "moreblocks:panel_straw_1". The bare "gloamery:straw" is aliased to "farming:straw" in
    // register_nodes.
    register_shape_aliases(content, "gloamery:straw", "moreblocks:straw");
}

}  // namespace tessalune::gloamery
