/*
 * Runs a real host and its guests on one thread, so that tests can play over a loopback connection
 * under a simulated clock. start opens the world with a tiny package, and until moves everything:
 * it admits callers, steps the host and lets each guest read. join and act send something and then
 * call until to wait for the outcome. Guest::poll turns what arrives into a map, a view and a
 * receipt count, and keeps the other messages for list and count to search.
 */
#include "engine/host/tests/hosted_world.h"

#include "engine/protocol/definitions.h"

namespace tessalune {
namespace {

struct Cart : Entity {};

struct Tiny : Package {
    explicit Tiny(const Services& services) : Package(services) {
        content.edit_item("").tool_capabilities->dig_groups["cracky"] = {.times = {{1, 3.0}}};
        content.register_node("test:sand", {.groups = {{"dig_immediate", 3}}}, {});
        // Its rating of 1 meets the 3.0 seconds set above, and the dig tests wait by that number.
        content.register_node("test:rock", {.groups = {{"cracky", 1}}}, {});
        content.register_node("test:chest", {},
                              {.on_construct = [this](Pos pos) { furnish(world.meta(pos)); }});
        objects.register_entity<Cart>("test:cart");
    }

    static void furnish(NodeMeta& meta) {
        meta.set_string("infotext", "Chest");
        meta.set_string("formspec", Form({8, 4}).list(context_node, "store", {0, 0}, {2, 1}).text());
        meta.inventory.set_size("store", 2);
        // The form does not show this list, so a test can check that players are not sent it.
        meta.inventory.set_list("hidden", {"test:rock 7"});
    }
};

}  // namespace

PackageEntry tiny_package() {
    return package_entry<Tiny>("test");
}

// Definitions have to come before the first block, because they create the map that blocks are put
// into.
void Guest::poll() {
    for (ServerMessage& message : connection.poll()) {
        if (const auto* data = std::get_if<message::BlockData>(&message)) {
            map->insert(data->pos, data->block);
            continue;
        }
        if (const auto* definitions = std::get_if<message::Definitions>(&message)) {
            // The map is built on the content, so new definitions replace both, content first.
            content = make_content(*definitions);
            map = std::make_unique<Map>(*content);
        } else if (const auto* forgotten = std::get_if<message::ForgetBlocks>(&message)) {
            for (const Pos block : forgotten->blocks) {
                map->erase(block);
            }
        } else if (const auto* status = std::get_if<message::ViewStatus>(&message)) {
            view = *status;
        } else if (const auto* receipt = std::get_if<message::Handled>(&message)) {
            handled = receipt->count;
        }
        // Moved only now, because the pointers taken above look into the message.
        heard.push_back(std::move(message));
    }
}

std::vector<ItemStack> Guest::list(const ListAddress& address) const {
    std::vector<ItemStack> stacks;
    for (const message::ListContents& contents : all<message::ListContents>()) {
        // Messages are walked from oldest to newest, so the last contents for the address win. A
        // list that the guest was never told of comes out empty.
        stacks = contents.address == address ? contents.stacks : stacks;
    }
    return stacks;
}

int Guest::count(const ListAddress& address, std::string_view item) const {
    int total = 0;
    for (const ItemStack& stack : list(address)) {
        total += stack.name() == item ? stack.count() : 0;
    }
    return total;
}

HostedWorld::~HostedWorld() {
    // A fault that the server's guard caught during a test would otherwise pass unseen, so it
    // fails the test here, before the host is shut down.
    EXPECT_THAT(server().guard.take_faults(), testing::IsEmpty());
    host->shut_down("The test is over.");
}

void HostedWorld::start() {
    if (host) {
        // The old host must have let go of the folder before a new one opens it.
        host->shut_down("Restarting.");
    }
    host.emplace(ServerOptions{
        .folder = folder.path(),
        .packages = {tiny_package()},
        .settings = {"active_block_range=1"},
        .terrain = "none",
        .singleplayer = false,
        .admin = "Root",
        .clock = Clock::Mode::simulated,
        .threads = 0,
        .log = [this](LogLevel, std::string_view line) { log += fmt::format("{}\n", line); },
    });
}

void HostedWorld::until(const std::function<bool()>& condition) {
    constexpr int patience = 20'000;  // steps
    // The condition is tested before the first step, so one that already holds costs no step, and
    // then once between steps, which lets tests count steps inside it.
    for (int step = 0; !condition(); ++step) {
        if (step == patience) {
            throw Error("waited in vain; the log says:\n{}", log);
        }
        for (std::unique_ptr<Pipe>& caller : listener.serve(std::chrono::milliseconds(1))) {
            host->admit(std::move(caller));
        }
        // The clock advances by a fixed step however long the pass really took, so simulated
        // seconds go by quickly.
        host->step(step_seconds);
        listener.serve({});
        for (Guest& guest : guests) {
            guest.poll();
        }
    }
}

std::unique_ptr<Pipe> HostedWorld::dial() {
    return dial_pipe(fmt::format("127.0.0.1:{}", listener.port()));
}

Guest& HostedWorld::join(const std::string& name, const Identity& identity) {
    Guest& guest = guests.emplace_back(Connection(dial(), name, identity));
    // A refusal ends the wait as well, so callers have to look at is_closed before they rely on
    // the guest being in.
    until([&] { return guest.is_closed() || guest.view.complete; });
    return guest;
}

void HostedWorld::act(Guest& guest, const ClientMessage& message) {
    guest.connection.send(message);
    // Moves get no receipt, so something harmless that does is sent after.
    const std::uint64_t number = guest.connection.send(message::SetViewRange{guest.view.range});
    // Messages are handled in the order sent, so a receipt that reaches this number covers the
    // message before it too. The comparison is not for equality because a count may pass the
    // number between two polls.
    until([&] { return guest.is_closed() || guest.handled >= number; });
}

}  // namespace tessalune
