// The typeface, rasterised for each size when that is first asked for, so that text is always crisp.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

struct ImFont;
struct ImFontAtlas;

namespace tessalune::client {

class Fonts {
public:
    /// Without the DejaVu fonts, ImGui's own small one serves.
    Fonts();
    ~Fonts();

    /// `height` is that of a line, in pixels. Large sizes come in steps.
    ImFont& get(double height, bool bold = false);

private:
    std::string regular_file_, bold_file_;
    std::map<std::pair<int, bool>, std::unique_ptr<ImFontAtlas>> atlases_;
};

}  // namespace tessalune::client
