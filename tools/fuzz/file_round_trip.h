// For the targets that read one of the world folder's files and write it again: the input stands as the file
// in one folder, the writer's file goes to another, and the log tells whether either side met an error.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace tessalune::fuzz {

struct FileRoundTrip {
    TemporaryFolder read, written;
    bool has_error = false;
    Log log{[this](LogLevel level, std::string_view) { has_error |= level == LogLevel::error; }};

    /// Empties the folder that is read and puts `input` in it as the file `name`.
    void place(std::string_view input, const std::filesystem::path& name) {
        for (const auto& file : std::filesystem::directory_iterator(read.path())) {
            std::filesystem::remove(file.path());
        }
        std::ofstream(read.path() / name, std::ios::binary) << input;
    }

    /// What `write` leaves as the file `name` of the written folder, which it finds without that file.
    template <class Write>
    std::string written_file(const std::filesystem::path& name, Write&& write) {
        const std::filesystem::path path = written.path() / name;
        std::filesystem::remove(path);
        write(path);
        return read_file(path).value_or("");
    }
};

/// The one pair of folders of the run.
inline FileRoundTrip& round_trip() {
    static FileRoundTrip folders;
    return folders;
}

}  // namespace tessalune::fuzz
