// A player's stay in the world, from joining to leaving: what their client says goes to PlayerInput, and what
// happens to them and around them comes back as messages.
#pragma once

#include <vector>

#include "engine/host/land_feed.h"
#include "engine/host/object_feed.h"
#include "engine/host/player_feed.h"
#include "engine/host/referee.h"
#include "engine/objects/player_link.h"
#include "engine/server/server.h"

namespace tessalune {

/// How far a player may see, in nodes: the setting "max_view_range".
int max_view_range(const Server& server);

class Stay final : PlayerLink {
public:
    /// Joins. Throws Error if the server will not have the player.
    Stay(Server& server, const std::string& name, ClientInfo client);
    Stay(const Stay&) = delete;

    Player& player() const { return *player_; }
    const LandFeed& land() const { return land_; }
    /// Why the game wants the player gone, if it does.
    const std::optional<std::string>& kick_reason() const { return kick_reason_; }

    void pass(double seconds);
    /// Throws BadData for a message that has no place here.
    void handle(const ClientMessage& message);
    /// Everything that has happened since the last time. `land_budget` is in bytes.
    /// Its parts are laps of `laps`.
    void report(const BlockKeeper::Changes& changes, std::size_t land_budget, EncodedBlocks& blocks,
                EncodedObjects& objects, Outbox& outbox, StepLaps& laps);

private:
    void chat(std::string_view line) override;
    void play_sound(EffectId id, const SoundSpec& sound, const SoundParams& params) override;
    void fade_sound(EffectId id, double rate, double gain) override;
    void stop_sound(EffectId id) override;
    void add_particles(EffectId id, const Particles& particles) override;
    void delete_particles(EffectId id) override;
    void placed() override;
    void turned() override { was_turned_ = true; }
    void pushed(Vec3 velocity) override;
    void kicked(std::string_view reason) override { kick_reason_ = reason; }

    void report_body(Outbox& outbox);
    void report_time(Outbox& outbox);

    // In stay_input.cpp.
    void act(const message::Hello&);
    void act(const message::Proof&);
    void act(const message::SetViewRange& view);
    void act(const message::Move& move);
    void act(const message::Arrived&);
    void act(const message::SelectSlot& selection);
    void act(const message::LeftClick& click);
    void act(const message::RightClick& click);
    void act(const message::Dig& dig);
    void act(const message::MoveItems& move);
    void act(const message::DropItems& drop);
    void act(const message::SubmitForm& form);
    void act(const message::Respawn&);
    void act(const message::Chat& said);
    PointedThing pointed_at(const message::Aim& aim) const;

    Server& server_;
    Player* player_ = nullptr;
    Referee referee_;
    Allowance chat_lines_;
    LandFeed land_;
    ObjectFeed objects_;
    PlayerFeed state_;
    /// Chat, sounds and particles, held back until the objects that they name have been described.
    std::vector<ServerMessage> moments_;
    std::optional<std::string> kick_reason_;

    bool was_placed_ = true, was_turned_ = true;
    Vec3 push_;
    /// How many Placed the client has not answered yet. Until it has, its moves start from the wrong place.
    int arrivals_awaited_ = 0;

    /// The time of day that the client was last told, and at which step.
    std::optional<double> told_time_;
    std::int64_t told_time_step_ = 0;
};

}  // namespace tessalune
