#include "mods/plandrel/save_restore.h"

#include <system_error>

#include "engine/core/files.h"

namespace tessalune::plandrel {
namespace {

std::filesystem::path settled(const std::filesystem::path& path) {
    std::error_code fault;
    std::filesystem::path real = std::filesystem::weakly_canonical(path, fault);
    if (fault) {
        real = path.lexically_normal();
    }
    // "/a/b/" ends in an empty name, which no file under it shares.
    return real.has_filename() || !real.has_parent_path() ? real : real.parent_path();
}

bool lies_in(const std::filesystem::path& path, const std::filesystem::path& folder) {
    if (folder.empty()) {
        return false;
    }
    const auto [end, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

}  // namespace

SaveRestore::SaveRestore(std::filesystem::path world_folder, std::filesystem::path media_folder)
    : world_folder_(world_folder.empty() ? world_folder : settled(world_folder)),
      media_folder_(media_folder.empty() ? media_folder : settled(media_folder)) {}

std::optional<std::filesystem::path> SaveRestore::file_access(std::string_view path) const {
    std::filesystem::path wanted(path);
    if (wanted.empty()) {
        return std::nullopt;
    }
    if (wanted.is_relative()) {
        if (world_folder_.empty()) {
            return std::nullopt;
        }
        wanted = world_folder_ / wanted;
    }
    wanted = settled(wanted);
    if (lies_in(wanted, world_folder_) || lies_in(wanted, media_folder_)) {
        return wanted;
    }
    return std::nullopt;
}

std::optional<std::string> SaveRestore::read(std::string_view path) const {
    const auto file = file_access(path);
    return file ? read_file(*file, max_file_bytes) : std::nullopt;
}

bool SaveRestore::replace(std::string_view path, std::string_view bytes) const {
    const auto file = file_access(path);
    if (!file) {
        return false;
    }
    std::filesystem::create_directories(file->parent_path());
    replace_file(*file, bytes);
    return true;
}

}  // namespace tessalune::plandrel
