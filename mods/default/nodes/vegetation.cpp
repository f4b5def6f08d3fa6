/*
 * Builds the definitions that small plants, leaves and saplings start from, and runs the wait for
 * fruit. The builders nest, sapling_node on plant_node and leaves_node on foliage_node, and return
 * a value that callers may change before registering it. Their handlers hold a reference to
 * Default, which must outlive the nodes. For fruit, await_fruit sets the bare node and starts its
 * timer; when that ends, ripen sets the ripe node or waits again.
 */
#include "mods/default/nodes/vegetation.h"

namespace tessalune::default_ {
namespace {

// Light of 11 ripens the fruit, 10 makes it wait.
constexpr int ripening_light = 11;
constexpr double ripening_retry_seconds = 200;

}  // namespace

// The name default:pine_tree gives default_pine_tree.png, so image files must follow the item
// names.
std::string own_image(std::string_view item_name) {
    return replace_all(item_name, ":", "_") + ".png";
}

NodeDef plant_node(std::string description, const std::string& image, Groups groups, Box pointing_box) {
    return {
        {
            .description = std::move(description),
            .inventory_image = image,
            .wield_image = image,
            .groups = std::move(groups),
        },
        {
            .drawtype = DrawType::plantlike,
            .tiles = {image},
            .holds_light = true,
            .sunlight_propagates = true,
            .selection_box = fixed_box(pointing_box),
            .walkable = false,
            .sounds = node_sound_leaves_defaults(),
        },
    };
}

NodeDef foliage_node(std::string description, const std::string& image) {
    return {
        {.description = std::move(description), .groups = {{"snappy", 3}, {"flammable", 2}, {"leaves", 1}}},
        {
            .drawtype = DrawType::allfaces,
            .tiles = {image},
            .holds_light = true,
            .sounds = node_sound_leaves_defaults(),
        },
    };
}

NodeDef leaves_node(Default& base, const std::string& name, std::string description, const std::string& image,
                    const std::string& sapling, int rarity) {
    NodeDef leaves = foliage_node(std::move(description), image);
    // At most one item drops and the list is tried in order: the sapling with a chance of 1 in
    // rarity, else the leaves. Put first, the leaves would leave no room for a sapling.
    leaves.drop = Drop(1, {{{sapling}, rarity}, {{name}}});
    leaves.after_place_node = [&base](Pos pos, Actor& placer, ItemStack&, const PointedThing&) {
        base.after_place_leaves(pos, placer);
        return false;
    };
    return leaves;
}

ItemHandler sapling_placement(Default& base, const std::string& name, GrowingRoom room) {
    // Name and room are copied, since the handler runs long after this call.
    return [&base, name, room](ItemStack& stack, Actor& placer, const PointedThing& pointed) {
        base.sapling_on_place(stack, placer, pointed, name, room.min, room.max, room.interval);
    };
}

NodeDef sapling_node(Default& base, const std::string& name, std::string description, Box pointing_box,
                     GrowingRoom room) {
    const Groups groups = {
        {"snappy", 2}, {"dig_immediate", 3}, {"flammable", 2}, {"attached_node", 1}, {"sapling", 1}};
    NodeDef sapling = plant_node(std::move(description), own_image(name), groups, pointing_box);
    sapling.on_place = sapling_placement(base, name, room);
    sapling.on_construct = [&base](Pos pos) { base.start_growth_timer(pos); };
    sapling.on_timer = [&base](Pos pos, double) {
        base.grow_sapling(pos);
        return false;
    };
    return sapling;
}

void await_fruit(Default& base, Pos pos, std::string_view bare) {
    // The bare node must be there when the timer ends, as the engine calls the on_timer of the
    // node it finds.
    base.world.set_node(pos, bare);
    base.start_growth_timer(pos);
}

void ripen(World& world, Pos pos, std::string_view ripe) {
    // Unknown light counts as 0 and so waits.
    if (world.light(pos).value_or(0) < ripening_light) {
        world.start_timer(pos, ripening_retry_seconds);
    } else {
        world.set_node(pos, ripe);
    }
}

}  // namespace tessalune::default_
