// The animals, one file each.
#pragma once

namespace tessalune::ferrowen {

class Ferrowen;

void register_chicken(Ferrowen& package);
void register_cow(Ferrowen& package);
void register_pig(Ferrowen& package);
void register_sheep(Ferrowen& package);
void register_turkey(Ferrowen& package);

/// In the order of `Ferrowen::animals`.
inline void register_farm_animals(Ferrowen& package) {
    register_chicken(package);
    register_cow(package);
    register_pig(package);
    register_sheep(package);
    register_turkey(package);
}

}  // namespace tessalune::ferrowen
