/*
 * Writes numbers and text to the end of a string and reads them back in the same order. The bytes
 * carry no types or names, so a reader must make the calls that match the writer's. Fixed-width
 * numbers go through one big-endian helper, lengths and counts through varints. On the reading
 * side everything comes down to raw(), which checks the length and moves on.
 */
#include "engine/core/bytes.h"

#include <array>
#include <bit>
#include <cmath>

#include "engine/core/error.h"

namespace tessalune {
namespace {

template <class Real>
Real require_finite(Real number) {
    if (!std::isfinite(number)) {
        throw BadData("a number is not finite");
    }
    return number;
}

/// The most significant byte first, appended at one stroke.
template <class Unsigned>
void append_big_endian(std::string& bytes, Unsigned number) {
    std::array<char, sizeof(Unsigned)> digits;
    // Fills from the last place to the first: 0x1234 becomes 12 34. The index is compared before
    // it is lowered, so it stops after 0 although it is unsigned.
    for (std::size_t at = sizeof(Unsigned); at-- > 0; number >>= 8) {
        digits[at] = static_cast<char>(number & 0xff);
    }
    bytes.append(digits.data(), digits.size());
}

// Seven bits to a byte, the lowest first, with the top bit set while more follow: 300 becomes ac
// 02. Ten bytes hold 64 bits, as nine hold only 63.
void append_varint(std::string& bytes, std::uint64_t number) {
    std::array<char, 10> digits;
    std::size_t size = 0;
    for (; number >= 0x80; number >>= 7) {
        digits[size++] = static_cast<char>(number | 0x80);
    }
    digits[size++] = static_cast<char>(number);
    bytes.append(digits.data(), size);
}

}  // namespace

void ByteWriter::u16(std::uint16_t number) {
    append_big_endian(bytes_, number);
}

void ByteWriter::u32(std::uint32_t number) {
    append_big_endian(bytes_, number);
}

void ByteWriter::u64(std::uint64_t number) {
    append_big_endian(bytes_, number);
}

void ByteWriter::varint(std::uint64_t number) {
    append_varint(bytes_, number);
}

// The sign goes into the lowest bit, so that small negative numbers are short too.
void ByteWriter::signed_varint(std::int64_t number) {
    // The right shift gives all ones for a negative number, which flips the other bits: 0, -1, 1,
    // -2 become 0, 1, 2, 3.
    varint(static_cast<std::uint64_t>(number) << 1 ^ static_cast<std::uint64_t>(number >> 63));
}

void ByteWriter::f32(float number) {
    u32(std::bit_cast<std::uint32_t>(number));
}

void ByteWriter::f64(double number) {
    u64(std::bit_cast<std::uint64_t>(number));
}

std::span<char> ByteWriter::room(std::size_t size) {
    const std::size_t start = bytes_.size();
    bytes_.resize(start + size);
    return std::span(bytes_).subspan(start);
}

void ByteWriter::append_text(std::string& bytes, std::string_view text) {
    append_varint(bytes, text.size());
    bytes.append(text);
}

std::uint8_t ByteReader::u8() {
    return static_cast<std::uint8_t>(raw(1).front());
}

std::uint16_t ByteReader::u16() {
    // The high half has a statement of its own because C++ does not fix which side of `|` is
    // evaluated first.
    const unsigned high = u8();
    return static_cast<std::uint16_t>(high << 8 | u8());
}

std::uint32_t ByteReader::u32() {
    const std::uint32_t high = u16();
    return high << 16 | u16();
}

std::uint64_t ByteReader::u64() {
    const std::uint64_t high = u32();
    return high << 32 | u32();
}

std::uint64_t ByteReader::varint() {
    std::uint64_t number = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint64_t byte = u8();
        // The tenth byte has room for one bit only. One that asks for an eleventh is above 1 too,
        // so the loop ends here at the latest.
        if (shift == 63 && byte > 1) {
            throw BadData("a number has more than 64 bits");
        }
        number |= (byte & 0x7f) << shift;
        if (byte < 0x80) {
            return number;
        }
    }
}

std::int64_t ByteReader::signed_varint() {
    const std::uint64_t folded = varint();
    // Undoes the folding: 3 gives 1 with all bits flipped, which is -2.
    return static_cast<std::int64_t>(folded >> 1 ^ -(folded & 1));
}

float ByteReader::f32() {
    return require_finite(std::bit_cast<float>(u32()));
}

double ByteReader::f64() {
    return require_finite(std::bit_cast<double>(u64()));
}

std::string_view ByteReader::text() {
    return raw(count());
}

// The view points into the bytes given to the reader, so they must outlive it. If it throws,
// nothing has been consumed.
std::string_view ByteReader::raw(std::size_t size) {
    if (size > rest_.size()) {
        throw BadData("the data ends too early");
    }
    const std::string_view bytes = rest_.substr(0, size);
    rest_.remove_prefix(size);
    return bytes;
}

std::size_t ByteReader::count() {
    const std::uint64_t claimed = varint();
    // With 5 bytes left, a count of 6 throws before a caller can make room for it.
    if (claimed > rest_.size()) {
        throw BadData("{} elements are announced, but only {} bytes are left", claimed, rest_.size());
    }
    return claimed;
}

}  // namespace tessalune
