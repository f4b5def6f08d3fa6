// Fireflies: glowing nodes that show in the dark and hide, as an invisible node, in bright light; the bug
// net that catches them and butterflies alike; and a firefly in a bottle, a lamp that can be let go again.
#pragma once

#include "engine/server/package.h"

namespace tessalune::fireflies {

/// The brightest light in which fireflies come out.
constexpr int most_light = 11;
constexpr double light_check_seconds = 30;
constexpr int bug_net_uses = 256;

class Fireflies : public Package {
public:
    explicit Fireflies(const Services& services);

private:
    void register_fireflies();
    void register_bug_net();
    void register_bottle();
    void register_decorations();
    bool check_light(Pos pos);
    void catch_with_net(ItemStack& net, Actor& user, const PointedThing& pointed);
    void release(Pos bottle, Actor& clicker);
};

}  // namespace tessalune::fireflies
