/*
 * Checks schematics without a world, in two parts. The file tests build or encode bytes and decode
 * them, covering older versions, round trips and damage. The Stamping tests place small schematics
 * into a buffer filled with one node and look at which cells land where, which way they face and
 * what they replace.
 */
#include "engine/world/schematic.h"

#include <gmock/gmock.h>

#include "engine/core/bytes.h"
#include "engine/core/error.h"
#include "engine/core/random.h"

namespace tessalune {
namespace {

constexpr std::uint8_t always = Schematic::always;

/// A file of two cells along x, written by hand.
std::string file_of_version(int version, std::string_view body) {
    // The header is written field by field so that the version can vary while the rest stays the
    // same. The layer chance is present from version 3 on, one byte here because the size is one
    // layer high.
    ByteWriter file;
    file.raw("VXMM");
    for (const int number : {version, 2, 1, 1}) {
        file.u16(number);
    }
    file.raw(version >= 3 ? "\xff" : "");
    // The length is given because the literal holds zero bytes, and a plain conversion would end
    // at the first.
    file.raw(std::string_view("\0\2\0\3air\0\3a:b", 12));
    file.raw(zlib_compress(body));
    return file.take();
}

constexpr std::string_view two_cells{"\0\1\0\0\xff\xff\3\0", 8};

TEST(SchematicFile, OlderVersionsAreReadAsAlwaysPlacedAndNeverForced) {
    const Schematic expected{{2, 1, 1}, {always}, {"air", "a:b"}, {{1, always, false, 3}, {}}};
    EXPECT_EQ(Schematic::decode(file_of_version(2, two_cells)), expected);
    EXPECT_EQ(Schematic::decode(file_of_version(3, two_cells)), expected);
}

TEST(SchematicFile, KeepsChancesAndForce) {
    const Schematic original{{1, 2, 1}, {63, always}, {"a:b", "a:c"}, {{1, 41, true, 200}, {0, 0, false, 0}}};
    EXPECT_EQ(Schematic::decode(original.encode()), original);
}

TEST(SchematicFile, DamageIsRefused) {
    const std::string good = file_of_version(3, two_cells);
    // Cuts the file at each length from empty to one byte short, so no field may be read past the
    // end unnoticed.
    for (std::size_t size = 0; size < good.size(); ++size) {
        EXPECT_THROW(Schematic::decode(good.substr(0, size)), BadData) << size;
    }
    EXPECT_THROW(Schematic::decode(file_of_version(3, two_cells.substr(1))), BadData);
    EXPECT_THROW(Schematic::decode(file_of_version(3, {"\0\2\0\0\xff\xff\0\0", 8})), BadData);
    EXPECT_THROW(Schematic::decode(file_of_version(9, two_cells)), BadData);
    EXPECT_THAT([] { Schematic::load("nowhere.vxm"); },
                ::testing::ThrowsMessage<Error>(::testing::HasSubstr("nowhere.vxm is missing")));
}

class Stamping : public ::testing::Test {
protected:
    // Only the chair has a facing that turning can change. The content is frozen once both nodes
    // are registered, before a stamp looks up names.
    Stamping() {
        content.register_node("a:rock", {}, {});
        content.register_node("a:chair", {}, {.paramtype2 = Param2::facedir});
        content.freeze();
    }

    /// Places it at the origin of a buffer that is all `fill`.
    VoxelBuffer place(const Schematic& schematic, const Placement& placement, std::string_view fill = "air",
                      const Replacements& replacements = {}) {
        // Reaches from -3 to 3 on each axis, so rows that are centred or turned still fit.
        VoxelBuffer buffer(Area::around({}, 3));
        for (const Pos pos : buffer.area()) {
            buffer.set(pos, content.id(fill));
        }
        Stamp(schematic, content, replacements).place(buffer, {}, placement, random);
        return buffer;
    }

    Content content;
    Random random{1};
};

TEST_F(Stamping, TurningMovesAndTurnsTheNodes) {
    const Schematic bench{{3, 1, 1}, {always}, {"a:rock", "a:chair"}, {{0}, {0}, {1}}};
    // The chair is the last of three cells. A quarter turn lays the row along z with the chair
    // first, three quarters puts it last. Centring moves the row back by (3 - 1) / 2 = 1, along z
    // when the row has been turned onto z.
    const std::tuple<Placement, Pos, int> cases[] = {
        {{}, {2, 0, 0}, 0},
        {{.rotation = Turn::quarter}, {0, 0, 0}, 1},
        {{.rotation = Turn::three_quarters}, {0, 0, 2}, 3},
        {{.rotation = Turn::half, .center_x = true}, {-1, 0, 0}, 2},
        {{.rotation = Turn::quarter, .center_x = true}, {0, 0, -1}, 1},
    };
    for (const auto& [placement, chair, facing] : cases) {
        EXPECT_EQ(place(bench, placement).get(chair),
                  (Voxel{content.id("a:chair"), 0, std::uint8_t(facing)}));
    }
}

TEST_F(Stamping, OnlyForceReplacesAndUnknownNodesAreLeftOut) {
    const Schematic row{{3, 1, 1}, {always}, {"a:chair", "a:unknown"}, {{0}, {0, always, true}, {1}}};
    const auto names = [&](const VoxelBuffer& buffer) {
        const Schematic copy = Schematic::capture(buffer, {{}, {2, 0, 0}}, content);
        return copy.names[copy.cells[0].name] + copy.names[copy.cells[1].name] +
               copy.names[copy.cells[2].name];
    };
    // The unforced chair leaves rock alone, the forced one replaces it, and the unknown name
    // changes nothing.
    EXPECT_EQ(names(place(row, {}, "a:rock")), "a:rocka:chaira:rock");
    // Ignore gives way even to a cell without force.
    EXPECT_EQ(names(place(row, {}, "ignore")), "a:chaira:chairignore");
    // With the replacement the third cell has a known node, and the placement's force lets its air
    // replace rock.
    EXPECT_EQ(names(place(row, {.force = true}, "a:rock", {{"a:unknown", "air"}})), "a:chaira:chairair");
}

TEST_F(Stamping, ALayerThatIsLeftOutLeavesNoGap) {
    const Schematic post{{1, 2, 1}, {always / 4, always}, {"a:rock", "a:chair"}, {{0}, {1}}};
    int tall = 0;
    for (int round = 0; round < 200; ++round) {
        const VoxelBuffer buffer = place(post, {});
        // When the lower layer is left out the chair drops to the origin, so that node is filled
        // either way.
        ASSERT_NE(buffer.get({}).id, air_id);
        tall += buffer.get({0, 1, 0}).id != air_id ? 1 : 0;
    }
    // The second node is filled only when the lower layer was kept, about 200 / 4 = 50 times. The
    // fixed seed makes the count repeatable.
    EXPECT_NEAR(tall, 50, 20);
}

}  // namespace
}  // namespace tessalune
