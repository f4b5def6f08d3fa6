// A small world on a loopback port, and guests who keep all that they are told. One thread runs them all.
#pragma once

#include <list>

#include <gmock/gmock.h>

#include "engine/core/files.h"
#include "engine/host/host.h"
#include "engine/protocol/connection.h"
#include "engine/protocol/network.h"

namespace tessalune {

/// "test:sand", dug at once; "test:rock", in three seconds; "test:chest" with the list "store"; "test:cart".
PackageEntry tiny_package();

class Guest {
public:
    explicit Guest(Connection line) : connection(std::move(line)) {}

    void poll();
    bool is_closed() const { return connection.state() == Connection::State::closed; }

    template <class Message>
    std::vector<Message> all() const {
        std::vector<Message> found;
        for (const ServerMessage& message : heard) {
            if (const auto* match = std::get_if<Message>(&message)) {
                found.push_back(*match);
            }
        }
        return found;
    }
    /// "ignore" where the guest has no block.
    std::string node(Pos pos) const { return map ? map->node(pos).name() : "ignore"; }
    std::vector<ItemStack> list(const ListAddress& address) const;
    int count(const ListAddress& address, std::string_view item) const;

    Connection connection;
    /// Without the blocks, which are in `map`.
    std::vector<ServerMessage> heard;
    std::unique_ptr<Content> content;
    std::unique_ptr<Map> map;
    message::ViewStatus view;
    std::uint64_t handled = 0;
};

class HostedWorld : public testing::Test {
protected:
    HostedWorld() { start(); }
    ~HostedWorld() override;

    /// Shuts down what runs, and opens the same world again.
    void start();
    Server& server() { return host->server(); }
    Player& player(std::string_view name) { return *server().players.find(name); }

    /// Steps until the condition holds. Throws Error if it never does.
    void until(const std::function<bool()>& condition);
    std::unique_ptr<Pipe> dial();
    /// Returns once the guest is refused, or has all the land in view.
    Guest& join(const std::string& name, const Identity& identity = {});
    /// Returns once the server has answered.
    void act(Guest& guest, const ClientMessage& message);

    TemporaryFolder folder;
    std::string log;
    Listener listener{"127.0.0.1", 0};
    std::optional<Host> host;
    std::list<Guest> guests;
};

}  // namespace tessalune
