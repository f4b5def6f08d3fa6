/*
 * Lists the files of a media folder once, and then answers requests for images and models by
 * looking names up in that list. An image text goes to compose_image(), which calls back here for
 * each file it names. Decoded images and parsed models are kept, so using them again reads no
 * file. Data that fails to load becomes a marker or null, with a limited number of warnings.
 */
#include "client/assets/assets.h"

#include "client/assets/modifiers.h"
#include "engine/core/error.h"
#include "engine/core/files.h"

namespace tessalune::client {
namespace {

constexpr std::size_t max_file_bytes = 1 << 25;
constexpr std::size_t max_complaints = 1000;
constexpr std::size_t max_logged_bytes = 200;

Image marker() {
    Image checks(2, 2, Color::rgb(0xe020c0));
    checks.at(1, 0) = checks.at(0, 1) = Color::rgb(0x201828);
    return resized(checks, 16, 16);
}

}  // namespace

Assets::Assets(const std::filesystem::path& folder, const Log& log) : log_(log) {
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        // If two folders hold the same file name, the first one found stays.
        files_.emplace(entry.path().filename().string(), entry.path());
    }
    if (error) {
        complain(folder.string(), error.message());
    }
}

Image Assets::image(std::string_view text) {
    try {
        return compose_image(text, [this](std::string_view name) { return image_file(name); });
    } catch (const BadData& error) {
        complain(text, error.what());
        return marker();
    }
}

const Model* Assets::model(std::string_view name) {
    const std::string file = std::string(name.substr(0, name.rfind('.'))) + ".glb";
    auto known = models_.find(file);
    if (known == models_.end()) {
        try {
            known = models_.emplace(file, parse_glb(read(file))).first;
        } catch (const Error& error) {
            complain(name, error.what());
            // A damaged file is remembered and not parsed again. A name with no file is not
            // stored, so unknown names cannot grow the map.
            if (files_.contains(file)) {
                models_.emplace(file, std::nullopt);
            }
            return nullptr;
        }
    }
    return known->second ? &*known->second : nullptr;
}

std::string Assets::read(std::string_view name) const {
    const auto file = files_.find(name);
    auto bytes = file == files_.end() ? std::nullopt : read_file(file->second, max_file_bytes);
    if (!bytes) {
        throw BadData("there is no such file");
    }
    return std::move(*bytes);
}

Image Assets::image_file(std::string_view name) {
    if (const auto known = images_.find(name); known != images_.end()) {
        return known->second;
    }
    try {
        return images_.emplace(name, decode_png(read(name))).first->second;
    } catch (const Error& error) {
        complain(name, error.what());
        return marker();
    }
}

void Assets::complain(std::string_view name, std::string_view reason) {
    name = truncate_utf8(name, max_logged_bytes);
    // The shortened name is the key, so a name is logged once whatever the reasons, and memory and
    // log both stay bounded.
    if (complaints_.size() < max_complaints && complaints_.emplace(name).second) {
        log_.warning("Cannot show \"{}\": {}", name, truncate_utf8(reason, max_logged_bytes));
    }
}

}  // namespace tessalune::client
