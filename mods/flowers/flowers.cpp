/*
 * Sets up the whole package on construction: decorations to suit the map generator, then aliases,
 * flowers, mushrooms, spreading and waterlilies. Flowers and mushrooms come from tables and pass
 * through one helper that builds a plant node; their methods then add what sets them apart, such
 * as waving or being eaten. Node names are put together from a prefix and the table's name, and
 * the decorations and aliases build the same strings on their own, so a renamed plant must be
 * changed there too.
 */
#include "mods/flowers/flowers.h"

#include "engine/terrain/terrain.h"
#include "mods/default/sounds.h"

namespace tessalune::flowers {
namespace {

struct Mushroom {
    std::string_view name, description;
    Outline outline;
    // Health gained by eating it; a negative value hurts.
    int hp_change;
};

constexpr Mushroom mushrooms[] = {
    {"mushroom_red", "Red Mushroom", {4, -1}, -5},
    {"mushroom_brown", "Brown Mushroom", {3, -2}, 1},
};

NodeDef small_plant(std::string_view name, std::string description, Outline outline, const Groups& groups) {
    const std::string image = fmt::format("flowers_{}.png", name);
    // Turns sixteenths into node units. For the red mushroom, {4, -1} gives a reach of 0.25 and a
    // top at -0.0625, so the box rises from the floor at -0.5 to just under the centre.
    const double reach = outline.half_width / 16.0;
    return {
        {
            .description = std::move(description),
            .inventory_image = image,
            .wield_image = image,
            .groups = groups.with({{"snappy", 3}, {"attached_node", 1}, {"flammable", 1}}),
        },
        {
            .drawtype = DrawType::plantlike,
            .tiles = {image},
            .holds_light = true,
            .sunlight_propagates = true,
            .selection_box = fixed_box({-reach, -0.5, -reach, reach, outline.top / 16.0, reach}),
            .walkable = false,
            .buildable_to = true,
            .sounds = default_::node_sound_leaves_defaults(),
        },
    };
}

}  // namespace

Flowers::Flowers(const Services& services) : Package(services) {
    // The decorations and the aliases refer by name to nodes that are registered only further
    // down.
    if (terrain.mg_name() == "v6") {
        register_mgv6_decorations();
    } else {
        register_decorations();
    }
    register_old_names();
    register_flowers();
    register_mushrooms();
    register_spreading();
    register_waterlilies();
}

void Flowers::register_flowers() {
    for (const Flower& flower : datas) {
        NodeDef node = small_plant(flower.name, translate(flower.description), flower.outline,
                                   {{std::string(flower.color_group), 1}, {"flower", 1}, {"flora", 1}});
        node.waving = Waving::plant;
        content.register_node(fmt::format("flowers:{}", flower.name), node);
    }
}

void Flowers::register_mushrooms() {
    for (const auto& [name, description, outline, hp_change] : mushrooms) {
        NodeDef node = small_plant(name, translate(description), outline, {{"mushroom", 1}});
        // With the values above, the brown mushroom (1) joins the food group and the red one (-5)
        // does not, though both can be eaten.
        if (hp_change > 0) {
            node.groups.set("food_mushroom", 1);
        }
        node.on_use = actions.item_eat(hp_change);
        content.register_node(fmt::format("flowers:{}", name), node);
    }
}

void Flowers::register_old_names() {
    // A list of its own, not drawn from datas: a flower added there gets no alias by itself.
    for (const char* name : {"rose", "tulip", "dandelion_yellow", "geranium", "viola", "dandelion_white"}) {
        content.register_alias(fmt::format("flowers:flower_{}", name), fmt::format("flowers:{}", name));
    }
    for (const char* color : {"brown", "red"}) {
        // Three names for each colour lead to one node.
        const std::string mushroom = fmt::format("flowers:mushroom_{}", color);
        content.register_alias(fmt::format("flowers:mushroom_spores_{}", color), mushroom);
        content.register_alias(fmt::format("flowers:mushroom_fertile_{}", color), mushroom);
        content.register_alias(fmt::format("mushroom:{}_natural", color), mushroom);
    }
}

}  // namespace tessalune::flowers
