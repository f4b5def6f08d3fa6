/*
 * Carries packets over ENet. A Socket owns an ENet host, and its `serve` hands each event, by way
 * of the peer's `data` pointer, to the NetworkPipe that holds the peer, which queues what came in
 * until `receive` takes it. A pipe that dials has a Socket to itself and drives it from `receive`;
 * the pipes of a Listener share one, and nothing comes in for them until `Listener::serve` runs.
 * Pipes share ownership of their Socket, so it closes when the last of them, and the Listener if
 * there is one, is gone.
 */
#include "engine/protocol/network.h"

#include <array>
#include <deque>

#include <enet/enet.h>

#include "engine/core/error.h"
#include "engine/core/text.h"
#include "engine/protocol/packets.h"

namespace tessalune {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr std::size_t max_callers = 256;
constexpr milliseconds answer_timeout{8'000};
constexpr milliseconds silence_timeout{30'000};
/// How long a socket that closes waits for its last words to be taken.
constexpr milliseconds linger{300};
/// Once the time is up, so many more events are taken; a flood cannot hold the thread.
constexpr int max_late_events = 4096;
/// More than a message may have, so that one that is too large reaches a session and is refused in words.
constexpr std::size_t max_caller_packet_bytes = 4 * max_client_packet_bytes;

ENetAddress resolve(const std::string& host, std::uint16_t port) {
    ENetAddress address{.port = port};
    if (host.empty() || enet_address_set_host(&address, host.c_str()) != 0) {
        throw Error("No host named \"{}\" can be found.", host);
    }
    return address;
}

// With the minimum and the maximum alike, ENet's count of retries has no say: a peer is given up
// once a reliable packet has gone unacknowledged for that long.
void set_timeout(ENetPeer& peer, milliseconds timeout) {
    enet_peer_timeout(&peer, 0, timeout.count(), timeout.count());
}

// While `peer_` is set, the peer's `data` points back to this object, so a pipe must not move in
// memory. The link is cut in `handle` when the connection ends, or else in the destructor.
class NetworkPipe final : public Pipe {
public:
    enum class Role { caller, answerer };

    NetworkPipe(std::shared_ptr<Socket> socket, ENetPeer& peer, Role role);
    ~NetworkPipe() override;

    void send(std::string packet) override;
    std::optional<std::string> receive() override;
    // True while a call is still unanswered. After it turns false, packets already in `received_`
    // can still be taken.
    bool is_open() const override { return peer_ != nullptr; }
    std::size_t backlog() const override { return peer_ ? unacknowledged_ : 0; }
    Reach reach() const override;
    std::string address() const override;

    void handle(const ENetEvent& event);

private:
    std::shared_ptr<Socket> socket_;
    ENetPeer* peer_;
    // A copy, since the peer's slot can pass to another caller while this pipe still answers
    // `address` and `reach`.
    ENetAddress address_;
    Role role_;
    std::size_t& unacknowledged_;
    /// What was sent before the call was answered.
    std::vector<std::string> early_;
    std::deque<std::string> received_;
};

}  // namespace

class Socket {
public:
    Socket(const ENetAddress* address, std::size_t peers, std::size_t max_packet_bytes)
        : unacknowledged_(peers) {
        host_ = enet_initialize() == 0 ? enet_host_create(address, peers, 1, 0, 0) : nullptr;
        if (!host_) {
            throw Error("{}", std::generic_category().message(errno));
        }
        host_->maximumPacketSize = max_packet_bytes;
        host_->maximumWaitingData = 2 * max_packet_bytes;
    }
    Socket(const Socket&) = delete;

    // Runs once no pipe is left, to give the disconnects that their destructors began time to
    // finish. It ends as soon as no peer is parting, or after about 300 ms, and hangs up on
    // whoever calls meanwhile.
    ~Socket() {
        const auto end = steady_clock::now() + linger;
        while (is_parting() && steady_clock::now() < end) {
            serve(milliseconds(2), [](ENetPeer& caller) { enet_peer_reset(&caller); });
        }
        // Frees packets that are still queued, whose callbacks write to `unacknowledged_`; that
        // member lives until this body is done.
        enet_host_destroy(host_);
    }

    ENetHost& host() { return *host_; }
    /// Kept here, because a packet may outlive its pipe.
    std::size_t& unacknowledged(const ENetPeer& peer) { return unacknowledged_[peer.incomingPeerID]; }

    // Returns when the time is up and no event is waiting, or after 4096 passes beyond the time. A
    // duration of 0 takes what is there without waiting. `left` is rounded up, so that 0.4 ms
    // still waits 1 ms instead of counting as late.
    void serve(milliseconds duration, const std::function<void(ENetPeer&)>& on_call) {
        const auto end = steady_clock::now() + duration;
        for (int late = 0; late < max_late_events;) {
            const auto left = std::chrono::ceil<milliseconds>(end - steady_clock::now()).count();
            late += left <= 0;
            ENetEvent event;
            if (enet_host_service(host_, &event, left > 0 ? left : 0) > 0) {
                dispatch(event, on_call);
            } else if (left <= 0) {
                return;
            }
        }
    }

private:
    // A peer without a pipe is either a new caller, for `on_call` to take or reset, or one whose
    // pipe is gone and whose packets are dropped. The packet is destroyed here in each case, so
    // `handle` has to copy it.
    static void dispatch(const ENetEvent& event, const std::function<void(ENetPeer&)>& on_call) {
        if (auto* pipe = static_cast<NetworkPipe*>(event.peer->data)) {
            pipe->handle(event);
        } else if (event.type == ENET_EVENT_TYPE_CONNECT) {
            on_call(*event.peer);
        }
        enet_packet_destroy(event.packet);
    }

    bool is_parting() const {
        return std::any_of(host_->peers, host_->peers + host_->peerCount, [](const ENetPeer& peer) {
            return peer.state == ENET_PEER_STATE_DISCONNECT_LATER ||
                   peer.state == ENET_PEER_STATE_DISCONNECTING;
        });
    }

    ENetHost* host_;
    // One counter for each peer, by its index in the host. It must not be resized, since pipes and
    // packets in flight point into it.
    std::vector<std::size_t> unacknowledged_;
};

namespace {

NetworkPipe::NetworkPipe(std::shared_ptr<Socket> socket, ENetPeer& peer, Role role)
    : socket_(std::move(socket)),
      peer_(&peer),
      address_(peer.address),
      role_(role),
      unacknowledged_(socket_->unacknowledged(peer)) {
    peer.data = this;
    set_timeout(peer, role == Role::caller ? answer_timeout : silence_timeout);
}

NetworkPipe::~NetworkPipe() {
    if (peer_) {
        // Cleared so that `serve` no longer calls a pipe that is gone. ENet still sends what was
        // queued before it disconnects, and the shorter timeout frees the slot of a silent peer
        // sooner.
        peer_->data = nullptr;
        set_timeout(*peer_, answer_timeout);
        enet_peer_disconnect_later(peer_, 0);
    }
}

void NetworkPipe::send(std::string packet) {
    if (!peer_) {
        return;
    }
    if (peer_->state < ENET_PEER_STATE_CONNECTED) {
        early_.push_back(std::move(packet));
        return;
    }
    ENetPacket* parcel = enet_packet_create(packet.data(), packet.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!parcel) {
        throw std::bad_alloc();
    }
    // Counted before sending, because the callback subtracts the size whenever the packet is
    // freed: on acknowledgement, on a lost connection, or just below if ENet refuses it.
    unacknowledged_ += packet.size();
    parcel->userData = &unacknowledged_;
    parcel->freeCallback = [](ENetPacket* done) {
        *static_cast<std::size_t*>(done->userData) -= done->dataLength;
    };
    // The host's limit is meant for what comes in, but ENet holds what goes out to it as well.
    std::size_t& limit = socket_->host().maximumPacketSize;
    const std::size_t incoming_limit = std::exchange(limit, max_server_packet_bytes);
    if (enet_peer_send(peer_, 0, parcel) != 0) {
        enet_packet_destroy(parcel);
    }
    limit = incoming_limit;
    // A caller's packet leaves at once; an answerer's waits for the next `Listener::serve`.
    if (role_ == Role::caller) {
        enet_host_flush(&socket_->host());
    }
}

std::optional<std::string> NetworkPipe::receive() {
    if (role_ == Role::caller && received_.empty()) {
        socket_->serve(milliseconds(0), [](ENetPeer& stranger) { enet_peer_reset(&stranger); });
    }
    if (received_.empty()) {
        return std::nullopt;
    }
    std::string packet = std::move(received_.front());
    received_.pop_front();
    return packet;
}

Pipe::Reach NetworkPipe::reach() const {
    constexpr std::uint32_t loopback_net = 127;
    // ENet keeps the host in network byte order. Once converted, 0x7F000001 shifted by 24 gives
    // 127 and so this machine, while 0xC0A80105 gives 192.
    return ENET_NET_TO_HOST_32(address_.host) >> 24 == loopback_net ? Reach::machine : Reach::network;
}

std::string NetworkPipe::address() const {
    std::array<char, 64> host{};
    enet_address_get_host_ip(&address_, host.data(), host.size());
    return fmt::format("{}:{}", host.data(), address_.port);
}

void NetworkPipe::handle(const ENetEvent& event) {
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
        set_timeout(*peer_, silence_timeout);
        // The peer now counts as connected, so `send` passes these on in their old order instead
        // of putting them aside again.
        for (std::string& packet : std::exchange(early_, {})) {
            send(std::move(packet));
        }
    } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        received_.emplace_back(event.packet->data, event.packet->data + event.packet->dataLength);
    } else {
        // Disconnected or timed out. ENet may give the slot to someone else, so neither side keeps
        // its pointer.
        std::exchange(peer_, nullptr)->data = nullptr;
    }
}

}  // namespace

// Splits at the first colon: "localhost:4000" gives port 4000, "localhost" the default, and
// "localhost:70000" is refused as more than 65535.
std::unique_ptr<Pipe> dial_pipe(std::string_view address) {
    const std::size_t colon = address.find(':');
    const std::optional<int> port =
        colon == std::string_view::npos ? default_port : parse_int(address.substr(colon + 1));
    if (!port || *port < 1 || *port > UINT16_MAX) {
        throw Error("\"{}\" is not an address of the form HOST or HOST:PORT.", address);
    }
    const ENetAddress target = resolve(std::string(address.substr(0, colon)), *port);
    auto socket = std::make_shared<Socket>(nullptr, 1, max_server_packet_bytes);
    ENetPeer* peer = enet_host_connect(&socket->host(), &target, 1, 0);
    if (!peer) {
        throw Error("No connection to {} can be made.", address);
    }
    return std::make_unique<NetworkPipe>(std::move(socket), *peer, NetworkPipe::Role::caller);
}

Listener::Listener(const std::string& host, std::uint16_t port) {
    const ENetAddress address = resolve(host, port);
    try {
        socket_ = std::make_shared<Socket>(&address, max_callers, max_caller_packet_bytes);
    } catch (const Error& failure) {
        throw Error("The server cannot listen on {}:{}: {}.", host, port, failure.what());
    }
}

std::uint16_t Listener::port() const {
    return socket_->host().address.port;
}

std::vector<std::unique_ptr<Pipe>> Listener::serve(milliseconds duration) {
    std::vector<std::unique_ptr<Pipe>> callers;
    socket_->serve(duration, [&](ENetPeer& peer) {
        // The new pipe sets the peer's `data`, so packets that arrive later in the same `serve`
        // already reach it.
        callers.push_back(std::make_unique<NetworkPipe>(socket_, peer, NetworkPipe::Role::answerer));
    });
    return callers;
}

}  // namespace tessalune
