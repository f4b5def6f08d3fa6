// Dragon eggs: the nodes, their nests, the creatures that incubate, and hatching.
#include "mods/ostervane/eggs.h"

#include "mods/ostervane/ostervane.h"

namespace tessalune::ostervane {
namespace {

// Registers a node and a creature for each egg colour and carries an egg from one to the other,
// then on to a dragon. The placed node's timer runs wake_egg, which swaps the node for a DragonEgg
// once the nest is complete. From there step_func drives the egg: it samples an owner, asks
// is_incubating, counts progress and ends in hatch. Progress and owner are memorized, so an
// unloaded egg resumes where it stopped. The ice node must be settled by find_egg_ice_node before
// an ice egg can freeze water.
constexpr double nest_check_seconds = 6;
/// The egg creature stands on the nest, this far below the node's centre.
constexpr double stand_below = 0.49;
/// Players this near at a check may become the hatchling's owner, a little later.
constexpr double owner_reach = 6;
constexpr int owner_check_seconds = 10;
// Shorter than the 10 s between checks, so the names found by one check have settled before the
// next one looks.
constexpr double owner_delay_seconds = 1.5;

constexpr double hatchling_scale = 0.03;
constexpr Animation rocking{.frames = {1, 40}, .speed = 30, .blend = 0};
constexpr Animation still{.frames = {0, 0}, .speed = 0, .blend = 0};

}  // namespace

std::string egg_node_name(const EggKind& kind, std::string_view color) {
    return fmt::format("ostervane:egg_{}_{}", kind.element, color);
}

std::string egg_creature_name(const EggKind& kind, std::string_view color) {
    return fmt::format("ostervane:egg_{}_dragon_{}", kind.element, color);
}

// The node's timer handler returns the opposite of wake_egg: true keeps the timer running, so an
// egg without a full nest is tested again every 6 s, and one that woke is not.
void Ostervane::register_eggs() {
    for (const auto& [kind, colors] :
         {std::pair{&fire_eggs, std::span(colors_fire)}, std::pair{&ice_eggs, std::span(colors_ice)}}) {
        const bool fire = kind == &fire_eggs;
        // Counts from 1 in the order of the kind's colours and restarts for each kind. It becomes
        // the hatchling's texture number, so reordering the colours changes what hatches.
        for (int number = 1; const auto& [color, hex] : colors) {
            const std::string node = egg_node_name(*kind, color);
            const std::string mesh_texture =
                fmt::format("ostervane_{}_dragon_egg_mesh_{}.png", kind->element, color);
            const Box box{{-0.25, -0.5, -0.25}, {0.25, 0.1, 0.25}};
            content.register_node(
                node,
                {
                    .description = colored_description(fire ? "Fire Dragon Egg " : "Ice Dragon Egg ", color),
                    .inventory_image = fmt::format("ostervane_{}_dragon_egg_{}.png", kind->element, color),
                    .groups =
                        fire ? Groups{{"cracky", 3}, {"level", 1}} : Groups{{"cracky", 1}, {"level", 3}},
                },
                {
                    .drawtype = DrawType::mesh,
                    .mesh = "ostervane_egg.obj",
                    .tiles = {mesh_texture},
                    .holds_light = true,
                    .sunlight_propagates = true,
                    .selection_box = fixed_box(box),
                    .collision_box = fixed_box(box),
                    .sounds = sounds.stone,
                    .on_construct = [this](Pos pos) { world.start_timer(pos, nest_check_seconds); },
                    .on_timer = [this, kind = kind, color = std::string(color)](
                                    Pos pos, double) { return !wake_egg(pos, *kind, color); },
                });
            framework.register_mob<DragonEgg>(egg_creature_name(*kind, color),
                                              {
                                                  .max_health = 10,
                                                  .armor_groups = {{"immortal", 1}},
                                                  .stepheight = 1.1,
                                                  .max_fall = 0,
                                                  .hitbox = {0.25, 0.6},
                                                  .mesh = "ostervane_egg.b3d",
                                                  .visual_size = {10, 10, 10},
                                                  .textures = {mesh_texture},
                                              },
                                              std::ref(*this), std::cref(*kind), color, number);
            ++number;
        }
    }
    // Waits until all content is registered, because the ice may come from a package that loads
    // later.
    schedule.on_loaded.add([this] { find_egg_ice_node(); });
}

// Tests the ring of piles one below the egg, then the pile directly under it. Nothing changes
// until all of them match; a single wrong node leaves the egg as it is.
bool Ostervane::wake_egg(Pos pos, const EggKind& kind, std::string_view color) {
    const ContentId nest = content.id(kind.nest_node);
    for (const Pos step : pollimar::compass_steps) {
        if (world.node(pos.below() + step).id() != nest) {
            return false;
        }
    }
    if (world.node(pos.below()).id() != nest) {
        return false;
    }
    objects.add_entity(egg_creature_name(kind, color), pos.center().offset(0, -stand_below, 0));
    world.remove_node(pos);
    return true;
}

// Keeps the preset node if it is registered. Otherwise the first item with ":ice" in its name and
// a positive "slippery" group replaces it; without a match the preset name stays.
void Ostervane::find_egg_ice_node() {
    if (content.find_item(egg_ice_node)) {
        return;
    }
    for (const ItemDef* item : content.items()) {
        if (item->name.find(":ice") != std::string::npos && item->group("slippery") > 0) {
            egg_ice_node = item->name;
            return;
        }
    }
}

// The egg creature.

DragonEgg::DragonEgg(pollimar::Pollimar& framework, const pollimar::MobDef& def, Ostervane& package,
                     const EggKind& kind, std::string_view color, int color_number)
    : Creature(framework, def), package(package), kind(kind), color(color), color_number(color_number) {}

// The time spent away is not added to progress, so only loaded time counts. Rocking is not
// remembered: the first incubating step starts it again.
void DragonEgg::activate_func(const Value& /*state*/, double /*seconds_away*/) {
    progress = recall("progress").number_or(0);
    owner_name = recall("owner_name").text_or("");
}

// A step that fails the incubation test throws away all progress, even at 999 s. The return after
// hatch matters, since the egg has been removed by then and has nothing left to memorize.
void DragonEgg::step_func() {
    if (is_removed()) {
        return;
    }
    if (timer(owner_check_seconds)) {
        sample_owner();
    }
    if (is_incubating()) {
        progress += dtime;
        if (!hatching) {
            hatching = true;
            animation.set(rocking);
        }
        if (progress >= hatching_seconds) {
            hatch();
            return;
        }
    } else {
        progress = 0;
        hatching = false;
        // Set only on a change, so that the animation is not sent again at every step.
        if (*animation != still) {
            animation.set(still);
        }
    }
    memorize("progress", progress);
}

void DragonEgg::sample_owner() {
    // Each near player is remembered a little later, in the order found, so that the last found is the owner.
    for (const ObjectRef& object : objects.in_radius(position(), owner_reach)) {
        if (const Player* player = object.as<Player>()) {
            // Holds a reference and a copy of the name, because egg and player may both be gone
            // when the delay ends.
            schedule.after(owner_delay_seconds, [egg = ref(), name = player->player_name()] {
                if (auto* self = egg.as<DragonEgg>()) {
                    self->owner_name = name;
                    self->memorize("owner_name", name);
                }
            });
        }
    }
}

Pos DragonEgg::node_pos() const {
    // Just above its feet: settled on the nest it stands on the boundary of the bones, which below y 0 would
    // round down into them.
    return stand_pos.rounded();
}

// Asking has an effect: an ice egg in water turns that node to ice. On the next step it finds ice
// instead, which counts only because progress is already above 0. An egg set into existing ice
// therefore never starts, and one whose progress was reset needs water again. An unknown node
// counts as a break.
bool DragonEgg::is_incubating() {
    const Pos pos = node_pos();
    const NodeDef& node = world.node(pos).def();
    if (!node.known) {
        return false;
    }
    if (kind.element == "fire") {
        return node.group("fire") > 0;
    }
    if (node.group("water") > 0) {
        world.set_node(pos, package.egg_ice_node);
        return true;
    }
    return progress > 0 && node.name == package.egg_ice_node;
}

// The new dragon has already been activated as a grown one, so its age, scale and stage are
// overwritten both in the fields and in memory. Drops and texture come last, as they are drawn
// from those values.
void DragonEgg::hatch() {
    const Pos pos = node_pos();
    if (auto* dragon = objects.add_entity(kind.dragon, position()).as<Dragon>()) {
        dragon->age = 1;
        dragon->growth_scale = hatchling_scale;
        dragon->stage = 1;
        dragon->memorize("age", 1);
        dragon->memorize("growth_scale", hatchling_scale);
        dragon->memorize("growth_stage", 1);
        dragon->texture_no = color_number;
        dragon->set_scale(hatchling_scale);
        if (!owner_name.empty()) {
            dragon->set_owner(owner_name);
        }
        // Its activation drew the remains and wings of a grown dragon of any colour; a hatchling has its own.
        dragon->set_drops();
        dragon->forget("wing_overlay");
        dragon->generate_texture(true);
    }
    world.remove_node(pos);
    remove();
}

// The item is the plain egg node, so incubation progress and owner are lost. With no room in the
// inventory it drops half a node above the egg.
void DragonEgg::egg_rightclick(Actor& clicker) {
    if (!clicker.is_player()) {
        return;
    }
    if (!actions.is_creative(clicker.player_name())) {
        const ItemStack egg(egg_node_name(kind, color));
        Inventory* inventory = clicker.find_inventory();
        if (inventory && inventory->room_for_item("main", egg)) {
            inventory->add_item("main", egg);
        } else {
            objects.add_item(position().offset(0, 0.5, 0), egg);
        }
    }
    remove();
}

}  // namespace tessalune::ostervane
