/*
 * Packs and unpacks whole strings with zstd and zlib. Both unpackers work piece by piece into a
 * fixed buffer and check the total after each piece, so that memory follows the data and stays
 * near the limit. Damaged input throws BadData, while a failure to compress throws Error. The
 * library contexts are held by unique_ptr, which releases them on a throw as well.
 */
#include <array>
#include <memory>
#include <vector>

#define ZLIB_CONST
#include <zlib.h>
#include <zstd.h>

#include "engine/core/bytes.h"
#include "engine/core/error.h"

namespace tessalune {
namespace {

/// Blocks are compressed while people play, and higher levels gain little on them.
constexpr int zstd_level = 1;

// Exactly `max_size` bytes are still allowed.
void require_within(std::uint64_t size, std::size_t max_size) {
    if (size > max_size) {
        throw BadData("compressed data holds more than the {} bytes allowed", max_size);
    }
}

}  // namespace

std::string zstd_compress(std::string_view bytes) {
    const std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> context(ZSTD_createCCtx(), ZSTD_freeCCtx);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, zstd_level);
    // The checksum is stored in the frame, and the decompressor compares it with what it unpacked.
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, 1);
    // Room for the worst case, as data that does not compress grows a little; the unused end is
    // cut off below.
    std::string packed(ZSTD_compressBound(bytes.size()), '\0');
    const auto size = ZSTD_compress2(context.get(), packed.data(), packed.size(), bytes.data(), bytes.size());
    if (ZSTD_isError(size)) {
        throw Error("cannot compress: {}", ZSTD_getErrorName(size));
    }
    return packed.substr(0, size);
}

// The header's size is only a claim, so the output grows with what the data really holds: a few bytes
// that claim a gigabyte must not take one.
std::string zstd_decompress(std::string_view bytes, std::size_t max_size) {
    const auto claimed = ZSTD_getFrameContentSize(bytes.data(), bytes.size());
    // The frame must state its size. zstd_compress makes frames that do, since it hands over all
    // the input in one call.
    if (claimed == ZSTD_CONTENTSIZE_ERROR || claimed == ZSTD_CONTENTSIZE_UNKNOWN) {
        throw BadData("compressed data has a damaged header");
    }
    require_within(claimed, max_size);
    const std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> context(ZSTD_createDCtx(), ZSTD_freeDCtx);
    ZSTD_inBuffer input = {bytes.data(), bytes.size(), 0};
    std::string plain;
    std::vector<char> piece(ZSTD_DStreamOutSize());
    // `left` is 0 once the frame is complete and flushed; the 1 only lets the loop start.
    for (std::size_t left = 1; left != 0;) {
        ZSTD_outBuffer output = {piece.data(), piece.size(), 0};
        const std::size_t read_before = input.pos;
        left = ZSTD_decompressStream(context.get(), &output, &input);
        if (ZSTD_isError(left)) {
            throw BadData("compressed data is damaged: {}", ZSTD_getErrorName(left));
        }
        // Nothing read and nothing written means that the input ran out in mid-frame. Without this
        // test the loop would never end.
        if (left != 0 && output.pos == 0 && input.pos == read_before) {
            throw BadData("compressed data is cut short");
        }
        plain.append(piece.data(), output.pos);
        // Checked for each piece, so the output passes the claim by one piece at most before it is
        // refused.
        if (plain.size() > claimed) {
            throw BadData("compressed data holds more than it claims");
        }
    }
    // Catches a frame that holds less than it claims, and bytes left over after its end.
    if (plain.size() != claimed || input.pos != input.size) {
        throw BadData("compressed data is damaged: it does not hold what it claims");
    }
    return plain;
}

std::string zlib_compress(std::string_view bytes) {
    // `size` goes in as the room available and comes back as the length written.
    uLongf size = compressBound(bytes.size());
    std::string packed(size, '\0');
    const int status = compress(reinterpret_cast<Bytef*>(packed.data()), &size,
                                reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    if (status != Z_OK) {
        throw Error("cannot compress: {}", zError(status));
    }
    return packed.substr(0, size);
}

std::string zlib_decompress(std::string_view bytes, std::size_t max_size) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        throw Error("cannot start to decompress");
    }
    // Made only after inflateInit has succeeded. It frees what zlib holds inside the stream; the
    // stream itself is a local variable.
    const std::unique_ptr<z_stream, decltype(&inflateEnd)> closer(&stream, inflateEnd);
    stream.next_in = reinterpret_cast<const Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());

    std::string plain;
    std::array<char, 16384> piece;
    for (int status = Z_OK; status != Z_STREAM_END;) {
        stream.next_out = reinterpret_cast<Bytef*>(piece.data());
        stream.avail_out = piece.size();
        status = inflate(&stream, Z_NO_FLUSH);
        // Input that is cut short ends up here too: with nothing left to read, inflate reports
        // that it can make no progress.
        if (status != Z_OK && status != Z_STREAM_END) {
            throw BadData("compressed data is damaged or cut short");
        }
        plain.append(piece.data(), piece.size() - stream.avail_out);
        // A zlib stream does not state its plain size, so the limit can only be checked as the
        // output grows. It is passed by 16384 bytes at most.
        require_within(plain.size(), max_size);
    }
    return plain;
}

}  // namespace tessalune
