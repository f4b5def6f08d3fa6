/*
 * Keeps a tame animal's standing order and its entry in its owner's list of pets through loading
 * and unloading. Waking recalls the order and the owner and adds the animal to package.pets, and
 * deactivation takes it out again. A change of order is memorized at once, so that the next waking
 * finds it.
 */
#include "mods/ferrowen/mobs/pet.h"

#include <algorithm>

namespace tessalune::ferrowen {
namespace {

constexpr double follow_score = 0.7;
constexpr double stay_score = 0.5;

}  // namespace

void Pet::wake_up() {
    initialize_api();
    if (package.initialize_lasso) {
        package.initialize_lasso(*this);
    }
    order = recall("order").text_or("wander");
    owner = recall("owner").text_or("");
    if (owner.empty()) {
        return;
    }
    if (const auto list = package.pets.find(owner);
        list != package.pets.end() && package.players.find(owner)) {
        // Waking again must not list the pet twice, so it is added only when its reference is not
        // there yet.
        if (std::ranges::find(list->second, ref()) == list->second.end()) {
            list->second.push_back(ref());
        }
    }
}

void Pet::step_func() {
    step_timers();
    head_tracking();
    do_growth(60);
    if (package.update_lasso_effects) {
        package.update_lasso_effects(*this);
    }
}

void Pet::deactivate_func() {
    if (const auto list = package.pets.find(owner); !owner.empty() && list != package.pets.end()) {
        std::erase(list->second, ref());
    }
}

// An order other than wander or follow, sit included, leads back to wander; that branch starts no
// utility and only sets the score to 0.
void Pet::change_order(Player& owner_player) {
    const std::string name = correct_name(entity_name());
    if (order == "wander") {
        owner_player.send_chat(name + " is following");
        order = "follow";
        initiate_utility(follow_player(owner_player.ref(), true));
        set_utility_score(follow_score);
    } else if (order == "follow") {
        owner_player.send_chat(name + " is sitting");
        order = "sit";
        initiate_utility(stay());
        set_utility_score(stay_score);
    } else {
        owner_player.send_chat(name + " is wandering");
        order = "wander";
        set_utility_score(0);
    }
    memorize("order", order);
}

ObjectRef Pet::lasso_holder() const {
    const std::optional<std::string> holder = lassod_to.text();
    // A holder who is not found among the players gives an empty reference, so callers have to
    // test the result.
    const Player* player = holder ? package.players.find(*holder) : nullptr;
    return player ? player->ref() : ObjectRef{};
}

void Pet::remember_trust() {
    Value table = Value::map();
    for (const auto& [name, count] : trust) {
        table.set(name, count);
    }
    memorize("trust", std::move(table));
}

}  // namespace tessalune::ferrowen
