// A client's line to a server. It logs in by itself, and never waits.
//
//     Connection connection = Connection::dial("example.org", "Ada", data_folder / "identity.key");
//     for (ServerMessage& message : connection.poll()) { ... }    // every frame
//     connection.send(message::Chat{"Hello"});
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/messages.h"
#include "engine/protocol/pipe.h"

namespace tessalune {

class Identity;

class Connection {
public:
    /// `playing` begins with Welcome.
    enum class State { connecting, playing, closed };

    /// To "HOST" or "HOST:PORT". The key file is made if there is none. Throws Error, with a text for a
    /// person, if the address or the file is of no use.
    static Connection dial(std::string_view address, std::string name, const std::filesystem::path& key_file,
                           std::string language = "en");
    Connection(std::unique_ptr<Pipe> pipe, std::string name, const Identity& identity,
               std::string language = "en");
    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    /// Leaves the game.
    ~Connection();

    /// Goes out at once, or when the login is done. Returns its number, to compare with `Handled::count`;
    /// that holds only for what is sent while playing.
    std::uint64_t send(const ClientMessage& message);
    /// What has arrived, without Challenge and Goodbye. Act on all of it before sending the next Move.
    /// The connection times out unless this is called now and then.
    std::vector<ServerMessage> poll();

    State state() const;
    /// The name that this end plays under.
    const std::string& name() const;
    /// Why it is closed, for a person.
    const std::string& close_reason() const;

private:
    struct Line;
    std::unique_ptr<Line> line_;
};

}  // namespace tessalune
