// The slow changes that the world makes by itself: lava cools, cactus and papyrus grow, grass spreads and
// withers, and moss creeps over cobble.

#include "mods/default/modules.h"

namespace tessalune::default_ {
namespace {

constexpr int tallest_column = 4;       // nodes
constexpr int papyrus_water_reach = 3;  // nodes

// Serves both as the neighbors that the periodic action looks for and as the soils that
// `grow_papyrus` accepts, so one entry here changes both.
const std::vector<std::string> papyrus_soils = {
    "default:dirt",
    "default:dirt_with_grass",
    "default:dirt_with_dry_grass",
    "default:dirt_with_rainforest_litter",
    "default:dry_dirt",
    "default:dry_dirt_with_dry_grass",
};

// Each pair is the bare node and what it turns into. The periodic action takes its node list from
// here too, so a new pair needs no other change.
constexpr std::pair<std::string_view, std::string_view> moss_correspondences[] = {
    {"default:cobble", "default:mossycobble"},
    {"stairs:slab_cobble", "stairs:slab_mossycobble"},
    {"stairs:stair_cobble", "stairs:stair_mossycobble"},
    {"stairs:stair_inner_cobble", "stairs:stair_inner_mossycobble"},
    {"stairs:stair_outer_cobble", "stairs:stair_outer_mossycobble"},
    {"walls:cobble", "walls:mossycobble"},
};

void cool_lava(const Services& game, Pos pos, Node lava) {
    game.world.set_node(pos, lava.is("default:lava_source") ? "default:obsidian" : "default:stone");
    game.effects.play_sound({"default_cool_lava", 0.2}, {.pos = pos, .max_hear_distance = 16});
}

// `foot` is the lowest plant. With plants at heights 10 and 11 the count is 2, so the new node
// goes to 12. A foot without the plant would count 0 and could be planted itself.
bool grow_column(World& world, Pos foot, std::string_view plant) {
    int height = 0;
    while (height < tallest_column && world.node(foot.above(height)).is(plant)) {
        ++height;
    }
    const Pos top = foot.above(height);
    // A column of four or more stops the count at four and grows no further. A light that cannot
    // be told counts as 0.
    if (height == tallest_column || !world.node(top).is_air() ||
        world.light(top).value_or(0) < growing_light) {
        return false;
    }
    return world.set_node(top, plant);
}

// Values of `param2` from 4 up do not count as upright, and such a cactus stays as it is. The node
// below must be sand, which picks out the foot of the column.
bool grow_cactus(World& world, Pos pos, Node cactus) {
    const bool is_upright = cactus.param2 < 4;
    return is_upright && world.node(pos.below()).group("sand") != 0 &&
           grow_column(world, pos, "default:cactus");
}

bool grow_papyrus(World& world, Pos pos, Node) {
    const bool is_on_soil =
        std::count(papyrus_soils.begin(), papyrus_soils.end(), world.node(pos.below()).name()) > 0;
    // An upper papyrus stands on papyrus, which is no soil, so the foot alone gets this far. The
    // water is sought around the soil, not around the plant.
    return is_on_soil && world.find_node_near(pos.below(), papyrus_water_reach, "group:water") &&
           grow_column(world, pos, "default:papyrus");
}

void spread_grass(World& world, Pos pos, Node) {
    if (world.light(pos.above()).value_or(0) < growing_light) {
        return;
    }
    const Node above = world.node(pos.above());
    // The order decides: dirt with snow on it but a grassy neighbor takes the neighbor's cover,
    // not the snow's.
    if (const std::optional<Pos> covered = world.find_node_near(pos, 1, "group:spreading_dirt_type")) {
        world.set_node(pos, world.node(*covered).name());
    } else if (above.is("default:snow")) {
        world.set_node(pos, "default:dirt_with_snow");
    } else if (above.group("grass") != 0) {
        world.set_node(pos, "default:dirt_with_grass");
    } else if (above.group("dry_grass") != 0) {
        world.set_node(pos, "default:dirt_with_dry_grass");
    }
}

void wither_covered_grass(World& world, Pos pos, Node soil) {
    const NodeDef& above = world.node(pos.above()).def();
    const bool lets_light_in = (above.sunlight_propagates || above.holds_light) && !above.is_liquid();
    // Where the node above is `ignore` or unknown, there is no telling whether it shades the soil,
    // so the soil is kept. A liquid counts as a cover even if light passes through it.
    if (above.id != ignore_id && above.known && !lets_light_in) {
        world.set_node(pos, soil.is("default:dry_dirt_with_dry_grass") ? "default:dry_dirt" : "default:dirt");
    }
}

// `param2` is carried over so that stairs and slabs keep the way they face. The bare names differ,
// so at most one pair matches.
void grow_moss(World& world, Pos pos, Node cobble) {
    for (const auto& [bare, mossy] : moss_correspondences) {
        if (cobble.is(bare)) {
            world.set_node(pos, mossy, cobble.param2);
        }
    }
}

}  // namespace

void register_world_processes(Default& base) {
    World& world = base.world;
    const auto in_world = [&](auto rule) { return std::bind_front(rule, std::ref(world)); };
    // These three are kept in `base`, and the actions below call them through it, so assigning
    // another function there later changes what the actions do.
    base.cool_lava = std::bind_front(cool_lava, std::cref(base));
    base.grow_cactus = in_world(grow_cactus);
    base.grow_papyrus = in_world(grow_papyrus);

    if (base.settings.flag("enable_lavacooling", true)) {
        world.register_periodic_action({
            .label = "Lava cooling",
            .nodes = {"default:lava_source", "default:lava_flowing"},
            .neighbors = {"group:cools_lava", "group:water"},
            .interval = 2,
            .chance = 2,
            .catch_up = false,
            .action = [&base](Pos pos, Node node) { base.cool_lava(pos, node); },
        });
    }
    world.register_periodic_action({
        .label = "Grow cactus",
        .nodes = "default:cactus",
        .neighbors = "group:sand",
        .interval = 12,
        .chance = 83,
        .action = [&base](Pos pos, Node node) { base.grow_cactus(pos, node); },
    });
    world.register_periodic_action({
        .label = "Grow papyrus",
        .nodes = "default:papyrus",
        .neighbors = papyrus_soils,
        .interval = 14,
        .chance = 71,
        .action = [&base](Pos pos, Node node) { base.grow_papyrus(pos, node); },
    });
    world.register_periodic_action({
        .label = "Grass spread",
        .nodes = "default:dirt",
        .neighbors = {"air", "group:grass", "group:dry_grass", "default:snow"},
        .interval = 6,
        .chance = 50,
        .catch_up = false,
        .action = in_world(spread_grass),
    });
    world.register_periodic_action({
        .label = "Grass covered",
        .nodes = {"group:spreading_dirt_type", "default:dry_dirt_with_dry_grass"},
        .interval = 8,
        .chance = 50,
        .catch_up = false,
        .action = in_world(wither_covered_grass),
    });

    std::vector<std::string> cobbles;
    for (const auto& [bare, mossy] : moss_correspondences) {
        cobbles.emplace_back(bare);
    }
    world.register_periodic_action({
        .label = "Moss growth",
        .nodes = cobbles,
        .neighbors = "group:water",
        .interval = 16,
        .chance = 200,
        .catch_up = false,
        .action = in_world(grow_moss),
    });
}

// Each node's own after-dig handler calls this again. A column can be of any height, so only the first call
// digs, in a loop.
void Default::dig_up(Pos pos, Node node, Actor& digger) {
    // `std::exchange` sets the flag and gives its former value, so a nested call returns here.
    // Nobody must be tested first: the other way round, a call by nobody would leave the flag set,
    // and no column would be dug any more.
    if (digger.is_nobody() || std::exchange(is_digging_up_, true)) {
        return;
    }
    Pos next = pos.above();
    while (world.node(next).id() == node.id() && actions.node_dig(next, world.node(next), digger)) {
        next = next.above();
    }
    is_digging_up_ = false;
}

}  // namespace tessalune::default_
