// The sound of moving water and of lava near each player, every 3.5 s: one sound for each, from the middle
// of the nodes that make it, and the louder the more of them there are.
#pragma once

#include <vector>

#include "engine/server/package.h"

namespace tessalune::env_sounds {

/// One sound that an update plays.
struct Ambience {
    std::string sound;
    Vec3 pos;
    double gain = 0;
};

class EnvSounds : public Package {
public:
    static constexpr double interval = 3.5;
    static constexpr int radius = 8;

    explicit EnvSounds(const Services& services);

    /// What the player hears from where they stand.
    std::vector<Ambience> sounds_for(const Player& player) const;
    void update_sound(const Player& player);

private:
    struct Source {
        std::string sound;
        double base_gain;
        /// The gain that each trigger node adds.
        std::vector<std::pair<std::string, double>> triggers;
        double largest_gain;
    };

    void cyclic_update();

    std::vector<Source> sources_;
    std::vector<std::string> all_triggers_;
};

}  // namespace tessalune::env_sounds
