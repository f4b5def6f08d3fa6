// A server and the peers who play on it. It has no thread, no socket and no clock: whoever holds it brings
// it pipes and says when a step is due. SinglePlayer and DedicatedServer are the two who do.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "engine/host/accounts.h"
#include "engine/host/packer.h"
#include "engine/host/session.h"

namespace tessalune {

class Host {
public:
    /// Opens the world. Throws Error with a text for a person.
    explicit Host(const ServerOptions& options);

    Server& server() { return server_; }
    void admit(std::unique_ptr<Pipe> pipe);
    /// Null unless that player is in the game.
    const Stay* find_stay(std::string_view name) const;

    /// Listens to every peer, takes a step and tells them of it. `seconds` have really passed since the last.
    void step(double seconds);
    /// The same, but the world stands still. Land is still made and sent.
    void step_paused(double seconds);

    /// Runs a command, with or without its slash, as the console, which holds every privilege.
    /// Returns the replies.
    std::vector<std::string> run_command(std::string_view line);

    /// What the reports have encoded of the land, for the benchmarks.
    const EncodedBlocks& encoded_blocks() const { return encoded_blocks_; }
    /// What the reports have encoded of the objects, for the benchmarks.
    const EncodedObjects& encoded_objects() const { return encoded_objects_; }
    /// The parts of the last `step`; those of the server's own step are in `server().laps`.
    StepLaps laps;

    /// Saves, and sends everyone away with that reason. Throws Error if the world cannot be saved.
    void shut_down(std::string_view reason);

private:
    void make_room_for(const message::Hello& hello, Pipe::Reach from);
    void register_key_command();
    void listen(double seconds);
    void report(const BlockKeeper::Changes& changes);

    Server server_;
    Identity identity_;
    /// The content is frozen once the server has started, and every peer is sent the same.
    std::string definitions_;
    Accounts accounts_;
    std::list<Session> sessions_;
    Packer packer_;
    EncodedBlocks encoded_blocks_;
    EncodedObjects encoded_objects_;
};

}  // namespace tessalune
