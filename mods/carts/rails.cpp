// The rail nodes, and the rules by which a cart finds its way along them.
#include "mods/carts/carts.h"
#include "mods/default/sounds.h"

namespace tessalune::carts {
namespace {

// One row gives a whole rail: the suffix goes into its texture names, the core into its recipe and
// the acceleration into railparams.
struct RailKind {
    std::string_view name, description, suffix;
    /// The middle of the recipe, between the steel.
    std::string_view core;
    double acceleration;
};

constexpr RailKind rail_kinds[] = {
    {"carts:rail", "Rail", "", "", 0},
    {"carts:powerrail", "Powered Rail", "_pwr", "default:mese_crystal", 5},
    {"carts:brakerail", "Brake Rail", "_brk", "default:coal_lump", -3},
};

// The order must match the one RailDef::tiles expects, and the first also becomes the inventory
// image.
constexpr std::string_view rail_tiles[] = {"straight", "curved", "t_junction", "crossing"};

constexpr RailDirection no_way = {};

bool is_zero(RailDirection dir) {
    return dir == no_way;
}

}  // namespace

// Zero is handled apart because 0 / 0 would give NaN, which velocity_to_dir could not cast to an
// int.
double Carts::get_sign(double number) {
    return number == 0 ? 0 : number / std::abs(number);
}

RailDirection Carts::velocity_to_dir(Vec3 velocity) {
    const auto sign = [](double number) { return static_cast<int>(get_sign(number)); };
    // Height never decides the axis, however steep the movement, but its sign is kept: {0.5, -3,
    // 2} gives {0, -1, 1}. A velocity of zero gives the zero direction.
    if (std::abs(velocity.x) > std::abs(velocity.z)) {
        return {sign(velocity.x), sign(velocity.y), 0};
    }
    return {0, sign(velocity.y), sign(velocity.z)};
}

bool Carts::is_rail(Pos pos, std::optional<int> railtype) const {
    std::optional<Node> node = world.loaded_node(pos);
    // A cart can reach a block that is not in memory. Loading just this one node's area first lets
    // the second read find the real node, so a track does not seem to end there.
    if (!node) {
        world.load_area({pos, pos});
        node = world.node(pos);
    }
    if (node->group("rail") == 0) {
        return false;
    }
    // Being a rail is not enough once a type is given: rails of another network count as no rail
    // at all.
    return !railtype || node->group("connect_to_raillike") == *railtype;
}

std::optional<RailDirection> Carts::check_front_up_down(Pos pos, RailDirection dir, bool check_up,
                                                        std::optional<int> railtype) const {
    // The slope the cart arrived on says nothing about the next node, so height is dropped and
    // found afresh. Level comes before up and up before down; where a level rail and a rising one
    // both lie ahead, the level one wins.
    dir.y = 0;
    if (is_rail(pos + dir, railtype)) {
        return dir;
    }
    if (check_up && is_rail(pos + dir.above(), railtype)) {
        return dir.above();
    }
    // This is tried even without check_up, so a side branch may lead down from a junction but not
    // up.
    if (is_rail(pos + dir.below(), railtype)) {
        return dir.below();
    }
    return {};
}

RailChoice Carts::get_rail_direction(Vec3 pos_, RailDirection dir, std::optional<Controls> controls,
                                     SwitchKey old_switch, std::optional<int> railtype) const {
    const Pos pos = pos_.rounded();
    RailDirection left = no_way;
    RailDirection right = no_way;
    // Left and right are a quarter turn from the way of travel: {0, 0, 1} has left {-1, 0, 0} and
    // right {1, 0, 0}, while {1, 0, 0} has left {0, 0, 1} and right {0, 0, -1}.
    if (dir.z != 0 && dir.x == 0) {
        left = {-dir.z, 0, 0};
        right = {dir.z, 0, 0};
    } else if (dir.x != 0 && dir.z == 0) {
        left = {0, 0, dir.x};
        right = {0, 0, -dir.x};
    }

    // A driven cart does not switch on slopes.
    const bool driven_on_slope = controls && dir.y != 0;
    // Going ahead comes before the keys here. If nothing lies ahead the keys still count, and the
    // later look ahead is left out since it has already failed.
    if (driven_on_slope) {
        if (const auto ahead = check_front_up_down(pos, dir, true, railtype)) {
            return {*ahead, {}};
        }
    }
    bool left_open = true;
    bool right_open = true;
    if (controls) {
        // The side taken at the last junction stays barred for this node.
        left_open = old_switch != left_switch;
        right_open = old_switch != right_switch;
        // A held key beats going straight on. The key returned with the way is what the caller
        // hands in as old_switch at the next node.
        if (controls->left && left_open) {
            if (const auto way = check_front_up_down(pos, left, false, railtype)) {
                return {*way, left_switch};
            }
            // The left has just been searched in vain, so the fallback below need not look there
            // again.
            left_open = false;
        }
        if (controls->right && right_open) {
            if (const auto way = check_front_up_down(pos, right, false, railtype)) {
                return {*way, right_switch};
            }
        }
    }
    if (!driven_on_slope) {
        if (const auto ahead = check_front_up_down(pos, dir, true, railtype)) {
            return {*ahead, {}};
        }
    }
    // With nothing ahead the cart follows a bend without any key, trying left before right. The
    // empty key returned shows that this was no choice of the driver's.
    if (left_open) {
        if (const auto way = check_front_up_down(pos, left, false, railtype)) {
            return {*way, {}};
        }
    }
    if (right_open) {
        if (const auto way = check_front_up_down(pos, right, false, railtype)) {
            return {*way, {}};
        }
    }
    // This asks whether there is a key at all, not whether it is 0. Only an empty key allows
    // turning back, so a cart that has just switched into a dead end gets no way on.
    if (!old_switch) {
        if (const auto back = check_front_up_down(pos, {-dir.x, dir.y, -dir.z}, true, railtype)) {
            return {*back, {}};
        }
    }
    return {no_way, {}};
}

std::optional<PathFix> Carts::pathfinder(Vec3 pos, Vec3 old_pos, RailDirection old_dir, double distance,
                                         std::optional<Controls> controls, SwitchKey pf_switch,
                                         std::optional<int> railtype) const {
    // The walk replays, node by node, the choices the cart would have made had it seen each node.
    // If it meets the cart's present node the cart is on its path; otherwise the walk's end is
    // where it belongs.
    const Pos target = pos.rounded();
    Pos walk = old_pos.rounded();
    if (target == walk) {
        return {};
    }
    RailDirection dir = old_dir;
    // One node more than the whole nodes covered, since a move may begin near a node's edge: a
    // distance of 1.6 allows 2 nodes. The cap limits how many nodes are read in one step.
    const int nodes = std::min(path_distance_max, static_cast<int>(std::floor(distance + 1)));
    for (int node = 0; node < nodes; ++node) {
        // A key of 0 rather than none, so that the walk never turns back.
        const RailChoice choice = get_rail_direction(walk, dir, controls, pf_switch.value_or(0), railtype);
        dir = choice.direction;
        pf_switch = choice.key;
        // The rails end here, so the cart belongs on the last one, and the zero direction tells
        // the caller that nothing leads on.
        if (is_zero(dir)) {
            return PathFix{walk, dir};
        }
        walk += dir;
        if (walk == target) {
            return {};
        }
    }
    // The allowed nodes are used up without meeting the cart, so the last one reached is given.
    return PathFix{walk, dir};
}

Groups Carts::get_rail_groups(const Groups& extra) const {
    return Groups{
        {"dig_immediate", 2}, {"attached_node", 1}, {"rail", 1}, {"connect_to_raillike", rail_type_}}
        .with(extra);
}

void Carts::register_rail(const std::string& name, RailDef def, std::optional<RailParams> params) {
    // This has to be read before def.tiles is moved into the node below. With neither an image nor
    // a tile it stays empty.
    const std::string image =
        def.inventory_image.empty() && !def.tiles.empty() ? def.tiles[0].image : def.inventory_image;
    NodeDef node{
        {
            .description = std::move(def.description),
            .inventory_image = image,
            .wield_image = image,
            .groups = def.groups ? *def.groups : get_rail_groups(),
        },
        {
            .drawtype = DrawType::raillike,
            .tiles = std::move(def.tiles),
            .holds_light = true,
            .sunlight_propagates = true,
            .selection_box = fixed_box({-0.5, -0.5, -0.5, 0.5, -0.5 + 1.0 / 16, 0.5}),
            .walkable = false,
            .is_ground_content = false,
            .sounds = default_::node_sound_metal_defaults(),
        },
    };
    // Runs after the defaults are filled in and before registration, so that its changes reach the
    // registered node.
    if (def.adjust) {
        def.adjust(node);
    }
    content.register_node(name, node);
    if (params) {
        railparams[name] = std::move(*params);
    }
}

void Carts::register_rails() {
    // Must come before the loop: get_rail_groups puts this value into each rail, and all three
    // kinds share it, which lets a cart pass from one kind to another.
    rail_type_ = content.raillike_group("rail");
    const std::string steel = "default:steel_ingot";
    const std::string wood = "group:wood";
    for (const auto& [name, description, suffix, core, acceleration] : rail_kinds) {
        std::vector<Tile> tiles;
        for (const std::string_view tile : rail_tiles) {
            tiles.emplace_back(fmt::format("carts_rail_{}{}.png", tile, suffix));
        }
        register_rail(std::string(name), {.description = translate(description), .tiles = std::move(tiles)},
                      RailParams{.acceleration = acceleration});
        recipes.shaped({std::string(name), 18},
                       {{steel, wood, steel}, {steel, std::string(core), steel}, {steel, wood, steel}});
    }
    content.register_alias("default:rail", "carts:rail");
}

}  // namespace tessalune::carts
