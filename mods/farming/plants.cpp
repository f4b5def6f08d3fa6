// Crops: their seeds and growth steps, sowing, and growth. Each plant keeps its own timer, so an idle field
// costs nothing and its plants do not grow in step.

#include "mods/default/default.h"
#include "mods/farming/farming.h"

namespace tessalune::farming {
namespace {

// Time from one stage to the next. Each plant draws its own value, so a plant of eight steps needs
// at least 8 * 166 = 1328 seconds from seed to ripe.
constexpr Range<int> growth_seconds = {166, 286};
// Wait before another attempt when light, water or a loaded neighbour was lacking.
constexpr Range<int> retry_seconds = {40, 80};
/// The first step yields one time in so many, and the last always.
constexpr double first_step_rarity = 8;

// Gives the n in "one time in n" for a drop, falling evenly from the first step to the last. With
// 8 steps and factor 1, step 1 gives 8, step 4 gives 5 (ripeness 3/7, 8 - 7 * 3/7) and step 8
// gives 1; factor 2 doubles these. A plant of a single step counts as ripe, which also avoids
// dividing by zero.
int yield_rarity(int step, int steps, int factor) {
    const double ripeness = steps == 1 ? 1 : (step - 1.0) / (steps - 1);
    return round_to_int(factor * std::lerp(first_step_rarity, 1.0, ripeness));
}

// One matching group is enough, and an empty list matches no ground at all.
bool is_fertile(Node ground, const std::vector<std::string>& fertility) {
    return std::ranges::any_of(fertility, [&](const std::string& group) { return ground.group(group) != 0; });
}

// False for the ripe step, whose next_plant is empty, and for nodes that have no Growth. Timers
// are started only for stages that pass this.
bool has_next_stage(const NodeDef& stage) {
    const Growth* growth = stage.find<Growth>();
    return growth && !growth->next_plant.empty();
}

}  // namespace

// Derives the node names of one plant. "farming:wheat" splits into "farming" and "wheat", which
// give farming:seed_wheat, farming:wheat and farming:wheat_1 onward.
struct Farming::PlantNames {
    std::string prefix, plant;

    std::string seed() const { return fmt::format("{}:seed_{}", prefix, plant); }
    std::string harvest() const { return fmt::format("{}:{}", prefix, plant); }
    std::string step(int number) const { return fmt::format("{}_{}", harvest(), number); }
};

// Registers the seed, the harvest and all steps of a plant. Fewer than one step yields nothing and
// registers nothing, while a name without a colon throws.
std::optional<PlantItems> Farming::register_plant(const std::string& name, Plant plant) {
    if (plant.steps < 1) {
        return std::nullopt;
    }
    const std::size_t colon = name.find(':');
    if (colon == std::string::npos) {
        throw Error("the plant {} has no package prefix", name);
    }
    const PlantNames names = {name.substr(0, colon), name.substr(colon + 1)};
    if (plant.description.empty()) {
        plant.description = translate("Seed");
    }
    if (plant.harvest_description.empty()) {
        plant.harvest_description = capitalize(names.plant);
    }
    // Stored after the default descriptions are filled in, under the name without its prefix.
    registered_plants[names.plant] = plant;

    register_seed(names, plant);
    content.register_item(name, {
                                    .description = plant.harvest_description,
                                    .inventory_image = fmt::format("{}_{}.png", names.prefix, names.plant),
                                    .groups = plant.groups,
                                });
    std::vector<std::string> unripe;
    // Collects each stage that can still grow: for 3 steps that is the seed, step 1 and step 2.
    // The last step is registered but left out, since a ripe plant needs no timer.
    for (int step = 1; step <= plant.steps; ++step) {
        register_step(names, plant, step);
        unripe.push_back(step == 1 ? names.seed() : names.step(step - 1));
    }
    // Plants already in the map when it loads get a timer here, with the shorter retry time.
    world.register_load_conversion({
        .name = fmt::format("{}:start_nodetimer_{}", names.prefix, names.plant),
        .nodes = unripe,
        .action = [this](Pos pos, Node) { tick_again(pos); },
    });
    return PlantItems{names.seed(), names.harvest()};
}

// Traits shared by the seed and all the steps; the callers add looks, drops and sounds. The
// handlers capture this, so the package must outlive the registered nodes.
NodeTraits Farming::stage_traits() {
    return {
        .holds_light = true,
        .selection_box = fixed_box({-0.5, -0.5, -0.5, 0.5, -5. / 16, 0.5}),
        .walkable = false,
        // A crop set down by other hands than a sower's, such as a villager's replanting its field, grows
        // too.
        .on_construct =
            [this](Pos pos) {
                if (!world.is_timer_started(pos) && has_next_stage(world.node(pos).def())) {
                    tick(pos);
                }
            },
        .on_timer =
            [this](Pos pos, double) {
                // grow_plant starts the next timer itself where one is wanted, so the handler
                // returns false whatever came of the attempt.
                grow_plant(pos);
                return false;
            },
    };
}

// The seed is both an item and a node. Its Growth carries the fertility list, and the presence of
// that list is how grow_plant tells a seed from a later step.
void Farming::register_seed(const PlantNames& names, const Plant& plant) {
    const auto sow = [this, seed = names.seed()](ItemStack& stack, Actor& placer,
                                                 const PointedThing& pointed) {
        // The clicked node gets the click first; a seed is sown only if that node did not use it.
        if (!actions.forward_rightclick(stack, placer, pointed)) {
            place_seed(stack, placer, pointed, seed);
        }
    };
    ItemDef item = {
        .description = plant.description,
        .inventory_image = plant.inventory_image,
        .wield_image = plant.inventory_image,
        .groups = {{"seed", 1}, {"snappy", 3}, {"attached_node", 1}, {"flammable", 2}},
        // A client would guess by `place_param2`, which is meant for the first step.
        .node_placement_prediction = "",
        .on_place = sow,
        .slots = {Growth{names.step(1), plant.fertility, plant.minlight, plant.maxlight}},
    };
    for (const std::string& group : plant.fertility) {
        item.groups.set(group, 1);
    }
    NodeTraits traits = stage_traits();
    traits.drawtype = DrawType::signlike;
    traits.tiles = {plant.inventory_image};
    traits.sunlight_propagates = true;
    traits.paramtype2 = Param2::wallmounted;
    traits.place_param2 = plant.place_param2;
    traits.sounds = default_::node_sound_dirt_defaults({
        .dig = SoundSpec{"", 0},
        .dug = SoundSpec{"default_grass_footstep", 0.2},
        .place = SoundSpec{"default_place_node", 0.25},
    });
    content.register_node(names.seed(), item, traits);
}

// Registers one growth step. Its Growth has no fertility, and an empty next_plant marks the last
// step. The group named after the plant holds the step number, so wheat_3 has the group "wheat" at
// 3.
void Farming::register_step(const PlantNames& names, const Plant& plant, int step) {
    const std::string next_plant = step < plant.steps ? names.step(step + 1) : "";
    const ItemDef item = {
        .groups = {{"snappy", 3},
                   {"flammable", 2},
                   {"plant", 1},
                   {"not_in_creative_inventory", 1},
                   {"attached_node", 1},
                   {names.plant, step}},
        .slots = {Growth{.next_plant = next_plant, .minlight = plant.minlight, .maxlight = plant.maxlight}},
    };
    // On the last step these are 1 and 2, so one harvest and one seed are certain and a second of
    // each comes half the time. On the first of eight steps they are 8 and 16.
    const int common = yield_rarity(step, plant.steps, 1);
    const int rare = yield_rarity(step, plant.steps, 2);
    NodeTraits traits = stage_traits();
    traits.drawtype = DrawType::plantlike;
    traits.tiles = {fmt::format("{}_{}_{}.png", names.prefix, names.plant, step)};
    traits.waving = Waving::plant;
    traits.paramtype2 = plant.paramtype2;
    traits.place_param2 = plant.place_param2;
    traits.buildable_to = true;
    traits.drop = Drop(0, {{{names.harvest()}, common},
                           {{names.harvest()}, rare},
                           {{names.seed()}, common},
                           {{names.seed()}, rare}});
    traits.sounds = default_::node_sound_leaves_defaults();
    content.register_node(names.step(step), item, traits);
}

// Sows a seed on the top face of farmland. Nothing is logged, placed or taken from the stack until
// every check has passed.
void Farming::place_seed(ItemStack& stack, Actor& placer, const PointedThing& pointed,
                         const std::string& seed) {
    if (!pointed.is_node() || actions.violates_protection(pointed.under, placer) ||
        actions.violates_protection(pointed.above, placer)) {
        return;
    }
    const Pos pos = pointed.above;
    // The first test refuses side and bottom faces. Plain ground has a "soil" value too, so the
    // comparison asks for at least dry_farmland.
    if (pos != pointed.under.above() || !world.node(pos).def().buildable_to ||
        world.node(pointed.under).group("soil") < dry_farmland) {
        return;
    }
    base_.log_player_action(placer, "places node", seed, "at", pos);
    // The direction points from the seed down to the ground, so the flat seed lies on its top
    // face.
    world.set_node(pos, seed, dir_to_wallmounted(pointed.under - pos));
    tick(pos);
    if (!actions.is_creative(placer.player_name())) {
        stack.take();
    }
}

// Makes one attempt to advance a plant. It either swaps in the next stage and starts a full timer,
// retries later, or stops for good where the plant is ripe or the seed lies on infertile ground.
void Farming::grow_plant(Pos pos) {
    const NodeDef& stage = world.node(pos).def();
    if (!has_next_stage(stage)) {
        return;
    }
    const Growth& growth = *stage.find<Growth>();
    // A seed sprouts without light or water and only needs the ground below to be loaded, so that
    // its groups can be read. Later steps must satisfy can_grow.
    const bool is_seed = growth.fertility.has_value();
    if (is_seed ? !world.is_loaded(pos.below()) : !can_grow(pos, growth)) {
        tick_again(pos);
        return;
    }
    // No timer is started here: the wrong kind of ground is not something a retry would wait out.
    if (is_seed && !is_fertile(world.node(pos.below()), *growth.fertility)) {
        return;
    }
    const NodeDef& next = content.node(growth.next_plant);
    // The param2 comes from the stage being left. Seed and steps take it from the same Plant, so
    // the value stays the same through all growth.
    world.swap_node(pos, Node(next, stage.place_param2.value_or(0)));
    if (has_next_stage(next)) {
        tick(pos);
    }
}

// Needs wet farmland below and a known light level within the plant's limits, both ends included.
// Unknown light counts as a refusal, so the caller tries again later.
bool Farming::can_grow(Pos pos, const Growth& growth) const {
    const std::optional<int> light = world.light(pos);
    if (!light || world.node(pos.below()).group("soil") < wet_farmland) {
        return false;
    }
    // Sunlight is dimmed on entering a plant, but baked shadows write it there in full.
    const int level = std::min(*light, default_::LIGHT_MAX);
    return level >= growth.minlight && level <= growth.maxlight;
}

void Farming::tick(Pos pos) {
    world.start_timer(pos, random.integer(growth_seconds.min, growth_seconds.max));
}

void Farming::tick_again(Pos pos) {
    world.start_timer(pos, random.integer(retry_seconds.min, retry_seconds.max));
}

}  // namespace tessalune::farming
