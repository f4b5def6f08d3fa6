// A logged-in peer who sends whatever it likes, as a running server with every package takes it in. An input
// is a run of packets, each after its length in two bytes (low byte first); those that do not read as a
// client's message are left out, since the packet reader has a target of its own, and so are a second login
// and an unasked arrival, which only send the peer away. Besides not crashing, the server must log no error
// and go on stepping.
#include <optional>

#include "engine/core/files.h"
#include "engine/host/host.h"
#include "engine/protocol/connection.h"
#include "engine/protocol/identity.h"
#include "engine/protocol/packets.h"
#include "mods/game.h"
#include "tools/fuzz/fuzzing.h"

namespace tessalune::fuzz {
namespace {

constexpr int messages_per_step = 4;

class World {
public:
    World()
        : host_({.folder = folder_.path() / "world",
                 .packages = game_packages(),
                 .settings = {"log_level=warning", "enable_damage=true", "active_block_range=1"},
                 .seed = 1,
                 .terrain = "flat",
                 .singleplayer = false,
                 .admin = "owner",
                 .clock = Clock::Mode::simulated,
                 .threads = 1,
                 .log = [this](LogLevel level, std::string_view line) {
                     if (level == LogLevel::error) {
                         fprintf(stderr, "error in the log: %.*s\n", static_cast<int>(line.size()),
                                 line.data());
                         has_error_ = true;
                     }
                 }}) {
        // The first visitor's place tells where the seeds' clicks go.
        spawn_ = visitor().position();
    }

    /// Where a new player stands.
    Vec3 spawn() const { return spawn_; }

    /// The visitor stays between inputs, as logging in takes steps; one whom the server sent away is
    /// replaced.
    void play(std::string_view input) {
        Visitor& visitor = this->visitor();
        int sent = 0;
        while (input.size() >= 2) {
            const std::size_t length =
                static_cast<std::uint8_t>(input[0]) | static_cast<std::uint8_t>(input[1]) << 8;
            input.remove_prefix(2);
            const std::string_view packet = input.substr(0, length);
            input.remove_prefix(packet.size());
            std::optional<ClientMessage> message;
            try {
                message = read_client_packet(packet);
            } catch (const BadData&) {
            }
            // A second login, or an arrival that the server did not ask for, only sends the peer away.
            if (!message || std::holds_alternative<message::Hello>(*message) ||
                std::holds_alternative<message::Proof>(*message) ||
                std::holds_alternative<message::Arrived>(*message)) {
                continue;
            }
            visitor.send(*message);
            if (++sent % messages_per_step == 0) {
                visitor.step();
            }
        }
        visitor.step();
    }

private:
    /// One peer, from logging in to leaving.
    class Visitor {
    public:
        explicit Visitor(World& world) : world_(world), connection_(connect(world)) {
            for (int step = 0; step < 100 && !position_; ++step) {
                this->step();
            }
            require(position_.has_value(), "a peer is let in and placed");
        }
        ~Visitor() {
            connection_.reset();
            world_.step();
        }

        Vec3 position() const { return *position_; }
        bool is_playing() const { return connection_->state() == Connection::State::playing; }
        void send(const ClientMessage& message) {
            if (connection_->state() == Connection::State::playing) {
                connection_->send(message);
            }
        }
        void step() {
            world_.step();
            for (const ServerMessage& message : connection_->poll()) {
                if (const auto* placed = std::get_if<message::Placed>(&message)) {
                    position_ = placed->position;
                }
            }
        }

    private:
        static Connection connect(World& world) {
            auto [client_end, server_end] = make_local_pipe();
            world.host_.admit(std::move(server_end));
            Connection connection(std::move(client_end), "visitor", world.identity_);
            connection.send(message::SetViewRange{16});
            return connection;
        }

        World& world_;
        std::optional<Connection> connection_;
        std::optional<Vec3> position_;
    };

    Visitor& visitor() {
        if (!visitor_ || !visitor_->is_playing()) {
            visitor_.reset();
            visitor_.emplace(*this);
        }
        return *visitor_;
    }

    void step() {
        host_.step(step_seconds);
        require(!has_error_, "the server logs no error");
    }

    TemporaryFolder folder_;
    bool has_error_ = false;
    Host host_;
    Identity identity_;
    std::optional<Visitor> visitor_;
    Vec3 spawn_;
};

World& world() {
    static World world;
    return world;
}

std::string framed(const std::vector<ClientMessage>& messages) {
    std::string input;
    for (const ClientMessage& message : messages) {
        const std::string packet = write_client_packet(message);
        input += static_cast<char>(packet.size() & 0xff);
        input += static_cast<char>(packet.size() >> 8 & 0xff);
        input += packet;
    }
    return input;
}

}  // namespace

std::vector<std::string> seeds() {
    const Vec3 at = world().spawn();
    const Pos feet = at.rounded();
    const Pos ground = feet.below();
    const message::Aim down = {PointedThing::Type::node, ground, feet, ground.center().offset(0, 0.5, 0)};
    const message::Aim ahead = {PointedThing::Type::node, ground.offset(0, 0, 2), feet.offset(0, 0, 2),
                                ground.center().offset(0, 0.5, 2)};
    const ListAddress own_main = {.list = "main"};
    const ListAddress own_craft = {.list = "craft"};
    return {
        framed({message::Move{at, {}, 0, 80, {}}, message::LeftClick{down}, message::Dig{ground},
                message::RightClick{ahead}}),
        framed({message::SelectSlot{2}, message::RightClick{down},
                message::Move{at.offset(0, 0, 1), {0, 0, 4}, 10, 0, {.up = true, .jump = true}}}),
        framed({message::MoveItems{own_main, 1, own_craft, 1, 1},
                message::MoveItems{own_craft, 1, own_main, {}, 0}, message::DropItems{own_main, 1, 1}}),
        framed({message::SubmitForm{"", {{{"quit", "true"}}}}, message::Chat{"/help"},
                message::Chat{"hello there"}, message::Chat{"/sethome"}, message::Chat{"/home"}}),
        framed({message::SetViewRange{40}, message::Respawn{}, message::Chat{"/spawn"}}),
    };
}

}  // namespace tessalune::fuzz

FUZZ_TARGET(input) {
    tessalune::fuzz::world().play(input);
}
