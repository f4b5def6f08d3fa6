// Schematic files: what reads is written again as a file that reads the same, and can be set into the
// world, turned every way, without a write outside the buffer.
#include "engine/world/schematic.h"
#include "engine/core/random.h"
#include "tools/fuzz/fuzzing.h"

namespace tessalune::fuzz {
namespace {

// Built on the first call and frozen, then shared by all later inputs. The nodes cover a plain
// param2, a facedir and a wallmounted one, so that turning meets each kind.
const Content& world_content() {
    static const auto content = [] {
        auto made = std::make_unique<Content>();
        made->register_node("a:rock", {}, {});
        made->register_node("a:chair", {}, {.paramtype2 = Param2::facedir});
        made->register_node("a:vine", {}, {.paramtype2 = Param2::wallmounted});
        made->freeze();
        return made;
    }();
    return *content;
}

}  // namespace

std::vector<std::string> seeds() {
    // The cell count has to match the size: 3 * 2 * 1 = 6 here, 4096 for the cube below.
    const Schematic bench{{3, 2, 1},
                          {Schematic::always, 63},
                          {"air", "a:rock", "a:chair"},
                          {{1}, {2, 100, true, 3}, {0}, {0, 0}, {1, 50, false, 1}, {2}}};
    const Schematic big{{16, 16, 16},
                        std::vector<std::uint8_t>(16, Schematic::always),
                        {"a:rock"},
                        std::vector<Schematic::Cell>(16 * 16 * 16)};
    return {bench.encode(), big.encode()};
}

}  // namespace tessalune::fuzz

FUZZ_TARGET(input) {
    using namespace tessalune;
    Schematic schematic;
    try {
        schematic = Schematic::decode(input);
    } catch (const BadData&) {
        // Bytes that are no schematic are an expected outcome; an exception of another type
        // escapes and ends the run.
        return;
    }
    // Compares the schematics, not the bytes, as an input may be laid out differently from what
    // encode writes.
    fuzz::require(Schematic::decode(schematic.encode()) == schematic, "a schematic reads back the same");
    // Swapping air for the vine brings in the wallmounted node, which no seed names.
    const Stamp stamp(schematic, fuzz::world_content(), {{"air", "a:vine"}});
    VoxelBuffer buffer(Area::around({}, 8));
    Random random(1);
    for (const Turn turn : {Turn::none, Turn::quarter, Turn::half, Turn::three_quarters}) {
        stamp.place(buffer, {-2, -3, 1}, {.rotation = turn, .center_x = true}, random);
    }
}
