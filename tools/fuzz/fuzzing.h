// What the fuzz targets share. A target defines `seeds()`, inputs made by the game's own writers, and
// FUZZ_TARGET(input) { ... }, which feeds one input to a reader. A reader may refuse an input with the
// exception it promises; anything else that goes wrong stops the fuzzer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/error.h"

namespace tessalune::fuzz {

std::vector<std::string> seeds();

/// The first argument that is no option is the corpus folder. A missing or empty one is filled with the
/// seeds, so that the first run starts from real inputs.
inline void plant_seeds(int argc, char** argv) {
    namespace fs = std::filesystem;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (argument.starts_with('-')) {
            continue;
        }
        std::error_code error;
        if (fs::exists(argument, error) && !fs::is_directory(argument, error)) {
            return;
        }
        if (fs::create_directories(argument, error); !fs::is_empty(argument, error)) {
            return;
        }
        int number = 0;
        for (const std::string& seed : seeds()) {
            std::ofstream(fs::path(argument) / ("seed" + std::to_string(number++)), std::ios::binary) << seed;
        }
        return;
    }
}

/// Stops the run with the input that breaks a promise.
inline void require(bool holds, const char* promise) {
    if (!holds) {
        fprintf(stderr, "broken promise: %s\n", promise);
        __builtin_trap();
    }
}

}  // namespace tessalune::fuzz

#define FUZZ_TARGET(input)                                                              \
    static void fuzz_one(std::string_view input);                                       \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {                      \
        tessalune::fuzz::plant_seeds(*argc, *argv);                                     \
        return 0;                                                                       \
    }                                                                                   \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
        fuzz_one({reinterpret_cast<const char*>(data), size});                          \
        return 0;                                                                       \
    }                                                                                   \
    static void fuzz_one(std::string_view input)
