/*
 * Moves whole files between disk and strings, in binary mode so that line endings pass unchanged.
 */
#include "tools/media/disk.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tessalune::media {

std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return {std::istreambuf_iterator<char>(file), {}};
}

void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
    if (std::filesystem::exists(path) && read_bytes(path) == bytes) {
        return;
    }
    std::ofstream file(path, std::ios::binary);
    // The flush brings a write error, such as a full disk, to light here; the stream's destructor
    // would swallow it.
    if (!file.write(bytes.data(), std::ssize(bytes)).flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace tessalune::media
