/*
 * Turns a caller's path into a real one inside the world's or the media folder, and opens no file
 * for a path that lies elsewhere. The folders and each requested path go through settled, so that
 * lies_in compares paths of the same form. Building files pass through file_access, which also
 * checks the extension; save_data and restore_data use inside directly, because their names need
 * not end in one of those extensions.
 */
#include "mods/plandrel/save_restore.h"

#include <system_error>

#include "engine/core/error.h"
#include "engine/core/files.h"

namespace tessalune::plandrel {
namespace {

// Resolves links and ".." as far as the path exists and tidies the rest by text alone, so a file
// not yet written can be checked too.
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
    // An empty folder would count as the beginning of every path, so it has to be refused first.
    if (folder.empty()) {
        return false;
    }
    // Compares whole path elements, not characters: "/w/green2/a.we" does not lie in "/w/green".
    // The folder itself does not count as lying inside.
    const auto [end, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end() && path != folder;
}

bool has_allowed_extension(std::string_view path) {
    return std::ranges::any_of(SaveRestore::allowed_extensions,
                               [&](std::string_view extension) { return path.ends_with(extension); });
}

}  // namespace

// An empty folder is kept empty, which marks it as not set for inside and lies_in. The log is held
// by reference and must outlive this object.
SaveRestore::SaveRestore(const std::filesystem::path& world_folder, const std::filesystem::path& media_folder,
                         const Log& log)
    : world_folder_(world_folder.empty() ? world_folder : settled(world_folder)),
      media_folder_(media_folder.empty() ? media_folder : settled(media_folder)),
      log_(log) {}

std::optional<std::filesystem::path> SaveRestore::inside(std::string_view path) const {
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
    // Settled after joining, so that ".." is worked out before the test: in the world "/w/green",
    // "schems/../a.we" is accepted as "/w/green/a.we", but "../a.we" becomes "/w/a.we" and is
    // refused.
    wanted = settled(wanted);
    if (lies_in(wanted, world_folder_) || lies_in(wanted, media_folder_)) {
        return wanted;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> SaveRestore::file_access(std::string_view path) const {
    return has_allowed_extension(path) ? inside(path) : std::nullopt;
}

bool SaveRestore::file_exists(std::string_view path) const {
    const auto file = file_access(path);
    std::error_code fault;
    return file && std::filesystem::is_regular_file(*file, fault);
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
    // Throws if the folder cannot be made; false is kept for a path that is not allowed.
    std::filesystem::create_directories(file->parent_path());
    replace_file(*file, bytes);
    return true;
}

void SaveRestore::remove(std::string_view path) const {
    if (const auto file = file_access(path)) {
        std::error_code fault;
        std::filesystem::remove(*file, fault);
    }
}

std::filesystem::path SaveRestore::create_schems_directory() const {
    std::filesystem::path schems = world_folder_ / "schems";
    std::error_code fault;
    std::filesystem::create_directories(schems, fault);
    return schems;
}

// A refused name and a failed write both end at the one log line below. The table is serialized
// before replace_file starts, so a failure there leaves the old file untouched.
void SaveRestore::save_data(std::string_view name, const Value& table) const {
    const auto file = inside(name);
    const std::string shown = file ? file->string() : (world_folder_ / name).string();
    try {
        if (file) {
            std::filesystem::create_directories(file->parent_path());
            replace_file(*file, serialize(table));
            return;
        }
    } catch (const std::exception&) {
    }
    log_.error("[save_restore] Error: Savefile '{}' could not be written.", shown);
}

std::optional<Value> SaveRestore::restore_data(std::string_view name) const {
    const auto file = inside(name);
    std::optional<std::string> text;
    try {
        text = file ? read_file(*file, max_file_bytes) : std::nullopt;
    } catch (const Error& fault) {
        log_.error("[save_restore] {}", fault.what());
        return std::nullopt;
    }
    // A refused name ends here as well and gives the empty map. A file that exists but cannot be
    // read has already returned nothing above, so a caller can tell an absent file from a damaged
    // one.
    if (!text) {
        log_.warning("[save_restore] Error: Savefile '{}' not found.", name);
        return Value::map();
    }
    return deserialize(*text);
}

}  // namespace tessalune::plandrel
