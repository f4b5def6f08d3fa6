// A client's packets, as the server reads them: what is read writes out again as the same bytes.
#include "engine/protocol/packets.h"
#include "tools/fuzz/fuzzing.h"

namespace tessalune::fuzz {

// Seeds are made by the packet writer itself instead of being kept as bytes, so they follow the
// format when it changes. The messages differ in shape: nested positions, flags, lists and a text
// with a line break.
std::vector<std::string> seeds() {
    const message::Aim aim = {PointedThing::Type::node, {1, -2, 3}, {1, -1, 3}, {1.5, -1, 3.25}};
    std::vector<std::string> packets;
    for (const ClientMessage& message : std::vector<ClientMessage>{
             message::Hello{.name = "Ada", .language = "en"},
             message::Move{{1.5, 20, -3}, {0, -9.8, 0}, 90, -12.5, {.up = true, .jump = true}},
             message::LeftClick{aim},
             message::MoveItems{{.list = "main"}, 3, {ListAddress::Owner::node, {4, 5, 6}, "", "src"}, 0, 12},
             message::SubmitForm{"chest", {{{"quit", "true"}, {"text", "Hello\nthere"}}}},
             message::Chat{"/help"},
         }) {
        packets.push_back(write_client_packet(message));
    }
    return packets;
}

}  // namespace tessalune::fuzz

// Compares bytes with bytes, so messages need no equality of their own. The second writing is held
// against the first, not against the raw input.
FUZZ_TARGET(input) {
    using namespace tessalune;
    // BadData is the reader's ordinary refusal of a malformed packet and ends the run quietly;
    // other exceptions pass through.
    try {
        const std::string written = write_client_packet(read_client_packet(input));
        fuzz::require(write_client_packet(read_client_packet(written)) == written,
                      "a client's message reads back the same");
    } catch (const BadData&) {
    }
}
