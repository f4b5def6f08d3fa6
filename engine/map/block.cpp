#include "engine/map/block.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/error.h"

namespace tessalune {
namespace {

/// Blocks' voxels all have one size, and come and go by the thousand as players travel. Kept on a list of
/// their own, those that are freed serve again, rather than leave holes in the free space of the allocator,
/// spread over the arenas of all the threads that made land, which the system never gets back.
template <class T>
class Pooled {
public:
    using value_type = T;

    Pooled() = default;
    template <class U>
    Pooled(const Pooled<U>&) {}

    T* allocate(std::size_t count) {
        if (count == 1) {
            const std::lock_guard lock(pool().mutex);
            if (!pool().free.empty()) {
                T* const memory = static_cast<T*>(pool().free.back());
                pool().free.pop_back();
                return memory;
            }
        }
        return std::allocator<T>().allocate(count);
    }
    void deallocate(T* memory, std::size_t count) {
        if (count != 1) {
            return std::allocator<T>().deallocate(memory, count);
        }
        const std::lock_guard lock(pool().mutex);
        pool().free.push_back(memory);
    }

    template <class U>
    bool operator==(const Pooled<U>&) const {
        return true;
    }

private:
    struct Pool {
        std::mutex mutex;
        std::vector<void*> free;
    };
    /// Never destroyed, since blocks may outlive any static object.
    static Pool& pool() {
        static Pool* const pool = new Pool;
        return *pool;
    }
};

}  // namespace

void Block::set(int index, Voxel voxel) {
    if (get(index) != voxel) {
        edit()[index] = voxel;
    }
}

void Block::copy(int index, int count, Voxel* out) const {
    if (voxels_) {
        std::copy_n(voxels_->begin() + index, count, out);
    } else if (packed_) {
        for (int at = 0; at < count; ++at) {
            out[at] = packed_->palette[packed_->indices[index + at]];
        }
    } else {
        std::fill_n(out, count, fill_);
    }
}

Block::Voxels& Block::edit() {
    if (!voxels_) {
        auto voxels = std::allocate_shared<Voxels>(Pooled<Voxels>());
        copy(0, block_volume, voxels->data());
        voxels_ = std::move(voxels);
        packed_.reset();
    } else if (voxels_.use_count() > 1) {
        voxels_ = std::allocate_shared<Voxels>(Pooled<Voxels>(), *voxels_);
    } else {
        // A copy that another thread held, as the database's writer does, may have been let go just now.
        // The count is read without ordering, so our writes are ordered after that thread's reads here.
#if defined(__SANITIZE_THREAD__)
        // The thread sanitizer does not follow fences; dropping a copy of our own takes the count with an
        // acquiring exchange, which orders us just the same.
        std::shared_ptr<Voxels>(voxels_).reset();
#else
        std::atomic_thread_fence(std::memory_order_acquire);
#endif
    }
    return *voxels_;
}

void Block::compact() {
    if (voxels_ && std::equal(voxels_->begin() + 1, voxels_->end(), voxels_->begin())) {
        fill_ = voxels_->front();
        voxels_.reset();
    }
}

bool Block::pack() {
    if (!voxels_) {
        return true;
    }
    // The palette's places, found through a small open hash of the voxels' bits.
    constexpr std::uint32_t slot_bits = 10;
    constexpr std::uint16_t empty = palette_size;
    std::array<std::uint16_t, 1 << slot_bits> slots;
    slots.fill(empty);
    const auto bits = [](Voxel voxel) {
        return std::uint32_t{voxel.id} | std::uint32_t{voxel.light} << 16 | std::uint32_t{voxel.param2} << 24;
    };

    auto packed = std::allocate_shared<Packed>(Pooled<Packed>());
    int kinds = 0;
    // Most neighbours are alike, so the last voxel is tried before the table.
    Voxel last = (*voxels_)[0];
    std::uint8_t last_index = 0;
    packed->palette[kinds++] = last;
    slots[(bits(last) * 0x9E3779B1U) >> (32 - slot_bits)] = 0;
    for (int index = 0; index < block_volume; ++index) {
        const Voxel voxel = (*voxels_)[index];
        if (voxel != last) {
            std::uint32_t slot = (bits(voxel) * 0x9E3779B1U) >> (32 - slot_bits);
            while (slots[slot] != empty && packed->palette[slots[slot]] != voxel) {
                slot = (slot + 1) & ((1 << slot_bits) - 1);
            }
            if (slots[slot] == empty) {
                if (kinds == palette_size) {
                    return false;
                }
                packed->palette[kinds] = voxel;
                slots[slot] = static_cast<std::uint16_t>(kinds++);
            }
            last = voxel;
            last_index = static_cast<std::uint8_t>(slots[slot]);
        }
        packed->indices[index] = last_index;
    }
    if (kinds == 1) {
        fill_ = last;
    } else {
        packed_ = std::move(packed);
    }
    voxels_.reset();
    return true;
}

namespace {

#if defined(__SSE2__)
/// One byte of each of sixteen voxels, four to a register, each a word of its id's low byte, its high byte,
/// the light and param2.
template <int shift>
__m128i plane_of(__m128i first, __m128i second, __m128i third, __m128i fourth) {
    const __m128i low_byte = _mm_set1_epi32(0xff);
    const auto byte_of = [&](__m128i words) { return _mm_and_si128(_mm_srli_epi32(words, shift), low_byte); };
    return _mm_packus_epi16(_mm_packs_epi32(byte_of(first), byte_of(second)),
                            _mm_packs_epi32(byte_of(third), byte_of(fourth)));
}
#endif

/// Writes the voxels' bytes into four planes of `count` bytes each: the ids' high bytes, their low bytes,
/// the light and param2. `words` holds the voxels from `from` on, each a word of those bytes in memory, its
/// id's low byte first. Sixteen voxels at a time where the processor can take them so, which a crowd's
/// server does some thousands of times a second, for the players and for the database.
void write_planes(const char* words, int from, int to, int count, char* out) {
    int index = from;
#if defined(__SSE2__)
    for (; index + 16 <= to; index += 16) {
        const auto* const in = reinterpret_cast<const __m128i*>(words + (index - from) * 4);
        const __m128i first = _mm_loadu_si128(in), second = _mm_loadu_si128(in + 1);
        const __m128i third = _mm_loadu_si128(in + 2), fourth = _mm_loadu_si128(in + 3);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + index), plane_of<8>(first, second, third, fourth));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + index + count),
                         plane_of<0>(first, second, third, fourth));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + index + count * 2),
                         plane_of<16>(first, second, third, fourth));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + index + count * 3),
                         plane_of<24>(first, second, third, fourth));
    }
#endif
    for (; index < to; ++index) {
        std::uint32_t word = 0;
        std::memcpy(&word, words + (index - from) * 4, sizeof(word));
        out[index] = static_cast<char>(word >> 8);
        out[index + count] = static_cast<char>(word);
        out[index + count * 2] = static_cast<char>(word >> 16);
        out[index + count * 3] = static_cast<char>(word >> 24);
    }
}

std::uint32_t word_of(Voxel voxel) {
    return static_cast<std::uint32_t>(voxel.id) | static_cast<std::uint32_t>(voxel.light) << 16 |
           static_cast<std::uint32_t>(voxel.param2) << 24;
}

}  // namespace

// One plane for each byte of a voxel, because like bytes side by side compress far better.
void Block::write(ByteWriter& writer) const {
    const int count = is_uniform() ? 1 : block_volume;
    writer.u8(is_uniform());
    char* const out = writer.room(sizeof(Voxel) * count).data();
    if (voxels_) {
        // The voxels in memory are those words already.
        static_assert(std::endian::native == std::endian::little && sizeof(Voxel) == 4 &&
                      offsetof(Voxel, light) == 2 && offsetof(Voxel, param2) == 3);
        write_planes(reinterpret_cast<const char*>(voxels_->data()), 0, count, count, out);
    } else if (packed_) {
        std::array<std::uint32_t, palette_size> palette;
        std::ranges::transform(packed_->palette, palette.begin(), word_of);
        constexpr int run = 256;
        std::array<std::uint32_t, run> words;
        for (int from = 0; from < count; from += run) {
            for (int index = 0; index < run; ++index) {
                words[index] = palette[packed_->indices[from + index]];
            }
            write_planes(reinterpret_cast<const char*>(words.data()), from, from + run, count, out);
        }
    } else {
        const std::uint32_t word = word_of(fill_);
        write_planes(reinterpret_cast<const char*>(&word), 0, 1, 1, out);
    }
}

Block Block::read(ByteReader& reader, std::size_t id_count) {
    const int count = reader.u8() != 0 ? 1 : block_volume;
    const std::string_view planes = reader.raw(sizeof(Voxel) * count);
    const auto voxel_at = [&](int index) {
        const auto byte = [&](int plane) { return static_cast<std::uint8_t>(planes[index + count * plane]); };
        const Voxel voxel{static_cast<ContentId>(byte(0) << 8 | byte(1)), byte(2), byte(3)};
        if (voxel.id >= id_count) {
            throw BadData("a block holds the node id {}, which has no name", voxel.id);
        }
        return voxel;
    };

    Block block(voxel_at(0));
    if (count > 1) {
        Voxels& voxels = block.edit();
        for (int index = 0; index < count; ++index) {
            voxels[index] = voxel_at(index);
        }
    }
    return block;
}

}  // namespace tessalune
