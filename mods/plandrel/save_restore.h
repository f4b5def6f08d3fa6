// The files of buildings, their metadata and the world's data, each opened only inside the world's folder
// or the baked media. A path comes without its extension; each reader and writer adds its own.
//
//     save_restore.save_data("qv_all_villages.data", villages);
//     const std::optional<Value> villages = save_restore.restore_data("qv_all_villages.data");
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/value.h"

namespace tessalune::plandrel {

class SaveRestore {
public:
    /// A file is never read whole beyond this.
    static constexpr std::size_t max_file_bytes = std::size_t{64} << 20;
    /// The only files of buildings that are opened.
    static constexpr std::string_view allowed_extensions[] = {".vxm", ".schematic", ".we", ".meta", ".wem"};

    SaveRestore(const std::filesystem::path& world_folder, const std::filesystem::path& media_folder,
                const Log& log);

    /// Where the file lies, if it is a building's or its metadata's, by its extension, and lies in one of the
    /// two folders. A relative path starts in the world's.
    std::optional<std::filesystem::path> file_access(std::string_view path) const;
    /// Whether `file_access` allows the file and it is there.
    bool file_exists(std::string_view path) const;
    /// Nothing if it is missing or not allowed. Throws Error if it cannot be read or is too large.
    std::optional<std::string> read(std::string_view path) const;
    /// Writes beside the file, syncs and renames. False, and logged by the caller, if it is not allowed.
    bool replace(std::string_view path, std::string_view bytes) const;
    /// Removes the file, where it is allowed.
    void remove(std::string_view path) const;

    /// The world's `schems` folder, made if need be.
    std::filesystem::path create_schems_directory() const;

    /// A data file of the world's folder, `name` relative to it: written whole beside the old one, then
    /// renamed, so that a crash leaves one of the two. Logged if it cannot be written.
    void save_data(std::string_view name, const Value& table) const;
    /// An empty map for a missing file, logged; nothing for one that does not parse or cannot be read.
    std::optional<Value> restore_data(std::string_view name) const;

private:
    std::optional<std::filesystem::path> inside(std::string_view path) const;

    std::filesystem::path world_folder_, media_folder_;
    const Log& log_;
};

}  // namespace tessalune::plandrel
