// The people of the villages: the villager entity "tarrowfold_npc:npc" of the mob framework, whose life is
// keldrin's, the first names they are given, the looks of their children, and their spawn egg. It needs the
// village generator: the plot markers of its houses spawn these villagers.
#pragma once

#include "engine/server/package.h"

namespace tessalune::tarrowfold_npc {

class TarrowfoldNpc : public Package {
public:
    static constexpr std::string_view villager = "tarrowfold_npc:npc";
    /// "NPC Spawner", which spawns one villager by hand.
    static constexpr std::string_view spawn_egg = "tarrowfold_npc:npc_spawn_egg";

    explicit TarrowfoldNpc(const Services& services);

private:
    void register_names();
    void register_looks();
    void register_entity();
};

}  // namespace tessalune::tarrowfold_npc
