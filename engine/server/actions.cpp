/*
 * Carries out the part of acting on the world that deals with stacks: wearing tools, giving,
 * throwing, dropping and eating. What an inventory has no room for is passed on to the world as an
 * object at the actor or the node. Protection, tool wear and node sounds are here too, and digging
 * calls all three. The replaceable functions start out with the defaults that the constructor
 * sets.
 */
#include "engine/server/actions.h"

#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/objects/dropped_item.h"
#include "engine/objects/objects.h"
#include "engine/objects/player.h"
#include "engine/server/effects.h"
#include "engine/world/world.h"

namespace tessalune {
namespace {

constexpr double throw_height = 1.2;  // nodes above the feet
constexpr double throw_speed = 3;     // nodes a second
constexpr double throw_lift = 2;      // nodes a second

}  // namespace

// The creative setting is read once, here, so a later change to it does not reach the default
// `is_creative`. The default drop handler is bound to this object's address, so the object must
// stay where it is. `content_` is taken from `world_` and must stay declared after it.
Actions::Actions(Objects& objects, Effects& effects, const Settings& settings, Random& random, const Log& log)
    : is_creative(
          [creative = settings.flag("creative_mode", false)](const std::string&) { return creative; }),
      handle_node_drops(std::bind_front(&Actions::hand_over_drops, this)),
      on_place(objects.guard()),
      on_dig(objects.guard()),
      on_punch(objects.guard()),
      on_craft(objects.guard()),
      world_(objects.world()),
      content_(world_.map().content()),
      objects_(objects),
      effects_(effects),
      random_(random),
      guard_(objects.guard()),
      log_(log) {}

bool Actions::violates_protection(Pos pos, const Actor& actor) {
    if (!world_.is_protected(pos, actor.player_name())) {
        return false;
    }
    world_.record_protection_violation(pos, actor.player_name());
    return true;
}

void Actions::wear_tool(ItemStack& tool, int uses, const Actor& user, std::optional<Vec3> place) {
    if (tool.empty() || uses <= 0 || is_creative(user.player_name())) {
        return;
    }
    // Looked up before the wear, because a tool that breaks leaves an empty stack with no name to
    // find its sound by.
    const ItemDef& def = content_.item(tool.name());
    content_.add_wear_by_uses(tool, uses);
    if (tool.empty()) {
        effects_.play_sound(def.break_sound, {.pos = place.value_or(user.position()), .gain = 0.5});
    }
}

void Actions::give(Actor& actor, const ItemStack& stack) {
    Inventory* inventory = actor.find_inventory();
    objects_.add_item(actor.position().offset(0, 0.5, 0),
                      inventory ? inventory->add_item("main", stack) : stack);
}

ObjectRef Actions::throw_item(const ItemStack& stack, Actor& dropper) {
    ObjectRef thrown =
        objects_.add_item(dropper.position().offset(0, dropper.is_player() ? throw_height : 0, 0), stack);
    if (auto* item = thrown.as<DroppedItem>(); item && dropper.is_player()) {
        // With a level look of length one this gives 3 nodes a second forward and 2 up; straight
        // up gives 5.
        item->set_velocity((dropper.look_dir() * throw_speed).offset(0, throw_lift, 0));
        item->dropped_by = dropper.player_name();
    }
    return thrown;
}

ObjectRef Actions::drop_in_node(Pos pos, const ItemStack& stack) {
    const auto scatter = [&] { return random_.real(-0.25, 0.25); };
    return objects_.add_item(pos + Vec3{scatter(), scatter(), scatter()}, stack);
}

ItemHandler Actions::item_eat(int hp_change, ItemStack leaves) {
    return [this, hp_change, leaves = std::move(leaves)](ItemStack& stack, Actor& user, const PointedThing&) {
        Player* player = user.as_player();
        // For a user who is no player the test ends before `take`, so nothing is eaten.
        if (!player || stack.take().empty()) {
            return;
        }
        // The hand is settled first, because a deadly meal empties the inventory into the player's bones.
        const bool was_last = stack.empty();
        // From a stack of 5 the hand keeps 4 and the leavings go to the inventory; from a stack of
        // 1 they take its place in the hand.
        player->set_wielded_item(was_last ? leaves : stack);
        if (!was_last) {
            give(user, leaves);
        }
        player->set_hp(player->hp() + hp_change);
        // Read back from the hand, since the change of health may have altered what is there.
        stack = player->wielded_item();
    };
}

// The actor's own client has played the sound already.
void Actions::play_node_sound(const std::optional<SoundSpec>& sound, Pos pos, const Actor& actor) {
    if (sound && actor.is_player()) {
        effects_.play_sound(*sound, {.pos = pos, .exclude_player = actor.player_name()});
    }
}

}  // namespace tessalune
