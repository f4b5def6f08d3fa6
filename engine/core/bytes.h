// Binary data, for the database, files and the network. Numbers are big-endian. A reader checks every
// length before it believes it, and throws BadData.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tessalune {

class ByteWriter {
public:
    ByteWriter() = default;
    /// With room for so many bytes.
    explicit ByteWriter(std::size_t capacity) { bytes_.reserve(capacity); }

    void u8(std::uint8_t number) { bytes_.push_back(static_cast<char>(number)); }
    void u16(std::uint16_t number);
    void u32(std::uint32_t number);
    void u64(std::uint64_t number);
    /// Small numbers take few bytes.
    void varint(std::uint64_t number);
    void signed_varint(std::int64_t number);
    void f32(float number);
    void f64(double number);
    /// The length, then the bytes.
    void text(std::string_view text) { append_text(bytes_, text); }
    /// The same, at the end of bytes that a writer wrote.
    static void append_text(std::string& bytes, std::string_view text);
    void raw(std::string_view bytes) { bytes_.append(bytes); }
    /// Appends `size` bytes for the caller to fill, which stay where they are until the next write.
    std::span<char> room(std::size_t size);
    /// For what will be written, so that the bytes are not copied as they grow.
    void reserve(std::size_t size) { bytes_.reserve(size); }

    const std::string& bytes() const { return bytes_; }
    std::string take() { return std::move(bytes_); }
    /// Keeps the room, for the next bytes.
    void clear() { bytes_.clear(); }

private:
    std::string bytes_;
};

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : rest_(bytes) {}

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::uint64_t u64();
    std::uint64_t varint();
    std::int64_t signed_varint();
    /// Finite numbers only.
    float f32();
    double f64();
    std::string_view text();
    std::string_view raw(std::size_t size);
    /// A varint that counts elements still to come, so it cannot exceed the bytes that are left.
    std::size_t count();

    std::string_view rest() const { return rest_; }
    bool at_end() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

// Decompression throws BadData for damaged input and for output beyond `max_size`.

/// With a checksum.
std::string zstd_compress(std::string_view bytes);
std::string zstd_decompress(std::string_view bytes, std::size_t max_size);
std::string zlib_compress(std::string_view bytes);
std::string zlib_decompress(std::string_view bytes, std::size_t max_size);

}  // namespace tessalune
