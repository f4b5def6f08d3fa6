/*
 * Decides who may use an owned node, and hands out the secret that ties keys to it. Both answers
 * rest on the node's metadata, which holds the owner's name and the lock's secret. A wielded key
 * opens the node if its own secret is the same.
 */
#include "mods/default/default.h"

namespace tessalune::default_ {
namespace {

std::string secret_of(const ItemStack& key) {
    if (key.meta.has("secret")) {
        return key.meta.get_string("secret");
    }
    // Older keys keep it in their unkeyed text, as JSON.
    return parse_json(key.meta.get_string("")).value_or(Value())["secret"].text_or("");
}

}  // namespace

bool Default::can_interact_with_node(const Actor& actor, Pos pos) const {
    if (!actor.is_player()) {
        return false;
    }
    const std::string owner = world.meta(pos).get_string("owner");
    return actor.has_privilege("protection_bypass") || owner.empty() || owner == actor.player_name() ||
           wields_key_to(actor, pos);
}

bool Default::wields_key_to(const Actor& actor, Pos pos) const {
    const ItemStack key = actor.wielded_item();
    // An item outside the key group and a key without a secret both give "". That must not match,
    // or either would open a node that has no secret stored.
    const std::string secret = content.group(key.name(), "key") == 1 ? secret_of(key) : "";
    return !secret.empty() && secret == world.meta(pos).get_string("key_lock_secret");
}

OnSkeletonKeyUse Default::offer_lock(std::string description, std::string refusal) const {
    return [this, description = std::move(description), refusal = std::move(refusal)](
               Pos pos, Actor& user, const std::string& new_secret) -> std::optional<Lock> {
        NodeMeta& meta = world.meta(pos);
        const std::string owner = meta.get_string("owner");
        if (owner != user.player_name()) {
            world.record_protection_violation(pos, user.player_name());
            user.send_chat(refusal);
            return std::nullopt;
        }
        // The first request fixes the secret. Later ones get the stored one and their `new_secret`
        // is dropped, so keys that were made before still fit.
        if (!meta.has("key_lock_secret")) {
            meta.set_string("key_lock_secret", new_secret);
        }
        // Whoever knows it can pass for a key holder, so no client is told.
        meta.mark_as_private("key_lock_secret");
        return Lock{meta.get_string("key_lock_secret"), description, owner};
    };
}

}  // namespace tessalune::default_
