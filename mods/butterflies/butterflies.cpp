/*
 * Registers a visible and a hidden node for each butterfly colour and swaps one for the other as
 * the light changes. Both nodes share a timer that calls check_light, which starts the next timer
 * itself, so a butterfly keeps being checked whichever form it has. Terrain generation places only
 * the visible form near flowers, and the handler for generated chunks starts the first timer of
 * each one.
 */
#include "mods/butterflies/butterflies.h"

#include "engine/terrain/terrain.h"
#include "mods/common/placing.h"

namespace tessalune::butterflies {
namespace {

constexpr const char* decoration = "butterflies:butterfly";
constexpr Box wing_box = {{-0.1, -0.1, -0.1}, {0.1, 0.1, 0.1}};

std::string visible_name(const Colour& colour) {
    return fmt::format("butterflies:butterfly_{}", colour.name);
}

std::string hidden_name(const Colour& colour) {
    return fmt::format("butterflies:hidden_butterfly_{}", colour.name);
}

}  // namespace

// The nodes are registered first, since the decoration refers to them by name.
Butterflies::Butterflies(const Services& services) : Package(services) {
    for (const Colour& colour : colours) {
        register_butterfly(colour);
    }
    register_decoration();
}

void Butterflies::register_butterfly(const Colour& colour) {
    const std::string visible = visible_name(colour);
    const std::string hidden = hidden_name(colour);
    const std::string icon = fmt::format("butterflies_butterfly_{}.png", colour.name);
    // The names are captured by value, because the callback outlives this call. The same callback
    // goes into both nodes, so either form can turn into the other.
    const auto on_timer = [this, visible, hidden](Pos pos, double) {
        return check_light(pos, visible, hidden);
    };
    content.register_node(
        visible,
        {
            .description = translate(std::string(colour.description)),
            .inventory_image = icon,
            .wield_image = icon,
            .groups = {{"catchable", 1}},
            .on_place = place_into_air(world, 1),
        },
        {
            .drawtype = DrawType::plantlike,
            .tiles = {Tile(fmt::format("butterflies_butterfly_{}_animated.png", colour.name))
                          .animated({.length = 3})},
            .waving = Waving::plant,
            .holds_light = true,
            .sunlight_propagates = true,
            .selection_box = fixed_box(wing_box),
            .walkable = false,
            .buildable_to = true,
            .floodable = true,
            .on_timer = on_timer,
        });
    const std::string hidden_icon = icon + "^default_invisible_node_overlay.png";
    // The hidden form cannot be pointed at or dug and drops nothing, so players do not come across
    // it in the dark. It keeps the timer, which is its way back to the visible form.
    content.register_node(hidden,
                          {
                              .inventory_image = hidden_icon,
                              .wield_image = hidden_icon,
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
                              .floodable = true,
                              .drop = "",
                              .on_timer = on_timer,
                          });
}

bool Butterflies::check_light(Pos pos, const std::string& visible, const std::string& hidden) {
    // Where no light value is available, the place counts as dark and the butterfly is hidden.
    const int light = world.light(pos, clock.time_of_day()).value_or(0);
    // Any node other than the visible one is treated as the hidden form, so this must only run at
    // a butterfly's position.
    const bool shows = world.node(pos).is(visible);
    if (shows && light < least_light) {
        world.set_node(pos, hidden);
    } else if (!shows && light >= least_light) {
        // Light equal to least_light is enough to show, and only less hides, so the two branches
        // never both apply.
        world.set_node(pos, visible);
    }
    // Started after the swap, for whichever node is there now. Returning false leaves the
    // repetition to this call, so the interval becomes light_check_seconds even after the first
    // timer of 1 second.
    world.start_timer(pos, light_check_seconds);
    return false;
}

void Butterflies::register_decoration() {
    std::vector<std::string> nodes;
    for (const Colour& colour : colours) {
        nodes.push_back(visible_name(colour));
    }
    // The fill ratio gives about 80 * 80 * 0.005 = 32 tries per square before the flower condition
    // thins them out. Without notify, the handler below would find no positions and the
    // butterflies would never start their timers.
    terrain.register_decoration({
        .name = decoration,
        .place_on = "default:dirt_with_grass",
        .square = 80,
        .fill_ratio = 0.005,
        .biomes = {"grassland", "deciduous_forest"},
        .y_min = 1,
        .y_max = 31000,
        .neighbors = "group:flower",
        .neighbor_count = 1,
        .nodes = nodes,
        .offset_y = 2,
        .notify = true,
    });
    terrain.on_generated.add([this](const Chunk& chunk) {
        // A chunk in which no butterfly was placed may have no entry for the decoration.
        if (const auto placed = chunk.notices.find(decoration); placed != chunk.notices.end()) {
            for (const Pos ground : placed->second) {
                // The notice names the ground node. The decoration stands one above it plus the
                // offset_y of 2, hence 3; a change to offset_y must be matched here, or the timer
                // starts at the wrong node.
                world.start_timer(ground.above(3), 1);
            }
        }
    });
}

}  // namespace tessalune::butterflies
