// Blocks as the world stores them, and as the database hands them over: a zstd frame is unpacked first,
// as a record is. What is read is stored again as the same bytes.
#include "engine/core/bytes.h"
#include "engine/world/block_record.h"
#include "tools/fuzz/fuzzing.h"

namespace tessalune::fuzz {
namespace {

constexpr std::string_view zstd_magic = "\x28\xb5\x2f\xfd";
/// What the database allows a record.
constexpr std::size_t max_record_bytes = std::size_t{1} << 30;

/// The world once had a node that no package defines any more, and the ids of the others have moved.
const Content& world_content() {
    static const auto content = [] {
        auto made = std::make_unique<Content>(
            std::vector<std::string>{"ignore", "air", "gone:node", "t:water", "t:stone"});
        made->register_node("t:stone", {}, {});
        made->register_node("t:chest", {}, {.paramtype2 = Param2::facedir});
        Liquid water = {.source = "t:water", .flowing = "t:water_flowing"};
        for (const LiquidType type : {LiquidType::source, LiquidType::flowing}) {
            water.type = type;
            made->register_node(type == LiquidType::source ? water.source : water.flowing, {},
                                {.liquid = water});
        }
        made->register_item("t:book", {});
        made->freeze();
        return made;
    }();
    return *content;
}

}  // namespace

std::vector<std::string> seeds() {
    const Content& content = world_content();
    Block voxels(Voxel{air_id, 15, 0});
    for (int index = 0; index < block_volume; index += 37) {
        voxels.set(index, {static_cast<ContentId>(index % 5), static_cast<std::uint8_t>(index % 16),
                           static_cast<std::uint8_t>(index % 24)});
    }
    BlockRecord record;
    NodeMeta& chest = record.metadata.try_emplace(300, content).first->second;
    chest.set_string("infotext", "A chest");
    chest.mark_as_private("owner");
    chest.set_string("owner", "Ada");
    chest.inventory.set_size("main", 4);
    ItemStack book("t:book", 2, 10);
    book.meta.set_string("title", "Tides");
    chest.inventory.set_stack("main", 1, book);
    record.timers[12] = {5, 1.5, 4000};
    record.object_data = "entity data";
    record.known_conversions = 2;
    record.asleep_since = 1234;

    const std::string full = encode_block(voxels, record);
    return {full, zstd_compress(full), encode_block(Block(Voxel{ContentId{4}}), {})};
}

}  // namespace tessalune::fuzz

FUZZ_TARGET(input) {
    using namespace tessalune;
    const Content& content = fuzz::world_content();
    try {
        const std::string unpacked =
            input.starts_with(fuzz::zstd_magic) ? zstd_decompress(input, fuzz::max_record_bytes) : "";
        const ArrivingBlock block = decode_block({}, unpacked.empty() ? input : unpacked, content);
        const std::string stored = encode_block(block.voxels, block.record);
        const ArrivingBlock again = decode_block({}, stored, content);
        fuzz::require(encode_block(again.voxels, again.record) == stored, "a block reads back the same");
    } catch (const BadData&) {
    }
}
