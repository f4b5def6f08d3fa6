// Turns the media folders of a checkout into one flat folder of standard files.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "tools/media/kind.h"

namespace tessalune::media {

class Bakery {
public:
    // Finds everything in client/media and mods/*/media below `root`.
    Bakery(const std::filesystem::path& root, std::vector<Kind> kinds);

    // Afterwards `folder` holds exactly the game's media. A kind is baked again only when its sources, the
    // palette or `tool_version` have changed, and nothing is written unless every source is sound.
    void bake(const std::filesystem::path& folder, std::string_view tool_version) const;

    // Shows whatever has one of the `patterns` in its name or in its source's path.
    // With `motion`, only what moves, through each of its clips.
    Sheet sheet(const std::vector<std::string>& patterns, bool motion = false) const;

private:
    struct Batch;

    std::vector<std::filesystem::path> sources_of(const Kind& kind) const;
    Inputs read_inputs(const Kind& kind) const;
    Batch bake_kind(const Kind& kind, const std::filesystem::path& folder, std::string_view version) const;
    std::vector<Product> finished_files() const;

    std::filesystem::path palette_;
    std::vector<Kind> kinds_;
    std::vector<std::filesystem::path> files_;
};

}  // namespace tessalune::media
