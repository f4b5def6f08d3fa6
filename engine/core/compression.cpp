#include <array>
#include <memory>

#define ZLIB_CONST
#include <zlib.h>
#include <zstd.h>

#include "engine/core/bytes.h"
#include "engine/core/error.h"

namespace tessalune {
namespace {

/// Blocks are compressed while people play, and higher levels gain little on them.
constexpr int zstd_level = 1;

void require_within(std::uint64_t size, std::size_t max_size) {
    if (size > max_size) {
        throw BadData("compressed data holds more than the {} bytes allowed", max_size);
    }
}

}  // namespace

std::string zstd_compress(std::string_view bytes) {
    const std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> context(ZSTD_createCCtx(), ZSTD_freeCCtx);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, zstd_level);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, 1);
    std::string packed(ZSTD_compressBound(bytes.size()), '\0');
    const auto size = ZSTD_compress2(context.get(), packed.data(), packed.size(), bytes.data(), bytes.size());
    if (ZSTD_isError(size)) {
        throw Error("cannot compress: {}", ZSTD_getErrorName(size));
    }
    return packed.substr(0, size);
}

std::string zstd_decompress(std::string_view bytes, std::size_t max_size) {
    const auto claimed = ZSTD_getFrameContentSize(bytes.data(), bytes.size());
    if (claimed == ZSTD_CONTENTSIZE_ERROR || claimed == ZSTD_CONTENTSIZE_UNKNOWN) {
        throw BadData("compressed data has a damaged header");
    }
    require_within(claimed, max_size);
    std::string plain(claimed, '\0');
    const auto size = ZSTD_decompress(plain.data(), plain.size(), bytes.data(), bytes.size());
    if (ZSTD_isError(size)) {
        throw BadData("compressed data is damaged: {}", ZSTD_getErrorName(size));
    }
    plain.resize(size);
    return plain;
}

std::string zlib_compress(std::string_view bytes) {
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
    const std::unique_ptr<z_stream, decltype(&inflateEnd)> closer(&stream, inflateEnd);
    stream.next_in = reinterpret_cast<const Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());

    std::string plain;
    std::array<char, 16384> piece;
    for (int status = Z_OK; status != Z_STREAM_END;) {
        stream.next_out = reinterpret_cast<Bytef*>(piece.data());
        stream.avail_out = piece.size();
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            throw BadData("compressed data is damaged or cut short");
        }
        plain.append(piece.data(), piece.size() - stream.avail_out);
        require_within(plain.size(), max_size);
    }
    return plain;
}

}  // namespace tessalune
