// Lasting sparks and hazes: permanent flames throw sparks, black tulips breathe a dark haze, and torches on
// the floor spit small sparks. Each node starts a spawner of one second once a second while it is active.
#pragma once

#include "engine/server/package.h"

namespace tessalune::particle_test {

/// What one node gives off each second, around its centre.
struct Effect {
    std::string node;
    Particles particles;
};

std::vector<Effect> effects_table();

class ParticleTest : public Package {
public:
    explicit ParticleTest(const Services& services);
};

}  // namespace tessalune::particle_test
