// The nodes of the five trees: trunks, planks, leaves and saplings, and the apple that grows back.

#include "mods/default/modules.h"
#include "mods/default/nodes/vegetation.h"

namespace tessalune::default_ {
namespace {

// One dig in twenty, on average, gives a sapling instead of the leaves.
constexpr int sapling_rarity = 20;
constexpr int apple_health = 2;

struct Timber {
    const char* trunk;
    const char* planks;
    // The title must fit both names: Pine gives Pine Tree and Pine Wood Planks.
    const char* title;
    /// The rating in both `choppy` and `flammable`.
    int softness;
};

constexpr Timber timbers[] = {
    {"default:tree", "default:wood", "Apple", 2},
    {"default:jungletree", "default:junglewood", "Jungle", 2},
    {"default:pine_tree", "default:pine_wood", "Pine", 3},
    {"default:acacia_tree", "default:acacia_wood", "Acacia", 2},
    {"default:aspen_tree", "default:aspen_wood", "Aspen", 3},
};

struct Crown {
    const char* name;
    const char* description;
    const char* sapling;
    /// For drawing the leaves more cheaply.
    const char* simple_image = nullptr;
};

constexpr Crown crowns[] = {
    {"default:leaves", "Apple Tree Leaves", "default:sapling", "default_leaves_simple.png"},
    {"default:jungleleaves", "Jungle Tree Leaves", "default:junglesapling",
     "default_jungleleaves_simple.png"},
    {"default:pine_needles", "Pine Needles", "default:pine_sapling"},
    {"default:acacia_leaves", "Acacia Tree Leaves", "default:acacia_sapling",
     "default_acacia_leaves_simple.png"},
    {"default:aspen_leaves", "Aspen Tree Leaves", "default:aspen_sapling"},
};

struct Sapling {
    const char* name;
    const char* title;
    int flammable;
    // Two corners, counted in nodes from the sapling. The apple tree's room is 7 wide, 6 high and
    // 7 deep and starts one node above the sapling.
    GrowingRoom room;
    Box pointing_box = upright_box(4, 7);
};

// The emergent jungle tree's room also reaches five nodes below the sapling, 37 nodes high in all.
// Aspen alone replaces the default pointing box.
constexpr Sapling saplings[] = {
    {"default:sapling", "Apple", 2, {{-3, 1, -3}, {3, 6, 3}}},
    {"default:junglesapling", "Jungle", 2, {{-2, 1, -2}, {2, 15, 2}}},
    {"default:emergent_jungle_sapling", "Emergent Jungle", 2, {{-3, -5, -3}, {3, 31, 3}}},
    {"default:pine_sapling", "Pine", 3, {{-2, 1, -2}, {2, 14, 2}}},
    {"default:acacia_sapling", "Acacia", 2, {{-4, 1, -4}, {4, 7, 4}}},
    {"default:aspen_sapling", "Aspen", 3, {{-2, 1, -2}, {2, 12, 2}}, upright_box(3, 8)},
};

// Registers trunk and planks together, as they share the softness: pine's 3 gives both of them
// choppy 3 and flammable 3, easier to chop than a 2.
void register_timber(Default& base, const Timber& timber) {
    const Groups groups = {{"choppy", timber.softness}, {"flammable", timber.softness}};
    // The cut end: default:tree gives default_tree_top.png, used for top and bottom.
    const std::string cut = own_image(fmt::format("{}_top", timber.trunk));
    base.content.register_node(timber.trunk,
                               {
                                   .description = base.translate(fmt::format("{} Tree", timber.title)),
                                   .groups = groups.with({{"tree", 1}, {"oddly_breakable_by_hand", 1}}),
                                   .on_place = base.actions.rotating_placement(),
                               },
                               {
                                   .tiles = {cut, cut, own_image(timber.trunk)},
                                   .paramtype2 = Param2::facedir,
                                   .is_ground_content = false,
                                   .sounds = node_sound_wood_defaults(),
                               });
    // With facedir planks can be turned later, but the fixed param2 of 0 makes them lie the same
    // way whenever they are placed.
    base.content.register_node(timber.planks,
                               {
                                   .description = base.translate(fmt::format("{} Wood Planks", timber.title)),
                                   .groups = groups.with({{"wood", 1}, {"oddly_breakable_by_hand", 2}}),
                               },
                               {
                                   .tiles = {own_image(timber.planks)},
                                   .paramtype2 = Param2::facedir,
                                   .place_param2 = 0,
                                   .is_ground_content = false,
                                   .sounds = node_sound_wood_defaults(),
                               });
}

// Starts from leaves_node, which brings the drop and the placing handler, and adds what tree
// crowns need.
void register_crown(Default& base, const Crown& crown) {
    NodeDef leaves = leaves_node(base, crown.name, base.translate(crown.description), own_image(crown.name),
                                 crown.sapling, sapling_rarity);
    leaves.groups.set("leafdecay", 3);
    leaves.waving = Waving::leaves;
    leaves.is_ground_content = false;
    // Pine and aspen have no simple image and keep special_tiles as leaves_node left them.
    if (crown.simple_image) {
        leaves.special_tiles = {crown.simple_image};
    }
    base.content.register_node(crown.name, leaves);
}

void register_sapling(Default& base, const Sapling& kind) {
    NodeDef sapling =
        sapling_node(base, kind.name, base.translate(fmt::format("{} Tree Sapling", kind.title)),
                     kind.pointing_box, kind.room);
    // Overrides the 2 that sapling_node sets; pine and aspen saplings get 3.
    sapling.groups.set("flammable", kind.flammable);
    base.content.register_node(kind.name, sapling);
}

void register_apple(Default& base) {
    const Groups groups = {{"fleshy", 3},    {"dig_immediate", 3},  {"flammable", 2},
                           {"leafdecay", 3}, {"leafdecay_drop", 1}, {"food_apple", 1}};
    const Box pointing_box = {{-3 / 16.0, -7 / 16.0, -3 / 16.0}, {3 / 16.0, 4 / 16.0, 3 / 16.0}};
    NodeDef apple = plant_node(base.translate("Apple"), "default_apple.png", groups, pointing_box);
    apple.is_ground_content = false;
    apple.on_use = base.actions.item_eat(apple_health);
    // Stores the placed apple again with placed_by_player in param2. Without that mark it would
    // look like a grown one when dug, and would grow back.
    apple.after_place_node = [&base](Pos pos, Actor&, ItemStack&, const PointedThing&) {
        base.world.set_node(pos, "default:apple", placed_by_player);
        return false;
    };
    apple.after_dig_node = [&base](Pos pos, Node picked, const NodeMeta&, Actor&) {
        // The world no longer holds the apple, so param2 comes from the picked node. Zero means
        // that no player placed it. Apples put back by ripen carry no placing mark either, so
        // picking them starts the cycle again.
        if (picked.param2 == 0) {
            await_fruit(base, pos, "default:apple_mark");
        }
    };
    base.content.register_node("default:apple", apple);
}

/// Holds the place of a picked apple, and the timer for the next one.
void register_apple_mark(Default& base) {
    // When the mark's timer ends there are three outcomes: without leaves nearby the mark goes,
    // with enough light the apple comes back, and with too little light ripen waits again.
    const auto regrow = [&world = base.world](Pos pos, double) {
        // Radius 1 covers the 3 by 3 by 3 nodes around the mark. Once the leaves have gone, the
        // mark clears itself at the next timer.
        if (world.find_node_near(pos, 1, "default:leaves")) {
            ripen(world, pos, "default:apple");
        } else {
            world.remove_node(pos);
        }
        // True would start the same timer over; ripen has already set a new one if it is needed.
        return false;
    };
    const std::string image = "default_apple.png^default_invisible_node_overlay.png";
    // Players can neither see, point at nor dig the mark. Since it is buildable_to, a node placed
    // there replaces it and ends the wait for the apple.
    base.content.register_node("default:apple_mark",
                               {
                                   .description = base.translate("Apple Marker"),
                                   .inventory_image = image,
                                   .wield_image = image,
                                   .groups = {{"not_in_creative_inventory", 1}},
                               },
                               {
                                   .drawtype = DrawType::airlike,
                                   .holds_light = true,
                                   .sunlight_propagates = true,
                                   .walkable = false,
                                   .pointable = false,
                                   .diggable = false,
                                   .buildable_to = true,
                                   .drop = "",
                                   .on_timer = regrow,
                               });
}

}  // namespace

void register_tree_nodes(Default& base) {
    for (const Timber& timber : timbers) {
        register_timber(base, timber);
    }
    for (const Crown& crown : crowns) {
        register_crown(base, crown);
    }
    for (const Sapling& sapling : saplings) {
        register_sapling(base, sapling);
    }
    register_apple(base);
    register_apple_mark(base);
}

void register_base_leafdecay(Default& base) {
    // The older generator's apple trees are narrower, and its jungle trees wider.
    const bool is_v6 = has_old_trees(base);
    // Each rule gives the trunk, what hangs on it and the radius. Apples share the rule of the
    // apple tree's leaves. Old trees get 2 for apple and 3 for jungle, others 3 and 2; the
    // remaining radii do not depend on the generator.
    const LeafDecay rules[] = {
        {{"default:tree"}, {"default:apple", "default:leaves"}, is_v6 ? 2 : 3},
        {{"default:jungletree"}, {"default:jungleleaves"}, is_v6 ? 3 : 2},
        {{"default:pine_tree"}, {"default:pine_needles"}, 3},
        {{"default:acacia_tree"}, {"default:acacia_leaves"}, 2},
        {{"default:aspen_tree"}, {"default:aspen_leaves"}, 3},
        {{"default:bush_stem"}, {"default:bush_leaves"}, 1},
        {{"default:acacia_bush_stem"}, {"default:acacia_bush_leaves"}, 1},
        {{"default:pine_bush_stem"}, {"default:pine_bush_needles"}, 1},
    };
    for (const LeafDecay& rule : rules) {
        base.register_leafdecay(rule);
    }
}

}  // namespace tessalune::default_
