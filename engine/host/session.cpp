/*
 * Takes one peer from greeting to goodbye. In a step, listen refills the limits and acts on what
 * came in, and report gathers the news in outbox_; the caller fetches it with take_report, has it
 * packed and hands it to send_report. Before the login a Hello is answered with a signed challenge
 * and a Proof creates stay_, which handles the messages after that. A null pipe_ marks the end, so
 * is_over must be checked before the pipe is used.
 */
#include "engine/host/session.h"

#include "engine/protocol/definitions.h"

namespace tessalune {
namespace {

constexpr double login_seconds = 15;
/// How long a login waits for the world to be ready for new players, before it goes in all the same.
constexpr double longest_wait_for_the_world = 3;

// What a peer may send. The burst covers a connection that stalls for as long as it can without ending.
constexpr double messages_per_second = 150;
constexpr double bytes_per_second = 64 << 10;
// Eight seconds at these rates come to 1200 messages or 512 KiB.
constexpr double burst_seconds = 8;

constexpr double default_kilobytes_out_per_second = 1024;
constexpr double out_burst_seconds = 0.25;
/// Land waits while the peer has this much still to take in, so that it never delays what is urgent.
constexpr std::size_t remote_land_backlog = 96 << 10;
constexpr std::size_t local_land_backlog = 8 << 20;
/// A peer that is this far behind has stopped reading.
constexpr std::size_t max_backlog = 8 << 20;
/// Of one step, before compression.
constexpr std::size_t remote_land_bytes = 512 << 10;

// One to eight letters or underscores pass, such as "pt_BR". "zh-CN" has a hyphen and gives the
// default language, as an empty string does.
std::string checked_language(const std::string& language) {
    const bool is_code = !language.empty() && language.size() <= 8 &&
                         language.find_first_not_of(
                             "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_") == std::string::npos;
    return is_code ? language : ClientInfo{}.language;
}

/// The part of a step that a message from a playing peer is counted in.
std::string_view heard(const ClientMessage& message) {
    return std::visit(
        []<typename Said>(const Said&) -> std::string_view {
            if constexpr (std::is_same_v<Said, message::Move>) {
                return "moves heard";
            } else if constexpr (std::is_same_v<Said, message::Dig>) {
                return "digs heard";
            } else if constexpr (std::is_same_v<Said, message::LeftClick> ||
                                 std::is_same_v<Said, message::RightClick>) {
                return "clicks heard";
            } else if constexpr (std::is_same_v<Said, message::Chat>) {
                return "chat heard";
            } else {
                return "other messages heard";
            }
        },
        message);
}

}  // namespace

double bytes_out_per_second(const Settings& settings) {
    // A setting of 0 or less still gives 16 KiB a second.
    return 1024 *
           std::max(settings.number("max_kilobytes_per_second", default_kilobytes_out_per_second), 16.0);
}

Session::Session(Server& server, std::unique_ptr<Pipe> pipe, const Identity& identity,
                 const std::string& definitions, Admission admit)
    : server_(server),
      pipe_(std::move(pipe)),
      identity_(identity),
      definitions_(definitions),
      admit_(std::move(admit)),
      messages_in_(messages_per_second, burst_seconds),
      bytes_in_(bytes_per_second, burst_seconds),
      bytes_out_(bytes_out_per_second(server.settings), out_burst_seconds) {}

void Session::listen(double seconds, Logins& logins, StepLaps& laps) {
    if (is_over()) {
        return;
    }
    age_ += seconds;
    for (Allowance* allowance : {&messages_in_, &bytes_in_, &bytes_out_}) {
        allowance->pass(seconds);
    }
    if (stay_) {
        stay_->pass(seconds);
    }

    // Asked before reading, so that the loop still gets to packets that came in ahead of a close.
    // A close during the loop is noticed in the next step.
    const bool was_open = pipe_->is_open();
    try {
        if (waiting_proof_ && takes_turn(logins)) {
            log_in(*std::exchange(waiting_proof_, std::nullopt));
            laps.lap("logins");
        }
        // The call to receive stands last in the condition, so no packet is taken out of the pipe
        // and lost while a login waits or after a kick.
        for (std::optional<std::string> packet;
             !waiting_proof_ && !(stay_ && stay_->kick_reason()) && (packet = pipe_->receive());) {
            receive(*packet, logins, laps);
        }
    } catch (const BadData& fault) {
        return drop(fmt::format("The server cannot accept what was sent: {}.", fault.what()));
    } catch (const std::exception& refusal) {
        return drop(refusal.what());
    }
    if (!was_open) {
        end("");
    } else if (!stay_ && is_remote() && age_ > login_seconds) {
        drop("The login took too long.");
    }
}

void Session::receive(const std::string& packet, Logins& logins, StepLaps& laps) {
    // A peer in the same process is not limited: is_remote is tested before anything is spent.
    if (is_remote() && !(messages_in_.spend(1) && bytes_in_.spend(static_cast<double>(packet.size())))) {
        throw BadData("too much in too short a time");
    }
    const ClientMessage message = read_client_packet(packet);
    // Counts from the Hello on, moves included, though a move alone earns no receipt. Hello,
    // Proof, Move and then Dig lead to Handled{4}.
    ++received_count_;
    if (stay_) {
        owes_receipt_ |= !std::holds_alternative<message::Move>(message);
        stay_->handle(message);
        laps.lap(heard(message));
    } else if (const auto* hello = std::get_if<message::Hello>(&message); hello && !hello_) {
        greet(*hello);
    } else if (const auto* proof = std::get_if<message::Proof>(&message);
               proof && hello_ && !waiting_proof_) {
        if (takes_turn(logins)) {
            log_in(*proof);
            laps.lap("logins");
        } else {
            waiting_proof_ = *proof;
        }
    } else {
        throw BadData("a message before the login");
    }
}

bool Session::takes_turn(Logins& logins) const {
    // The wait is measured from the start of the session: at an age of 3 seconds a login goes in
    // even if the world is not ready, but still only if a turn is left.
    if (logins.left == 0 || !(logins.world_is_ready || age_ >= longest_wait_for_the_world)) {
        return false;
    }
    --logins.left;
    return true;
}

void Session::greet(const message::Hello& hello) {
    if (hello.version != protocol_version) {
        throw Error(
            "This server speaks version {} of the protocol and your game version {}. {} needs updating.",
            protocol_version, hello.version, hello.version < protocol_version ? "Your game" : "The server");
    }
    // Kept for log_in, which checks the proof against this same Hello and challenge.
    hello_ = hello;
    challenge_ = {.key = identity_.key(), .nonce = fresh_nonce()};
    challenge_.signature = identity_.sign(Signer::server, hello, challenge_);
    outbox_.add(challenge_);
}

void Session::log_in(const message::Proof& proof) {
    if (!is_signed_by(Signer::client, proof.signature, *hello_, challenge_)) {
        throw Error("The proof of your key is wrong.");
    }
    // Room is made only once the key is proved, and before the Stay, which joins at once. If
    // either throws, stay_ is still null and end has no player to take out.
    admit_(*hello_, pipe_->reach());
    stay_ = std::make_unique<Stay>(server_, hello_->name, ClientInfo{checked_language(hello_->language)});
    outbox_.add_encoded(definitions_);
    outbox_.add(message::Welcome{stay_->player().id(), server_.players.damage_enabled()});
}

std::size_t Session::report(const BlockKeeper::Changes& changes, std::size_t land_budget,
                            EncodedBlocks& blocks, EncodedObjects& objects, StepLaps& laps) {
    if (stay_ && stay_->kick_reason()) {
        // The reason is copied because end destroys the stay that owns it before it writes the
        // Goodbye.
        end(std::string(*stay_->kick_reason()));
    } else if (!is_over() && is_remote() && pipe_->backlog() > max_backlog) {
        drop("The connection is too slow.");
    }
    if (is_over()) {
        return 0;
    }
    if (std::exchange(owes_receipt_, false)) {
        outbox_.add(message::Handled{received_count_});
    }
    if (stay_) {
        stay_->report(changes, affordable(land_budget), blocks, objects, outbox_, laps);
    }
    return outbox_.size();
}

std::pair<std::string, bool> Session::take_report() {
    if (is_over() || outbox_.size() == 0) {
        return {};
    }
    return {outbox_.take_messages(), is_remote()};
}

void Session::send_report(std::string packet) {
    // Charged after packing, so a packet counts by the size that is really sent. What is used up
    // here holds back land in affordable, not other news.
    bytes_out_.charge(static_cast<double>(packet.size()));
    pipe_->send(std::move(packet));
}

// With a budget of 2 MiB, a remote peer is allowed 512 KiB, or nothing once its backlog reaches 96
// KiB. A peer in the same process gets the whole budget or none, by its backlog alone.
std::size_t Session::affordable(std::size_t land_budget) const {
    if (!is_remote()) {
        return pipe_->backlog() < local_land_backlog ? land_budget : 0;
    }
    const bool has_room = bytes_out_.left() > 0 && pipe_->backlog() < remote_land_backlog;
    return has_room ? std::min(land_budget, remote_land_bytes) : 0;
}

void Session::flush() {
    if (outbox_.size() > 0) {
        send_report(outbox_.take_packet(is_remote()));
    }
}

void Session::drop(std::string_view reason) {
    // Logged first, since end lets go of the player and the pipe that this line names.
    server_.log.warning("{} at {} is dropped: {}", stay_ ? stay_->player().player_name() : "a caller",
                        pipe_->address(), reason);
    end(reason);
}

void Session::end(std::string_view reason) {
    if (is_over()) {
        return;
    }
    // After a shutdown the player has left already.
    if (stay_ && server_.players.find(hello_->name)) {
        server_.leave(stay_->player());
    }
    stay_.reset();
    // Shares the outbox with whatever the step had already gathered, so flush sends that news too.
    outbox_.add(message::Goodbye{std::string(reason)});
    flush();
    pipe_.reset();
}

}  // namespace tessalune
