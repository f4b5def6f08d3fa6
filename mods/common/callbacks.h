// What explosions, fire, the rotation tool, keys and loot ask of a node. Any package can answer by filling a
// slot, without depending on the package that asks:
//
//     .slots = {OnIgnite([this](Pos pos, Actor&) { light_fuse(pos); })}
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/node_def.h"

namespace tessalune {

/// `on_blast`. The explosion leaves the node standing, to do with itself as it sees fit. Returns the drops.
using OnBlast = Callback<struct OnBlastTag, std::vector<ItemStack>(Pos pos, double intensity)>;

/// For a node that no explosion harms.
inline OnBlast withstand_blasts() {
    return [](Pos, double) { return std::vector<ItemStack>{}; };
}

/// `on_ignite`. Flint and steel was used on the node, in place of lighting a flame beside it.
using OnIgnite = Callback<struct OnIgniteTag, void(Pos pos, Actor& igniter)>;

/// `on_burn`. Fire has reached the node, in place of consuming it.
using OnBurn = Callback<struct OnBurnTag, void(Pos pos)>;

enum class RotateMode { face = 1, axis = 2 };

enum class Rotation {
    /// The tool is to store the new param2.
    proceed,
    refused,
    /// The node has seen to it.
    done,
};

/// `on_rotate`.
using OnRotate =
    Callback<struct OnRotateTag, Rotation(Pos pos, Node node, Actor& user, RotateMode mode, int new_param2)>;

/// For a node that never turns.
inline OnRotate refuse_rotation() {
    return [](Pos, Node, Actor&, RotateMode, int) { return Rotation::refused; };
}

/// `on_key_use`.
using OnKeyUse = Callback<struct OnKeyUseTag, void(Pos pos, Actor& user)>;

struct Lock {
    /// What keys to the node carry.
    std::string secret;
    /// "a locked chest".
    std::string description;
    std::string owner;
};

/// `on_skeleton_key_use`. Returns nothing to refuse.
using OnSkeletonKeyUse = Callback<struct OnSkeletonKeyUseTag,
                                  std::optional<Lock>(Pos pos, Actor& user, const std::string& new_secret)>;

/// Code other than the inventory's own moves (a chest filled with loot, say) has changed what the node's
/// inventory holds: the node brings what it shows of it, its form and its label, up to date.
using OnContentsChanged = Callback<struct OnContentsChangedTag, void(Pos pos)>;

/// What an outside signal-wiring package, where one is installed, reads off a node to pass signals to it.
struct SignalReceiver {
    std::function<void(Pos pos)> on_switch_on;
};

/// An entity that has its own answer to explosions.
class BlastAware {
public:
    struct Response {
        bool takes_damage = true;
        bool is_pushed = true;
        std::vector<ItemStack> drops;
    };

    virtual Response on_blast(double damage) = 0;

protected:
    ~BlastAware() = default;
};

/// `_transparency`: the share of direct sunlight, from 0 to 1, that passes the node, where its drawing would
/// say otherwise. Read by the baked sun shadows.
struct Transparency {
    double share = 1;
};

}  // namespace tessalune
