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
    const NodeMeta& meta = world.meta(pos);
    const std::string owner = meta.get_string("owner");
    if (actor.has_privilege("protection_bypass") || owner.empty() || owner == actor.player_name()) {
        return true;
    }
    const ItemStack key = actor.wielded_item();
    if (content.group(key.name(), "key") != 1) {
        return false;
    }
    const std::string secret = secret_of(key);
    return !secret.empty() && secret == meta.get_string("key_lock_secret");
}

}  // namespace tessalune::default_
