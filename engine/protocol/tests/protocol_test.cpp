/*
 * Checks the protocol from the outside: messages are written to packets and read back, malformed
 * packets must end in BadData, and identities and connections must refuse what is not proven.
 * Packets from a server go through an Outbox and a fresh Inbox, so each such packet starts with
 * definitions, which tell the Inbox what node ids there are. The connection test plays the server
 * itself, at the far end of a local pipe.
 */
#include <gtest/gtest.h>

#include "engine/core/error.h"
#include "engine/core/files.h"
#include "engine/core/random.h"
#include "engine/protocol/connection.h"
#include "engine/protocol/definitions.h"
#include "engine/protocol/identity.h"
#include "engine/protocol/packets.h"

namespace tessalune {
namespace {

std::string packet_of(const std::vector<ServerMessage>& messages, bool compressed = true) {
    Outbox outbox;
    for (const ServerMessage& message : messages) {
        outbox.add(message);
    }
    return outbox.take_packet(compressed);
}

// Made from a Content with nothing registered, this is the least an Inbox needs before it takes
// blocks. Node id 2 is already unknown to it.
message::Definitions bare_definitions() {
    return definitions_of(Content());
}

TEST(Packets, CarryBlocksStacksAndObjectsUnchanged) {
    Block block({air_id, 15, 0});
    block.set(777, {ignore_id, 3, 21});
    ItemStack book("test:book", 3, 500);
    book.meta.set_string("title", "Tides");
    const ObjectProperties properties{.selection_box = Box{-0.1, 0, -0.1, 0.1, 1e-3, 0.1},
                                      .visual = Visual::mesh,
                                      .textures = {"a.png", "b.png"}};

    // The definitions come first because the block after them can only be checked against ids that
    // the Inbox has already learned.
    const auto read = Inbox().read_packet(packet_of({
        bare_definitions(),
        message::BlockData{{-3, 1937, 0}, block},
        message::ListContents{{.list = "main"}, {ItemStack(), book}},
        message::ObjectUpdate{.id = 70'000, .velocity = Vec3{NAN, 0.5, 0.1}, .properties = properties},
    }));

    ASSERT_EQ(read.size(), 4U);
    EXPECT_EQ(std::get<message::BlockData>(read[1]).pos, (Pos{-3, 1937, 0}));
    EXPECT_EQ(*std::get<message::BlockData>(read[1]).block.voxels(), *block.voxels());
    EXPECT_EQ(std::get<message::ListContents>(read[2]).stacks, (std::vector{ItemStack(), book}));
    const auto& update = std::get<message::ObjectUpdate>(read[3]);
    EXPECT_EQ(update.id, 70'000U);
    EXPECT_FALSE(update.position);
    // The NaN sent as x comes back as 0, while the other two components return exactly.
    EXPECT_EQ(update.velocity, (Vec3{0, 0.5, 0.1}));
    EXPECT_EQ(update.properties, properties);
}

TEST(Packets, RebuildTheServersContent) {
    // The list fixes the ids by position, so "gone:node" holds id 2 and "test:fence" id 3 before
    // anything is registered. Nothing registers "gone:node", which therefore has to arrive as a
    // name that is not known.
    Content original({"ignore", "air", "gone:node", "test:fence"});
    original.register_node("test:stone", {.groups = {{"cracky", 3}}}, {.tiles = {"stone.png"}});
    original.register_node("test:fence", {},
                           {.connects_to = {"group:cracky"}, .on_rightclick = [](auto&&...) {}});
    ToolCapabilities pick;
    pick.dig_groups["cracky"].times[3] = 0.7;
    original.register_tool("test:pick", {.tool_capabilities = pick});
    original.register_alias("stone", "test:stone");
    original.freeze();

    const auto read = Inbox().read_packet(packet_of({definitions_of(original)}));
    const auto copy = make_content(std::get<message::Definitions>(read.at(0)));

    EXPECT_EQ(copy->node_names(), original.node_names());
    EXPECT_FALSE(copy->node(ContentId{2}).known);
    // Passes only if three things survived together: the alias "stone", the stone's group
    // "cracky", and the fence's `connects_to`.
    EXPECT_TRUE(copy->connects(copy->id("test:fence"), copy->id("stone"), {1, 0, 0}));
    EXPECT_EQ(copy->item("test:pick").tool_capabilities, pick);
    EXPECT_EQ(copy->item("test:pick").type, ItemType::tool);
    // The handler itself is a function of the server's; the copy only has to tell that there is
    // one.
    EXPECT_TRUE(copy->node("test:fence").on_rightclick);
    EXPECT_FALSE(copy->node("test:stone").on_rightclick);
}

TEST(Packets, RefuseWhatIsOutOfBounds) {
    const std::string click = write_client_packet(message::LeftClick{});
    // In turn: nothing at all, a lone byte 0x7f, a click one byte short, one with a byte too many,
    // a type cast from 3, a coordinate at the lowest int, and a chat text that fills the 131,072
    // bytes by itself. The writer has to let the last three through, since they are built outside
    // the EXPECT_THROW.
    for (const std::string& packet : {
             std::string(),
             std::string("\x7f"),
             click.substr(0, click.size() - 1),
             click + "x",
             write_client_packet(message::LeftClick{{.type = PointedThing::Type(3)}}),
             write_client_packet(message::Dig{{0, INT32_MIN, 0}}),
             write_client_packet(message::Chat{std::string(max_client_packet_bytes, 'a')}),
         }) {
        // Shows only the first 20 bytes, or a failure of the chat case would print its whole text.
        EXPECT_THROW(read_client_packet(packet), BadData) << testing::PrintToString(packet.substr(0, 20));
    }
    // Both name id 2, the first that the bare definitions lack: once within a block, once as the
    // look of particles.
    for (const ServerMessage& unknown_node : {ServerMessage(message::BlockData{{}, Block(Voxel{2})}),
                                              ServerMessage(message::AddParticles{1, {.node = 2}})}) {
        EXPECT_THROW(Inbox().read_packet(packet_of({bare_definitions(), unknown_node})), BadData);
    }
}

TEST(Packets, ThatAreDamagedAtRandomThrowNothingButBadData) {
    // Left uncompressed so that the damage falls on the messages' own bytes.
    const std::string from_server = packet_of(
        {bare_definitions(), message::ObjectUpdate{.properties = ObjectProperties{}}, Sky{}}, false);
    const std::string from_client = write_client_packet(message::SubmitForm{"form", {{{"key", "text"}}}});
    Random random(1);
    const auto damaged = [&](std::string packet) {
        // Overwrites one byte, so the packet must not be empty. The new value may equal the old
        // one, which leaves the packet intact.
        packet[random.integer(0, static_cast<int>(packet.size()) - 1)] =
            static_cast<char>(random.integer(0, 255));
        return packet;
    };
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        // Counts rounds, not packets: if the server's packet is refused, the client's is not read
        // in that round. An exception of another type escapes and fails the test.
        try {
            Inbox().read_packet(damaged(from_server));
            read_client_packet(damaged(from_client));
        } catch (const BadData&) {
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
}

TEST(Identity, IsKeptInAPrivateFileThatIsNeverReplaced) {
    namespace fs = std::filesystem;
    const TemporaryFolder folder;
    const fs::path file = folder.path() / "new" / "identity.key";

    // The folder "new" does not exist yet, so this call has to make both it and the file.
    const PublicKey key = Identity::kept_in(file).key();
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Identity::kept_in(file).key(), key);

    // A file that cannot be read as a key must raise an error and keep its bytes; putting a new
    // key there would lose the old identity for good.
    replace_file(file, "half a k");
    EXPECT_THROW(Identity::kept_in(file), Error);
    EXPECT_EQ(read_file(file), "half a k");
}

TEST(Identity, SignsForOneRoleNameServerAndOccasion) {
    const Identity ada;
    const message::Hello hello{.name = "Ada", .key = ada.key(), .nonce = fresh_nonce()};
    const message::Challenge challenge{ada.key(), fresh_nonce()};
    const Signature signature = ada.sign(Signer::client, hello, challenge);
    message::Hello renamed = hello;
    renamed.name = "Eve";

    // The first check is the true one; each that follows changes a single thing: the role, the
    // name, the server's key, then the nonce.
    EXPECT_TRUE(is_signed_by(Signer::client, signature, hello, challenge));
    EXPECT_FALSE(is_signed_by(Signer::server, signature, hello, challenge));
    EXPECT_FALSE(is_signed_by(Signer::client, signature, renamed, challenge));
    EXPECT_FALSE(is_signed_by(Signer::client, signature, hello, {Identity().key(), challenge.nonce}));
    EXPECT_FALSE(is_signed_by(Signer::client, signature, hello, {challenge.key, fresh_nonce()}));
}

TEST(Connection, SignsNothingForAServerThatLacksItsKey) {
    auto [near, far] = make_local_pipe();
    Connection connection(std::move(near), "Ada", Identity());
    // Takes out what the connection sends on being made, so that the queue is empty before the
    // challenge.
    ASSERT_TRUE(far->receive());

    far->send(packet_of({message::Challenge{Identity().key(), fresh_nonce()}}));
    // One call is enough, as a local pipe has the packet queued as soon as `send` returns.
    connection.poll();

    EXPECT_EQ(connection.state(), Connection::State::closed);
    // A closed pipe still hands over what was sent earlier, so finding nothing here means that no
    // answer went out.
    EXPECT_FALSE(far->receive());
}

}  // namespace
}  // namespace tessalune
