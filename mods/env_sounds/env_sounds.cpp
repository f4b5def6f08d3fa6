/*
 * Searches the nodes around a player's eyes for triggers, turns them into at most one sound for
 * each source, and plays these to that player alone. The constructor sets up the sources, then
 * starts a cycle that schedules its own next round; a joining player is served at once, without
 * shifting that cycle.
 */
#include "mods/env_sounds/env_sounds.h"

namespace tessalune::env_sounds {

EnvSounds::EnvSounds(const Services& services) : Package(services) {
    Source water{"env_sounds_water",
                 0.04,
                 {{"default:water_flowing", 0.004}, {"default:river_water_flowing", 0.004}},
                 0.4};
    // Has to come before `water` is copied into `sources_`, from which the list of triggers to
    // search for is then built.
    if (settings.flag("river_source_sounds", false)) {
        water.triggers.emplace_back("default:river_water_source", 0.004);
    }
    const Source lava{
        "env_sounds_lava", 0, {{"default:lava_source", 0.008}, {"default:lava_flowing", 0.002}}, 0.6};
    sources_ = {water, lava};
    for (const Source& source : sources_) {
        for (const auto& [node, gain] : source.triggers) {
            all_triggers_.push_back(node);
        }
    }
    schedule.after(0, [this] { cyclic_update(); });
    players.on_join.add([this](Player& player) { update_sound(player); });
}

void EnvSounds::cyclic_update() {
    for (const Player* player : players.all()) {
        update_sound(*player);
    }
    schedule.after(interval, [this] { cyclic_update(); });
}

std::vector<Ambience> EnvSounds::sounds_for(const Player& player) const {
    const Vec3 center = player.position().offset(0, player.properties->eye_height, 0);
    const Area cube{center.offset(-radius, -radius, -radius).rounded(),
                    center.offset(radius, radius, radius).rounded()};
    // One search covers the triggers of all sources; the loops below sort the finds by source.
    const std::vector<Pos> found = world.find_nodes_in_area(cube, all_triggers_);
    std::vector<Ambience> heard;
    if (found.empty()) {
        return heard;
    }
    for (const Source& source : sources_) {
        int count = 0;
        Vec3 sum;
        double gain = source.base_gain;
        for (const auto& [trigger, added] : source.triggers) {
            int of_trigger = 0;
            for (const Pos pos : found) {
                if (world.node(pos).is(trigger)) {
                    ++of_trigger;
                    sum += pos;
                }
            }
            count += of_trigger;
            gain += of_trigger * added;
        }
        // Without this check water would sound at its base gain of 0.04 with none around, and the
        // middle would be divided by zero. Two flowing nodes give 0.04 + 2 * 0.004 = 0.048.
        if (count > 0) {
            heard.push_back({source.sound, sum / count, std::min(gain, source.largest_gain)});
        }
    }
    return heard;
}

void EnvSounds::update_sound(const Player& player) {
    for (const Ambience& sound : sounds_for(player)) {
        effects.play_sound({sound.sound, sound.gain}, {.pos = sound.pos, .to_player = player.player_name()});
    }
}

}  // namespace tessalune::env_sounds
