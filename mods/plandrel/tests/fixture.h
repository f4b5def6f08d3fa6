// A world with the schematic package, and the tests' buildings copied into its folder.
#pragma once

#include <filesystem>

#include "engine/core/files.h"
#include "mods/plandrel/plandrel.h"
#include "tools/testing/test_world.h"

namespace tessalune::plandrel {

inline const std::filesystem::path test_buildings = TEST_BUILDINGS;

// The initializer list builds `game` before the body copies anything, because `folder()` takes its
// path from the server inside it. The accessors below reach through `game` on every call and keep
// no copy of their own.
struct PlandrelWorld {
    explicit PlandrelWorld(std::vector<PackageEntry> packages = game_packages())
        : game({}, std::move(packages)) {
        // `copy_file` throws on a subdirectory, so the source folder must hold plain files.
        // Overwriting lets a building replace a file of the same name instead of throwing.
        for (const auto& file : std::filesystem::directory_iterator(test_buildings)) {
            std::filesystem::copy_file(file.path(), folder() / file.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }

    Plandrel& plandrel() const { return game.server().packages.get<Plandrel>(); }
    const std::filesystem::path& folder() const { return game.server().info.folder; }
    std::string path(std::string_view name) const { return (folder() / name).string(); }
    // The file must exist, since the result of `read_file` is dereferenced at once.
    std::string bytes(std::string_view file) const { return *read_file(folder() / file); }
    void write(std::string_view file, std::string_view bytes) const { replace_file(folder() / file, bytes); }
    ContentId id(std::string_view name) const { return game.server().content.id(name); }

    TestWorld game;
};

}  // namespace tessalune::plandrel
