#include "engine/host/host.h"

#include "engine/protocol/definitions.h"

namespace tessalune {
namespace {

constexpr int default_max_users = 64;
/// The land that one step may send to all players together, in bytes before compression. A remote
/// player's costs more time, for being compressed.
constexpr std::size_t shared_land_budget = 1 << 20;
constexpr std::size_t single_land_budget = 3 << 20;
/// The blocks of new land that one step may send to all the players of a server together. A block of air
/// is a few bytes, but each costs the game's thread the same look at its faces, its notes and its
/// neighbours: a crowd that walks on needs some 100 a step, and one that joins waits a few seconds more.
constexpr std::int64_t shared_land_blocks = 256;
/// A step whose work has run long, with a save, a chunk joining or the land it has sent so far, sends less
/// new land, down to an eighth once it has taken `long_step_microseconds`, so that the land does not come on
/// top of it: the rest goes in the next steps. An ordinary step of a crowd takes some 15 ms.
constexpr std::int64_t short_step_microseconds = 15'000;
constexpr std::int64_t long_step_microseconds = 25'000;
constexpr std::int64_t least_shared_land_blocks = shared_land_blocks / 8;

std::int64_t shared_land_blocks_after(std::int64_t step_work_microseconds) {
    const std::int64_t over = std::clamp(step_work_microseconds - short_step_microseconds, std::int64_t{0},
                                         long_step_microseconds - short_step_microseconds);
    return shared_land_blocks - (shared_land_blocks - least_shared_land_blocks) * over /
                                    (long_step_microseconds - short_step_microseconds);
}

/// The objects that one step may add to the views of all the players of a server together, besides those
/// that cannot wait. Each player is added a share of what they have yet to see, nearest first, and a crowd of
/// players who all come upon a crowd of objects at once waits a few steps more.
constexpr std::int64_t shared_object_adds = 1024;

/// A login joins the player, which runs the packages' handlers: a crowd that comes at once is let in over a
/// few steps, each in turn first.
constexpr int logins_per_step = 4;

/// Threads that compress what a server sends, besides the game's own.
constexpr int packing_helpers = 3;

/// Nobody has registered this privilege, so no player can be granted it.
constexpr const char* console_privilege = "console";

class Console final : public Actor {
public:
    bool has_privilege(std::string_view) const override { return true; }
    void send_chat(std::string_view line) override { replies.emplace_back(line); }

    std::vector<std::string> replies;
};

/// Reads the settings in docs/hosting.md as the server starts, so that one whose value cannot be read is
/// named in the log at once, rather than when the first player comes.
void read_server_settings(const Server& server) {
    server.settings.integer("max_users", default_max_users);
    max_view_range(server);
    bytes_out_per_second(server.settings);
}

}  // namespace

Host::Host(const ServerOptions& options)
    : server_(options),
      identity_(options.singleplayer ? Identity() : Identity::kept_in(options.folder / "server.key")),
      definitions_(encode_message(definitions_of(server_.content))),
      accounts_(server_, options.admin),
      packer_(options.singleplayer ? 0 : packing_helpers) {
    register_key_command();
    read_server_settings(server_);
}

void Host::register_key_command() {
    const auto bind = [this](Actor&, const std::string& params) -> std::string {
        const std::vector<std::string> words = split_words(params);
        const std::optional<PublicKey> key = words.size() == 2 ? parse_key(words[1]) : std::nullopt;
        if (!key) {
            return "Give a name, and a key of 64 hexadecimal digits.";
        }
        try {
            accounts_.bind(words[0], *key);
        } catch (const Error& refusal) {
            return refusal.what();
        }
        return fmt::format("The name {} now belongs to that key.", words[0]);
    };
    server_.commands.register_command("key",
                                      {"<player> <key>", "Give a name to a key", {console_privilege}, bind});
}

void Host::admit(std::unique_ptr<Pipe> pipe) {
    sessions_.emplace_back(server_, std::move(pipe), identity_, definitions_,
                           std::bind_front(&Host::make_room_for, this));
}

void Host::make_room_for(const message::Hello& hello, Pipe::Reach from) {
    const bool is_full =
        std::ssize(server_.players.all()) >= server_.settings.integer("max_users", default_max_users);
    if (is_full && from != Pipe::Reach::process && !find_stay(hello.name) &&
        !server_.privileges.has(hello.name, "server")) {
        throw Error("The server is full.");
    }
    accounts_.claim(hello.name, hello.key, from);
    // The name's owner is here now, so an older session is one whose game crashed or whose line broke.
    for (Session& session : sessions_) {
        if (session.stay() && session.stay()->player().player_name() == hello.name) {
            session.end("You have joined from another place.");
        }
    }
}

const Stay* Host::find_stay(std::string_view name) const {
    for (const Session& session : sessions_) {
        if (session.stay() && session.stay()->player().player_name() == name) {
            return session.stay();
        }
    }
    return nullptr;
}

void Host::step(double seconds) {
    laps.start();
    listen(seconds);
    laps.lap("listen");
    server_.step();
    laps.lap("server");
    report(server_.changes());
    // The report is part of the step's work.
    server_.clock.finish_step();
}

void Host::step_paused(double seconds) {
    laps.start();
    listen(seconds);
    server_.follow_players();
    report(server_.world.blocks().take_changes());
}

void Host::listen(double seconds) {
    Session::Logins logins{.left = logins_per_step,
                           .world_is_ready = !server_.players.is_preparing_arrivals.any()};
    for (Session& session : sessions_) {
        session.listen(seconds, logins, laps);
    }
}

void Host::report(const BlockKeeper::Changes& changes) {
    std::size_t budget = server_.info.singleplayer ? single_land_budget : shared_land_budget;
    // A block that a departing player's handlers change while the sessions report is announced at the next
    // report, and then sent again to everyone who has it, so that a copy encoded before the change is never
    // the last they hear of it.
    if (server_.info.singleplayer) {
        encoded_blocks_.forget();
    } else {
        encoded_blocks_.forget(
            [&clock = server_.clock] { return shared_land_blocks_after(clock.step_work_microseconds()); });
    }
    encoded_objects_.forget(server_.info.singleplayer ? std::numeric_limits<std::int64_t>::max()
                                                      : shared_object_adds);
    for (Session& session : sessions_) {
        budget -= std::min(budget, session.report(changes, budget, encoded_blocks_, encoded_objects_, laps));
    }
    encoded_blocks_.forget();
    encoded_objects_.forget();
    laps.lap("other news");
    std::vector<std::pair<std::string, bool>> packets;
    std::vector<Session*> recipients;
    for (Session& session : sessions_) {
        if (auto report = session.take_report(); !report.first.empty()) {
            packets.push_back(std::move(report));
            recipients.push_back(&session);
        }
    }
    packer_.pack(packets);
    for (std::size_t index = 0; index < packets.size(); ++index) {
        recipients[index]->send_report(std::move(packets[index].first));
    }
    laps.lap("packing");
    sessions_.remove_if([](const Session& session) { return session.is_over(); });
    // Each in turn is the first to be served.
    if (!sessions_.empty()) {
        sessions_.splice(sessions_.end(), sessions_, sessions_.begin());
    }
}

std::vector<std::string> Host::run_command(std::string_view line) {
    line = trim(line);
    line.remove_prefix(line.starts_with('/') ? 1 : 0);
    Console console;
    if (!line.empty()) {
        server_.commands.run(console, line);
    }
    return console.replies;
}

void Host::shut_down(std::string_view reason) {
    const auto send_all_away = [&](std::string_view why) {
        for (Session& session : sessions_) {
            session.end(why);
        }
    };
    try {
        server_.shut_down();
    } catch (const std::exception& failure) {
        send_all_away(failure.what());
        throw;
    }
    send_all_away(reason);
}

}  // namespace tessalune
