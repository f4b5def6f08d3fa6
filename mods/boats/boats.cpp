/*
 * Registers the boat entity with its item, recipe and fuel value, and launches a boat when the
 * item is placed on water. The player API is fetched on construction because boats seat and
 * release their drivers through it.
 */
#include "mods/boats/boats.h"

#include "mods/boats/boat.h"

namespace tessalune::boats {

Boats::Boats(const Services& services)
    : Package(services), player_api(packages.get<player_api::PlayerApi>()) {
    // Each new boat receives this package by reference, so the package has to outlive its boats.
    objects.register_entity<Boat>(Boat::name, std::ref(*this));

    content.register_item(
        "boats:boat",
        {
            .description = translate("Boat"),
            .inventory_image = "boats_inventory.png",
            .wield_image = "boats_wield.png",
            .wield_scale = {2, 2, 1},
            .groups = {{"flammable", 2}},
            .liquids_pointable = true,
            .on_place = [this](ItemStack& stack, Actor& placer,
                               const PointedThing& pointed) { place_boat(stack, placer, pointed); },
        });
    const std::string wood = "group:wood";
    recipes.shaped("boats:boat", {{wood, "", wood}, {wood, wood, wood}});
    recipes.fuel("boats:boat", 20);
}

void Boats::place_boat(ItemStack& stack, Actor& placer, const PointedThing& pointed) {
    // A pointed node with its own right-click action goes first, and then no boat is placed.
    if (actions.forward_rightclick(stack, placer, pointed)) {
        return;
    }
    if (!pointed.is_node() || world.node(pointed.under).group("water") == 0) {
        return;
    }
    // Half a node above the centre is the water's surface: a node at y 0 puts the boat at y 0.5.
    const ObjectRef boat = objects.add_entity(Boat::name, pointed.under.center().offset(0, 0.5, 0));
    if (!boat) {
        return;
    }
    if (const Object* body = placer.ref().get()) {
        boat->set_yaw(body->yaw());
    }
    // The item is taken only now, so a failed launch costs nothing.
    if (!actions.is_creative(placer.player_name())) {
        stack.take();
    }
}

}  // namespace tessalune::boats
