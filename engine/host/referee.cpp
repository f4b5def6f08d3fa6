#include "engine/host/referee.h"

namespace tessalune {
namespace {

constexpr double longest_move_lag = 3;  // seconds
constexpr double longest_dig_lag = 1;   // seconds
/// Clocks differ, and so do the client's frames from the server's steps.
constexpr double speed_tolerance = 1.25;
constexpr double dig_tolerance = 1.1;
/// A push counts for less by a factor of e every so many seconds.
constexpr double push_fade_seconds = 3;

}  // namespace

Referee::Referee()
    : sideways_(sprint_speed, longest_move_lag),
      upwards_(jump_speed, longest_move_lag),
      dig_seconds_(longest_dig_lag) {}

void Referee::pass(const Player& player, double seconds) {
    const PhysicsOverride& factors = *player.physics_override;
    const double own_speed = player.has_privilege("fly") ? fly_speed : sprint_speed;
    // Never less than usual: the client hears late of being slowed, and may be gliding still.
    const double top_speed = own_speed * std::max(factors.speed, 1.0);
    sideways_.set_rate(top_speed * speed_tolerance + push_speed_);
    upwards_.set_rate(std::max(top_speed, jump_speed * factors.jump) * speed_tolerance + push_speed_);
    sideways_.pass(seconds);
    upwards_.pass(seconds);
    push_speed_ *= std::exp(-seconds / push_fade_seconds);
    dig_seconds_ += seconds;
}

void Referee::note_push(Vec3 velocity) {
    push_speed_ += velocity.length();
}

bool Referee::allows_move(Vec3 from, Vec3 to) {
    const Vec3 way = to - from;
    return sideways_.spend(way.with_y(0).length()) && upwards_.spend(std::max(way.y, 0.0));
}

void Referee::start_dig(Pos pos) {
    dig_pos_ = pos;
    dig_seconds_ = std::min(dig_seconds_, longest_dig_lag);
}

bool Referee::allows_dig(Pos pos, double seconds_needed) {
    const double cost = seconds_needed / dig_tolerance;
    if (std::exchange(dig_pos_, std::nullopt) != pos || cost > dig_seconds_) {
        return false;
    }
    dig_seconds_ -= cost;
    return true;
}

}  // namespace tessalune
