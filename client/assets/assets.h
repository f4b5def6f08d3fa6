// The images and models of a media folder, by name. Names come from the server, so they are only ever looked
// up in a list of the files that are there, and never made into a path.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "client/assets/image.h"
#include "client/assets/model.h"
#include "engine/core/log.h"

namespace tessalune::client {

class Assets {
public:
    Assets(const std::filesystem::path& folder, const Log& log);

    /// A file name with modifiers. What is missing or malformed gives a marker, and is logged once.
    Image image(std::string_view text);
    /// Whatever its ending, a name stands for the ".glb" file of its stem. Null, and logged once, if that is
    /// missing or damaged. The model lasts as long as this does.
    const Model* model(std::string_view name);

private:
    /// Throws Error.
    std::string read(std::string_view name) const;
    Image image_file(std::string_view name);
    void complain(std::string_view name, std::string_view reason);

    const Log& log_;
    std::map<std::string, std::filesystem::path, std::less<>> files_;
    std::map<std::string, Image, std::less<>> images_;
    std::map<std::string, std::optional<Model>, std::less<>> models_;
    std::set<std::string, std::less<>> complaints_;
};

}  // namespace tessalune::client
