/*
 * Checks who is let into a running host, how fast, and for what reasons a peer is turned away or
 * dropped. Most tests bring in guests through HostedWorld, let until drive the host and the
 * guests, and then read the reason a connection closed with, or the log. Peers that break the
 * protocol are played over a bare pipe by verdict_on, which sends hand-made packets and waits for
 * the goodbye. The settings test needs options of its own and so builds a separate Host.
 */
#include "engine/host/tests/hosted_world.h"

namespace tessalune {
namespace {

using testing::HasSubstr;

class Admission : public HostedWorld {
protected:
    /// The last words that the server has for a peer who sends these packets.
    std::string verdict_on(const std::vector<std::string>& packets) {
        const std::unique_ptr<Pipe> pipe = dial();
        for (const std::string& packet : packets) {
            pipe->send(packet);
        }
        std::optional<std::string> verdict;
        // The condition drains the pipe on each pass, so packets ahead of the goodbye do not hide
        // it. If no goodbye ever comes, until throws, and so the verdict is set wherever it is
        // read below.
        until([&] {
            while (const std::optional<std::string> packet = pipe->receive()) {
                for (const ServerMessage& message : Inbox().read_packet(*packet)) {
                    if (const auto* goodbye = std::get_if<message::Goodbye>(&message)) {
                        verdict = goodbye->reason;
                    }
                }
            }
            return verdict.has_value();
        });
        return *verdict;
    }
};

TEST_F(Admission, ANameBelongsToItsFirstKeyInEveryCaseAndAfterARestart) {
    const Identity key;
    EXPECT_FALSE(join("Ada", key).is_closed());
    // A join without an identity makes a new one, so this is the same name with a different key.
    EXPECT_THAT(join("Ada").connection.close_reason(), HasSubstr("belongs to another key"));
    // The refused newcomer must not have disturbed the session that holds the name.
    EXPECT_FALSE(guests.front().is_closed());

    // The same folder is opened again, so the claim on the name has to have been saved. The same
    // spelling and another case are refused in different words, and the first key still gets in.
    start();
    EXPECT_THAT(join("Ada").connection.close_reason(), HasSubstr("belongs to another key"));
    EXPECT_THAT(join("aDA").connection.close_reason(), HasSubstr("is taken"));
    EXPECT_THAT(join("../Ada").connection.close_reason(), HasSubstr("1 to 20 letters"));
    EXPECT_FALSE(join("Ada", key).is_closed());
}

// A crowd that logs in at once is let in a few at a time, and each of them is let in.
TEST_F(Admission, ACrowdIsLetInAFewInEachStep) {
    // The guests connect directly because join would wait for each to be in before the next one
    // dials, and there would be no crowd.
    for (int number = 0; number < 10; ++number) {
        guests.emplace_back(Connection(dial(), fmt::format("guest{}", number), Identity()));
    }
    std::size_t players = 0, most_in_a_step = 0;
    until([&] {
        const std::size_t now = server().players.all().size();
        // The condition runs once before each step, so the difference is what one step let in:
        // with 4 players before and 8 now, exchange returns 4 and stores 8, and the share is 4.
        most_in_a_step = std::max(most_in_a_step, now - std::exchange(players, now));
        return std::ranges::all_of(guests, [](const Guest& guest) { return guest.view.complete; });
    });
    EXPECT_EQ(players, 10);
    EXPECT_LE(most_in_a_step, 4);
}

// While the world gets ready for new players, logins wait for it, but not for ever.
TEST_F(Admission, LoginsWaitWhileTheWorldPreparesForArrivalsButNotForEver) {
    // The flag is shared because the handler stays registered until the fixture shuts the host
    // down, after this function's locals are gone.
    const auto preparing = std::make_shared<bool>(true);
    server().players.is_preparing_arrivals.add([preparing] { return *preparing; });
    // The list of guests keeps its elements in place, so this reference holds when Bob is added
    // below.
    Guest& ada = guests.emplace_back(Connection(dial(), "Ada", Identity()));
    int steps = 0;
    // This condition merely counts: it lets two seconds' worth of steps go by, in which Ada must
    // not become a player.
    until([&] { return ++steps > 2 * steps_per_second; });
    EXPECT_THAT(server().players.all(), testing::IsEmpty());
    *preparing = false;
    until([&] { return ada.is_closed() || ada.view.complete; });
    EXPECT_FALSE(ada.is_closed());

    *preparing = true;
    Guest& bob = guests.emplace_back(Connection(dial(), "Bob", Identity()));
    steps = 0;
    // The comma counts the step before it looks at Bob. The flag stays true throughout, so he can
    // get in only because the host stops waiting, and not before three seconds' worth of steps.
    until([&] { return ++steps, bob.is_closed() || bob.view.complete; });
    EXPECT_FALSE(bob.is_closed()) << bob.connection.close_reason();
    EXPECT_GE(steps, 3 * steps_per_second);
}

TEST_F(Admission, TheOwnerOfANameReplacesTheirOwnStaleSession) {
    const Identity key;
    Guest& stale = join("Ada", key);
    // The stack is given to the old session alone, so finding 9 sand in the new one shows that the
    // inventory was carried over.
    player("Ada").inventory.set_stack("main", 0, "test:sand 9");

    Guest& fresh = join("Ada", key);

    until([&] { return stale.is_closed(); });
    EXPECT_EQ(fresh.count({.list = "main"}, "test:sand"), 9);
}

TEST_F(Admission, ReservedNamesAreBoundOnlyFromThisMachineOrOnTheConsole) {
    const Identity key;
    Accounts accounts(server(), "Root");
    // Solo is claimed with the reach of the process itself. After that neither it nor the admin's
    // name Root can be claimed from the network, in whatever case it is written.
    accounts.claim("Solo", Identity().key(), Pipe::Reach::process);
    for (const std::string name : {"Root", "root", "Solo", "SOLO"}) {
        EXPECT_THROW(accounts.claim(name, key.key(), Pipe::Reach::network), Error) << name;
    }

    Guest& root = join("Root");
    ASSERT_FALSE(root.is_closed());
    // Root gets in over loopback, yet the key command sent as chat does not free Solo for a
    // network claim. The same command on the console does so for Root.
    act(root, message::Chat{"/key Solo " + key_text(key.key())});
    EXPECT_THROW(accounts.claim("Solo", key.key(), Pipe::Reach::network), Error);

    host->run_command("/key Root " + key_text(key.key()));
    EXPECT_NO_THROW(accounts.claim("Root", key.key(), Pipe::Reach::network));
}

TEST_F(Admission, AHostilePeerIsDroppedAloneWithALogLine) {
    Guest& bystander = join("Ada");
    const std::string hello = write_client_packet(message::Hello{.name = "Eve", .key = Identity().key()});
    // Each case pairs the packets of one peer with words that both its goodbye and the log must
    // contain. The packet of a higher protocol version has extra bytes at its end, which must not
    // turn the verdict into the general refusal. The last case sends a greeting and no proof, so
    // it ends only when the login runs out of time.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"\xff\xfe garbage"}, "cannot accept"},
        {{std::string(max_client_packet_bytes + 1, 'a')}, "too large"},
        {{write_client_packet(message::Chat{"/shutdown"})}, "before the login"},
        {{hello, hello}, "before the login"},
        {{hello, write_client_packet(message::Proof{})}, "proof of your key is wrong"},
        {{write_client_packet(message::Hello{.version = protocol_version + 1}) + "news"},
         "server needs updating"},
        {{hello}, "took too long"},
    };
    for (const auto& [packets, words] : cases) {
        // Cleared for each case, or the words of an earlier one, such as the repeated "before the
        // login", could satisfy the check.
        log.clear();
        EXPECT_THAT(verdict_on(packets), HasSubstr(words));
        EXPECT_THAT(log, HasSubstr(words));
    }
    EXPECT_FALSE(bystander.is_closed());
    // Eve greeted the server in several cases but never finished a login, so no account may be
    // left behind.
    EXPECT_FALSE(server().privileges.has_account("Eve"));
}

TEST_F(Admission, AFloodEndsTheFloodersSessionOnly) {
    Guest& bystander = join("Ada");
    Guest& flooder = join("Eve");
    // A hundred lines go out before each step until the server closes the session.
    until([&] {
        for (int line = 0; line < 100; ++line) {
            flooder.connection.send(message::Chat{"spam"});
        }
        return flooder.is_closed();
    });

    EXPECT_THAT(flooder.connection.close_reason(), HasSubstr("too much"));
    EXPECT_EQ(server().players.all(), std::vector{&player("Ada")});
    // Fewer than a single batch reached Ada, so the flood was held back before it was passed on to
    // others.
    EXPECT_LT(bystander.all<message::Chat>().size(), 100U);
}

TEST_F(Admission, AKickedPlayerIsToldWhyAndTheLogSaysWhoKicked) {
    Guest& eve = join("Eve");
    host->run_command("kick Eve for griefing");
    until([&] { return eve.is_closed(); });
    EXPECT_THAT(eve.connection.close_reason(), HasSubstr("for griefing"));
    EXPECT_THAT(log, HasSubstr("the console kicks Eve"));
}

TEST(HostSettings, ThoseThatCannotBeReadAreNamedInTheLog) {
    const TemporaryFolder folder;
    // Declared before the host, so that it outlives the host, whose log callback writes to it.
    std::string log;
    Host host(ServerOptions{
        .folder = folder.path(),
        .packages = {tiny_package()},
        .settings = {"max_users=many", "log_level=loud", "max_view_range=100", "static_spawnpoint=home"},
        .terrain = "none",
        .singleplayer = false,
        .clock = Clock::Mode::simulated,
        .threads = 0,
        .log = [&](LogLevel, std::string_view line) { log += fmt::format("{}\n", line); },
    });
    host.shut_down("The test is over.");

    EXPECT_THAT(log, HasSubstr("max_users = \"many\" is not a number, so its default 64 holds"));
    EXPECT_THAT(log, HasSubstr("log_level = \"loud\""));
    EXPECT_THAT(log, HasSubstr("static_spawnpoint = \"home\""));
    // The one setting here that can be read must not be complained of.
    EXPECT_THAT(log, testing::Not(HasSubstr("max_view_range")));
}

}  // namespace
}  // namespace tessalune
