// What the animals of the wild share: the stack entries that several of them use.
#pragma once

#include "mods/ferrowen/mobs/farm.h"

namespace tessalune::ferrowen {

/// The whole of its life is its own: no taming, and lasso hooks only if the lasso is there.
class WildAnimal : public Animal {
public:
    using Animal::Animal;

    void activate_func(const Value& state, double seconds_away) override;

protected:
    void update_lasso();
};

/// A creature of the air with a home that it flies back to, even across unloading.
class Flier : public WildAnimal {
public:
    using WildAnimal::WildAnimal;

    void activate_func(const Value& state, double seconds_away) override;
    void deactivate_func() override;

protected:
    /// Whether the home's node suits it for being put back there when it wakes.
    virtual bool home_holds(Node home) const = 0;
    /// Moves it home if it was unloaded on its way there; that happens once.
    void return_home();
    void set_home(Vec3 pos);
};

/// Whether the player crouches.
bool is_sneaking(const ObjectRef& object);
/// The online player that leads the animal on a lasso, if that player has a position.
ObjectRef lasso_leader(const Animal& self);

/// The nodes whose positions lie within `reach` of the animal on each axis, in the world's search order.
std::vector<Pos> nodes_within(const Animal& self, double reach, const NodeFilter& nodes);

/// On the ground under the middle of the bat's colony, where the ground may be built over and is not
/// protected.
void drop_guano(Animal& bat);

/// The wild and the flying animals, in the order of `Ferrowen::animals`.
void register_wild_animals(Ferrowen& package);
void register_bat(Ferrowen& package);
void register_bird(Ferrowen& package);
void register_fox(Ferrowen& package);
void register_frog(Ferrowen& package);
void register_owl(Ferrowen& package);
void register_rat(Ferrowen& package);
void register_tropical_fish(Ferrowen& package);

}  // namespace tessalune::ferrowen
