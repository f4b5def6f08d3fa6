// A dropped item that is flammable burns up in lava and in flames.

#include "engine/objects/dropped_item.h"
#include "mods/default/modules.h"

namespace tessalune::default_ {
namespace {

constexpr double burn_test_interval = 10;  // seconds

// Adds a burn test to the ordinary dropped item, whose own behaviour runs first in both overrides.
class BurningItem : public DroppedItem, Services {
public:
    explicit BurningItem(const Services& services) : Services(services) {}

    void set_item(ItemStack stack) override {
        DroppedItem::set_item(std::move(stack));
        // Looked up once for each stack set, so that on_step can dismiss items that don't burn
        // with one comparison.
        flammable_ = content.group(item().name(), "flammable");
    }

    void on_step(double dtime, const MoveResult& move) override {
        DroppedItem::on_step(dtime, move);
        // The base step may have removed the item already.
        if (flammable_ == 0 || is_removed()) {
            return;
        }
        ignite_timer_ += dtime;
        if (ignite_timer_ > burn_test_interval) {
            ignite_timer_ = 0;
            if (catches_fire(world.node(position()))) {
                burn_up();
            }
        }
    }

private:
    bool catches_fire(Node node) {
        // The product is 0 if either side lacks its group. Flammability 3 in an igniter of 2 draws
        // from 0 to 6, and only a 0 spares the item until the next test; lava needs no draw.
        const int chance = flammable_ * node.group("igniter");
        return node.group("lava") > 0 || (chance > 0 && random.integer(0, chance) != 0);
    }

    void burn_up() {
        remove();
        effects.play_sound({"default_item_smoke"}, {.pos = position(), .max_hear_distance = 8});
        effects.add_particles({
            .amount = 3,
            .time = 0.1,
            .pos = {position().offset(-0.1, 0.1, -0.1), position().offset(0.1, 0.2, 0.1)},
            .velocity = Vec3{0, 2.5, 0},
            .acceleration = {{-0.15, -0.02, -0.15}, {0.15, -0.01, 0.15}},
            .lifetime = {4, 6},
            .size = 5,
            .collides = true,
            .texture = "default_item_smoke.png",
        });
    }

    int flammable_ = 0;
    double ignite_timer_ = 0;
};

}  // namespace

void register_burning_items(Default& base) {
    // Registered under the name of the ordinary dropped item, so that drops become this kind.
    base.objects.register_entity<BurningItem>(DroppedItem::name, std::cref(base));
}

}  // namespace tessalune::default_
