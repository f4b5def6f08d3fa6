// The game's fifteen colours: a dye for each, made from flowers or mixed from two others.
#pragma once

#include "engine/server/package.h"

namespace tessalune::dye {

struct Hue {
    std::string_view name, description;
};

constexpr Hue dyes[] = {
    {"white", "White"},   {"grey", "Grey"},       {"dark_grey", "Dark Grey"}, {"black", "Black"},
    {"violet", "Violet"}, {"blue", "Blue"},       {"cyan", "Cyan"},           {"dark_green", "Dark Green"},
    {"green", "Green"},   {"yellow", "Yellow"},   {"brown", "Brown"},         {"orange", "Orange"},
    {"red", "Red"},       {"magenta", "Magenta"}, {"pink", "Pink"},
};

class Dye : public Package {
public:
    explicit Dye(const Services& services);

private:
    void register_dyes();
    void register_mixes();
};

}  // namespace tessalune::dye
