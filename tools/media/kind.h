// A kind of media source, known by its extension. To add one, write its two functions and list it in
// kinds.cpp.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/media/palette.h"
#include "tools/media/sheet.h"
#include "tools/media/source.h"

namespace tessalune::media {

// A picture that some kind makes, by its name without the extension: sheets show a model's materials in it.
using PictureFinder = std::function<std::optional<Image>(std::string_view name)>;

// Every package's sources of one kind, in the order of their paths, so that one may build on another.
struct Inputs {
    Palette palette;
    std::vector<Source> sources;
    PictureFinder picture = [](std::string_view) { return std::nullopt; };
};

struct Product {
    std::string name;   // with its extension
    std::string place;  // of the statement that made it
    std::string bytes;
};

// Whether the thing of this name, made by this statement, belongs on a sheet.
using Selection = std::function<bool(std::string_view name, const Statement& statement)>;

struct Kind {
    std::string_view extension;  // ".textures"
    std::vector<Product> (*bake)(const Inputs&);
    void (*draw_sheet)(const Inputs&, const Selection&, Sheet&);
    // Motion, for a kind that has it: each clip, frame by frame, from several sides.
    void (*draw_motion)(const Inputs&, const Selection&, Sheet&) = nullptr;
    // For a kind that makes pictures: the one of this name, if it makes it.
    std::optional<Image> (*paint)(const Inputs&, std::string_view name) = nullptr;
};

std::vector<Kind> all_kinds();

}  // namespace tessalune::media
