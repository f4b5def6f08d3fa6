// A villager as it acts on nodes: a player named by its `npc_id`, which holds no privilege, no key and
// nothing in hand. A door whose owner is nobody or that id swings for it; a door of anyone else stays shut.
// No player's name holds a colon, so no player shares it.
#pragma once

#include "engine/content/actor.h"
#include "mods/keldrin/villager_record.h"

namespace tessalune::keldrin {

class VillagerActor : public Actor {
public:
    explicit VillagerActor(const VillagerRecord& villager) : villager_(villager) {}

    bool is_player() const override { return true; }
    std::string fake_player_kind() const override { return "keldrin:villager"; }
    const std::string& player_name() const override { return villager_.npc_id; }
    Vec3 position() const override { return villager_.body ? villager_.body->position() : Vec3{}; }
    Vec3 look_dir() const override { return yaw_to_dir(villager_.body ? villager_.body->yaw() : 0); }

private:
    const VillagerRecord& villager_;
};

}  // namespace tessalune::keldrin
