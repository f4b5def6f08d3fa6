// The files of buildings, their metadata and the world's data, each opened only inside the world's folder
// or the baked media. A path comes without its extension; each reader and writer adds its own.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessalune::plandrel {

class SaveRestore {
public:
    /// A file is never read whole beyond this.
    static constexpr std::size_t max_file_bytes = std::size_t{64} << 20;

    SaveRestore(std::filesystem::path world_folder, std::filesystem::path media_folder);

    /// Where the file lies, if it lies in one of the two folders. A relative path starts in the world's.
    std::optional<std::filesystem::path> file_access(std::string_view path) const;
    /// Nothing if it is missing or lies elsewhere. Throws Error if it cannot be read or is too large.
    std::optional<std::string> read(std::string_view path) const;
    /// Writes beside the file, syncs and renames. False, and logged by the caller, if it lies elsewhere.
    bool replace(std::string_view path, std::string_view bytes) const;

private:
    std::filesystem::path world_folder_, media_folder_;
};

}  // namespace tessalune::plandrel
