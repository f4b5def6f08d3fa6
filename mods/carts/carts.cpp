/*
 * Registers the rails and the cart while the package is being built, then serves players at run
 * time. Using the cart item leads through place_cart, which adds a cart entity on a rail and takes
 * one item from the stack. Getting in and out goes through manage_attachment, which passes the
 * seat or the release on to player_api.
 */
#include "mods/carts/carts.h"

#include "mods/carts/cart.h"
#include "mods/dungeon_loot/dungeon_loot.h"

namespace tessalune::carts {
namespace {

/// The rider stands in the tub, in tenths of a node, and sees from a little above its rim.
const BonePose riding_place = {{0, -4.5, 0}, {}};
const EyeOffset riding_eyes = {{0, -4, 0}, {0, -4, 0}};

}  // namespace

Carts::Carts(const Services& services)
    : Package(services), player_api(packages.get<player_api::PlayerApi>()) {
    register_rails();
    register_cart();
    // The loot package may be absent; the rail is offered as loot only if it is found.
    if (auto* loot = packages.find<dungeon_loot::DungeonLoot>()) {
        loot->register_({{.name = "carts:rail", .chance = 0.35, .count = dungeon_loot::Range{1, 6}}});
    }
}

void Carts::register_cart() {
    objects.register_entity<Cart>(Cart::name, std::ref(*this));
    content.register_item(
        Cart::name,
        {
            .description = translate("Cart") + "\n" + translate("(Sneak+Click to pick up)"),
            .inventory_image = "[inventorycube{carts_cart_top.png{carts_cart_front.png{carts_cart_side.png",
            .wield_image = "carts_cart_front.png",
            .on_place = [this](ItemStack& stack, Actor& placer,
                               const PointedThing& pointed) { place_cart(stack, placer, pointed); },
        });
    const std::string steel = "default:steel_ingot";
    recipes.shaped(Cart::name, {{steel, "", steel}, {steel, steel, steel}});
}

void Carts::place_cart(ItemStack& stack, Actor& placer, const PointedThing& pointed) {
    if (actions.forward_rightclick(stack, placer, pointed) || !pointed.is_node()) {
        return;
    }
    // The player may point at the rail itself or at the floor beneath it. With stone at y -1 and a
    // rail at y 0, clicking the stone fails here and succeeds on the node above.
    if (is_rail(pointed.under)) {
        objects.add_entity(Cart::name, pointed.under);
    } else if (is_rail(pointed.above)) {
        objects.add_entity(Cart::name, pointed.above);
    } else {
        // No cart was added, so neither the sound nor the taking of an item may follow.
        return;
    }
    effects.play_sound({"default_place_node_metal", 0.5}, {.pos = pointed.above.center()});
    if (!actions.is_creative(placer.player_name())) {
        stack.take();
    }
}

void Carts::manage_attachment(Player* player, Object* object) {
    // A null object gets past this test because it means standing up; a player already seated in
    // this very object is left as they are.
    if (!player || (object && player->parent() == object->ref())) {
        return;
    }
    if (!object) {
        player_api.release(*player);
        return;
    }
    player_api.seat(*player, {
                                 .vehicle = object->ref(),
                                 .pose = riding_place,
                                 .eye_offset = riding_eyes,
                                 // Attached players get no animation of their own.
                                 .animation = "stand",
                             });
}

}  // namespace tessalune::carts
