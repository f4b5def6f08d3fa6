/*
 * Holds what the farm animals share: the steps of a life cycle, the handling of clicks, egg laying
 * and hatching, and helpers that build sounds, clips, coats and utility entries. Poultry runs the
 * farm animal's step and adds falling and laying to it. The entry helpers pair an action with a
 * score function, and the species put them together into stacks. Food lists are filled only once
 * loading is done, because they are picked from all the items there are.
 */
#include "mods/ferrowen/mobs/farm.h"

namespace tessalune::ferrowen {
namespace {

/// Half the usual: a bird flaps as it falls.
constexpr double falling_gravity = -4.9;

}  // namespace

void FarmAnimal::activate_func(const Value& /*state*/, double /*seconds_away*/) {
    initialize_api();
    // The lasso hooks are optional, so they are tested before each call here and in update_lasso.
    if (package.initialize_lasso) {
        package.initialize_lasso(*this);
    }
}

void FarmAnimal::step_func() {
    step_timers();
    head_tracking();
    do_growth(60);
    update_lasso();
    random_sound();
}

void FarmAnimal::update_lasso() {
    if (package.update_lasso_effects) {
        package.update_lasso_effects(*this);
    }
}

void FarmAnimal::on_rightclick(Actor& clicker) {
    // The order matters: food is tried first, then a name tag, and only a click that neither has
    // used reaches use.
    if (feed(clicker, false, true) == true || set_nametag(clicker)) {
        return;
    }
    use(clicker);
}

Poultry::Poultry(pollimar::Pollimar& framework, const pollimar::MobDef& def, Ferrowen& package,
                 const AnimalDef& animal, std::string egg)
    : FarmAnimal(framework, def, package, animal), egg_(std::move(egg)) {}

void Poultry::step_func() {
    FarmAnimal::step_func();
    if (is_falling) {
        set_gravity(falling_gravity);
        animate("fall");
    }
    // The timer stands last, so it is asked only for females grown past 0.8.
    if (gender == "female" && growth_scale.value_or(1) > 0.8 && timer(60)) {
        random_drop_item(egg_, 10);
    }
}

// The mate is not used: the bird shows a burst of eggshell and then has the base class add the
// child with the bird itself as the mate. The particles start in a flat square, 7/16 or 0.4375 to
// each side and 5/16 below the position.
void Poultry::add_child(Animal& /*mate*/) {
    if (is_removed()) {
        return;
    }
    const Vec3 pos = position();
    effects.add_particles({
        .amount = 6,
        .time = 0.25,
        .pos = {pos.offset(-7 / 16.0, -5 / 16.0, -7 / 16.0), pos.offset(7 / 16.0, -5 / 16.0, 7 / 16.0)},
        .velocity = {{-1, 2, -1}, {1, 5, 1}},
        .acceleration = Vec3{0, -9.81, 0},
        .collides = true,
        .texture = "ferrowen_egg_fragment.png",
    });
    Animal::add_child(*this);
}

Animation clip(double first, double last, double speed) {
    return {.frames = {first, last}, .speed = speed, .blend = 0.3, .loop = true};
}

pollimar::SoundEntry sound(std::string name, double gain) {
    return {.name = std::move(name), .gain = gain, .distance = 8};
}

pollimar::UtilityEntry wander_entry(pollimar::Utility<> utility, std::optional<double> step_delay) {
    // The score never changes and is low, so wandering is what remains when nothing else scores
    // higher.
    return pollimar::scored<Animal>(
        utility, [](Animal&) { return 0.1; }, step_delay);
}

pollimar::UtilityEntry graze_entry(std::optional<double> step_delay) {
    return pollimar::scored<Animal>(
        eat_turf, [](Animal& self) { return self.random.one_in(64) ? 0.2 : 0.0; }, step_delay);
}

pollimar::UtilityEntry swim_to_land_entry(double score, std::optional<double> step_delay) {
    // The score is captured by value because the lambda is kept after this function returns.
    return pollimar::scored<Animal>(
        swim_to_land, [score](Animal& self) { return self.in_liquid ? score : 0.0; }, step_delay);
}

pollimar::UtilityEntry breed_entry(double score, std::optional<double> step_delay) {
    // The search for a mate runs only when the animal is ready to breed.
    return pollimar::scored<Animal>(
        breed, [score](Animal& self) { return self.breeding && self.get_nearby_mate() ? score : 0.0; },
        step_delay);
}

std::vector<pollimar::UtilityEntry> poultry_stack(const Ferrowen& package, std::optional<double> step_delay) {
    return {
        wander_entry(wander_group, step_delay), swim_to_land_entry(0.5, step_delay),
        package.global_utils.basic_follow,      breed_entry(0.4, step_delay),
        package.global_utils.basic_flee,
    };
}

// Counts from 1: coats("cow", 5, "ferrowen_cow_udder.png") starts with
// "ferrowen_cow_1.png^ferrowen_cow_udder.png". Without an overlay the "^" part is left out.
pollimar::Textures coats(std::string_view kind, int count, std::string_view overlay) {
    pollimar::Textures found;
    for (int coat = 1; coat <= count; ++coat) {
        std::string texture = fmt::format("ferrowen_{}_{}.png", kind, coat);
        if (!overlay.empty()) {
            texture += fmt::format("^{}", overlay);
        }
        found.emplace_back(std::move(texture));
    }
    return found;
}

// The callback keeps references to package and def, so def must be the registered definition and
// not a local one. What follow held before is cleared, not added to.
void fill_food_on_load(Ferrowen& package, pollimar::MobDef& def,
                       std::function<bool(const ItemDef&)> is_food) {
    package.schedule.on_loaded.add([&package, &def, is_food = std::move(is_food)] {
        def.follow.clear();
        for (const ItemDef* item : package.content.items()) {
            if (is_food(*item)) {
                def.follow.push_back(item->name);
            }
        }
    });
}

// Matches both ways of naming, such as "farming:seed_wheat" and "flowers:sun_seed", but not
// "farming:seedling".
bool is_bird_seed(const ItemDef& item) {
    return item.name.find(":seed_") != std::string::npos || item.name.find("_seed") != std::string::npos;
}

// Each grassy node is paired with the bare one that stands for it once eaten.
std::map<std::string, std::string, std::less<>> turf() {
    return {{"default:dirt_with_grass", "default:dirt"},
            {"default:dry_dirt_with_dry_grass", "default:dry_dirt"}};
}

}  // namespace tessalune::ferrowen
