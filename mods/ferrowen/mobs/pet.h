// What the wolf and the cat share: standing orders, and a place in their owner's list of pets.
#pragma once

#include "mods/ferrowen/behaviors.h"
#include "mods/ferrowen/ferrowen.h"

namespace tessalune::ferrowen {

class Pet : public Animal {
public:
    using Animal::Animal;

    void step_func() override;
    void deactivate_func() override;

    /// The online player who leads it on a lasso, if any.
    ObjectRef lasso_holder() const;

protected:
    /// The order and the owner as remembered, and the owner's list if they are here.
    void wake_up();
    /// Wander, follow, sit, and wander again. The owner is told.
    void change_order(Player& owner);
    void remember_trust();
};

}  // namespace tessalune::ferrowen
