/*
 * Sets up the framework with its walking methods, and keeps the mob definitions by name.
 */
#include "mods/pollimar/pollimar.h"

namespace tessalune::pollimar {

Pollimar::Pollimar(const Services& services) : Package(services) {
    register_walking_methods(*this);
}

const MobDef* Pollimar::find_mob(std::string_view name) const {
    const auto found = registered_mobs.find(name);
    return found == registered_mobs.end() ? nullptr : &found->second;
}

MobDef& Pollimar::store_mob(const std::string& name, MobDef def) {
    // A hit sound that the definition brings along is kept, as emplace does not overwrite.
    def.sounds.emplace("hit",
                       SoundEntry{.name = "pollimar_hit", .gain = 0.5, .distance = 16, .variations = 3});
    // Map entries stay in place, so references handed out earlier see a replacement.
    return registered_mobs[name] = std::move(def);
}

}  // namespace tessalune::pollimar
