// What the farm animals have in common: the right-click, the stack entries and the food lists.
#pragma once

#include "mods/ferrowen/behaviors.h"
#include "mods/ferrowen/ferrowen.h"

namespace tessalune::ferrowen {

/// Feeds, then names, then `use`.
class FarmAnimal : public Animal {
public:
    using Animal::Animal;

    void activate_func(const Value& state, double seconds_away) override;
    /// Timers, head, growth, lasso and an idle sound now and then.
    void step_func() override;
    void on_rightclick(Actor& clicker) override;

protected:
    /// What the animal's own tools do; reached only when it was neither fed nor named.
    virtual void use(Actor& /*clicker*/) {}
    void update_lasso();
};

/// A hen lays and a chick hatches.
class Poultry : public FarmAnimal {
public:
    Poultry(pollimar::Pollimar& framework, const pollimar::MobDef& def, Ferrowen& package,
            const AnimalDef& animal, std::string egg);

    void step_func() override;
    void add_child(Animal& mate) override;

private:
    std::string egg_;
};

/// Poultry of a kind, which lays `egg`.
template <const std::string_view& egg>
class Layer : public Poultry {
public:
    Layer(pollimar::Pollimar& framework, const pollimar::MobDef& def, Ferrowen& package,
          const AnimalDef& animal)
        : Poultry(framework, def, package, animal, std::string(egg)) {}
};

/// Looped, with a blend of 0.3.
Animation clip(double first, double last, double speed);
pollimar::SoundEntry sound(std::string name, double gain);

// Utility stack entries of the farm animals. Without a step delay the entry runs at every step.

pollimar::UtilityEntry wander_entry(pollimar::Utility<> utility, std::optional<double> step_delay);
pollimar::UtilityEntry graze_entry(std::optional<double> step_delay);
pollimar::UtilityEntry swim_to_land_entry(double score, std::optional<double> step_delay);
pollimar::UtilityEntry breed_entry(double score, std::optional<double> step_delay);
/// Chickens and turkeys wander in groups, leave water, follow their food, breed and flee.
std::vector<pollimar::UtilityEntry> poultry_stack(const Ferrowen& package, std::optional<double> step_delay);

/// "ferrowen_cow_1.png" to "ferrowen_cow_<count>.png", each with the overlay on top when one is given.
pollimar::Textures coats(std::string_view kind, int count, std::string_view overlay = {});

/// Fills the kind's food once every package has registered its items.
void fill_food_on_load(Ferrowen& package, pollimar::MobDef& def, std::function<bool(const ItemDef&)> is_food);

/// The food of chickens and turkeys.
bool is_bird_seed(const ItemDef& item);

/// Grass and dry grass, which grazing turns to dirt.
std::map<std::string, std::string, std::less<>> turf();

}  // namespace tessalune::ferrowen
