// The tool that turns nodes where they stand: a left click about their axis, a right click onto the next
// axis. A node has its say through the slot `OnRotate`.
#pragma once

#include "engine/server/package.h"
#include "mods/common/callbacks.h"

namespace tessalune::screwdriver {

constexpr RotateMode ROTATE_FACE = RotateMode::face;
constexpr RotateMode ROTATE_AXIS = RotateMode::axis;

// Ready-made answers for `OnRotate`.
Rotation disallow(Pos pos, Node node, Actor& user, RotateMode mode, int new_param2);
/// Turns, but never tips over.
Rotation rotate_simple(Pos pos, Node node, Actor& user, RotateMode mode, int new_param2);

class Screwdriver : public Package {
public:
    static constexpr int default_uses = 200;

    explicit Screwdriver(const Services& services);

    /// Turns the pointed node, if it lets itself be turned, and wears the tool.
    void handler(ItemStack& stack, Actor& user, const PointedThing& pointed, RotateMode mode,
                 int uses = default_uses);

    /// A node's next param2, for each kind of param2 that turns it.
    std::map<Param2, std::function<int(Pos, Node, RotateMode)>> rotate;

private:
    int next_mounting(Pos pos, Node node, RotateMode mode) const;
};

}  // namespace tessalune::screwdriver
