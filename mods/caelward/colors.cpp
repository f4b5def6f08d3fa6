// The colour table: four colours for each biome, from which the dawn, the night and an event's tints follow.
#include <algorithm>
#include <cmath>

#include "mods/caelward/caelward.h"

namespace tessalune::caelward {
namespace {

struct Entry {
    std::string_view key, name;
    Rgb day, day_horizon, sun_tint, moon_tint;
};

constexpr Rgb cave_day = {192, 192, 192};
constexpr Rgb cave_horizon = {128, 128, 128};

// Each climate keeps its sun and moon tints from its land down to its caves, so that the light of a place
// stays the same whether one stands on the shore or in the sea.
// clang-format off
constexpr Entry table[] = {
    // Pale, dry and cold: a glassy sky over silver sand.
    {"cold_desert", "Cold Desert", {182, 232, 230}, {192, 189, 178}, {230, 230, 0}, {160, 199, 246}},
    {"cold_desert_under", "Underground", cave_day, cave_horizon, {230, 230, 0}, {160, 199, 246}},
    {"cold_desert_ocean", "Cold Desert", {210, 239, 254}, {204, 204, 204}, {230, 230, 0}, {160, 199, 246}},
    // A yellow glare over the dunes, sunsets of burnt orange and deep violet nights.
    {"desert", "Desert", {255, 255, 121}, {203, 158, 95}, {241, 99, 0}, {87, 61, 250}},
    {"desert_ocean", "Desert", {253, 227, 60}, {186, 141, 87}, {241, 99, 0}, {87, 61, 250}},
    {"desert_under", "Underground", cave_day, cave_horizon, {241, 99, 0}, {87, 61, 250}},
    // Northern lights: magenta sun, cyan moon.
    {"taiga", "Taiga", {160, 199, 246}, {88, 48, 125}, {200, 37, 127}, {0, 219, 219}},
    {"taiga_ocean", "Taiga", {141, 224, 222}, {87, 61, 250}, {200, 37, 127}, {0, 219, 219}},
    {"taiga_under", "Underground", cave_day, cave_horizon, {200, 37, 127}, {0, 219, 219}},
    // Clear blue over green fields, a honey-coloured sun going down in amber.
    {"grassland", "Grassland", {112, 172, 238}, {196, 222, 238}, {255, 164, 76}, {142, 164, 232}},
    {"grassland_dunes", "Grassland", {124, 184, 242}, {218, 226, 220}, {255, 164, 76}, {142, 164, 232}},
    {"grassland_ocean", "Grassland", {104, 170, 236}, {172, 214, 236}, {255, 164, 76}, {142, 164, 232}},
    {"grassland_under", "Underground", cave_day, cave_horizon, {255, 164, 76}, {142, 164, 232}},
    // Soft blue with a faint green haze along the tree tops, warm amber evenings.
    {"deciduous_forest", "Deciduous Forest", {122, 182, 226}, {206, 224, 214}, {255, 176, 84}, {132, 150, 220}},
    {"deciduous_forest_shore", "Deciduous Forest", {128, 188, 230}, {204, 222, 220}, {255, 176, 84}, {132, 150, 220}},
    {"deciduous_forest_ocean", "Deciduous Forest", {114, 178, 230}, {174, 214, 222}, {255, 176, 84}, {132, 150, 220}},
    {"deciduous_forest_under", "Underground", cave_day, cave_horizon, {255, 176, 84}, {132, 150, 220}},
    // Cool and misty among the pines, with a rose dawn and steel-blue nights.
    {"coniferous_forest", "Coniferous Forest", {104, 154, 204}, {168, 192, 198}, {244, 150, 128}, {110, 140, 210}},
    {"coniferous_forest_dunes", "Coniferous Forest", {116, 166, 210}, {200, 204, 192}, {244, 150, 128}, {110, 140, 210}},
    {"coniferous_forest_ocean", "Coniferous Forest", {102, 158, 210}, {158, 194, 210}, {244, 150, 128}, {110, 140, 210}},
    {"coniferous_forest_under", "Underground", cave_day, cave_horizon, {244, 150, 128}, {110, 140, 210}},
    // A soft, humid blue over a milky horizon, a deep orange sun and blue-green nights.
    {"rainforest", "Rainforest", {108, 166, 218}, {212, 224, 206}, {255, 150, 64}, {72, 124, 196}},
    {"rainforest_swamp", "Rainforest Swamp", {112, 160, 192}, {198, 208, 186}, {240, 158, 80}, {80, 132, 180}},
    {"rainforest_ocean", "Rainforest", {104, 168, 222}, {200, 224, 218}, {255, 150, 64}, {72, 124, 196}},
    {"rainforest_under", "Underground", cave_day, cave_horizon, {255, 150, 64}, {72, 124, 196}},
    // Dust on the horizon and an orange sun over the dry grass; plum nights.
    {"savanna", "Savanna", {146, 186, 224}, {236, 204, 146}, {255, 124, 30}, {190, 130, 214}},
    {"savanna_shore", "Savanna", {152, 194, 228}, {230, 208, 160}, {255, 124, 30}, {190, 130, 214}},
    {"savanna_ocean", "Savanna", {128, 188, 230}, {214, 208, 176}, {255, 124, 30}, {190, 130, 214}},
    {"savanna_under", "Underground", cave_day, cave_horizon, {255, 124, 30}, {190, 130, 214}},
    // Bleached blue over pale sandstone, a coppery sun and lilac nights.
    {"sandstone_desert", "Sandstone Desert", {196, 214, 232}, {236, 200, 150}, {250, 140, 64}, {176, 116, 230}},
    {"sandstone_desert_ocean", "Sandstone Desert", {186, 218, 236}, {224, 204, 166}, {250, 140, 64}, {176, 116, 230}},
    {"sandstone_desert_under", "Underground", cave_day, cave_horizon, {250, 140, 64}, {176, 116, 230}},
    // Blinding white ice: almost colourless days, a pale gold sun, ice-blue nights.
    {"icesheet", "Ice Sheet", {196, 226, 255}, {236, 244, 255}, {255, 238, 196}, {164, 214, 255}},
    {"icesheet_ocean", "Ice Sheet", {186, 222, 250}, {220, 236, 250}, {255, 238, 196}, {164, 214, 255}},
    {"icesheet_under", "Underground", cave_day, cave_horizon, {255, 238, 196}, {164, 214, 255}},
    // Wide grey-blue skies over the stony barrens, a low peach sun.
    {"tundra_highland", "Tundra Highland", {168, 198, 234}, {216, 216, 226}, {250, 200, 160}, {146, 186, 240}},
    {"tundra", "Tundra", {156, 190, 222}, {202, 200, 188}, {250, 200, 160}, {146, 186, 240}},
    {"tundra_beach", "Tundra", {162, 198, 228}, {206, 206, 200}, {250, 200, 160}, {146, 186, 240}},
    {"tundra_ocean", "Tundra", {148, 192, 228}, {190, 204, 214}, {250, 200, 160}, {146, 186, 240}},
    {"tundra_under", "Underground", cave_day, cave_horizon, {250, 200, 160}, {146, 186, 240}},
    // Crisp blue over the snow, rose-gold dusks and periwinkle nights.
    {"snowy_grassland", "Snowy Grassland", {124, 174, 236}, {212, 226, 244}, {255, 170, 140}, {156, 172, 250}},
    {"snowy_grassland_ocean", "Snowy Grassland", {116, 172, 234}, {204, 222, 240}, {255, 170, 140}, {156, 172, 250}},
    {"snowy_grassland_under", "Underground", cave_day, cave_horizon, {255, 170, 140}, {156, 172, 250}},
};
// clang-format on

}  // namespace

Rgb colorize(Rgb value, Rgb target, double amount) {
    return {value.r + (target.r - value.r) * amount, value.g + (target.g - value.g) * amount,
            value.b + (target.b - value.b) * amount};
}

Rgb scale_colorspec(Rgb value, double factor) {
    return {value.r * factor, value.g * factor, value.b * factor};
}

Rgb add_colorspec(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}

Color to_color(Rgb value, double alpha) {
    const auto channel = [](double level) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(level, 0.0, 255.0)));
    };
    return {channel(value.r), channel(value.g), channel(value.b), channel(alpha)};
}

std::map<std::string, BiomeColors, std::less<>> biome_color_table() {
    std::map<std::string, BiomeColors, std::less<>> biomes;
    for (const Entry& entry : table) {
        biomes[std::string(entry.key)] = {
            .name = std::string(entry.name),
            .colors = {.day = entry.day,
                       .day_horizon = entry.day_horizon,
                       .sun_tint = entry.sun_tint,
                       .moon_tint = entry.moon_tint},
            .event_colors = {},
        };
    }
    return biomes;
}

void Caelward::build_color_tables() {
    for (const auto& [key, biome] : biomes) {
        build_biome_colors(key);
    }
    const auto event = event_data.find(running_event());
    if (event == event_data.end()) {
        return;
    }
    for (const auto& [key, biome] : biomes) {
        build_event_colors(key, event->second);
    }
}

void Caelward::build_biome_colors(const std::string& biome) {
    ColorSet& set = biomes.at(biome).colors;
    // The dawn sky takes after the day's horizon, and the dawn horizon after the day's sky.
    set.dawn = colorize(set.day_horizon, set.sun_tint, dawn_colorizer_intensity);
    set.dawn_horizon = colorize(set.day, set.sun_tint, dawn_colorizer_intensity);
    set.night = colorize(set.day, set.moon_tint, night_colorizer_intensity);
    set.night_horizon = colorize(set.day_horizon, set.moon_tint, night_colorizer_intensity);
}

void Caelward::build_event_colors(const std::string& biome, const SkyEvent& event) {
    BiomeColors& entry = biomes.at(biome);
    const ColorSet& set = entry.colors;
    const auto toward = [](Rgb colour, Rgb target) {
        return colorize(colour, target, event_colorizer_intensity);
    };
    entry.event_colors = {
        .day = toward(set.day, event.color),
        .day_horizon = toward(set.day_horizon, event.color),
        .sun_tint = toward(set.sun_tint, event.color_sun),
        .moon_tint = toward(set.moon_tint, event.color_moon),
        .indoors = toward(set.indoors, event.color),
        .dawn = toward(set.dawn, event.color_sun),
        .dawn_horizon = toward(set.dawn_horizon, event.color_sun),
        .night = toward(set.night, event.color_night),
        .night_horizon = toward(set.night_horizon, event.color_night),
    };
}

}  // namespace tessalune::caelward
