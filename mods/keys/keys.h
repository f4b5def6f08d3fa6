// Keys. Used on a lock by its owner, a skeleton key becomes a key that opens that lock for whoever wields it.
// A node takes part through the slots `OnSkeletonKeyUse` and `OnKeyUse`.
#pragma once

#include "engine/server/package.h"

namespace tessalune::keys {

class Keys : public Package {
public:
    explicit Keys(const Services& services);

private:
    void cut_key(ItemStack& blanks, Actor& user, const PointedThing& pointed);
    void turn_key(ItemStack& key, Actor& user, const PointedThing& pointed);
    std::string draw_secret();
};

}  // namespace tessalune::keys
