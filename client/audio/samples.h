// Sound files: which there are under a name, and what is in them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tessalune::client {

/// One channel, because only such a sound can come from a place.
struct Samples {
    int rate = 0;
    std::vector<std::int16_t> values;
};

/// Takes WAV with 16 bits a sample, and Ogg Vorbis. Throws BadData.
Samples decode_sound(std::string_view bytes);

/// The files below a folder, by the name of their sound: "splash.wav", or "splash.1.ogg" and its like.
using SoundFiles = std::map<std::string, std::vector<std::filesystem::path>, std::less<>>;
SoundFiles find_sound_files(const std::filesystem::path& folder);

}  // namespace tessalune::client
