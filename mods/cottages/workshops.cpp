// Workshops belong to whoever placed them, and that player may open them to everybody. One that came into
// the world otherwise (from a village's schematic) belongs to nobody, and everybody may use it.

#include "mods/cottages/cottages.h"

namespace tessalune::cottages {

bool Cottages::player_can_use(const NodeMeta* meta, const Actor& player) const {
    if (!meta || !player.is_player()) {
        return false;
    }
    const std::string owner = meta->get_string("owner");
    return owner.empty() || owner == player.player_name() || meta->get_string("public") == "public";
}

bool Cottages::switch_public(Pos pos, const Fields& fields, Actor& sender, std::string_view thing) {
    NodeMeta& meta = world.meta(pos);
    const std::string owner = meta.get_string("owner");
    if (!sender.is_player() || sender.player_name() != owner || !fields.has("public")) {
        return false;
    }
    if (meta.get_string("public") != "public") {
        meta.set_string("public", "public");
        meta.set_string("infotext", fill(S(fmt::format("Public {} (owned by %s)", thing)), owner));
        sender.send_chat(S(fmt::format("Your {} can now be used by other players as well.", thing)));
    } else {
        meta.set_string("public", "");
        meta.set_string("infotext", fill(S(fmt::format("Private {} (owned by %s)", thing)), owner));
        sender.send_chat(S(fmt::format("Your {} can only be used by yourself.", thing)));
    }
    return true;
}

}  // namespace tessalune::cottages
