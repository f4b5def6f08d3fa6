/*
 * Turns two tables into items and recipes while the constructor runs. The table of hues gives each
 * colour an item and a recipe from flowers, and the table of mixes then makes two of a third dye
 * from a pair. All item names go through item_name, so a colour in the mixes has to be spelled as
 * it is among the hues to mean the same item.
 */
#include "mods/dye/dye.h"

namespace tessalune::dye {
namespace {

struct Mix {
    std::string_view first, second, result;
};

// Each pair stands here once and in one order, since the recipes made from it are shapeless: red
// with blue also covers blue with red.
constexpr Mix mixes[] = {
    // As paints mix.
    {"red", "blue", "violet"},
    {"yellow", "red", "orange"},
    {"yellow", "blue", "green"},
    {"yellow", "violet", "dark_grey"},
    {"blue", "orange", "dark_grey"},
    // As inks mix.
    {"cyan", "yellow", "green"},
    {"cyan", "magenta", "blue"},
    {"yellow", "magenta", "red"},
    // Between neighbours.
    {"red", "green", "brown"},
    {"magenta", "blue", "violet"},
    {"green", "blue", "cyan"},
    {"pink", "violet", "magenta"},
    // Darker.
    {"white", "black", "grey"},
    {"grey", "black", "dark_grey"},
    {"green", "black", "dark_green"},
    {"orange", "black", "brown"},
    // Lighter.
    {"white", "red", "pink"},
    {"white", "dark_grey", "grey"},
    {"white", "dark_green", "green"},
};

std::string item_name(std::string_view color) {
    return fmt::format("dye:{}", color);
}

}  // namespace

Dye::Dye(const Services& services) : Package(services) {
    register_dyes();
    // Black and violet get a second source besides flowers of their colour.
    recipes.shaped("dye:black 4", {{"group:coal"}});
    recipes.shaped("dye:violet 2", {{"default:blueberries"}});
    register_mixes();
}

void Dye::register_dyes() {
    for (const auto& [name, description] : dyes) {
        content.register_item(item_name(name),
                              {
                                  .description = translate(fmt::format("{} Dye", description)),
                                  .inventory_image = fmt::format("dye_{}.png", name),
                                  .groups = {{"dye", 1}, {fmt::format("color_{}", name), 1}},
                              });
        // One item must be in both groups. Every dye is in its colour's group too, so "flower" is
        // what keeps a dye from being made into four of itself.
        recipes.shaped({item_name(name), 4}, {{fmt::format("group:flower,color_{}", name)}});
    }
}

void Dye::register_mixes() {
    for (const auto& [first, second, result] : mixes) {
        recipes.shapeless({item_name(result), 2}, {item_name(first), item_name(second)});
    }
}

}  // namespace tessalune::dye
