/*
 * Turns the bytes of WAV and Ogg Vorbis files into mono 16-bit samples, and gathers the sound
 * files of a folder by name. decode_sound picks the decoder by the first four bytes, and both
 * decoders end in mixed_down. Numbers in a WAV file are read through little_endian, whose bounds
 * check also ends the search for a chunk.
 */
#include "client/audio/samples.h"

#include <cstdlib>
#include <span>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/core/error.h"
#include "engine/core/text.h"

namespace tessalune::client {

namespace {

// Goes from the last byte to the first, so 44 AC 00 00 in hexadecimal becomes 0xAC44, or 44100.
// The result holds at most four bytes.
std::uint32_t little_endian(std::string_view bytes, std::size_t at, std::size_t count) {
    if (at + count > bytes.size()) {
        throw BadData("the sound is cut off");
    }
    std::uint32_t number = 0;
    for (std::size_t index = count; index-- > 0;) {
        number = number << 8 | std::uint8_t(bytes[at + index]);
    }
    return number;
}

Samples mixed_down(std::span<const std::int16_t> interleaved, int channels, int rate) {
    // Without this check, 0 channels would keep the loop below from ever advancing.
    if (channels < 1 || rate < 1) {
        throw BadData("the sound has no channels or no sample rate");
    }
    Samples samples = {rate};
    // Each frame becomes its average: 1000 and -500 give 250. Values left over at the end that do
    // not fill a frame are dropped.
    for (; std::ssize(interleaved) >= channels; interleaved = interleaved.subspan(channels)) {
        std::int64_t sum = 0;
        for (const std::int16_t value : interleaved.first(channels)) {
            sum += value;
        }
        samples.values.push_back(std::int16_t(sum / channels));
    }
    return samples;
}

std::string_view wave_chunk(std::string_view file, std::string_view name) {
    constexpr std::size_t file_header = 12, chunk_header = 8;
    for (std::size_t at = file_header;;) {
        // Has to come before the calls of substr: it throws once the chunk's header no longer
        // fits, which also ends the loop when the name is not found.
        const std::size_t size = little_endian(file, at + 4, 4);
        if (file.substr(at, 4) == name) {
            // A size that runs past the end of the file is cut to what is there.
            return file.substr(at + chunk_header, size);
        }
        // Chunks are padded to an even length, so one of 5 bytes takes 8 + 5 + 1 = 14.
        at += chunk_header + size + size % 2;
    }
}

Samples decode_wave(std::string_view file) {
    const std::string_view format = wave_chunk(file, "fmt ");
    if (little_endian(format, 0, 2) != 1 || little_endian(format, 14, 2) != 16) {
        throw BadData("the sound is not plain 16-bit samples");
    }
    const std::string_view data = wave_chunk(file, "data");
    // Rounds down, so an odd last byte is ignored and not read past.
    std::vector<std::int16_t> values(data.size() / 2);
    for (std::size_t index = 0; index < values.size(); ++index) {
        values[index] = std::int16_t(little_endian(data, 2 * index, 2));
    }
    // A rate too large for an int turns negative, and mixed_down refuses it.
    return mixed_down(values, int(little_endian(format, 2, 2)), int(little_endian(format, 4, 4)));
}

Samples decode_vorbis(std::string_view file) {
    int channels = 0;
    int rate = 0;
    short* values = nullptr;
    const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(file.data()),
                                                int(file.size()), &channels, &rate, &values);
    if (frames < 0) {
        throw BadData("the sound is neither WAV nor Ogg Vorbis");
    }
    // The decoder allocates the values with malloc and leaves them to the caller. They are owned
    // before mixed_down runs, since that may throw.
    const std::unique_ptr<short, decltype(&std::free)> owner(values, std::free);
    return mixed_down({values, std::size_t(frames) * channels}, channels, rate);
}

}  // namespace

Samples decode_sound(std::string_view bytes) {
    return bytes.starts_with("RIFF") ? decode_wave(bytes) : decode_vorbis(bytes);
}

SoundFiles find_sound_files(const std::filesystem::path& folder) {
    SoundFiles files;
    std::error_code unreadable;
    // With the error code, a folder that cannot be opened yields no files instead of an exception.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, unreadable)) {
        const std::filesystem::path& path = entry.path();
        if (path.extension() == ".wav" || path.extension() == ".ogg") {
            const std::filesystem::path stem = path.stem();
            // "step.2.ogg" has the stem "step.2" and is filed under "step", while "step.big.ogg"
            // keeps the name "step.big". Folders are not part of the name, so files of the same
            // name in different ones become variants of one sound.
            const bool is_variant = stem.has_extension() && parse_int(stem.extension().string().substr(1));
            files[(is_variant ? stem.stem() : stem).string()].push_back(path);
        }
    }
    return files;
}

}  // namespace tessalune::client
