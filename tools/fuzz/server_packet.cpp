// A server's packets, as the client reads them, and the content that the client builds from definitions.
// The first byte of the input picks one of two inboxes: a fresh one, or one that has had the definitions.
#include "engine/protocol/definitions.h"
#include "engine/protocol/packets.h"
#include "tools/fuzz/fuzzing.h"

namespace tessalune::fuzz {
namespace {

// "gone:node" is listed but never registered, so the definitions also have to cope with a name
// that has no node behind it.
const Content& server_content() {
    static const auto content = [] {
        auto made = std::make_unique<Content>(std::vector<std::string>{"ignore", "air", "gone:node"});
        made->register_node("test:stone", {.groups = {{"cracky", 3}}}, {.tiles = {"stone.png"}});
        // The group matches the stone's above, and the handler only has to exist: it takes any
        // arguments and does nothing.
        made->register_node("test:fence", {},
                            {.connects_to = {"group:cracky"}, .on_rightclick = [](auto&&...) {}});
        ToolCapabilities pick;
        pick.dig_groups["cracky"].times[3] = 0.7;
        made->register_tool("test:pick", {.tool_capabilities = pick});
        made->register_item("test:stick", {.inventory_image = "stick.png"});
        made->register_alias("stone", "test:stone");
        made->freeze();
        return made;
    }();
    return *content;
}

// Puts all the messages into one packet, without the leading byte that picks the inbox; seeds()
// adds that.
std::string packet_of(const std::vector<ServerMessage>& messages, bool compressed) {
    Outbox outbox;
    for (const ServerMessage& message : messages) {
        outbox.add(message);
    }
    return outbox.take_packet(compressed);
}

}  // namespace

std::vector<std::string> seeds() {
    Block block(Voxel{air_id, 15, 0});
    // One differing voxel keeps the block from being uniform.
    block.set(777, {ContentId{3}, 3, 21});
    ItemStack book("test:book", 3, 500);
    book.meta.set_string("title", "Tides");
    const std::vector<ServerMessage> playing = {
        message::BlockData{{-3, 1937, 0}, block},
        message::ListContents{{.list = "main"}, {ItemStack(), book}},
        message::ObjectUpdate{.id = 7,
                              .position = Vec3{1, 2, 3},
                              .properties = ObjectProperties{.visual = Visual::mesh, .textures = {"a.png"}}},
        message::ShowForm{"chest", "size[8,9]list[current_player;main;0,5;8,4;]"},
        message::AddParticles{1, {.amount = 5, .node = ContentId{3}}},
        Hud{},
        Sky{},
        message::Chat{"Hello"},
        message::TimeOfDay{0.25, 1.0 / 1200},
    };
    std::vector<std::string> packets;
    for (const bool compressed : {false, true}) {
        // A char, not a string literal: "\0" would add nothing, and the packet's own first byte
        // would then be taken as the choice of inbox.
        packets.push_back('\0' + packet_of({definitions_of(server_content())}, compressed));
        packets.push_back('\1' + packet_of(playing, compressed));
    }
    return packets;
}

}  // namespace tessalune::fuzz

FUZZ_TARGET(input) {
    using namespace tessalune;
    // The choosing byte must exist before front() and substr(1) are used.
    if (input.empty()) {
        return;
    }
    Inbox inbox;
    // Only the lowest bit counts: 2 picks the fresh inbox, 3 the one with definitions.
    if (input.front() & 1) {
        // The packet is made once, but each input reads it into its own inbox. This happens
        // outside the try, so an error in these known definitions is not swallowed.
        static const std::string definitions =
            fuzz::packet_of({definitions_of(fuzz::server_content())}, false);
        inbox.read_packet(definitions);
    }
    try {
        for (const ServerMessage& message : inbox.read_packet(input.substr(1))) {
            if (const auto* definitions = std::get_if<message::Definitions>(&message)) {
                // The content is dropped at once; building it is the test, and an Error from it is
                // as acceptable as one from reading.
                make_content(*definitions);
            }
        }
    } catch (const Error&) {
    }
}
