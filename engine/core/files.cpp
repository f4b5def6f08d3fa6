/*
 * Reads files whole into memory, replaces them by way of a draft, finds the media folder and owns
 * temporary folders. When a system call fails, the code asks system_failure for an Error whose
 * reason comes from errno, so no other system call may come between the two. Handles are held in
 * File, which closes them on every way out, exceptions included.
 */
#include "engine/core/files.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>

#include <unistd.h>

#include "engine/core/error.h"

namespace tessalune {
namespace {

namespace fs = std::filesystem;

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

Error system_failure(std::string_view action, const fs::path& path) {
    const std::string reason = std::generic_category().message(errno);
    return Error("cannot {} {}: {}", action, path.string(), reason);
}

// An empty view may hold a null pointer, so fwrite is skipped for it. The flush comes before
// fsync, which sees only what has left the stream's own buffer.
bool write_and_sync(std::FILE* file, std::string_view bytes) {
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return written && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}

/// Makes a rename last. Not every file system can, and the file is whole either way.
void sync_folder(const fs::path& folder) {
    if (const File handle{std::fopen(folder.empty() ? "." : folder.c_str(), "re")}) {
        fsync(fileno(handle.get()));
    }
}

}  // namespace

std::optional<std::string> read_file(const fs::path& path, std::size_t max_size) {
    const File file(std::fopen(path.c_str(), "rbe"));
    if (!file) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        throw system_failure("open", path);
    }
    std::string bytes;
    std::array<char, 65536> piece;
    while (const std::size_t size = std::fread(piece.data(), 1, piece.size(), file.get())) {
        bytes.append(piece.data(), size);
        // Checked after each piece, so at most one piece beyond the limit is ever held. A file of
        // exactly max_size bytes passes.
        if (bytes.size() > max_size) {
            throw Error("{} is larger than {} bytes", path.string(), max_size);
        }
    }
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    if (std::ferror(file.get())) {
        throw system_failure("read", path);
    }
    return bytes;
}

void replace_file(const fs::path& path, std::string_view bytes) {
    const fs::path draft = path.string() + ".new";
    const File file(std::fopen(draft.c_str(), "wbe"));
    if (!file) {
        throw system_failure("write", path);
    }
    if (!write_and_sync(file.get(), bytes) || std::rename(draft.c_str(), path.c_str()) != 0) {
        // Built before the draft is removed, since remove may overwrite errno.
        const Error failure = system_failure("write", path);
        std::remove(draft.c_str());
        throw failure;
    }
    sync_folder(path.parent_path());
}

fs::path media_folder() {
    const fs::path programs = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path above = programs.parent_path() / "media";
    // For /opt/game/bin/server this is /opt/game/bin/media, unless only /opt/game/media is a
    // folder. If neither exists, the first is returned.
    return fs::is_directory(programs / "media") || !fs::is_directory(above) ? programs / "media" : above;
}

TemporaryFolder::TemporaryFolder() {
    std::string pattern = fs::temp_directory_path() / "tessalune-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so pattern then holds the real path.
    if (!mkdtemp(pattern.data())) {
        throw system_failure("create", pattern);
    }
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // Taking the error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

}  // namespace tessalune
