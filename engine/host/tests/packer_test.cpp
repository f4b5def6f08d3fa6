#include "engine/host/packer.h"

#include <gmock/gmock.h>

#include "engine/protocol/packets.h"

namespace tessalune {
namespace {

// Small and large, compressed and not, in an order that hands the large ones to different threads. Many
// rounds, and a packer that goes at once, give a helper that begins late its chance to go wrong.
TEST(Packer, EachPacketComesOutAsIfPackedAlone) {
    const std::vector<std::pair<std::string, bool>> messages = {
        {std::string(100'000, 'a'), true}, {"short", true},
        {std::string(50'000, 'b'), false}, {std::string(9'000, 'c') + std::string(9'000, 'd'), true},
        {std::string(300, 'e'), true},     {std::string(70'000, 'f'), true},
    };
    std::vector<std::string> expected;
    expected.reserve(messages.size());
    for (const auto& [bytes, compressed] : messages) {
        expected.push_back(pack_packet(bytes, compressed));
    }
    ASSERT_LT(expected[0].size(), 1000) << "compressed";
    ASSERT_EQ(expected[2].size(), 50'001) << "not compressed";

    for (int round = 0; round < 50; ++round) {
        Packer packer(3);
        std::vector<std::pair<std::string, bool>> packets = messages;
        packer.pack(packets);
        for (std::size_t index = 0; index < packets.size(); ++index) {
            ASSERT_EQ(packets[index].first, expected[index]) << index;
        }
    }
}

}  // namespace
}  // namespace tessalune
