/*
 * Chooses which players are sent a sound or a particle effect and passes it to their links. Both
 * kinds draw ids from one counter; 0 means that nothing was started. Nobody's choice is
 * remembered, so stopping, fading and deleting go to all players.
 */
#include "engine/server/effects.h"

#include "engine/objects/objects.h"
#include "engine/objects/player_link.h"
#include "engine/objects/players.h"

namespace tessalune {
namespace {

constexpr double particle_view_distance = 64;  // nodes

bool is_addressed(const Player& player, const std::string& to_player) {
    return to_player.empty() || to_player == player.player_name();
}

}  // namespace

EffectId Effects::play_sound(const SoundSpec& sound, const SoundParams& params) {
    const ObjectRef object = objects_.find(params.object);
    // Object 0 means no object. Any other that cannot be found cancels the sound.
    if (sound.name.empty() || (params.object != 0 && !object)) {
        return 0;
    }
    SoundParams placed = params;
    if (object) {
        // The object's position replaces a given one. With neither, distance does not count and
        // the sound is heard everywhere.
        placed.pos = object->position();
    }
    ++last_id_;
    for (Player* player : players_.all()) {
        // A player who is too far from a loop may yet walk up to it.
        const bool is_near = !placed.pos || params.loop ||
                             distance(player->position(), *placed.pos) <= params.max_hear_distance;
        if (is_near && is_addressed(*player, params.to_player) &&
            player->player_name() != params.exclude_player) {
            player->link().play_sound(last_id_, sound, placed);
        }
    }
    // The id is returned even if nobody was near enough.
    return last_id_;
}

void Effects::stop_sound(EffectId id) {
    for (Player* player : players_.all()) {
        player->link().stop_sound(id);
    }
}

void Effects::fade_sound(EffectId id, double rate, double gain) {
    for (Player* player : players_.all()) {
        // The sign of the rate is dropped; the direction follows from the target gain.
        player->link().fade_sound(id, std::abs(rate), gain);
    }
}

EffectId Effects::add_particles(const Particles& particles) {
    const ObjectRef object = objects_.find(particles.attached);
    if (particles.amount <= 0 || (particles.attached != 0 && !object)) {
        return 0;
    }
    // The middle of the spawn box, which is relative to the object if there is one.
    const Vec3 center =
        lerp(particles.pos.min, particles.pos.max, 0.5) + (object ? object->position() : Vec3{});
    // Half the box's diagonal is added, so that a large box is not judged by its middle alone:
    // from (0,0,0) to (6,0,8) the diagonal is 10 and the range 69.
    const double range = particle_view_distance + distance(particles.pos.min, particles.pos.max) / 2;
    ++last_id_;
    for (Player* player : players_.all()) {
        if (is_addressed(*player, particles.to_player) &&
            (particles.endless || distance(player->position(), center) <= range)) {
            player->link().add_particles(last_id_, particles);
        }
    }
    return last_id_;
}

void Effects::delete_particles(EffectId id) {
    for (Player* player : players_.all()) {
        player->link().delete_particles(id);
    }
}

}  // namespace tessalune
