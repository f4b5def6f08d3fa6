// tessalune-schematic FOLDER SOURCE...: bakes each source into a .vxm file of the same name in the folder,
// and refuses two sources of one name.
#include <cstdio>
#include <vector>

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
    const std::vector<std::filesystem::path> sources(arguments + 2, arguments + count);
    const std::vector<std::filesystem::path> baked = tessalune::schematic_tool::baked_paths(folder, sources);
    for (std::size_t index = 0; index < sources.size(); ++index) {
        const std::string bytes = tessalune::schematic_tool::read_source(sources[index]).encode();
        if (tessalune::read_file(baked[index]) != bytes) {
            tessalune::replace_file(baked[index], bytes);
        }
    }
    return 0;
} catch (const std::exception& fault) {
    fmt::print(stderr, "{}\n", fault.what());
    return 1;
}
