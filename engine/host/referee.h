// Judges what takes a history to judge: whether a player can have come so far, or dug so fast.
// Messages come late and in bunches, so time that was not used may be spent later, up to a limit.
#pragma once

#include <optional>

#include "engine/host/allowance.h"
#include "engine/objects/player.h"

namespace tessalune {

class Referee {
public:
    Referee();

    /// Real seconds, which are what the client goes by.
    void pass(const Player& player, double seconds);
    void note_push(Vec3 velocity);
    bool allows_move(Vec3 from, Vec3 to);

    void start_dig(Pos pos);
    bool allows_dig(Pos pos, double seconds_needed);

private:
    /// Nodes. Falling is not limited.
    Allowance sideways_, upwards_;
    /// What is left of the speed that the server has given the player.
    double push_speed_ = 0;
    std::optional<Pos> dig_pos_;
    double dig_seconds_;
};

}  // namespace tessalune
