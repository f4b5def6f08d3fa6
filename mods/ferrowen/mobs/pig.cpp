/*
 * Registers the pig: one predicate picks its feed, and one function builds its definition and
 * traits, hands both to the package and adds a spawn egg. The feed is filled in afterwards, on the
 * definition that the package has stored.
 */
#include "mods/ferrowen/mobs/farm.h"
#include "mods/ferrowen/mobs/mobs.h"

namespace tessalune::ferrowen {
namespace {

constexpr double delay = 0.25;

// Both the name and a food group must fit: mod:carrot with food_carrot 1 passes, mod:carrot
// without either group fails, and mod:golden_carrot fails because a colon must stand right before
// carrot.
bool is_pig_feed(const ItemDef& item) {
    return item.name.find(":carrot") != std::string::npos &&
           (item.group("food") > 0 || item.group("food_carrot") > 0);
}

}  // namespace

void register_pig(Ferrowen& package) {
    const pollimar::Textures females = coats("pig", 3);
    const pollimar::Textures males = coats("pig", 3, "ferrowen_pig_tusks.png");
    // The shared entries in package.global_utils are read here, so they must be set before the pig
    // is registered.
    pollimar::MobDef def = {
        .max_health = 10,
        .armor_groups = {{"fleshy", 100}},
        .damage = 0,
        .speed = 3,
        .turn_rate = 6,
        .tracking_range = 16,
        .despawn_after = 1500,
        .stepheight = 1.1,
        .hitbox = {0.35, 0.7},
        .mesh = "ferrowen_pig.b3d",
        .visual_size = {10, 10, 10},
        .animations = {{"stand", clip(30, 50, 10)}, {"walk", clip(1, 20, 30)}, {"run", clip(1, 20, 45)}},
        .makes_footstep_sound = true,
        .sounds = {{"random", sound("ferrowen_pig_random", 1)},
                   {"hurt", sound("ferrowen_pig_hurt", 1)},
                   {"death", sound("ferrowen_pig_death", 1)}},
        .drops = {{"ferrowen:porkchop_raw", 1, 3, 1}},
        .utility_stack =
            {
                wander_entry(wander, delay),
                // Now and then it roots at a crop nearby and sets it back a stage.
                pollimar::scored<Animal>(
                    eat_crop, [](Animal& self) { return self.random.one_in(25) ? 0.2 : 0.0; }, delay),
                swim_to_land_entry(0.3, delay),
                package.global_utils.basic_follow,
                breed_entry(0.5, delay),
                package.global_utils.basic_flee,
            },
    };
    AnimalDef animal = {
        .male_textures = males,
        .female_textures = females,
        .child_textures = females,
        .flee_puncher = true,
        .catch_with_net = true,
        .catch_with_lasso = true,
        .birth_count = 2,
    };
    // The local definition is moved from here, so later changes must go through the returned
    // reference.
    pollimar::MobDef& stored =
        package.register_animal<FarmAnimal>("ferrowen:pig", std::move(def), std::move(animal));
    fill_food_on_load(package, stored, is_pig_feed);
    package.framework.spawning.register_spawn_egg("ferrowen:pig", "e0b1a7", "cc9485");
}

}  // namespace tessalune::ferrowen
