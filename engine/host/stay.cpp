/*
 * Collects what happens to a player between two reports and turns it into messages. The PlayerLink
 * methods set flags, add up pushes or queue moments, and report empties these and runs the feeds.
 * Moments go out last, after the objects that they may name.
 */
#include "engine/host/stay.h"

#include "engine/server/view_range.h"

namespace tessalune {
namespace {

constexpr double chat_lines_per_second = 1;
constexpr double chat_burst_seconds = 10;
constexpr double seconds_per_day = 24 * 60 * 60;
/// The client runs its own clock between reports.
constexpr int steps_between_time_reports = 5 * steps_per_second;
constexpr double time_tolerance = 1e-4;  // days

}  // namespace

int max_view_range(const Server& server) {
    return max_view_range(server.settings, server.info);
}

Stay::Stay(Server& server, const std::string& name, ClientInfo client)
    : server_(server),
      chat_lines_(chat_lines_per_second, chat_burst_seconds),
      land_(server.world, max_view_range(server)) {
    // Joining waits for the body, when all members exist, because it hands out this object as the
    // player's link.
    player_ = &server.join(name, *this, std::move(client));
}

void Stay::pass(double seconds) {
    referee_.pass(*player_, seconds);
    chat_lines_.pass(seconds);
}

void Stay::report(const BlockKeeper::Changes& changes, std::size_t land_budget, EncodedBlocks& blocks,
                  EncodedObjects& objects, Outbox& outbox, StepLaps& laps) {
    report_body(outbox);
    report_time(outbox);
    objects_.feed(server_.objects, *player_, land_.range(), objects, outbox);
    laps.lap("objects sent");
    state_.feed(*player_, server_.input, outbox);
    laps.lap("player state sent");
    land_.notice(changes);
    laps.lap("land changes noticed");
    land_.feed(player_->position(), land_budget, blocks, outbox, laps);
    for (const ServerMessage& moment : std::exchange(moments_, {})) {
        outbox.add(moment);
    }
}

void Stay::report_body(Outbox& outbox) {
    // Set from the start, so the first report tells the client where it stands. Several placements
    // between two reports make one Placed, and one answer to wait for.
    if (std::exchange(was_placed_, false)) {
        ++arrivals_awaited_;
        outbox.add(message::Placed{player_->position()});
    }
    if (std::exchange(was_turned_, false)) {
        outbox.add(message::Turned{player_->yaw(), player_->look_pitch()});
    }
    if (push_ != Vec3{}) {
        outbox.add(message::Pushed{std::exchange(push_, {})});
    }
}

void Stay::report_time(Outbox& outbox) {
    const double time = server_.clock.time_of_day();
    // A time_speed of 72 is 72 / 86400 days a second, or a day in 20 minutes. A negative one
    // counts as 0.
    const double speed = std::max(0.0, server_.settings.number("time_speed", 0)) / seconds_per_day;
    const std::int64_t steps = server_.clock.steps() - told_time_step_;
    // Where the client's clock should be by now. If it was told 0.5 at a time_speed of 72, that is
    // about 0.50167 after 2 seconds; a world clock set to 0.6 is beyond the tolerance and is
    // reported at once.
    const double expected = told_time_.value_or(0) + speed * static_cast<double>(steps) * step_seconds;
    if (!told_time_ || steps >= steps_between_time_reports || std::abs(time - expected) > time_tolerance) {
        told_time_ = time;
        told_time_step_ = server_.clock.steps();
        outbox.add(message::TimeOfDay{time, speed});
    }
}

void Stay::chat(std::string_view line) {
    moments_.emplace_back(message::Chat{std::string(line)});
}

void Stay::play_sound(EffectId id, const SoundSpec& sound, const SoundParams& params) {
    if (params.object != 0) {
        objects_.hurry(params.object);
    }
    moments_.emplace_back(message::PlaySound{id, sound, params});
}

void Stay::fade_sound(EffectId id, double rate, double gain) {
    moments_.emplace_back(message::FadeSound{id, rate, gain});
}

void Stay::stop_sound(EffectId id) {
    moments_.emplace_back(message::StopSound{id});
}

void Stay::add_particles(EffectId id, const Particles& particles) {
    if (particles.attached != 0) {
        objects_.hurry(particles.attached);
    }
    moments_.emplace_back(message::AddParticles{id, particles});
}

void Stay::delete_particles(EffectId id) {
    moments_.emplace_back(message::DeleteParticles{id});
}

void Stay::placed() {
    was_placed_ = true;
    // The report puts Placed ahead of Pushed, so a push from before the placement would otherwise
    // act at the new place.
    push_ = {};
}

void Stay::pushed(Vec3 velocity) {
    push_ += velocity;
    // Lengths add up where vectors may cancel: pushes of 5 and -5 along one axis leave push_ at
    // zero but count as 10 for the referee.
    referee_.note_push(velocity);
}

}  // namespace tessalune
