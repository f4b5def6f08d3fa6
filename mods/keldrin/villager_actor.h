// A villager as it acts on nodes and objects: a player named by its `npc_id`, which holds no privilege and
// no key, and in its hand what its instructions put there. A door whose owner is nobody or that id swings for
// it; a door of anyone else stays shut. No player's name holds a colon, so no player shares it.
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
    ObjectRef ref() const override { return villager_.body ? villager_.body->object() : ObjectRef(); }
    ItemStack wielded_item() const override {
        return villager_.body ? villager_.body->wielded_item() : ItemStack();
    }
    void set_wielded_item(ItemStack stack) override {
        if (villager_.body)
            villager_.body->set_wielded_item(std::move(stack));
    }

private:
    const VillagerRecord& villager_;
};

}  // namespace tessalune::keldrin
