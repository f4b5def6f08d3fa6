/*
 * Registers the two flame nodes, the tool that strikes them, the coal block's answer to fire and,
 * where the settings allow, two periodic actions. One of those sets new flames beside fuel, the
 * other eats fuel beside a flame. The constructor does the wiring; after that the engine drives it
 * through callbacks that hold `this`, so the object must outlive what it registers. A basic flame
 * looks for fuel on its own timer, so it still goes out where spreading is off.
 */
#include "mods/fire/fire.h"

#include "mods/common/callbacks.h"

namespace tessalune::fire {
namespace {

/// Between a flame's looks for something to burn.
constexpr Range<int> flame_seconds = {30, 60};
constexpr int flint_and_steel_uses = 66;

// An "enable_fire" setting wins, then "disable_fire" reversed, then whether this is singleplayer.
// In multiplayer with neither set, the inner default is true, so the result is false and nothing
// spreads.
bool is_fire_enabled(const Settings& settings, const WorldInfo& info) {
    return settings.flag("enable_fire", !settings.flag("disable_fire", !info.singleplayer));
}

std::optional<Pos> fuel_beside(const World& world, Pos flame) {
    return world.find_node_near(flame, 1, "group:flammable");
}

NodeDef flame(Effects& effects, std::string description) {
    const auto hiss = [&effects](Pos pos, Node, Node liquid) {
        if (liquid.group("igniter") == 0) {
            effects.play_sound({"fire_extinguish_flame", 0.15}, {.pos = pos, .max_hear_distance = 16});
        }
        // False lets the liquid take the cell; the sound is all this adds.
        return false;
    };
    return {
        {
            .description = std::move(description),
            .inventory_image = "fire_basic_flame.png",
            .groups = {{"igniter", 2}, {"dig_immediate", 3}, {"fire", 1}},
        },
        {
            .drawtype = DrawType::firelike,
            .tiles = {Tile("fire_basic_flame_animated.png").animated({})},
            .holds_light = true,
            .sunlight_propagates = true,
            .light_source = 13,
            .walkable = false,
            .buildable_to = true,
            .floodable = true,
            .damage_per_second = 4,
            .drop = "",
            .on_flood = hiss,
        },
    };
}

}  // namespace

Fire::Fire(const Services& services)
    : Package(services), has_flame_sound_(settings.flag("flame_sound", true)) {
    register_flames();
    register_flint_and_steel();
    make_coal_burn();
    if (is_fire_enabled(settings, info)) {
        register_spreading();
    }
    if (has_flame_sound_) {
        register_flame_sound();
    }
}

void Fire::register_flames() {
    NodeDef basic = flame(effects, translate("Fire"));
    basic.groups.set("not_in_creative_inventory", 1);
    basic.on_construct = [this](Pos pos) {
        world.start_timer(pos, random.integer(flame_seconds.min, flame_seconds.max));
    };
    // True asks for another round of the timer, so a flame that has lost its fuel can burn on
    // until its next look.
    basic.on_timer = [this](Pos pos, double) {
        if (fuel_beside(world, pos)) {
            return true;
        }
        world.remove_node(pos);
        return false;
    };
    content.register_node(basic_flame, basic);
    // Has no timer, so a lack of fuel does not end it. It shares the igniter group and can set its
    // surroundings alight, but the action that eats fuel runs on basic flames alone.
    content.register_node(permanent_flame, flame(effects, translate("Permanent Fire")));
}

void Fire::register_flint_and_steel() {
    const std::string name = "fire:flint_and_steel";
    content.register_tool(name, {
                                    .description = translate("Flint and Steel"),
                                    .inventory_image = "fire_flint_steel.png",
                                    .break_sound = {"default_tool_breaks"},
                                    .on_use = std::bind_front(&Fire::strike, this),
                                });
    recipes.shaped(name, {{"default:flint", "default:steel_ingot"}});
}

void Fire::strike(ItemStack& stack, Actor& user, const PointedThing& pointed) {
    const Vec3 sparks = pointed.is_node() ? pointed.above.center() : user.position();
    effects.play_sound({"fire_flint_and_steel", 0.2}, {.pos = sparks, .max_hear_distance = 8});
    // A strike at no node wears the tool too. The node test comes first, because try_to_light
    // reads positions that mean something only when a node is pointed at.
    if (!pointed.is_node() || try_to_light(user, pointed)) {
        actions.wear_tool(stack, flint_and_steel_uses, user, sparks);
    }
}

bool Fire::try_to_light(Actor& user, const PointedThing& pointed) {
    const NodeDef& target = world.node(pointed.under).def();
    if (!target.known) {
        return false;
    }
    const OnIgnite* on_ignite = target.find<OnIgnite>();
    const bool sets_flame =
        !on_ignite && target.group("flammable") >= 1 && world.node(pointed.above).is_air();
    // The cell above is asked about only when `sets_flame` holds, since a refusal is also reported
    // as a violation.
    if (actions.violates_protection(pointed.under, user) ||
        (sets_flame && actions.violates_protection(pointed.above, user))) {
        user.send_chat("This area is protected");
        return false;
    }
    if (on_ignite) {
        (*on_ignite)(pointed.under, user);
    } else if (sets_flame) {
        world.set_node(pointed.above, basic_flame);
    }
    // Striking stone ends here with nothing lit, and still costs a use.
    return true;
}

void Fire::make_coal_burn() {
    NodeDef& coal = content.edit_node("default:coalblock");
    coal.slots.set(OnIgnite([this](Pos pos, Actor&) {
        if (world.node(pos.above()).is_air()) {
            world.set_node(pos.above(), permanent_flame);
        }
    }));
    // The coal's flame has no timer to end it, so it is taken away with the coal.
    coal.after_destruct = [this](Pos pos, Node) {
        if (world.node(pos.above()).is(permanent_flame)) {
            world.remove_node(pos.above());
        }
    };
}

// Neither action catches up, or a forest would burn down all at once when a player comes back to it.
void Fire::register_spreading() {
    const auto ignite = [this](Pos fuel, Node) {
        if (const std::optional<Pos> air = world.find_node_near(fuel, 1, "air")) {
            world.set_node(*air, basic_flame);
        }
    };
    world.register_periodic_action({
        .label = "Ignite flame",
        .nodes = "group:flammable",
        .neighbors = "group:igniter",
        .interval = 7,
        .chance = 12,
        .catch_up = false,
        .action = ignite,
    });
    // Runs on flames, not on fuel, so a log beside three flames tends to go sooner than one beside
    // a single flame. At one chance in 18 every 5 seconds, a flame eats a node about every 90
    // seconds.
    world.register_periodic_action({
        .label = "Remove flammable nodes",
        .nodes = basic_flame,
        .neighbors = "group:flammable",
        .interval = 5,
        .chance = 18,
        .catch_up = false,
        .action = [this](Pos pos, Node) { consume_fuel(pos); },
    });
}

void Fire::consume_fuel(Pos flame) {
    const std::optional<Pos> fuel = fuel_beside(world, flame);
    if (!fuel) {
        return;
    }
    if (const OnBurn* on_burn = world.node(*fuel).def().find<OnBurn>()) {
        (*on_burn)(*fuel);
    } else {
        // Removed first, so that whatever rested on it has an empty cell to fall into when the
        // check runs.
        world.remove_node(*fuel);
        actions.check_for_falling(*fuel);
    }
}

}  // namespace tessalune::fire
