/*
 * Turns skeleton keys into keys and lets keys act on nodes. Both uses go through slots in the
 * definition of the node pointed at: cutting offers a freshly drawn secret and gets back a lock or
 * nothing, and turning hands over the position and the user. A cut key carries its secret in its
 * metadata.
 */
#include "mods/keys/keys.h"

#include "mods/common/callbacks.h"

namespace tessalune::keys {
namespace {

constexpr double melt_seconds = 5;
/// Of four hexadecimal digits each.
constexpr int secret_words = 4;

}  // namespace

Keys::Keys(const Services& services) : Package(services) {
    content.register_item("keys:skeleton_key", {
                                                   .description = translate("Skeleton Key"),
                                                   .inventory_image = "keys_key_skeleton.png",
                                                   .on_use = std::bind_front(&Keys::cut_key, this),
                                               });
    content.register_item("keys:key", {
                                          .description = translate("Key"),
                                          .inventory_image = "keys_key.png",
                                          .groups = {{"key", 1}, {"not_in_creative_inventory", 1}},
                                          .on_place = std::bind_front(&Keys::turn_key, this),
                                      });

    recipes.shaped("keys:skeleton_key", {{"default:gold_ingot"}});
    recipes.cooking("default:gold_ingot", "keys:key", melt_seconds);
    recipes.cooking("default:gold_ingot", "keys:skeleton_key", melt_seconds);

    content.register_alias("default:key", "keys:key");
    content.register_alias("default:skeleton_key", "keys:skeleton_key");
}

void Keys::cut_key(ItemStack& blanks, Actor& user, const PointedThing& pointed) {
    const NodeDef& def = world.node(pointed.under).def();
    const auto* offer_lock = pointed.is_node() ? def.find<OnSkeletonKeyUse>() : nullptr;
    const std::optional<Lock> lock =
        offer_lock ? (*offer_lock)(pointed.under, user, draw_secret()) : std::nullopt;
    // A node without the slot and a lock that refuses both end here, before a blank is spent.
    if (!lock) {
        return;
    }
    ItemStack key = "keys:key";
    // The secret comes from the lock's answer, not from the draw, so a lock that already has one
    // can keep it for further keys.
    key.meta.set_string("secret", lock->secret);
    key.meta.set_string("description", translate("Key to @1's @2", user.player_name(), def.description));
    // Taken before the check, so the last blank leaves the hand free for the key; with 2 blanks, 1
    // stays in hand and the key is given separately.
    blanks.take();
    if (blanks.empty()) {
        blanks = key;
    } else {
        actions.give(user, key);
    }
}

void Keys::turn_key(ItemStack& key, Actor& user, const PointedThing& pointed) {
    // The node's own right click goes first; where that reports the click handled, the key slot is
    // not called.
    if (!pointed.is_node() || actions.forward_rightclick(key, user, pointed)) {
        return;
    }
    if (const auto* use_key = world.node(pointed.under).def().find<OnKeyUse>()) {
        (*use_key)(pointed.under, user);
    }
}

std::string Keys::draw_secret() {
    std::string secret;
    for (int word = 0; word < secret_words; ++word) {
        // Padding keeps leading zeros: 0x2f becomes 002f, so four words make 16 digits.
        secret += fmt::format("{:04x}", random.integer(0, 0xffff));
    }
    return secret;
}

}  // namespace tessalune::keys
