// Flowers and grasses spread in the light, and mushrooms in the dark.

#include "mods/flowers/flowers.h"

namespace tessalune::flowers {
namespace {

constexpr int least_flora_light = 13;
constexpr int flora_reach = 4;  // nodes along each axis
/// A plant does not spread with more than so many in reach, itself included.
constexpr std::size_t most_flora_in_reach = 3;
constexpr std::size_t seedings_per_run = 3;

constexpr int most_mushroom_light = 3;
constexpr double noon = 0.5;

// Where the light is not known, it counts as dark, so nothing spreads there.
bool suits_flora(const World& world, Pos pos) {
    return world.light(pos).value_or(0) >= least_flora_light;
}

// Asks for the light at noon, whatever the time is now, so a meadow does not suit mushrooms even
// at midnight. Unknown light counts as full sun and rules the place out.
bool suits_mushrooms(const World& world, Pos pos) {
    return world.light(pos, noon).value_or(sunlight) <= most_mushroom_light;
}

void spread_flora(World& world, Random& random, Pos pos, Node plant) {
    const Node ground = world.node(pos.below());
    // The sand of the dunes keeps its marram grass.
    if (ground.group("sand") == 1 && !ground.is("default:sand")) {
        world.set_node(pos, "default:dry_shrub");
        return;
    }
    const Area reach = Area::around(pos, flora_reach);
    // The count includes the plant itself. With three in reach it may still seed up to three more,
    // so a patch can grow to six before it stops.
    if (ground.group("soil") == 0 || !suits_flora(world, pos) ||
        world.find_nodes_in_area(reach, "group:flora").size() > most_flora_in_reach) {
        return;
    }
    const std::vector<Pos> soils = world.find_nodes_under_air(reach, "group:soil");
    for (std::size_t seeding = 0; seeding < std::min(seedings_per_run, soils.size()); ++seeding) {
        // Picks may repeat, and an unsuitable pick is not made up for, so a run can add fewer than
        // three plants.
        const Pos soil = random.pick(soils);
        // The new plant must stand on the same kind of node as its parent, not just on any soil.
        if (suits_flora(world, soil.above()) && world.node(soil).id() == ground.id()) {
            world.set_node(soil.above(), plant);
        }
    }
}

void spread_mushroom(World& world, Random& random, Pos pos, Node mushroom) {
    if (!suits_mushrooms(world, pos)) {
        // This is the light of the moment. Full sun kills the mushroom; in weaker light it stays
        // but does not spread.
        if (world.light(pos) == sunlight) {
            world.remove_node(pos);
        }
        return;
    }
    // Reaches further down than up because these are the beds: the new mushroom stands one higher,
    // from one node below this one to two above.
    const Area reach = {pos.offset(-1, -2, -1), pos.offset(1, 1, 1)};
    const std::vector<Pos> beds = world.find_nodes_under_air(reach, {"group:soil", "group:tree"});
    if (beds.empty()) {
        return;
    }
    if (const Pos target = random.pick(beds).above(); suits_mushrooms(world, target)) {
        world.set_node(target, mushroom);
    }
}

}  // namespace

void Flowers::register_spreading() {
    flower_spread = std::bind_front(spread_flora, std::ref(world), std::ref(random));
    mushroom_spread = std::bind_front(spread_mushroom, std::ref(world), std::ref(random));
    // The action holds a reference to the member, not a copy, so a function assigned to it later
    // takes effect. The package must therefore outlive the action.
    world.register_periodic_action({
        .label = "Flower spread",
        .nodes = "group:flora",
        .interval = 13,
        .chance = 300,
        .action = std::ref(flower_spread),
    });
    world.register_periodic_action({
        .label = "Mushroom spread",
        .nodes = "group:mushroom",
        .interval = 11,
        .chance = 150,
        .action = std::ref(mushroom_spread),
    });
}

}  // namespace tessalune::flowers
