/*
 * Builds a complete WAV file in memory: a fixed header whose sizes follow from the sample count,
 * then the samples as 16-bit integers.
 */
#include "tools/media/sounds/wav.h"

#include <algorithm>

namespace tessalune::media {

std::string encode_wav(std::span<const float> samples) {
    constexpr std::size_t sample_size = 2;
    constexpr std::size_t format_size = 16;
    constexpr std::size_t rest_of_header = 36;
    constexpr std::size_t linear_pcm = 1;
    constexpr std::size_t channels = 1;
    constexpr float full_scale = 32767;

    std::string file;
    // Writes the low byte first, as WAV requires: 0x1234 in two bytes becomes 34 12. Higher bits
    // that do not fit are dropped.
    const auto put = [&](std::size_t value, std::size_t bytes) {
        for (std::size_t byte = 0; byte < bytes; ++byte) {
            file.push_back(static_cast<char>(value >> 8 * byte));
        }
    };
    file += "RIFF";
    // The RIFF size leaves out the eight bytes before `WAVE`.
    put(rest_of_header + samples.size() * sample_size, 4);
    file += "WAVEfmt ";
    put(format_size, 4);
    put(linear_pcm, 2);
    put(channels, 2);
    put(sample_rate, 4);
    put(sample_rate * sample_size, 4);
    put(sample_size, 2);
    put(8 * sample_size, 2);
    file += "data";
    put(samples.size() * sample_size, 4);
    for (const float sample : samples) {
        // Clamping first keeps loud samples from wrapping round to the opposite sign.
        put(static_cast<std::uint16_t>(std::lround(std::clamp(sample, -1.0F, 1.0F) * full_scale)),
            sample_size);
    }
    return file;
}

}  // namespace tessalune::media
