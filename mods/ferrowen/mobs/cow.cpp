/*
 * Adds milking to the shared farm animal. The base class handles feeding and naming on a click,
 * and what is left over reaches use, which swaps an empty bucket for milk once and then sets the
 * collected flag. The flag is also memorized, so a cow that is unloaded and activated again is
 * still known to be milked. Registration supplies the coats, the behaviour stack and the rule for
 * what counts as feed.
 */
#include "mods/ferrowen/mobs/farm.h"
#include "mods/ferrowen/mobs/mobs.h"

namespace tessalune::ferrowen {
namespace {

constexpr double delay = 0.25;
constexpr std::string_view empty_bucket = "bucket:bucket_empty";
constexpr std::string_view milk = "ferrowen:bucket_milk";

// Accepts wheat as a craft item by name or by group. "farming:wheat" passes, "farming:wheat_3"
// fails for its last digit, and a name with "seed" in it fails even if the group fits. The cast is
// needed because isdigit is undefined for negative characters.
bool is_cattle_feed(const ItemDef& item) {
    const std::string& name = item.name;
    const bool is_wheat = name.find(":wheat") != std::string::npos || item.group("food_wheat") > 0;
    return item.type == ItemType::craft && is_wheat &&
           !std::isdigit(static_cast<unsigned char>(name.back())) && name.find("seed") == std::string::npos;
}

class Cow : public FarmAnimal {
public:
    using FarmAnimal::FarmAnimal;

    void activate_func(const Value& state, double seconds_away) override {
        FarmAnimal::activate_func(state, seconds_away);
        collected = recall("collected").flag_or(false);
    }

protected:
    void use(Actor& clicker) override {
        ItemStack wielded = clicker.wielded_item();
        // A cow with no growth scale counts as fully grown; a calf gives no milk.
        if (wielded.name() != empty_bucket || growth_scale.value_or(1) < 1) {
            return;
        }
        if (collected) {
            clicker.send_chat("This Cow has already been milked.");
            return;
        }
        // Until the milk is an item, the bucket stays in the hand.
        if (!content.find_item(milk)) {
            return;
        }
        // The bucket leaves the hand before room is looked for, so the slot of a last bucket can
        // take the milk.
        wielded.take();
        clicker.set_wielded_item(std::move(wielded));
        Inventory* inventory = clicker.find_inventory();
        if (inventory && inventory->room_for_item("main", ItemStack(milk))) {
            inventory->add_item("main", ItemStack(milk));
        } else {
            // With no inventory or no room, the milk drops half a node above the cow's position
            // instead of being lost.
            objects.add_item(position().offset(0, 0.5, 0), ItemStack(milk));
        }
        collected = true;
        memorize("collected", true);
    }
};

}  // namespace

void register_cow(Ferrowen& package) {
    const pollimar::Textures males = coats("cow", 5);
    // The same five coats with an udder laid over them. Calves use the male set, which has none.
    const pollimar::Textures females = coats("cow", 5, "ferrowen_cow_udder.png");
    pollimar::MobDef def = {
        .max_health = 20,
        .armor_groups = {{"fleshy", 100}},
        .damage = 0,
        .speed = 4,
        .tracking_range = 16,
        .despawn_after = 1000,
        .stepheight = 1.1,
        .max_fall = 3,
        .hitbox = {0.5, 1},
        .mesh = "ferrowen_cow.b3d",
        .visual_size = {10, 10, 10},
        .animations = {{"stand", clip(1, 59, 10)}, {"walk", clip(71, 89, 20)}, {"run", clip(71, 89, 30)}},
        .drops = {{"ferrowen:beef_raw", 1, 3, 1}, {"ferrowen:leather", 1, 3, 2}},
        .utility_stack =
            {
                wander_entry(wander, delay),
                graze_entry(delay),
                swim_to_land_entry(0.3, delay),
                package.global_utils.basic_follow,
                breed_entry(0.5, delay),
                package.global_utils.basic_flee,
            },
    };
    AnimalDef animal = {
        .male_textures = males,
        .female_textures = females,
        .child_textures = males,
        .head_data = HeadData{.offset = {0, 0.8, 0}, .pitch_correction = -65, .pivot_h = 0.75, .pivot_v = 1},
        .flee_puncher = true,
        .catch_with_net = true,
        .catch_with_lasso = true,
        .consumable_nodes = turf(),
    };
    // The feed list is filled later, so it needs the stored definition; def is empty of use after
    // the move.
    pollimar::MobDef& stored =
        package.register_animal<Cow>("ferrowen:cow", std::move(def), std::move(animal));
    fill_food_on_load(package, stored, is_cattle_feed);
    package.framework.spawning.register_spawn_egg("ferrowen:cow", "cac3a1", "464438");
}

}  // namespace tessalune::ferrowen
