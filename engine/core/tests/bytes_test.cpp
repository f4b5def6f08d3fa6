/*
 * Checks that what ByteWriter writes comes back from ByteReader, and that damaged, cut or
 * oversized input ends in BadData instead of a wrong result. The last test covers how file reading
 * and replacing report failure.
 */
#include "engine/core/bytes.h"

#include <sys/resource.h>

#include <limits>

#include <gtest/gtest.h>

#include "engine/core/error.h"
#include "engine/core/files.h"

namespace tessalune {
namespace {

TEST(Bytes, NumbersAreBigEndianAndComeBack) {
    ByteWriter writer;
    writer.u16(0xa0b1);
    writer.u32(0x010203f4);
    writer.u64(0x0f1e2d3c4b5a6978);
    // Compared before the other writes, so the exact layout is fixed for these 2 + 4 + 8 bytes
    // only; the rest is checked by reading it back.
    EXPECT_EQ(writer.bytes(), "\xa0\xb1\x01\x02\x03\xf4\x0f\x1e\x2d\x3c\x4b\x5a\x69\x78");
    writer.varint(UINT64_MAX);
    writer.signed_varint(INT64_MIN);
    writer.signed_varint(-1);
    writer.f64(0.1);
    const std::span<char> room = writer.room(2);
    room[0] = 'o';
    room[1] = 'k';
    writer.text("end");

    // Reads must follow the order of the writes. After the last one nothing is left, so one more
    // byte throws.
    ByteReader reader(writer.bytes());
    EXPECT_EQ(reader.u16(), 0xa0b1);
    EXPECT_EQ(reader.u32(), 0x010203f4);
    EXPECT_EQ(reader.u64(), 0x0f1e2d3c4b5a6978);
    EXPECT_EQ(reader.varint(), UINT64_MAX);
    EXPECT_EQ(reader.signed_varint(), INT64_MIN);
    EXPECT_EQ(reader.signed_varint(), -1);
    EXPECT_EQ(reader.f64(), 0.1);
    EXPECT_EQ(reader.raw(2), "ok");
    EXPECT_EQ(reader.text(), "end");
    EXPECT_THROW(reader.u8(), BadData);
}

TEST(Bytes, AReaderBelievesNothing) {
    // Announces five elements with only three bytes left.
    EXPECT_THROW(ByteReader("\x05xyz").count(), BadData);
    // Every byte has its top bit set, which says that another follows, so the number never ends.
    EXPECT_THROW(ByteReader(std::string(20, '\xff')).varint(), BadData);
    // These bits are a NaN.
    EXPECT_THROW(ByteReader("\x7f\xff\xff\xff").f32(), BadData);
}

TEST(Compression, NoticesDamageAndExcess) {
    const std::string plain = std::string(50'000, 'a') + "the end";
    for (const auto& [pack, unpack] :
         {std::pair(&zstd_compress, &zstd_decompress), std::pair(&zlib_compress, &zlib_decompress)}) {
        std::string packed = pack(plain);
        EXPECT_EQ(unpack(packed, plain.size()), plain);
        EXPECT_EQ(unpack(pack(""), 0), "");
        // The limit is one byte below the true size.
        EXPECT_THROW(unpack(packed, plain.size() - 1), BadData);
        EXPECT_THROW(unpack(packed.substr(0, packed.size() - 1), plain.size()), BadData);
        // Flips one bit and keeps the length, so this damage differs from the cut above.
        packed.back() ^= 1;
        EXPECT_THROW(unpack(packed, plain.size()), BadData);
    }
}

// The peak never falls, so memory used and freed again before a throw still counts. Linux gives it
// in kilobytes.
long peak_kilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(Compression, BelievesNoClaimedSizeBeforeTheDataBearsItOut) {
    // A zstd frame of 16 bytes that claims a gigabyte, and holds one empty block.
    const std::string_view claim("\x28\xb5\x2f\xfd\xe0\x00\x00\x00\x40\x00\x00\x00\x00\x01\x00\x00", 16);
    const long before = peak_kilobytes();
    // The limit equals the claimed gigabyte, so the claim cannot be refused for exceeding it. The
    // peak may grow by less than 64 MiB.
    EXPECT_THROW(zstd_decompress(claim, std::size_t{1} << 30), BadData);
    EXPECT_LT(peak_kilobytes() - before, 64 << 10);
}

TEST(Files, TellAbsentFromUnreadable) {
    const TemporaryFolder folder;
    const auto path = folder.path() / "file";
    EXPECT_FALSE(read_file(path));
    replace_file(path, "a longer text");
    // Shorter than the first text, so any leftover of that would show.
    replace_file(path, "new");
    EXPECT_EQ(read_file(path), "new");
    EXPECT_THROW(read_file(path, 2), Error);
    // A folder exists but cannot be read as a file, so it must throw and not pass for absent.
    EXPECT_THROW(read_file(folder.path()), Error);
    EXPECT_THROW(replace_file(folder.path() / "no" / "file", ""), Error);
}

}  // namespace
}  // namespace tessalune
