// tessalune-schematic FOLDER SOURCE...: bakes each source into a .vxm file of the same name in the folder.
#include <cstdio>

#include <fmt/core.h>

#include "engine/core/files.h"
#include "tools/schematic/source.h"

int main(int count, char** arguments) try {
    if (count < 2) {
        fmt::print(stderr, "usage: tessalune-schematic FOLDER SOURCE...\n");
        return 2;
    }
    const std::filesystem::path folder = arguments[1];
    std::filesystem::create_directories(folder);
    for (int index = 2; index < count; ++index) {
        const std::filesystem::path source = arguments[index];
        const std::filesystem::path baked = folder / source.filename().replace_extension(".vxm");
        const std::string bytes = tessalune::schematic_tool::read_source(source).encode();
        if (tessalune::read_file(baked) != bytes) {
            tessalune::replace_file(baked, bytes);
        }
    }
    return 0;
} catch (const std::exception& fault) {
    fmt::print(stderr, "{}\n", fault.what());
    return 1;
}
