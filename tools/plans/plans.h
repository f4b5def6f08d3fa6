// Plan views of buildings, drawn from their schematic sources: a picture of every layer from above, with +z
// up and the front (-x) on the left, on contact sheets, so that every building can be looked at.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/content/content.h"
#include "engine/world/schematic.h"
#include "tools/media/sheet.h"

namespace tessalune::plans {

/// Pixels along a node's side.
constexpr int node_pixels = 16;

/// How each node looks from above: the top of its first tile, from the baked media.
class Looks {
public:
    Looks(const Content& content, std::filesystem::path media)
        : content_(content), media_(std::move(media)) {}

    const media::Image& of(std::string_view name);
    const Content& content() const { return content_; }

private:
    media::Image drawn(std::string_view name) const;

    const Content& content_;
    std::filesystem::path media_;
    std::map<std::string, media::Image, std::less<>> looks_;
};

/// One layer, counted from 0 at the bottom. Where it is empty the layer below shows, dimmed. A node that
/// turns has a light edge on the side it faces away from (where a stair rises and a bed has its head), and
/// a node that nobody registers is a red cross.
media::Image plan(const Schematic& building, int layer, Looks& looks);

/// Adds a row of the building's layers, from the ground up.
void add_plans(media::Sheet& sheet, std::string_view name, const Schematic& building, Looks& looks);

}  // namespace tessalune::plans
