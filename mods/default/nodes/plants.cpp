// The small plants of dry land: cacti, papyrus, the dry shrub and the grasses.

#include "mods/default/modules.h"
#include "mods/default/nodes/vegetation.h"

namespace tessalune::default_ {
namespace {

// On average as long as five cacti take to grow the 14 nodes of a large one, so seedlings are no shortcut.
constexpr int seedling_least_seconds = 1859;
// With the lower bound this makes a mean wait of (1859 + 3719) / 2 = 2789 seconds, about 46
// minutes.
constexpr int seedling_most_seconds = 3719;

constexpr int leaning_plant_shape = 4;
constexpr double junglegrass_scale = 1.69;

void register_cactus(Default& base) {
    base.content.register_node(
        "default:cactus",
        {
            .description = base.translate("Cactus"),
            .groups = {{"choppy", 3}},
            .on_place = base.actions.rotating_placement(),
        },
        {
            .tiles = {"default_cactus_top.png", "default_cactus_top.png", "default_cactus_side.png"},
            .paramtype2 = Param2::facedir,
            .sounds = node_sound_wood_defaults(),
        });
}

// Runs when the seedling's timer ends. On loaded ground without sand the seedling goes; where the
// ground is not loaded or the light is too low it waits again; otherwise it becomes a large
// cactus.
void grow_seedling(Default& base, Pos pos) {
    World& world = base.world;
    const std::optional<Node> ground = world.loaded_node(pos.below());
    // Ground that is not loaded must not count as missing sand, or seedlings at the edge of the
    // loaded world would vanish.
    if (ground && ground->group("sand") == 0) {
        world.remove_node(pos);
    } else if (!ground || world.light(pos).value_or(0) < growing_light) {
        // The on_timer handler returns false, which ends the running timer, so another try needs a
        // new one.
        world.start_timer(pos, growth_retry_seconds);
    } else {
        base.log.action("A large cactus seedling grows into a large cactus at {}", pos);
        base.grow_large_cactus(pos);
    }
}

void register_cactus_seedling(Default& base) {
    const std::string name = "default:large_cactus_seedling";
    NodeDef seedling =
        plant_node(base.translate("Large Cactus Seedling"), own_image(name),
                   {{"choppy", 3}, {"dig_immediate", 3}, {"attached_node", 1}}, upright_box(5, 8));
    seedling.sounds = node_sound_wood_defaults();
    // The room reaches from one node below to five above and two to each side: 5 by 7 by 5 nodes.
    seedling.on_place = sapling_placement(base, name, {{-2, -1, -2}, {2, 5, 2}});
    seedling.on_construct = [&base](Pos pos) {
        base.world.start_timer(pos, base.random.integer(seedling_least_seconds, seedling_most_seconds));
    };
    seedling.on_timer = [&base](Pos pos, double) {
        grow_seedling(base, pos);
        return false;
    };
    base.content.register_node(name, seedling);
}

void register_papyrus(Default& base) {
    NodeDef papyrus = plant_node(base.translate("Papyrus"), "default_papyrus.png",
                                 {{"snappy", 3}, {"flammable", 2}}, upright_box(6, 8));
    // The node is already gone from the world here, so dig_up gets the old node as an argument.
    papyrus.after_dig_node = [&base](Pos pos, Node node, const NodeMeta&, Actor& digger) {
        base.dig_up(pos, node, digger);
    };
    base.content.register_node("default:papyrus", papyrus);
}

/// A plant that waves in the wind and gives way to whatever is built.
NodeDef weed_node(std::string description, std::string_view name, const Groups& groups, int top) {
    // Callers pass only the groups that set their plant apart. As an attached node the weed drops
    // when the ground under it goes.
    NodeDef weed = plant_node(std::move(description), own_image(name),
                              groups.with({{"snappy", 3}, {"attached_node", 1}}), upright_box(6, top));
    weed.waving = Waving::plant;
    weed.buildable_to = true;
    return weed;
}

void register_dry_shrub(Default& base) {
    NodeDef shrub = weed_node(base.translate("Dry Shrub"), "default:dry_shrub", {{"flammable", 3}}, 4);
    shrub.paramtype2 = Param2::mesh_options;
    // With mesh_options the engine reads the plant's shape from param2, so placing must store it.
    shrub.place_param2 = leaning_plant_shape;
    base.content.register_node("default:dry_shrub", shrub);
}

void register_junglegrass(Default& base) {
    NodeDef grass = weed_node(base.translate("Jungle Grass"), "default:junglegrass",
                              {{"flora", 1}, {"grass", 1}, {"junglegrass", 1}, {"flammable", 1}}, 8);
    // Enlarges the drawn plant; the pointing box keeps the size that weed_node gave it.
    grass.visual_scale = junglegrass_scale;
    base.content.register_node("default:junglegrass", grass);
}

/// One grass in several heights. Players only ever hold the first member.
struct GrassFamily {
    const char* stem;
    const char* description;
    const char* group;
    int flammable;
    int size;
    /// The member whose image stands for the family.
    int pictured;
    /// Of the pointing boxes, in sixteenths.
    int first_top, other_top;
    // Applies from the second member on; the first keeps the normal scale.
    double other_scale = 1;

    std::string member(int number) const { return fmt::format("default:{}_{}", stem, number); }
};

constexpr GrassFamily grass_families[] = {
    {"grass", "Grass", "normal_grass", 1, 5, 3, -5, -3},
    {"dry_grass", "Savanna Grass", "dry_grass", 3, 5, 3, -3, -1},
    {"fern", "Fern", "fern", 3, 3, 1, -4, -4, 2},
    {"marram_grass", "Marram Grass", "marram_grass", 3, 3, 1, -4, -4},
};

// Places a random member but keeps the first in the hand. With 10 default:grass_1 and a draw of 4,
// a single default:grass_4 is offered for placing. If that uses up the tuft, 9 remain; if it is
// refused, the stack stays at 10.
ItemHandler random_height_placement(Default& base, const GrassFamily& family) {
    // The family is copied into the handler, which outlives this call.
    return [&base, family](ItemStack& stack, Actor& placer, const PointedThing& pointed) {
        ItemStack tuft = family.member(base.random.integer(1, family.size));
        base.actions.item_place(tuft, placer, pointed);
        stack = ItemStack(family.member(1), stack.count() - (tuft.empty() ? 1 : 0));
    };
}

void register_grass_family(Default& base, const GrassFamily& family) {
    const std::string description = base.translate(family.description);
    const Groups groups = {{"flora", 1}, {"grass", 1}, {family.group, 1}, {"flammable", family.flammable}};

    NodeDef first = weed_node(description, family.member(1), groups, family.first_top);
    // Replaces the member's own image in the hand: grass shows default_grass_3.png there, while
    // the placed node keeps default_grass_1.png.
    first.inventory_image = first.wield_image = own_image(family.member(family.pictured));
    first.on_place = random_height_placement(base, family);
    base.content.register_node(family.member(1), first);

    for (int number = 2; number <= family.size; ++number) {
        NodeDef other = weed_node(description, family.member(number), groups, family.other_top);
        other.groups.set("not_in_creative_inventory", 1);
        other.visual_scale = family.other_scale;
        // Whatever height is dug, the player gets the first member back, so the heights stack
        // together.
        other.drop = family.member(1);
        base.content.register_node(family.member(number), other);
    }
}

}  // namespace

void register_plant_nodes(Default& base) {
    register_cactus(base);
    register_cactus_seedling(base);
    register_papyrus(base);
    register_dry_shrub(base);
    register_junglegrass(base);
    for (const GrassFamily& family : grass_families) {
        register_grass_family(base, family);
    }
}

}  // namespace tessalune::default_
