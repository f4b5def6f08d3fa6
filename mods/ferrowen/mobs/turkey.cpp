/*
 * Registers the turkey, a farm bird whose class is Layer with the turkey egg as its template
 * argument. Its stack of utilities comes from the shared poultry_stack, and its feed is chosen by
 * is_bird_seed.
 */
#include "mods/ferrowen/mobs/farm.h"
#include "mods/ferrowen/mobs/mobs.h"

namespace tessalune::ferrowen {

namespace {

// As a template argument this must stay a compile-time constant; a name read from settings could
// not be used in its place.
constexpr std::string_view egg = "ferrowen:turkey_egg";

}  // namespace

void register_turkey(Ferrowen& package) {
    // None of its entries has a step delay.
    pollimar::MobDef def = {
        .max_health = 10,
        .armor_groups = {{"fleshy", 150}},
        .damage = 0,
        .speed = 4,
        .tracking_range = 16,
        .despawn_after = 1500,
        .stepheight = 1.1,
        .max_fall = 8,
        .hitbox = {0.3, 0.6},
        .mesh = "ferrowen_turkey.b3d",
        .visual_size = {7, 7, 7},
        .animations = {{"stand", clip(0, 0, 1)},
                       {"walk", clip(10, 30, 30)},
                       {"run", clip(40, 60, 45)},
                       {"fall", clip(70, 90, 30)}},
        .makes_footstep_sound = true,
        .sounds = {{"random", sound("ferrowen_turkey_idle", 1)},
                   {"hurt", sound("ferrowen_turkey_hurt", 1)},
                   {"death", sound("ferrowen_turkey_death", 1)}},
        .drops = {{"ferrowen:poultry_raw", 2, 4, 1}, {"ferrowen:feather", 2, 4, 2}},
        .utility_stack = poultry_stack(package, std::nullopt),
    };
    // Tom, hen and chick have one texture each, and the definition above sets no textures of its
    // own.
    AnimalDef animal = {
        .male_textures = {"ferrowen_turkey_tom.png"},
        .female_textures = {"ferrowen_turkey_hen.png"},
        .child_textures = {"ferrowen_turkey_chick.png"},
        .head_data =
            HeadData{.offset = {0, 0.15, 0}, .pitch_correction = 45, .pivot_h = 0.45, .pivot_v = 0.65},
        .flee_puncher = true,
        .catch_with_net = true,
        .catch_with_lasso = true,
        .move_chance = 2,
        .idle_time = 1,
        .wander_action = wander_alone,
    };
    // The definition is moved into the package here, so the feed below is filled in on the stored
    // one.
    pollimar::MobDef& stored =
        package.register_animal<Layer<egg>>("ferrowen:turkey", std::move(def), std::move(animal));
    fill_food_on_load(package, stored, is_bird_seed);
    package.framework.spawning.register_spawn_egg("ferrowen:turkey", "352b22", "2f2721");
}

}  // namespace tessalune::ferrowen
