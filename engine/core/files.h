// Whole files, read and replaced safely.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessalune {

/// Nothing if the file does not exist. Throws Error if it cannot be read or is larger than `max_size`.
std::optional<std::string> read_file(const std::filesystem::path& path, std::size_t max_size = 1 << 28);

/// Writes beside the file, syncs and renames, so a crash leaves the old or the new one. Throws Error.
void replace_file(const std::filesystem::path& path, std::string_view bytes);

/// The baked textures, models, sounds, schematics and texts: "media" beside the running program or in the
/// folder above it.
std::filesystem::path media_folder();

/// A fresh folder that is removed, with all in it, when this goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace tessalune
