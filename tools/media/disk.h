// Whole files in and out. Both throw when the disk refuses.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tessalune::media {

std::string read_bytes(const std::filesystem::path& path);
// Leaves a file that already holds these bytes untouched.
void write_bytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tessalune::media
