// The colours that all the game's art shares: named ramps of eight shades, read from shared.palette.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "tools/media/image.h"
#include "tools/media/source.h"

namespace tessalune::media {

// Shade 0 is an outline, 4 the material's own colour and 7 a glint.
struct Ramp {
    static constexpr int size = 8;
    static constexpr int middle = 4;

    std::array<Color, size> shades;

    // Clamps to the ends.
    Color shade(int index) const;
};

class Palette {
public:
    Palette() = default;
    explicit Palette(const Source& source);

    // Takes in "ramp NAME COLOUR...". Two to eight colours run from dark to light; a single one is the
    // middle of a ramp whose shadows turn cool and whose lights turn warm.
    void add(const Statement& statement);

    // `where` takes the blame for a name that is unknown.
    const Ramp& ramp(std::string_view name, const Statement& where) const;
    // "moss" (its middle), "moss.6", "#rrggbb" or "none"; then perhaps an opacity in percent: "moss.6/50".
    Color color(std::string_view text, const Statement& where) const;

    const std::map<std::string, Ramp, std::less<>>& ramps() const { return ramps_; }

private:
    std::map<std::string, Ramp, std::less<>> ramps_;
};

}  // namespace tessalune::media
