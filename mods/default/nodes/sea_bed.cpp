// What grows on the sea bed. Kelp and the soft corals are one node with the ground that they root in:
// planting replaces that ground, and taking them away brings it back.

#include "mods/default/modules.h"

namespace tessalune::default_ {
namespace {

constexpr int shortest_kelp = 4;  // nodes
constexpr int tallest_kelp = 6;   // nodes
// Leveled param2 counts in sixteenths of a node: kelp 5 nodes tall is stored as 80, and the
// tallest, 96, stays within the 255 that param2 can hold.
constexpr int levels_per_node = 16;

const std::string coral_skeleton = "default:coral_skeleton";

struct RootedPlant {
    std::string description;
    std::string image;
    std::string ground;
    /// What can be pointed at above the ground.
    Box stalk;
};

/// The ground must be registered already.
NodeDef rooted_node(Default& base, const RootedPlant& plant) {
    const NodeDef& ground = base.content.node(plant.ground);
    NodeSounds sounds = ground.sounds;
    // Only the two digging sounds change; footsteps and the rest stay those of the ground.
    sounds.dig = SoundSpec{"default_dig_snappy", 0.2};
    sounds.dug = SoundSpec{"default_grass_footstep", 0.25};
    // Tiles come from the ground, so the root looks like it. When the plant is taken away,
    // after_destruct puts the ground back, and node_dig_prediction lets the client show it at once
    // instead of a hole. The handler keeps its own copy of the ground's name, because plant does
    // not outlive registration.
    return {
        {
            .description = plant.description,
            .inventory_image = plant.image,
            .wield_image = plant.image,
            .groups = {{"snappy", 3}},
            .node_placement_prediction = "",
        },
        {
            .drawtype = DrawType::plantlike_rooted,
            .tiles = ground.tiles,
            .special_tiles = {plant.image},
            .waving = Waving::plant,
            .holds_light = true,
            .selection_box = fixed_boxes({full_node_box, plant.stalk}),
            .node_dig_prediction = plant.ground,
            .sounds = sounds,
            .after_destruct = [&base, name = plant.ground](Pos pos, Node) { base.world.set_node(pos, name); },
        },
    };
}

void use_up_one(Default& base, ItemStack& stack, const Actor& placer) {
    if (!base.actions.is_creative(placer.player_name())) {
        stack.take();
    }
}

// Asks at both ends, since a plant rooted outside a protected area may reach into it.
bool is_protected(const World& world, Pos root, Pos tip, const Actor& placer) {
    return world.is_protected(root, placer.player_name()) || world.is_protected(tip, placer.player_name());
}

// Turns the pointed sand into kelp in one step: a single node at the root, with the height in its
// param2. Each refusal returns before use_up_one, so it costs no kelp.
void kelp_on_place(Default& base, ItemStack& stack, Actor& placer, const PointedThing& pointed) {
    World& world = base.world;
    const Pos root = pointed.under;
    // A node with a right-click action of its own gets the click first. With nobody as placer
    // there is no click to pass on.
    const bool handed_on = !placer.is_nobody() && base.actions.forward_rightclick(stack, placer, pointed);
    if (!pointed.is_node() || handed_on || !world.node(root).is("default:sand")) {
        return;
    }
    const int height = base.random.integer(shortest_kelp, tallest_kelp);
    // Tests the water at the tip, at the height just drawn. With sources up to 5 nodes above the
    // sand, draws of 4 and 5 pass and 6 is refused, so a second try may succeed.
    const NodeDef& at_tip = world.node(root.above(height)).def();
    if (at_tip.liquid.type != LiquidType::source || at_tip.group("water") <= 0) {
        return;
    }
    if (is_protected(world, root, root.above(height), placer)) {
        placer.send_chat("Node is protected");
        world.record_protection_violation(root, placer.player_name());
        return;
    }
    world.set_node(root, "default:sand_with_kelp", height * levels_per_node);
    use_up_one(base, stack, placer);
}

void coral_on_place(Default& base, ItemStack& stack, Actor& placer, const PointedThing& pointed) {
    World& world = base.world;
    const Pos root = pointed.under;
    if (!pointed.is_node() || placer.is_nobody() || base.actions.forward_rightclick(stack, placer, pointed)) {
        return;
    }
    // Stricter than kelp, which takes any source in the water group: river water will not do here.
    if (!world.node(root).is(coral_skeleton) || !world.node(pointed.above).is("default:water_source")) {
        return;
    }
    if (is_protected(world, root, pointed.above, placer)) {
        base.log_player_action(placer, "tried to place", stack.name(), "at protected position", root);
        world.record_protection_violation(root, placer.player_name());
        return;
    }
    // The stack's name is also the node's name, so one handler serves all three colors. The param2
    // of the skeleton carries over.
    world.set_node(root, stack.name(), world.node(root).param2);
    use_up_one(base, stack, placer);
}

void register_kelp(Default& base) {
    // Three nodes high for pointing, whatever height the kelp has.
    const Box stalk = {{-2 / 16.0, 0.5, -2 / 16.0}, {2 / 16.0, 3.5, 2 / 16.0}};
    NodeDef kelp = rooted_node(base, {base.translate("Kelp"), "default_kelp.png", "default:sand", stalk});
    kelp.paramtype2 = Param2::leveled;
    // The std::ref keeps bind_front from copying Default.
    kelp.on_place = std::bind_front(kelp_on_place, std::ref(base));
    base.content.register_node("default:sand_with_kelp", kelp);
}

void register_hard_corals(Default& base) {
    constexpr std::pair<const char*, const char*> corals[] = {
        {"brown", "Brown Coral"}, {"orange", "Orange Coral"}, {"skeleton", "Coral Skeleton"}};
    for (const auto& [kind, description] : corals) {
        // Brown and orange coral lose their color when dug, as they too drop the skeleton.
        base.content.register_node(fmt::format("default:coral_{}", kind),
                                   {.description = base.translate(description), .groups = {{"cracky", 3}}},
                                   {
                                       .tiles = {fmt::format("default_coral_{}.png", kind)},
                                       .drop = coral_skeleton,
                                       .sounds = node_sound_stone_defaults(),
                                   });
    }
}

void register_soft_corals(Default& base) {
    const Box stalk = {{-4 / 16.0, 0.5, -4 / 16.0}, {4 / 16.0, 1.5, 4 / 16.0}};
    for (const char* color : {"green", "pink", "cyan"}) {
        NodeDef coral =
            rooted_node(base, {base.translate(capitalize(color) + " Coral"),
                               fmt::format("default_coral_{}.png", color), coral_skeleton, stalk});
        coral.on_place = std::bind_front(coral_on_place, std::ref(base));
        base.content.register_node(fmt::format("default:coral_{}", color), coral);
    }
}

}  // namespace

void register_sea_bed_nodes(Default& base) {
    register_kelp(base);
    // The hard corals go before the soft ones, because rooted_node looks up the coral skeleton,
    // which is registered here.
    register_hard_corals(base);
    register_soft_corals(base);
}

}  // namespace tessalune::default_
