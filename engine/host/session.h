// One peer, from its first packet to its last: the login, the limits on what it may send and be sent, and
// in between its player's stay. Whatever the peer does wrong ends this session and no other.
#pragma once

#include <functional>
#include <memory>

#include "engine/host/encoded_blocks.h"
#include "engine/host/stay.h"
#include "engine/protocol/identity.h"
#include "engine/protocol/pipe.h"

namespace tessalune {

/// What a server sends each player at most: the setting "max_kilobytes_per_second", in bytes a second.
double bytes_out_per_second(const Settings& settings);

class Session {
public:
    /// Makes room for a peer who has proved their key, or throws Error with the reason for refusing them.
    using Admission = std::function<void(const message::Hello&, Pipe::Reach)>;

    /// `definitions` is the message `definitions_of` the server's content, encoded once for every peer.
    Session(Server& server, std::unique_ptr<Pipe> pipe, const Identity& identity,
            const std::string& definitions, Admission admit);

    /// Null before the login is done, and once the session is over.
    const Stay* stay() const { return stay_.get(); }
    bool is_over() const { return !pipe_; }

    /// The logins that one step lets in.
    struct Logins {
        int left;
        /// Until the world is ready for new players, a login waits, a few seconds at most.
        bool world_is_ready = true;
    };
    /// Acts on what the peer has sent in the last so many real seconds. A login that finds no turn among
    /// `logins` waits for a later step, and what the peer sent after it waits behind it. Each login and each
    /// message is a lap of `laps`, by its kind.
    void listen(double seconds, Logins& logins, StepLaps& laps);
    /// Gathers the step's news, and returns how many bytes those were before compression. `blocks` and
    /// `objects` are shared by the sessions of one report. Its parts are laps of `laps`.
    std::size_t report(const BlockKeeper::Changes& changes, std::size_t land_budget, EncodedBlocks& blocks,
                       EncodedObjects& objects, StepLaps& laps);
    /// What `report` gathered, for `pack_packet`, and whether to compress it. Empty if there is nothing.
    std::pair<std::string, bool> take_report();
    /// Sends a packet that `pack_packet` made of the report.
    void send_report(std::string packet);
    /// The player leaves through the ordinary handlers, and the peer is told why.
    void end(std::string_view reason);

private:
    bool is_remote() const { return pipe_->reach() != Pipe::Reach::process; }
    void receive(const std::string& packet, Logins& logins, StepLaps& laps);
    /// Takes a turn of `logins` if there is one for this peer.
    bool takes_turn(Logins& logins) const;
    void greet(const message::Hello& hello);
    void log_in(const message::Proof& proof);
    /// Like `end`, with a line in the log.
    void drop(std::string_view reason);
    std::size_t affordable(std::size_t land_budget) const;
    void flush();

    Server& server_;
    std::unique_ptr<Pipe> pipe_;
    const Identity& identity_;
    const std::string& definitions_;
    Admission admit_;
    std::optional<message::Hello> hello_;
    std::optional<message::Proof> waiting_proof_;
    message::Challenge challenge_;
    std::unique_ptr<Stay> stay_;
    Outbox outbox_;
    Allowance messages_in_, bytes_in_, bytes_out_;
    double age_ = 0;
    std::uint64_t received_count_ = 0;
    bool owes_receipt_ = false;
};

}  // namespace tessalune
