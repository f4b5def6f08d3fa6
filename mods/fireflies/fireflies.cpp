/*
 * Registers a firefly as two nodes, one that glows and one that cannot be seen, and swaps them in
 * place as the light changes. Both share one timer callback, check_light, which starts the timer
 * again on each run, so a single start keeps a firefly checking for as long as its node stands.
 * Map generation and the opening of a bottle give that first start. The net takes a firefly out of
 * the world as an item, a recipe puts it in a bottle, and release sets it free again.
 */
#include "mods/fireflies/fireflies.h"

#include "engine/terrain/terrain.h"
#include "mods/common/placing.h"
#include "mods/default/sounds.h"

namespace tessalune::fireflies {
namespace {

constexpr const char* firefly = "fireflies:firefly";
constexpr const char* hidden_firefly = "fireflies:hidden_firefly";
constexpr const char* bottle = "fireflies:firefly_bottle";
// These two name decorations, not nodes. The generator's notices are looked up under the same
// names.
constexpr const char* low = "fireflies:firefly_low";
constexpr const char* high = "fireflies:firefly_high";

// One kind of wild firefly by how high it hovers. Both the registering of decorations and the
// starting of timers read this table, so the two agree on where the node is.
struct Height {
    const char* decoration;
    /// Above the node that would stand on the ground.
    int raised;
};
constexpr Height heights[] = {{low, 2}, {high, 3}};

}  // namespace

Fireflies::Fireflies(const Services& services) : Package(services) {
    register_fireflies();
    register_bug_net();
    register_bottle();
    register_decorations();
}

void Fireflies::register_fireflies() {
    // One callback serves both nodes, since check_light finds out for itself which of them it was
    // called for.
    const auto on_timer = [this](Pos pos, double) { return check_light(pos); };
    content.register_node(firefly,
                          {
                              .description = translate("Firefly"),
                              .inventory_image = "fireflies_firefly.png",
                              .wield_image = "fireflies_firefly.png",
                              .groups = {{"catchable", 1}},
                              .on_place = place_into_air(world, 1),
                          },
                          {
                              .drawtype = DrawType::plantlike,
                              .tiles = {Tile("fireflies_firefly_animated.png").animated({.length = 1.5})},
                              .waving = Waving::plant,
                              .holds_light = true,
                              .sunlight_propagates = true,
                              .light_source = 6,
                              .selection_box = fixed_box({{-0.1, -0.1, -0.1}, {0.1, 0.1, 0.1}}),
                              .walkable = false,
                              .buildable_to = true,
                              .floodable = true,
                              .on_timer = on_timer,
                          });
    // Cannot be pointed at and lacks the catchable group, so the net takes only fireflies that
    // show. It keeps the timer callback, without which it would not come out again.
    content.register_node(hidden_firefly,
                          {
                              .description = translate("Hidden Firefly"),
                              .inventory_image = "fireflies_firefly.png^default_invisible_node_overlay.png",
                              .wield_image = "fireflies_firefly.png^default_invisible_node_overlay.png",
                              .groups = {{"not_in_creative_inventory", 1}},
                              .on_place = place_into_air(world, 1),
                          },
                          {
                              .drawtype = DrawType::airlike,
                              .holds_light = true,
                              .sunlight_propagates = true,
                              .walkable = false,
                              .pointable = false,
                              .diggable = false,
                              .buildable_to = true,
                              .floodable = true,
                              .drop = "",
                              .on_timer = on_timer,
                          });
}

// Swaps the node if it does not suit the light, then sets the next check. At light 11 a hidden
// firefly comes out, and at 12 a visible one hides. Its own glow of 6 is below that limit, so it
// does not drive itself into hiding.
bool Fireflies::check_light(Pos pos) {
    // Where no light can be read, the place counts as dark and the firefly shows.
    const int light = world.light(pos, clock.time_of_day()).value_or(0);
    const bool shows = world.node(pos).is(firefly);
    if (shows && light > most_light) {
        world.set_node(pos, hidden_firefly);
    } else if (!shows && light <= most_light) {
        world.set_node(pos, firefly);
    }
    // Comes after the swap, so that the timer belongs to the node that now stands here. The first
    // check is set for 1 second, so the longer interval is given here and false is returned,
    // rather than asking for the old timer to repeat.
    world.start_timer(pos, light_check_seconds);
    return false;
}

void Fireflies::register_bug_net() {
    content.register_tool(
        "fireflies:bug_net",
        {
            .description = translate("Bug Net"),
            .inventory_image = "fireflies_bugnet.png",
            .on_use = [this](ItemStack& net, Actor& user,
                             const PointedThing& pointed) { catch_with_net(net, user, pointed); },
        });
    recipes.shaped(
        "fireflies:bug_net",
        {{"farming:string", "farming:string"}, {"farming:string", "farming:string"}, {"group:stick", ""}});
}

// A swing at nothing or at a protected node ends early and costs no wear. Past that point the net
// wears whether or not the node could be caught, except for creative players.
void Fireflies::catch_with_net(ItemStack& net, Actor& user, const PointedThing& pointed) {
    if (!pointed.is_node() || world.is_protected(pointed.under, user.player_name())) {
        return;
    }
    // Read before the cell is cleared, because the item is made from the node's name.
    const Node caught = world.node(pointed.under);
    if (caught.group("catchable") == 1) {
        world.set_node(pointed.under, "air");
        ItemStack creature(caught.name());
        // What add_item hands back is what did not fit. With a full inventory, or none at all, the
        // creature is still in the stack and is dropped where it was caught.
        if (Inventory* inventory = user.find_inventory()) {
            creature = inventory->add_item("main", creature);
        }
        if (!creature.empty()) {
            actions.drop_in_node(pointed.under, creature);
        }
    }
    if (!actions.is_creative(user.player_name())) {
        content.add_wear_by_uses(net, bug_net_uses);
    }
}

void Fireflies::register_bottle() {
    content.register_node(bottle,
                          {
                              .description = translate("Firefly in a Bottle"),
                              .inventory_image = "fireflies_bottle.png",
                              .wield_image = "fireflies_bottle.png",
                              .groups = {{"vessel", 1}, {"dig_immediate", 3}, {"attached_node", 1}},
                          },
                          {
                              .drawtype = DrawType::plantlike,
                              .tiles = {Tile("fireflies_bottle_animated.png").animated({.length = 1.5})},
                              .holds_light = true,
                              .sunlight_propagates = true,
                              .light_source = 9,
                              .selection_box = fixed_box({{-0.25, -0.5, -0.25}, {0.25, 0.3, 0.25}}),
                              .walkable = false,
                              .sounds = default_::node_sound_glass_defaults(),
                              .on_rightclick = [this](Pos pos, Node, Actor& clicker, ItemStack&,
                                                      const PointedThing&) { release(pos, clicker); },
                          });
    recipes.shaped(bottle, {{firefly}, {"vessels:glass_bottle"}});
}

// Prefers the second cell above the bottle and falls back to the first. The first must be air in
// either case, so a firefly does not pass through a solid node: with stone two above and air one
// above, it comes out directly over the bottle. If neither cell will do, the bottle stays as it
// was.
void Fireflies::release(Pos pos, Actor& clicker) {
    const std::string& name = clicker.player_name();
    const Pos above = pos.above();
    const Pos higher = pos.above(2);
    if (world.is_protected(pos, name) || !world.node(above).is_air()) {
        return;
    }
    std::optional<Pos> free;
    if (!world.is_protected(higher, name) && world.node(higher).is_air()) {
        free = higher;
    } else if (!world.is_protected(above, name)) {
        free = above;
    }
    if (!free) {
        return;
    }
    // The bottle is emptied only once a cell has been found, or the firefly would be lost.
    world.set_node(pos, "vessels:glass_bottle");
    world.set_node(*free, firefly);
    // Starts the chain of light checks. A firefly let go in bright light shows for about a second
    // and then hides.
    world.start_timer(*free, 1);
}

void Fireflies::register_decorations() {
    // The old generator knows no biomes: there they come on grass anywhere, but more rarely.
    const bool everywhere = terrain.mg_name() == "v6";
    for (const auto& [name, raised] : heights) {
        // Placed hidden, so that none glows in daylight before its first check. A ratio of 0.0002
        // over a square of 80 by 80 nodes comes to about 1.3 fireflies, against 3.2 at the 0.0005
        // used below. The callback further down depends on `notify` to learn where they were
        // placed.
        Decoration decoration{
            .name = name,
            .place_on = "default:dirt_with_grass",
            .square = 80,
            .fill_ratio = 0.0002,
            .y_min = 1,
            .y_max = 31000,
            .nodes = {hidden_firefly},
            .offset_y = raised,
            .notify = true,
        };
        if (!everywhere) {
            decoration.place_on = {"default:dirt_with_grass", "default:dirt_with_coniferous_litter",
                                   "default:dirt_with_rainforest_litter", "default:dirt"};
            decoration.fill_ratio = 0.0005;
            decoration.biomes = {"deciduous_forest", "coniferous_forest", "rainforest", "rainforest_swamp"};
            decoration.y_min = -1;
        }
        terrain.register_decoration(decoration);
    }
    // Generated nodes get their first timer here, without which they would stay hidden for good. A
    // notice gives the ground node: the node standing on it is one higher, and `raised` counts
    // from there, so a low firefly is at 2 + 1 = 3 above the ground. This sum must keep matching
    // `offset_y`, or the timer would start on the wrong cell.
    terrain.on_generated.add([this](const Chunk& chunk) {
        for (const auto& [name, raised] : heights) {
            // A chunk that got none of this kind may have no entry for it.
            if (const auto placed = chunk.notices.find(name); placed != chunk.notices.end()) {
                for (const Pos ground : placed->second) {
                    world.start_timer(ground.above(raised + 1), 1);
                }
            }
        }
    });
}

}  // namespace tessalune::fireflies
