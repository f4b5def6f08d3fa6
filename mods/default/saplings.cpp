// From sapling to tree: planting, waiting for soil and light, and choosing what grows.

#include "engine/content/placement.h"
#include "engine/terrain/terrain.h"
#include "engine/world/schematic.h"
#include "mods/default/modules.h"

namespace tessalune::default_ {
namespace {

constexpr int least_growth_seconds = 300;
constexpr int most_growth_seconds = 1500;
/// One in so many of the older generator's trees bears apples.
constexpr int apple_tree_rarity = 4;

using Grower = std::function<void(Pos)> Default::*;

// Ties a schematic to the member of Default that will place it.
struct GrownShape {
    Grower grower;
    /// The lowest corner, from the sapling.
    Pos corner;
    Turn rotation;
    const char* file;
    /// If there is one, it grows half of the time.
    const char* small_file = nullptr;
};

// The corner is added to the sapling's position: with {-3, -1, -3}, a sapling at (10, 5, 10) has
// its schematic placed from (7, 4, 7). The same corner is used whatever the turn.
constexpr GrownShape grown_shapes[] = {
    {&Default::grow_new_apple_tree, {-3, -1, -3}, Turn::random, "apple_tree_from_sapling.vxm"},
    {&Default::grow_new_jungle_tree, {-2, -1, -2}, Turn::random, "jungle_tree_from_sapling.vxm"},
    {&Default::grow_new_emergent_jungle_tree,
     {-3, -5, -3},
     Turn::random,
     "emergent_jungle_tree_from_sapling.vxm"},
    {&Default::grow_new_pine_tree,
     {-2, -1, -2},
     Turn::none,
     "pine_tree_from_sapling.vxm",
     "small_pine_tree_from_sapling.vxm"},
    {&Default::grow_new_snowy_pine_tree,
     {-2, -1, -2},
     Turn::random,
     "snowy_pine_tree_from_sapling.vxm",
     "snowy_small_pine_tree_from_sapling.vxm"},
    {&Default::grow_new_acacia_tree, {-4, -1, -4}, Turn::random, "acacia_tree_from_sapling.vxm"},
    {&Default::grow_new_aspen_tree, {-2, -1, -2}, Turn::none, "aspen_tree_from_sapling.vxm"},
    {&Default::grow_bush, {-1, -1, -1}, Turn::none, "bush.vxm"},
    {&Default::grow_blueberry_bush, {-1, 0, -1}, Turn::none, "blueberry_bush.vxm"},
    {&Default::grow_acacia_bush, {-1, -1, -1}, Turn::none, "acacia_bush.vxm"},
    {&Default::grow_pine_bush, {-1, -1, -1}, Turn::none, "pine_bush.vxm"},
    {&Default::grow_large_cactus, {-2, -1, -2}, Turn::random, "large_cactus.vxm"},
};

// Loads the files now, so a grower reads nothing from disk when a plant grows. The function that
// it returns owns the schematics but only refers to `base`, which must outlive it.
std::function<void(Pos)> schematic_grower(Default& base, const GrownShape& shape) {
    std::vector<Schematic> sizes = {Schematic::load(shape.file)};
    if (shape.small_file) {
        sizes.push_back(Schematic::load(shape.small_file));
    }
    return [&base, shape, sizes = std::move(sizes)](Pos pos) {
        place_schematic(base.world, pos + shape.corner, base.random.pick(sizes), {.rotation = shape.rotation},
                        base.random);
    };
}

// Only the node-by-node tree draws lots for apples here. The schematic is the same file each time.
void grow_apple_sapling(Default& base, Pos pos) {
    if (has_old_trees(base)) {
        base.grow_tree(pos, base.random.one_in(apple_tree_rarity));
    } else {
        base.grow_new_apple_tree(pos);
    }
}

void grow_jungle_sapling(Default& base, Pos pos) {
    if (has_old_trees(base)) {
        base.grow_jungle_tree(pos);
    } else {
        base.grow_new_jungle_tree(pos);
    }
}

void grow_pine_sapling(Default& base, Pos pos) {
    // Snow within one node of the sapling decides the outcome under every generator: it is either
    // drawn onto the needles or selects the snowy schematics.
    const bool is_snow_near = base.world.find_node_near(pos, 1, "group:snowy").has_value();
    if (has_old_trees(base)) {
        base.grow_pine_tree(pos, is_snow_near);
    } else if (is_snow_near) {
        base.grow_new_snowy_pine_tree(pos);
    } else {
        base.grow_new_pine_tree(pos);
    }
}

/// For what grows alike under every generator.
template <Grower grower>
void always(Default& base, Pos pos) {
    (base.*grower)(pos);
}

// Links a sapling's node name to its line in the log and to the function that grows it.
struct Growth {
    std::string_view sapling;
    std::string_view news;
    void (*grow)(Default&, Pos);
};

// The first three saplings choose between shapes when they grow, and the rest go straight to one
// member of Default. That member must have been filled by then, since calling an empty
// std::function throws. A new entry therefore usually needs a shape in `grown_shapes` too.
constexpr Growth growths[] = {
    {"default:sapling", "A sapling grows into a tree", grow_apple_sapling},
    {"default:junglesapling", "A jungle sapling grows into a tree", grow_jungle_sapling},
    {"default:pine_sapling", "A pine sapling grows into a tree", grow_pine_sapling},
    {"default:acacia_sapling", "An acacia sapling grows into a tree", always<&Default::grow_new_acacia_tree>},
    {"default:aspen_sapling", "An aspen sapling grows into a tree", always<&Default::grow_new_aspen_tree>},
    {"default:bush_sapling", "A bush sapling grows into a bush", always<&Default::grow_bush>},
    {"default:blueberry_bush_sapling", "A blueberry bush sapling grows into a bush",
     always<&Default::grow_blueberry_bush>},
    {"default:acacia_bush_sapling", "An acacia bush sapling grows into a bush",
     always<&Default::grow_acacia_bush>},
    {"default:pine_bush_sapling", "A pine bush sapling grows into a bush", always<&Default::grow_pine_bush>},
    {"default:emergent_jungle_sapling", "An emergent jungle sapling grows into a tree",
     always<&Default::grow_new_emergent_jungle_tree>},
};

// What a sapling's timer leads to. On poor soil or in the dark the sapling stays and the timer is
// set again, so it keeps trying until both are right.
void grow_sapling(Default& base, Pos pos) {
    if (!base.can_grow(pos)) {
        base.world.start_timer(pos, growth_retry_seconds);
        return;
    }
    // Read before anything grows, because the tree takes the sapling's place. The loop runs on
    // after a match, but the names in the table differ, so one sapling grows once. A node that
    // matches no entry is left alone and gets no new timer.
    const Node node = base.world.node(pos);
    for (const auto& [sapling, news, grow] : growths) {
        if (node.is(sapling)) {
            base.log.action("{} at {}", news, pos);
            grow(base, pos);
        }
    }
}

}  // namespace

bool has_old_trees(const Services& game) {
    return game.terrain.mg_name() == "v6";
}

// Has to run before any sapling grows, as it fills the members that the growth functions call.
// What it stores refers to `base`, so `base` must stay where it is.
void register_tree_growth(Default& base) {
    for (const GrownShape& shape : grown_shapes) {
        // A dot binds tighter than `.*`, so this reads as base.*(shape.grower): the shape says
        // which member is set.
        base.*shape.grower = schematic_grower(base, shape);
    }
    // std::bind_front stores copies of its arguments. Without std::ref the saplings would grow
    // through a copy of the package instead of `base`.
    base.grow_sapling = std::bind_front(grow_sapling, std::ref(base));
    // Gives a growth timer to saplings that are loaded without one being set here. The bush and
    // emergent jungle saplings are not in the list.
    base.world.register_load_conversion({
        .name = "default:convert_saplings_to_node_timer",
        .nodes = {"default:sapling", "default:junglesapling", "default:pine_sapling",
                  "default:acacia_sapling", "default:aspen_sapling"},
        .action = [&base](Pos pos, Node) { base.start_growth_timer(pos); },
    });
}

// Draws a delay from 5 to 25 minutes for each call, so that saplings planted together do not all
// grow at once.
void Default::start_growth_timer(Pos pos) {
    world.start_timer(pos, random.integer(least_growth_seconds, most_growth_seconds));
}

// The soil is looked for in the node directly beneath. Light that has no known value counts as 0.
bool Default::can_grow(Pos pos) const {
    return world.node(pos.below()).group("soil") != 0 && world.light(pos).value_or(0) >= growing_light;
}

// Plants a sapling only if the whole room that it will grow into is open to the placer. The tests
// go from the pointed node to the target cell and then to that room, and each early return comes
// before the node is set or an item is taken.
void Default::sapling_on_place(ItemStack& stack, Actor& placer, const PointedThing& pointed,
                               std::string_view sapling_name, Pos min_offset, Pos max_offset, int interval) {
    if (!pointed.is_node() || actions.forward_rightclick(stack, placer, pointed)) {
        return;
    }
    const std::optional<Pos> target =
        placement_target(pointed, world.node(pointed.under), world.node(pointed.above));
    if (!target || actions.violates_protection(*target, placer)) {
        return;
    }
    const Pos pos = *target;
    // Both offsets count from the sapling: with {-2, 1, -2} and {2, 6, 2}, one at (10, 0, 10)
    // needs the room from (8, 1, 8) to (12, 6, 12).
    if (world.is_area_protected({pos + min_offset, pos + max_offset}, placer.player_name(), interval)) {
        world.record_protection_violation(pos, placer.player_name());
        placer.send_chat(translate("@1 will intersect protection on growth.", content.description(stack)));
        return;
    }

    log_player_action(placer, "places node", sapling_name, "at", pos);
    bool keeps_item = actions.is_creative(placer.player_name());
    // Must be read before set_node, since the placing handlers are told what was there.
    const Node old_node = world.node(pos);
    const Node sapling = content.node(sapling_name);
    world.set_node(pos, sapling);
    if (sapling.def().after_place_node) {
        // `|=` does not stop early as `||` would, so the handlers run even if the item is already
        // being kept. Creative mode, the node's own callback or a general handler can each spare
        // the item.
        keeps_item |= sapling.def().after_place_node(pos, placer, stack, pointed);
    }
    keeps_item |= actions.on_place.any(pos, sapling, placer, old_node, stack, pointed);
    if (!keeps_item) {
        stack.take();
    }
}

}  // namespace tessalune::default_
