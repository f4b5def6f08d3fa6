// Three skeletons of the mob framework: one fights with a sword, two shoot a bow. They come out in the
// dark on any earth or stone and crumble in light.
#pragma once

#include "mods/mobs/mobs.h"

namespace tessalune::mobs_skeletons {

class MobsSkeletons : public Package {
public:
    static constexpr std::string_view version = "0.2.0";

    explicit MobsSkeletons(const Services& services);

    /// The health that light takes from the skeleton each second: all it has, within five minutes of
    /// game time.
    double fn_DamagePerSecond(const mobs::MobClass& mob) const;

private:
    void register_arrow();
    void register_skeletons();
    void register_spawning();

    mobs::Mobs& mobs_;
};

}  // namespace tessalune::mobs_skeletons
