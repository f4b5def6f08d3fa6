// Poses for flying, swimming, crouching and climbing, on a player model that fits whichever appearance
// packages are installed: the plain body of player_api, an outside armour package (with or without capes) or
// an outside skin database.
#pragma once

#include "engine/server/package.h"
#include "mods/common/armour.h"
#include "mods/player_api/player_api.h"

namespace tessalune::haubrel_flyswim {

/// The outside skin database. That it is installed is all that matters here: it dresses the model itself.
class SkinDatabase {
protected:
    ~SkinDatabase() = default;
};

struct ModelChoice {
    std::string model;
    std::vector<std::string> textures;

    bool operator==(const ModelChoice&) const = default;
};

/// What a space test looks for: water to swim in, or air to fly in.
enum class Space { swim, fly };

class HaubrelFlyswim : public Package {
public:
    explicit HaubrelFlyswim(const Services& services);

    bool is_haubrel = false;
    bool add_capes = false;
    bool is_skinsdb = false;

    ModelChoice get_player_model() const;
    /// Whether any of the four movement keys is held.
    static bool get_wasd_state(const Controls& keys);
    /// Whether the node `depth` below the feet is of that space: 1 is the node at the feet itself.
    bool node_fsable(Vec3 pos, int depth, Space space) const;
    /// Whether `count` nodes from the feet down are all of that space.
    bool node_down_fsable(Vec3 pos, int count, Space space) const;
    /// 1 if a slab lies one node up and one step ahead of where the player faces, else 0.
    int crouch_wa(const Player& player, Vec3 pos) const;

    /// The name of the animation that suits what the player does now.
    std::string choose_pose(const Player& player) const;

    player_api::PlayerApi& player_api;

private:
    void register_models();
    void register_cape(Armour& armour);
    void dress(Player& player);
    void animate(Player& player);
    bool is_space(Node node, Space space) const;
    bool has_slab_overhead(const Player& player) const;

    Armour* armour_ = nullptr;
};

}  // namespace tessalune::haubrel_flyswim
